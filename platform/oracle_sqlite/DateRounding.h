#pragma once
#include "ExactQuotient.h"

#include <QDateTime>
#include <QString>

// Oracle's calendar arithmetic on DATE values (no time zone, whole seconds).
namespace oraclesqlite::dates {

// TRUNC(date, fmt) and ROUND(date, fmt) for the units DD (DDD, J), MM (MON,
// MONTH, RM), YYYY (YEAR, YY, ...), Q, HH (HH12, HH24), MI, IW, D (DY, DAY),
// and for TRUNC also WW and W. Throws format::FormatError naming any other model.
QDateTime truncDate(const QDateTime& value, const QString& fmt);
QDateTime roundDate(const QDateTime& value, const QString& fmt);

// MONTHS_BETWEEN(a, b): whole months when both days are the same day of the
// month or both the last day of their month; otherwise the rest counted in
// 31-day months, times of day included.
numeric::Quotient monthsBetween(const QDateTime& a, const QDateTime& b);

// a - b in days.
numeric::Quotient daysBetween(const QDateTime& a, const QDateTime& b);

// NEXT_DAY: the first date after `value` that falls on `weekday` (1 = Monday), time kept.
QDateTime nextDay(const QDateTime& value, int weekday);

}  // namespace oraclesqlite::dates
