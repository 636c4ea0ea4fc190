#pragma once
#include "DataType.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// Value conversions shared by the connection, the client dataset and its fields.
namespace dataset {

// Converts a value to the representation of a delivered column type: integers
// as int / qlonglong, exact and floating numbers as double, every date kind as
// QDateTime, text as QString. NULL stays a null QVariant. When the value does
// not convert, it is returned unchanged and *ok (if given) is false.
QVariant toDeliveredType(const QVariant& value, DataType type, bool* ok = nullptr);

// The same, converting in place; cheap when the value already has the type.
void toDeliveredTypeInPlace(QVariant& value, DataType type);

// Reads "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss[.zzz]", "yyyy-MM-ddTHH:mm:ss[.zzz]"
// and "dd/MM/yyyy[ HH:mm:ss]" as local time. Invalid QDateTime when it is none of them.
QDateTime parseDateTimeText(QStringView text);

// Text form of a number without exponent ("1234567.5", "0.0000001").
QString formatFloat(double value);

// Text form of any stored value, as Field::asString gives it.
QString displayText(const QVariant& value);

// Ordering used by indexes and master/detail: NULL first, numbers numerically,
// dates chronologically, anything else as text compared code unit by code unit.
int compareValues(const QVariant& a, const QVariant& b);
bool sameValue(const QVariant& a, const QVariant& b, bool caseInsensitive);

bool isNumericType(int metaTypeId);

}  // namespace dataset
