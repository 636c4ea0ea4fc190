#pragma once
#include "DataType.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace dataset {

class ClientDataSet;

// How a field takes part when edits are resolved to the database.
enum ProviderFlag { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
using ProviderFlags = int;

// A column of a client dataset, read at the dataset's current row.
class Field {
public:
    Field(ClientDataSet* owner, int index, QString name, DataType type);

    const QString& fieldName() const { return name_; }
    DataType dataType() const { return type_; }
    int index() const { return index_; }

    QVariant value() const;  // null QVariant when null or when there is no current row
    bool isNull() const;
    QString asString() const;      // empty when null; numbers without exponent
    double asFloat() const;        // 0 when null
    qint32 asInteger() const;      // 0 when null
    qint64 asLargeInt() const;
    QDateTime asDateTime() const;  // invalid when null
    QDate asDate() const;

    // Local edit of the current row (the dataset must be in edit state).
    void setValue(const QVariant& value);

    ProviderFlags providerFlags = pfInUpdate | pfInWhere;
    bool required = false;

private:
    ClientDataSet* owner_;
    int index_;
    QString name_;
    DataType type_;
};

}  // namespace dataset
