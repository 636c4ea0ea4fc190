#include "DataSetProvider.h"

#include "DatabaseError.h"
#include "Snapshot.h"

namespace dataset {

Query& DataSetProvider::requireQuery() const {
    if (!query_)
        throw DatabaseError(QStringLiteral("Provedor de dados sem consulta"));
    return *query_;
}

ResultSet DataSetProvider::fetch() const {
    ResultSetSink sink;
    fetch(sink);
    return std::move(sink.result);
}

void DataSetProvider::fetch(RowSink& sink) const { requireQuery().open(sink); }

std::shared_ptr<const FetchedRows> DataSetProvider::fetchRows() const {
    Query& query = requireQuery();
    SnapshotCache* snapshot = query.connection() ? query.connection()->snapshot() : nullptr;
    FetchedRowsLoader loader;
    if (!snapshot) {
        query.open(loader);
        return loader.take();
    }
    const QString sql = query.sqlText();
    const BoundParams params = query.boundParams();
    if (std::shared_ptr<const FetchedRows> kept = snapshot->find(sql, params))
        return kept;
    query.connection()->select(sql, params, loader);
    std::shared_ptr<const FetchedRows> rows = loader.take();
    snapshot->keep(sql, params, rows);
    return rows;
}

}  // namespace dataset
