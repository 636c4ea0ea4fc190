/*
 * Maps an Oracle date format model to a calendar unit and computes TRUNC and ROUND on DATE values,
 * MONTHS_BETWEEN, a day difference and NEXT_DAY. Both truncDate and roundDate first resolve the
 * model through unitOf, which throws FormatError for any model it does not know. Most ROUND cases
 * add half a unit and then truncate, so truncDate decides where every boundary falls. The two
 * differences come back as exact quotients from numeric::divide.
 */
#include "DateRounding.h"

#include "OracleFormat.h"

#include <QSet>

namespace oraclesqlite::dates {

namespace {

using format::FormatError;

enum class Unit { Year, Quarter, Month, YearWeek, IsoWeek, MonthWeek, Day, WeekStart, Hour, Minute };

// Matching ignores case. The century and ISO-year models get a not-supported error, and any other
// unknown text gets ORA-01899.
Unit unitOf(const QString& fmtIn)
{
    const QString fmt = fmtIn.toUpper();
    static const QSet<QString> year = {"SYYYY", "YYYY", "YEAR", "SYEAR", "YYY", "YY", "Y"};
    static const QSet<QString> month = {"MONTH", "MON", "MM", "RM"};
    static const QSet<QString> day = {"DDD", "DD", "J"};
    static const QSet<QString> weekStart = {"DAY", "DY", "D"};
    static const QSet<QString> hour = {"HH", "HH12", "HH24"};
    static const QSet<QString> refused = {"CC", "SCC", "IYYY", "IYY", "IY", "I"};
    if (year.contains(fmt)) return Unit::Year;
    if (month.contains(fmt)) return Unit::Month;
    if (day.contains(fmt)) return Unit::Day;
    if (weekStart.contains(fmt)) return Unit::WeekStart;
    if (hour.contains(fmt)) return Unit::Hour;
    if (fmt == u"Q") return Unit::Quarter;
    if (fmt == u"WW") return Unit::YearWeek;
    if (fmt == u"IW") return Unit::IsoWeek;
    if (fmt == u"W") return Unit::MonthWeek;
    if (fmt == u"MI") return Unit::Minute;
    if (refused.contains(fmt))
        throw FormatError(QStringLiteral("formato '%1' em ROUND/TRUNC de data não suportado").arg(fmtIn).toStdString());
    throw FormatError(QStringLiteral("ORA-01899: bad precision specifier (%1)").arg(fmtIn).toStdString());
}

QDateTime midnight(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// The week of DAY/DY/D starts on Sunday, as the plant's NLS_TERRITORY (BRAZIL) has it.
QDate weekStart(const QDate& d) { return d.addDays(-(d.dayOfWeek() % 7)); }

// Example: August gives (8 - 1) / 3 * 3 + 1 = 7, so the quarter starts on 1 July.
QDate quarterStart(const QDate& d) { return QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1); }

}  // namespace

QDateTime truncDate(const QDateTime& value, const QString& fmt)
{
    const QDate d = value.date();
    const QTime t = value.time();
    switch (unitOf(fmt)) {
    case Unit::Year: return midnight(QDate(d.year(), 1, 1));
    case Unit::Quarter: return midnight(quarterStart(d));
    case Unit::Month: return midnight(QDate(d.year(), d.month(), 1));
    // WW weeks count in sevens from 1 January. Day of year 10 gives 9 / 7 * 7 = 7, so 8 January.
    case Unit::YearWeek: return midnight(QDate(d.year(), 1, 1).addDays((d.dayOfYear() - 1) / 7 * 7));
    // Qt numbers Monday as 1 and Sunday as 7, so a Sunday moves back six days to its Monday.
    case Unit::IsoWeek: return midnight(d.addDays(1 - d.dayOfWeek()));
    // Day 15 stays on the 15th, because 1 + 14 / 7 * 7 = 15. Day 14 goes to the 8th.
    case Unit::MonthWeek: return midnight(QDate(d.year(), d.month(), 1 + (d.day() - 1) / 7 * 7));
    case Unit::Day: return midnight(d);
    case Unit::WeekStart: return midnight(weekStart(d));
    // Minutes and seconds are dropped. Only HH and MI keep part of the time of day.
    case Unit::Hour: return QDateTime(d, QTime(t.hour(), 0));
    case Unit::Minute: return QDateTime(d, QTime(t.hour(), t.minute()));
    }
    return value;
}

QDateTime roundDate(const QDateTime& value, const QString& fmt)
{
    const QDate d = value.date();
    switch (unitOf(fmt)) {
    // Year up on 1 July, quarter on the 16th of its second month, month on the 16th.
    case Unit::Year: return midnight(QDate(d.year() + (d.month() >= 7 ? 1 : 0), 1, 1));
    case Unit::Quarter: {
        const QDate start = quarterStart(d);
        const int inQuarter = d.month() - start.month();
        // inQuarter is 0, 1 or 2. Example: 16 February has start January and inQuarter 1 with day
        // 16, so it rounds to 1 April. Any day of March also rounds up.
        return midnight(inQuarter == 2 || (inQuarter == 1 && d.day() >= 16) ? start.addMonths(3) : start);
    }
    case Unit::Month: {
        const QDate start(d.year(), d.month(), 1);
        return midnight(d.day() >= 16 ? start.addMonths(1) : start);
    }
    // The nearest week start: half a week (3.5 days) on, the week begins again.
    case Unit::IsoWeek:
    // Example for IW: Thursday at noon plus 84 hours is the next Monday at 00:00, so it rounds to
    // that Monday. Wednesday at 11:00 lands on Saturday 23:00 and stays in its own week.
    case Unit::WeekStart: return truncDate(value.addSecs(84 * 3600), fmt);
    // Nearest day at noon, hour at half past, minute at 30 seconds.
    case Unit::Day: return truncDate(value.addSecs(12 * 3600), fmt);
    case Unit::Hour: return truncDate(value.addSecs(30 * 60), fmt);
    case Unit::Minute: return truncDate(value.addSecs(30), fmt);
    // WW and W end their year or month with a short week, whose middle this does not model.
    case Unit::YearWeek:
    case Unit::MonthWeek:
        throw FormatError(QStringLiteral("formato '%1' em ROUND de data não suportado").arg(fmt).toStdString());
    }
    return value;
}

// The month count comes from the year and month fields alone. Example: a = 15 March and b = 31
// January gives 2 months. The days differ and only b is a last day, so the seconds are (2 × 31 −
// 16) × 86400, and the result is 46/31 ≈ 1.4839. 29 February against 31 January gives exactly 1.
// The time difference is cut to whole seconds.
numeric::Quotient monthsBetween(const QDateTime& a, const QDateTime& b)
{
    const QDate da = a.date(), db = b.date();
    const qint64 months = qint64(da.year() - db.year()) * 12 + (da.month() - db.month());
    const bool bothLast = da.day() == da.daysInMonth() && db.day() == db.daysInMonth();
    if (da.day() == db.day() || bothLast)
        return numeric::divide(double(months), 1);
    const qint64 seconds = months * 31 * 86400 + qint64(da.day() - db.day()) * 86400
        + (a.time().msecsSinceStartOfDay() - b.time().msecsSinceStartOfDay()) / 1000;
    return numeric::divide(double(seconds), 31.0 * 86400);
}

numeric::Quotient daysBetween(const QDateTime& a, const QDateTime& b)
{
    // secsTo gives a − b in seconds. For example, 36 hours yields exactly 1.5.
    return numeric::divide(double(b.secsTo(a)), 86400);
}

QDateTime nextDay(const QDateTime& value, int weekday)
{
    // weekday uses the same 1 = Monday numbering as Qt's dayOfWeek. If the value already falls on
    // that weekday, the result is a week later. Example: Wednesday (3) to Monday (1) gives (1 − 3
    // + 7) % 7 = 5 days.
    int ahead = (weekday - value.date().dayOfWeek() + 7) % 7;
    return value.addDays(ahead == 0 ? 7 : ahead);
}

}  // namespace oraclesqlite::dates
