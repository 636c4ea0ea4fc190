/*
 * Implements Oracle's date built-ins as SQLite scalar functions registered under ORA_ names. They
 * cover TO_CHAR and TO_DATE with format models, TRUNC and ROUND of dates, EXTRACT, date
 * differences, MONTHS_BETWEEN, NEXT_DAY, timestamp formatting and the session's date language.
 * Every function gets the SessionState given at registration as user data. Its dateLanguage is the
 * default for calls without an NLS argument, and ORA_SET_NLS changes it. Failures are returned as
 * SQLite function errors with Oracle-style messages, and FormatError from the format layer is
 * caught and reported the same way. resultDatePlusDays and resultAddMonths do the shared date
 * arithmetic and keep results within years 1 to 9999.
 */
#include "DateFunctions.h"

#include "DateRounding.h"
#include "ExactQuotient.h"
#include "FunctionCatalogue.h"
#include "Functions.h"
#include "OracleFormat.h"
#include "SqliteValues.h"

#include <sqlite3.h>

#include <cmath>

namespace oraclesqlite {

namespace {

using format::FormatError;
using namespace values;

// The language of a call: its NLS argument ('NLS_DATE_LANGUAGE = ENGLISH')
// when it has one, else the session's. False (and the error as the result)
// when the argument names no language the dialect knows.
bool languageOf(sqlite3_context* ctx, int argc, sqlite3_value** argv, int nlsArg, nls::DateLanguage& lang)
{
    lang = static_cast<SessionState*>(sqlite3_user_data(ctx))->dateLanguage;
    if (argc <= nlsArg)
        return true;
    const QString param = text(argv[nlsArg]);
    const qsizetype eq = param.indexOf(u'=');
    // The key before '=' is compared trimmed and ignoring case. The text after '=' goes to
    // languageNamed as written, e.g. ' ENGLISH' for 'NLS_DATE_LANGUAGE = ENGLISH'.
    if (eq < 0 || param.left(eq).trimmed().compare(QLatin1String("NLS_DATE_LANGUAGE"), Qt::CaseInsensitive) != 0) {
        resultError(ctx, QStringLiteral("parâmetro NLS '%1' não suportado (só NLS_DATE_LANGUAGE)").arg(param));
        return false;
    }
    const auto named = nls::languageNamed(param.mid(eq + 1));
    if (!named) {
        resultError(ctx, nls::languageError(param.mid(eq + 1)));
        return false;
    }
    lang = *named;
    return true;
}

// Decimals a number format model shows (after '.' or D).
int formatDecimals(const QString& fmt)
{
    // Whichever of '.' or D comes later marks the point, and every character after it counts as a
    // decimal. For example, '999D99' gives 6 - 3 - 1 = 2, and '9999' gives 0.
    const qsizetype point = std::max(fmt.indexOf(u'.'), fmt.toUpper().indexOf(u'D'));
    return point < 0 ? 0 : int(fmt.size() - point - 1);
}

QString longNumberRefused(const char* where)
{
    return QStringLiteral("%1 de um número com mais de 15 dígitos significativos não suportado: arredonde-o antes com ROUND")
        .arg(QLatin1String(where));
}

void toCharFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // A null value or a null format gives null before the NLS argument is read.
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
        return sqlite3_result_null(ctx);
    nls::DateLanguage lang;
    if (!languageOf(ctx, argc, argv, 2, lang))
        return;
    try {
        const int type = sqlite3_value_type(argv[0]);
        // Text is tried first as a date. Non-date text is returned as it is when no format is
        // given, or read as a number when one is.
        if (type == SQLITE_TEXT) {
            const QDateTime d = dateOf(argv[0]);
            if (d.isValid())
                return resultText(ctx, format::formatDate(d, argc > 1 ? text(argv[1]) : QStringLiteral("DD/MM/YYYY"), lang));
            if (argc == 1)
                return resultText(ctx, text(argv[0]));
            double v = 0;
            if (!needNumber(ctx, argv[0], v))
                return;
            return resultText(ctx, format::formatNumber(v, text(argv[1])));
        }
        if (type == SQLITE_BLOB)
            return resultError(ctx, QStringLiteral("ORA-00932: inconsistent datatypes: TO_CHAR de BLOB"));
        // Integers and floats are read as doubles. A float with more than 15 significant digits is
        // refused when there is no format, or when ambiguousAtScale flags it at the format's
        // decimal count. Integers are never refused here.
        const double v = sqlite3_value_double(argv[0]);
        if (type == SQLITE_FLOAT && numeric::isLong(v)
            && (argc == 1 || numeric::ambiguousAtScale(v, formatDecimals(text(argv[1])), false)))
            return resultError(ctx, longNumberRefused("TO_CHAR"));
        if (argc == 1)
            return resultText(ctx, text(argv[0]));
        return resultText(ctx, format::formatNumber(v, text(argv[1])));
    } catch (const FormatError& e) {
        resultError(ctx, QString::fromUtf8(e.what()));
    }
}

void toDateFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    nls::DateLanguage lang;
    if (!languageOf(ctx, argc, argv, 2, lang))
        return;
    const QString s = text(argv[0]).trimmed();
    // A lone argument already in the stored form is taken as it is. Otherwise the given format is
    // used; with none, 'DD/MM/YYYY HH24:MI:SS' is tried, then 'DD/MM/YYYY', and only the second
    // attempt's error is reported.
    const QDateTime stored = format::parseStored(s);
    if (argc == 1 && stored.isValid())
        return resultDate(ctx, stored);
    try {
        if (argc > 1)
            return resultDate(ctx, format::parseDate(s, text(argv[1]), lang));
        try {
            return resultDate(ctx, format::parseDate(s, QStringLiteral("DD/MM/YYYY HH24:MI:SS")));
        } catch (const FormatError&) {
            return resultDate(ctx, format::parseDate(s, QStringLiteral("DD/MM/YYYY")));
        }
    } catch (const FormatError& e) {
        resultError(ctx, QString::fromUtf8(e.what()));
    }
}

