#pragma once
#include "ResultSet.h"

#include <QVariant>
#include <QVector>

namespace dataset {

// Receives a result row by row as it is fetched, so a caller can store it in
// its own layout instead of a grid of variants. Values arrive already in the
// column's delivered type (null QVariant for NULL), in column order.
class RowSink {
public:
    virtual ~RowSink() = default;
    // Called before the first row; called again when a statement is retried
    // after a reconnect, in which case the sink starts over.
    virtual void begin(const QVector<ColumnInfo>& columns) = 0;
    virtual void addValue(int column, const QVariant& value) = 0;
    virtual void endRow() = 0;
    virtual void end() {}
};

// Collects a whole result into a ResultSet.
class ResultSetSink : public RowSink {
public:
    void begin(const QVector<ColumnInfo>& columns) override {
        result.columns = columns;
        result.rows.clear();
        row_.clear();
    }
    void addValue(int, const QVariant& value) override { row_.append(value); }
    void endRow() override {
        result.rows.push_back(row_);
        row_.clear();
    }

    ResultSet result;

private:
    QVector<QVariant> row_;
};

}  // namespace dataset
