#include "FetchedRows.h"

namespace dataset {

void FetchedRowsLoader::begin(const QVector<ColumnInfo>& columns) {
    // Also a fresh start when a statement is retried after a reconnect.
    rows_->columns = columns;
    rows_->stores.clear();
    rows_->stores.reserve(size_t(columns.size()));
    for (const ColumnInfo& c : columns)
        rows_->stores.emplace_back(c.type);
    rows_->rowCount = 0;
}

void FetchedRowsLoader::end() {
    for (ColumnStore& s : rows_->stores)
        s.finish();
}

}  // namespace dataset