// TRUNC and ROUND share one body, chosen at compile time. The unit defaults to 'DD'.
template <bool Round>
void dateUnitFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    QDateTime d;
    if (!needDate(ctx, argv[0], d))
        return;
    const QString fmt = argc > 1 ? text(argv[1]) : QStringLiteral("DD");
    try {
        resultDate(ctx, Round ? dates::roundDate(d, fmt) : dates::truncDate(d, fmt));
    } catch (const FormatError& e) {
        resultError(ctx, QString::fromUtf8(e.what()));
    }
}

// EXTRACT(YEAR|MONTH|DAY FROM date); the translator refuses the other fields.
void extractFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The field comes first and is matched exactly in upper case. A null date gives null, and any
    // other field gets ORA-30076.
    if (isNull(argv[1]))
        return sqlite3_result_null(ctx);
    QDateTime d;
    if (!needDate(ctx, argv[1], d))
        return;
    const QString field = text(argv[0]);
    if (field == u"YEAR")
        return sqlite3_result_int(ctx, d.date().year());
    if (field == u"MONTH")
        return sqlite3_result_int(ctx, d.date().month());
    if (field == u"DAY")
        return sqlite3_result_int(ctx, d.date().day());
    resultError(ctx, QStringLiteral("ORA-30076: invalid extract field for extract source"));
}

// DATE - DATE in days, MONTHS_BETWEEN in months: exact, or long.
template <numeric::Quotient (*Between)(const QDateTime&, const QDateTime&)>
void betweenFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    QDateTime a, b;
    if (!needDate(ctx, argv[0], a) || !needDate(ctx, argv[1], b))
        return;
    resultQuotient(ctx, Between(a, b));
}

void nextDayFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    QDateTime d;
    if (!needDate(ctx, argv[0], d))
        return;
    const nls::DateLanguage lang = static_cast<SessionState*>(sqlite3_user_data(ctx))->dateLanguage;
    // NEXT_DAY takes no NLS argument here, so the session language always applies. A day name it
    // does not know yields 0 and ORA-01846.
    const int weekday = nls::weekdayOfArgument(lang, text(argv[1]));
    if (weekday == 0)
        return resultError(ctx, QStringLiteral("ORA-01846: not a valid day of the week"));
    resultDate(ctx, dates::nextDay(d, weekday));
}

// TO_CHAR(SYSTIMESTAMP | CURRENT_TIMESTAMP | LOCALTIMESTAMP, fmt [, nls]):
// the statement's clock with its fractions; the first two with the time
// zone (the session's is the database machine's here), the last without.
void timestampToCharFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Only the format can make the result null. argv[0] names the clock, and any name other than
    // LOCALTIMESTAMP is formatted with the zone.
    if (isNull(argv[1]))
        return sqlite3_result_null(ctx);
    nls::DateLanguage lang;
    if (!languageOf(ctx, argc, argv, 2, lang))
        return;
    auto* state = static_cast<SessionState*>(sqlite3_user_data(ctx));
    const QDateTime now = statementClock(sqlite3_context_db_handle(ctx), *state);
    const auto kind = text(argv[0]) == u"LOCALTIMESTAMP" ? format::TimestampKind::Local : format::TimestampKind::WithZone;
    try {
        resultText(ctx, format::formatTimestamp(now, text(argv[1]), lang, kind));
    } catch (const FormatError& e) {
        resultError(ctx, QString::fromUtf8(e.what()));
    }
}

