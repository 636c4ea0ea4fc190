#pragma once
#include "ColumnStore.h"
#include "ResultSet.h"
#include "RowSink.h"

#include <map>
#include <memory>
#include <vector>

namespace dataset {

// A whole query result in typed column storage, as a client dataset holds it.
// Never changed once fetched (local edits live beside it), so datasets that
// read the same statement share one copy.
struct FetchedRows {
    QVector<ColumnInfo> columns;
    std::vector<ColumnStore> stores;
    int rowCount = 0;
    // Index orders already worked out over these rows, by index columns: a
    // dataset reopened on them within a generation sorts nothing again.
    mutable std::map<std::vector<int>, std::shared_ptr<const std::vector<int>>> orders;
};

// Builds FetchedRows straight from the rows as they are fetched.
class FetchedRowsLoader : public RowSink {
public:
    void begin(const QVector<ColumnInfo>& columns) override;
    void addValue(int column, const QVariant& value) override { rows_->stores[size_t(column)].append(value); }
    void endRow() override { ++rows_->rowCount; }
    void end() override;

    // The finished result; the loader is spent afterwards.
    std::shared_ptr<const FetchedRows> take() { return std::move(rows_); }

private:
    std::shared_ptr<FetchedRows> rows_ = std::make_shared<FetchedRows>();
};

}  // namespace dataset
