#pragma once
#include "DataType.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace dataset {

struct ColumnInfo {
    QString name;          // as the server names it (unquoted aliases upper-case on Oracle)
    DataType type = DataType::Unknown;  // after the connection's mapping rules
    int precision = 0;
    int scale = 0;
};

// A whole query result, fetched at once. Values are already converted to the
// column's delivered type (dates as QDateTime, integers as qint32/qint64, ...).
struct ResultSet {
    QVector<ColumnInfo> columns;
    std::vector<QVector<QVariant>> rows;
};

}  // namespace dataset