// ALTER SESSION SET NLS_DATE_LANGUAGE = ...
void setNlsFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QString value = text(argv[1]);
    const auto lang = nls::languageNamed(value);
    if (!lang)
        return resultError(ctx, nls::languageError(value));
    // Every later call registered with this state that has no NLS argument uses the new language.
    // The SQL result is null.
    static_cast<SessionState*>(sqlite3_user_data(ctx))->dateLanguage = *lang;
    sqlite3_result_null(ctx);
}

using ScalarFn = void (*)(sqlite3_context*, int, sqlite3_value**);

// Years 1 to 9999, as a count of days and of months from 1 January of year 1.
constexpr qint64 kFirstDay = 0;
// Days from 1 January of year 1 to 31 December 9999, so valid instants lie before kLastDay + 1
// whole days. kLastMonth = 9999 * 12 - 1 = 119987, which is December 9999.
const qint64 kLastDay = QDate(1, 1, 1).daysTo(QDate(9999, 12, 31));
constexpr qint64 kLastMonth = 9999LL * 12 - 1;

// past is true for a result beyond year 9999 and false for one before year 1.
void resultOutOfRange(sqlite3_context* ctx, bool past)
{
    if (past)
        return resultError(ctx, QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"));
    resultError(ctx, QStringLiteral("data antes do ano 1 não suportada por este banco (ORA-01841)"));
}

}  // namespace

void resultDatePlusDays(sqlite3_context* ctx, const QDateTime& date, double days)
{
    // In whole seconds from the start of year 1, so no step can overflow.
    const double start = double(QDate(1, 1, 1).daysTo(date.date())) * 86400.0 + date.time().msecsSinceStartOfDay() / 1000;
    // The day count is turned into whole seconds and rounded before adding, and the start's
    // milliseconds are dropped by the integer division above. For example, 2000-01-01 00:00 plus
    // 1.5 days adds 129600 s and gives 2000-01-02 12:00. NaN gives ORA-01722, and infinities fall
    // into the range checks.
    const double seconds = start + std::round(days * 86400.0);
    if (std::isnan(seconds))
        return resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
    if (seconds < double(kFirstDay) * 86400.0)
        return resultOutOfRange(ctx, false);
    if (seconds >= double(kLastDay + 1) * 86400.0)
        return resultOutOfRange(ctx, true);
    // After the checks, seconds lies within [0, (kLastDay + 1) * 86400), so it fits qint64 and the
    // remainder fits a day.
    const qint64 whole = qint64(seconds);
    resultDate(ctx, QDateTime(QDate(1, 1, 1).addDays(whole / 86400), QTime(0, 0).addSecs(int(whole % 86400))));
}

void resultAddMonths(sqlite3_context* ctx, const QDateTime& date, double months)
{
    if (std::isnan(months))
        return resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
    const QDate d = date.date();
    // Months are counted from January of year 1, and the fraction of months is cut toward zero.
    // For example, 2000-01-31 plus 1.9 months gives 23988 + 1 = 23989, which is February 2000.
    const double month = double(d.year() - 1) * 12 + (d.month() - 1) + std::trunc(months);
    if (month < 0)
        return resultOutOfRange(ctx, false);
    if (month > double(kLastMonth))
        return resultOutOfRange(ctx, true);
    const qint64 m = qint64(month);
    const QDate first(int(m / 12) + 1, int(m % 12) + 1, 1);
    // A month's last day maps to the target month's last day, and other days are clamped. For
    // example, 2000-02-29 plus one month gives 2000-03-31, and 2000-01-31 gives 2000-02-29. The
    // time of day is kept.
    const int day = d.day() == d.daysInMonth() ? first.daysInMonth() : std::min(d.day(), first.daysInMonth());
    resultDate(ctx, QDateTime(QDate(first.year(), first.month(), day), date.time()));
}

bool installDateFunctions(sqlite3* db, SessionState* state)
{
    struct Scalar {
        const char* name;
        ScalarFn fn;
    };
    static const Scalar functions[] = {
        {"ORA_TO_CHAR", toCharFn},        {"ORA_TO_DATE", toDateFn},
        {"ORA_DATE_TRUNC", dateUnitFn<false>}, {"ORA_DATE_ROUND", dateUnitFn<true>},
        {"ORA_EXTRACT", extractFn},       {"ORA_MONTHS_BETWEEN", betweenFn<dates::monthsBetween>},
        {"ORA_DATE_DIFF", betweenFn<dates::daysBetween>},
        {"ORA_NEXT_DAY", nextDayFn},
    };
    bool ok = true;
    for (const Scalar& f : functions)
        ok = ok && catalogue::installScalar(db, f.name, f.fn, state);
    ok = ok && catalogue::installScalar(db, "ORA_TIMESTAMP_TO_CHAR", timestampToCharFn, state);
    ok = ok && catalogue::installScalar(db, "ORA_SET_NLS", setNlsFn, state);
    return ok;
}

}  // namespace oraclesqlite
