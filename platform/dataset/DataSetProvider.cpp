#include "DataSetProvider.h"

#include "DatabaseError.h"

namespace dataset {

ResultSet DataSetProvider::fetch() const {
    ResultSetSink sink;
    fetch(sink);
    return std::move(sink.result);
}

void DataSetProvider::fetch(RowSink& sink) const {
    if (!query_)
        throw DatabaseError(QStringLiteral("Provedor de dados sem consulta"));
    query_->open(sink);
}

}  // namespace dataset
