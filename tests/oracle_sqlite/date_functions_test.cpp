// Oracle's date functions, one table per rule: each statement with the answer
// Oracle gives by its documented rule (cited in a short comment), and the same
// text on plain SQLite, which answers otherwise.
#include "CaseTable.h"
#include "platform/oracle_sqlite/OracleFormat.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

using oratest::Binds;
using oratest::OraTestDb;

namespace {

const char* kFixture = R"(
CREATE TABLE PESAGEM (ID NUMBER(5), DATA_PESAGEM DATE);
INSERT INTO PESAGEM VALUES (1, '2024-05-17 15:47:30'), (2, '2024-02-29 06:00:00');
)";

using oratest::Case;
using oratest::runCases;

void runTable(const std::vector<Case>& cases)
{
    OraTestDb db(kFixture);
    runCases(db, cases);
}

// d = Friday 2024-05-17 15:47:30 in every case below.
#define D "TO_DATE('17/05/2024 15:47:30', 'DD/MM/YYYY HH24:MI:SS')"

// TRUNC(date, fmt) cuts to the start of the unit the model names; DD is the default.
TEST(OracleDateFunctions, TruncCutsToTheUnit)
{
    runTable({
        {"no model: the day", "SELECT TRUNC(" D ") FROM DUAL", "2024-05-17 00:00:00"},
        {"DD", "SELECT TRUNC(" D ", 'DD') FROM DUAL", "2024-05-17 00:00:00"},
        {"MM", "SELECT TRUNC(" D ", 'MM') FROM DUAL", "2024-05-01 00:00:00"},
        {"MON", "SELECT TRUNC(" D ", 'MON') FROM DUAL", "2024-05-01 00:00:00"},
        {"month in lower case", "SELECT TRUNC(" D ", 'month') FROM DUAL", "2024-05-01 00:00:00"},
        {"YYYY", "SELECT TRUNC(" D ", 'YYYY') FROM DUAL", "2024-01-01 00:00:00"},
        {"YEAR", "SELECT TRUNC(" D ", 'YEAR') FROM DUAL", "2024-01-01 00:00:00"},
        {"YY", "SELECT TRUNC(" D ", 'YY') FROM DUAL", "2024-01-01 00:00:00"},
        {"Q: the quarter's first day", "SELECT TRUNC(" D ", 'Q') FROM DUAL", "2024-04-01 00:00:00"},
        {"HH24", "SELECT TRUNC(" D ", 'HH24') FROM DUAL", "2024-05-17 15:00:00"},
        {"HH", "SELECT TRUNC(" D ", 'HH') FROM DUAL", "2024-05-17 15:00:00"},
        {"MI", "SELECT TRUNC(" D ", 'MI') FROM DUAL", "2024-05-17 15:47:00"},
        // IW: the Monday of the ISO week, also across a new year.
        {"IW", "SELECT TRUNC(" D ", 'IW') FROM DUAL", "2024-05-13 00:00:00"},
        {"IW across the year", "SELECT TRUNC(DATE '2021-01-01', 'IW') FROM DUAL", "2020-12-28 00:00:00"},
        // D/DY/DAY: the first day of the week of NLS_TERRITORY BRAZIL, a Sunday.
        {"D", "SELECT TRUNC(" D ", 'D') FROM DUAL", "2024-05-12 00:00:00"},
        {"DAY", "SELECT TRUNC(" D ", 'DAY') FROM DUAL", "2024-05-12 00:00:00"},
        {"DY on a Sunday", "SELECT TRUNC(DATE '2024-05-12', 'DY') FROM DUAL", "2024-05-12 00:00:00"},
        // WW: weeks counted from 1 January; W: from the 1st of the month.
        {"WW", "SELECT TRUNC(DATE '2023-05-17', 'WW') FROM DUAL", "2023-05-14 00:00:00"},
        {"W", "SELECT TRUNC(" D ", 'W') FROM DUAL", "2024-05-15 00:00:00"},
        {"a DATE column", "SELECT TRUNC(DATA_PESAGEM, 'MM') FROM ZOLTA_PEC.PESAGEM WHERE ID = 2", "2024-02-01 00:00:00"},
        {"a date bind", "SELECT TRUNC(:D, 'YYYY') FROM DUAL", "2024-01-01 00:00:00", true,
         {{"D", QDateTime(QDate(2024, 8, 9), QTime(10, 0))}}},
        {"NULL", "SELECT NVL(TO_CHAR(TRUNC(CAST(NULL AS DATE), 'MM')), 'nulo') FROM DUAL", "nulo"},
    });
}

// ROUND(date, fmt): year up on 1 July, quarter on the 16th of its second
// month, month on the 16th, day at noon, hour at half past, minute at 30 s,
// weeks at their middle (3.5 days after the week's first day).
TEST(OracleDateFunctions, RoundGoesToTheNearestUnit)
{
    runTable({
        {"day before noon", "SELECT ROUND(TO_DATE('17/05/2024 11:59:59', 'DD/MM/YYYY HH24:MI:SS')) FROM DUAL", "2024-05-17 00:00:00"},
        {"day at noon", "SELECT ROUND(TO_DATE('17/05/2024 12:00', 'DD/MM/YYYY HH24:MI'), 'DD') FROM DUAL", "2024-05-18 00:00:00"},
        {"MM on the 15th", "SELECT ROUND(TO_DATE('15/05/2024 23:59', 'DD/MM/YYYY HH24:MI'), 'MM') FROM DUAL", "2024-05-01 00:00:00"},
        {"MM on the 16th", "SELECT ROUND(DATE '2024-05-16', 'MONTH') FROM DUAL", "2024-06-01 00:00:00"},
        {"MM in December", "SELECT ROUND(DATE '2024-12-20', 'MM') FROM DUAL", "2025-01-01 00:00:00"},
        {"YYYY on 30 June", "SELECT ROUND(TO_DATE('30/06/2024 23:59', 'DD/MM/YYYY HH24:MI'), 'YYYY') FROM DUAL", "2024-01-01 00:00:00"},
        {"YEAR on 1 July", "SELECT ROUND(DATE '2024-07-01', 'YEAR') FROM DUAL", "2025-01-01 00:00:00"},
        {"Q: 15th of the second month", "SELECT ROUND(DATE '2024-05-15', 'Q') FROM DUAL", "2024-04-01 00:00:00"},
        {"Q: 16th of the second month", "SELECT ROUND(DATE '2024-05-16', 'Q') FROM DUAL", "2024-07-01 00:00:00"},
        {"Q: third month", "SELECT ROUND(DATE '2024-06-01', 'Q') FROM DUAL", "2024-07-01 00:00:00"},
        {"Q: first month", "SELECT ROUND(DATE '2024-04-30', 'Q') FROM DUAL", "2024-04-01 00:00:00"},
        {"HH24 at 29:59", "SELECT ROUND(TO_DATE('17/05/2024 15:29:59', 'DD/MM/YYYY HH24:MI:SS'), 'HH24') FROM DUAL", "2024-05-17 15:00:00"},
        {"HH at half past", "SELECT ROUND(TO_DATE('17/05/2024 23:30', 'DD/MM/YYYY HH24:MI'), 'HH') FROM DUAL", "2024-05-18 00:00:00"},
        {"MI at 29 s", "SELECT ROUND(TO_DATE('17/05/2024 15:47:29', 'DD/MM/YYYY HH24:MI:SS'), 'MI') FROM DUAL", "2024-05-17 15:47:00"},
        {"MI at 30 s", "SELECT ROUND(" D ", 'MI') FROM DUAL", "2024-05-17 15:48:00"},
        // IW: Thursday noon is the middle of a Monday week.
        {"IW Wednesday afternoon", "SELECT ROUND(TO_DATE('15/05/2024 15:02', 'DD/MM/YYYY HH24:MI'), 'IW') FROM DUAL", "2024-05-13 00:00:00"},
        {"IW Thursday afternoon", "SELECT ROUND(TO_DATE('16/05/2024 15:02', 'DD/MM/YYYY HH24:MI'), 'IW') FROM DUAL", "2024-05-20 00:00:00"},
        // DAY: Wednesday noon is the middle of a Sunday week.
        {"DAY on a Tuesday", "SELECT ROUND(DATE '2024-05-14', 'DAY') FROM DUAL", "2024-05-12 00:00:00"},
        {"DY on a Friday", "SELECT ROUND(DATE '2024-05-17', 'DY') FROM DUAL", "2024-05-19 00:00:00"},
        {"D on Wednesday morning", "SELECT ROUND(TO_DATE('15/05/2024 11:00', 'DD/MM/YYYY HH24:MI'), 'D') FROM DUAL", "2024-05-12 00:00:00"},
        {"a DATE column", "SELECT ROUND(DATA_PESAGEM, 'YYYY') FROM ZOLTA_PEC.PESAGEM WHERE ID = 1", "2024-01-01 00:00:00"},
    });
}

// Models Oracle has but the dialect does not implement are refused by name;
// a model Oracle does not have is ORA-01899.
TEST(OracleDateFunctions, UnimplementedModelsAreRefusedByName)
{
    runTable({
        {"ROUND to WW", "SELECT ROUND(" D ", 'WW') FROM DUAL", "error: 'WW' em ROUND de data não suportado", false},
        {"ROUND to W", "SELECT ROUND(" D ", 'W') FROM DUAL", "error: 'W' em ROUND de data não suportado", false},
        {"TRUNC to CC", "SELECT TRUNC(" D ", 'CC') FROM DUAL", "error: 'CC' em ROUND/TRUNC de data não suportado", false},
        {"TRUNC to IYYY", "SELECT TRUNC(" D ", 'IYYY') FROM DUAL", "error: 'IYYY' em ROUND/TRUNC de data não suportado", false},
        {"TRUNC to SS", "SELECT TRUNC(" D ", 'SS') FROM DUAL", "error: ORA-01899", false},
        {"ROUND to nonsense", "SELECT ROUND(" D ", 'XX') FROM DUAL", "error: ORA-01899", false},
        {"TO_CHAR with Q", "SELECT TO_CHAR(" D ", 'Q') FROM DUAL", "error: 'Q' não suportado", false},
        {"TO_CHAR with DDD", "SELECT TO_CHAR(" D ", 'DDD') FROM DUAL", "error: 'D' não suportado (em 'DDD')", false},
        {"TO_CHAR with IW", "SELECT TO_CHAR(" D ", 'IW') FROM DUAL", "error: 'IW' não suportado", false},
    });
}

// EXTRACT(YEAR|MONTH|DAY FROM date); a DATE has no HOUR, MINUTE, SECOND nor
// time zone fields for EXTRACT (ORA-30076).
TEST(OracleDateFunctions, ExtractTakesTheDateFields)
{
    runTable({
        {"YEAR", "SELECT EXTRACT(YEAR FROM " D ") FROM DUAL", "2024"},
        {"MONTH", "SELECT EXTRACT(MONTH FROM " D ") FROM DUAL", "5"},
        {"DAY", "SELECT EXTRACT(DAY FROM " D ") FROM DUAL", "17"},
        {"from a column, in WHERE", "SELECT ID FROM ZOLTA_PEC.PESAGEM WHERE EXTRACT(MONTH FROM DATA_PESAGEM) = 2", "2"},
        {"from a date bind", "SELECT EXTRACT(YEAR FROM :D) + 1 FROM DUAL", "2025", true, {{"D", QDateTime(QDate(2024, 8, 9), QTime(10, 0))}}},
        {"from NULL", "SELECT NVL(EXTRACT(DAY FROM CAST(NULL AS DATE)), -1) FROM DUAL", "-1"},
        {"HOUR of a DATE", "SELECT EXTRACT(HOUR FROM SYSDATE) FROM DUAL", "error: ORA-30076", false},
        {"MINUTE of a DATE", "SELECT EXTRACT(MINUTE FROM " D ") FROM DUAL", "error: ORA-30076", false},
        {"SECOND of a DATE", "SELECT EXTRACT(SECOND FROM DATA_PESAGEM) FROM ZOLTA_PEC.PESAGEM", "error: ORA-30076", false},
        {"of a text", "SELECT EXTRACT(YEAR FROM '17/05/2024') FROM DUAL", "error: EXTRACT de um valor que não é DATE", false},
    });
}

// ADD_MONTHS: the last day of a month, or a day the target month lacks, gives
// the target month's last day. LAST_DAY keeps the time. MONTHS_BETWEEN is
// whole when both days are the same day or both last days of their months;
// otherwise the rest counts in 31-day months, time included. NEXT_DAY: the
// first later day of that name in the session's language.
TEST(OracleDateFunctions, MonthArithmetic)
{
    runTable({
        {"ADD_MONTHS into a shorter month", "SELECT ADD_MONTHS(DATE '2024-01-31', 1) FROM DUAL", "2024-02-29 00:00:00"},
        {"ADD_MONTHS from a last day", "SELECT ADD_MONTHS(DATE '2024-02-29', 1) FROM DUAL", "2024-03-31 00:00:00"},
        {"ADD_MONTHS from an ordinary day", "SELECT ADD_MONTHS(DATE '2024-02-28', 1) FROM DUAL", "2024-03-28 00:00:00"},
        {"ADD_MONTHS a year from 28 Feb 2023 (a last day)", "SELECT ADD_MONTHS(DATE '2023-02-28', 12) FROM DUAL", "2024-02-29 00:00:00"},
        {"ADD_MONTHS backwards", "SELECT ADD_MONTHS(DATE '2024-03-31', -1) FROM DUAL", "2024-02-29 00:00:00"},
        {"LAST_DAY keeps the time", "SELECT LAST_DAY(DATA_PESAGEM) FROM ZOLTA_PEC.PESAGEM WHERE ID = 1", "2024-05-31 15:47:30"},
        {"MONTHS_BETWEEN same day", "SELECT MONTHS_BETWEEN(DATE '2024-03-15', DATE '2024-01-15') FROM DUAL", "2"},
        {"MONTHS_BETWEEN both last days", "SELECT MONTHS_BETWEEN(DATE '2024-02-29', DATE '2024-01-31') FROM DUAL", "1"},
        {"MONTHS_BETWEEN negative", "SELECT MONTHS_BETWEEN(DATE '2024-01-01', DATE '2024-03-01') FROM DUAL", "-2"},
        {"MONTHS_BETWEEN in 31-day months", "SELECT ROUND(MONTHS_BETWEEN(DATE '2024-03-16', DATE '2024-03-01'), 6) FROM DUAL", "0.483871"},
        {"MONTHS_BETWEEN, not both last days", "SELECT ROUND(MONTHS_BETWEEN(DATE '2024-02-29', DATE '2024-01-30'), 5) FROM DUAL", "0.96774"},
        {"MONTHS_BETWEEN with the time", "SELECT ROUND(MONTHS_BETWEEN(TO_DATE('02/01/2024 12:00', 'DD/MM/YYYY HH24:MI'), DATE '2024-01-01'), 6) FROM DUAL", "0.048387"},
        {"age in whole years", "SELECT TRUNC(MONTHS_BETWEEN(DATE '2024-05-17', DATE '1990-05-18') / 12) FROM DUAL", "33"},
        {"MONTHS_BETWEEN of a date text", "SELECT MONTHS_BETWEEN('15/03/2024', DATE '2024-01-15') FROM DUAL", "2"},
        {"NEXT_DAY by abbreviation and more", "SELECT NEXT_DAY(" D ", 'SEGUNDA') FROM DUAL", "2024-05-20 15:47:30"},
        {"NEXT_DAY of the same weekday is a week on", "SELECT NEXT_DAY(DATE '2024-05-17', 'sexta-feira') FROM DUAL", "2024-05-24 00:00:00"},
        {"NEXT_DAY with an accent", "SELECT NEXT_DAY(DATE '2024-05-17', 'Sábado') FROM DUAL", "2024-05-18 00:00:00"},
        {"NEXT_DAY in another language", "SELECT NEXT_DAY(DATE '2024-05-17', 'MONDAY') FROM DUAL", "error: ORA-01846", false},
    });
}

// TO_CHAR and TO_DATE spell months and weekdays in NLS_DATE_LANGUAGE, the
// plant's Portuguese by default; MONTH and DAY pad to the longest name unless
// FM; the case of the model (MON, Mon, mon) is the case of the name.
TEST(OracleDateFunctions, NamesInTheSessionLanguage)
{
    runTable({
        {"MON", "SELECT TO_CHAR(DATE '2024-02-05', 'DD/MON/YYYY') FROM DUAL", "05/FEV/2024"},
        {"Mon", "SELECT TO_CHAR(DATE '2024-08-05', 'DD-Mon-YY') FROM DUAL", "05-Ago-24"},
        {"mon", "SELECT TO_CHAR(DATE '2024-12-05', 'mon') FROM DUAL", "dez"},
        {"MONTH padded to FEVEREIRO's 9", "SELECT '<' || TO_CHAR(DATE '2024-03-05', 'MONTH') || '>' FROM DUAL", "<MARÇO    >"},
        {"FMMonth", "SELECT TO_CHAR(DATE '2024-03-05', 'FMDD \"de\" Month \"de\" YYYY') FROM DUAL", "5 de Março de 2024"},
        {"fmmonth", "SELECT TO_CHAR(DATE '2024-09-05', 'fmmonth') FROM DUAL", "setembro"},
        {"DAY padded to SEGUNDA-FEIRA's 13", "SELECT '<' || TO_CHAR(DATE '2024-03-05', 'DAY') || '>' FROM DUAL", "<TERÇA-FEIRA  >"},
        {"FMDay", "SELECT TO_CHAR(DATE '2024-03-04', 'FMDay') FROM DUAL", "Segunda-Feira"},
        {"DY", "SELECT TO_CHAR(DATE '2024-03-09', 'DY') FROM DUAL", "SÁB"},
        {"Dy", "SELECT TO_CHAR(DATE '2024-03-10', 'Dy') FROM DUAL", "Dom"},
        {"of a DATE column", "SELECT TO_CHAR(DATA_PESAGEM, 'FMDAY, DD MON') FROM ZOLTA_PEC.PESAGEM WHERE ID = 1", "SEXTA-FEIRA, 17 MAI"},
        {"in a comparison", "SELECT ID FROM ZOLTA_PEC.PESAGEM WHERE TO_CHAR(DATA_PESAGEM, 'MON') = 'FEV'", "2"},
        {"TO_DATE with MON", "SELECT TO_DATE('05-FEV-2024', 'DD-MON-YYYY') FROM DUAL", "2024-02-05 00:00:00"},
        {"TO_DATE with a full name for MON, any case", "SELECT TO_DATE('5 março 2024', 'DD MON YYYY') FROM DUAL", "2024-03-05 00:00:00"},
        {"TO_DATE with MONTH and words", "SELECT TO_DATE('5 de Maio de 2024', 'DD \"de\" MONTH \"de\" YYYY') FROM DUAL", "2024-05-05 00:00:00"},
        {"TO_DATE with a weekday that fits", "SELECT TO_DATE('terça-feira 05/03/2024', 'DAY DD/MM/YYYY') FROM DUAL", "2024-03-05 00:00:00"},
        {"TO_DATE with a weekday that does not", "SELECT TO_DATE('QUA 05/03/2024', 'DY DD/MM/YYYY') FROM DUAL", "error: ORA-01835", false},
        {"TO_DATE with an English month", "SELECT TO_DATE('05-FEB-2024', 'DD-MON-YYYY') FROM DUAL", "error: ORA-01843", false},
        // The third argument sets the language for the call only.
        {"TO_CHAR in English", "SELECT TO_CHAR(DATE '2024-02-05', 'FMDay DD-MON-YYYY', 'NLS_DATE_LANGUAGE = ENGLISH') FROM DUAL",
         "Monday 5-FEB-2024"},  // FM drops the zeros of what follows it too
        {"MONTH in English padded to SEPTEMBER's 9", "SELECT '<' || TO_CHAR(DATE '2024-05-05', 'Month', 'nls_date_language=english') || '>' FROM DUAL", "<May      >"},
        {"TO_DATE in English", "SELECT TO_DATE('05-feb-2024', 'DD-MON-YYYY', 'NLS_DATE_LANGUAGE = AMERICAN') FROM DUAL", "2024-02-05 00:00:00"},
        {"the quoted Brazilian name", "SELECT TO_CHAR(DATE '2024-02-05', 'MON', 'NLS_DATE_LANGUAGE = ''BRAZILIAN PORTUGUESE''') FROM DUAL", "FEV"},
        {"an unknown language", "SELECT TO_CHAR(DATE '2024-02-05', 'MON', 'NLS_DATE_LANGUAGE = KLINGON') FROM DUAL", "error: ORA-12705", false},
        {"another NLS parameter", "SELECT TO_CHAR(DATE '2024-02-05', 'MON', 'NLS_CALENDAR = PERSIAN') FROM DUAL", "error: parâmetro NLS", false},
    });
}

// ALTER SESSION SET NLS_DATE_LANGUAGE changes the names for the rest of the
// session; an unknown language is ORA-12705 and leaves the language as it was;
// other session settings are refused by name.
TEST(OracleDateFunctions, AlterSessionChangesTheLanguage)
{
    OraTestDb db(kFixture);
    runCases(db, {
        {"default Portuguese", "SELECT TO_CHAR(DATE '2024-02-05', 'MON DY') FROM DUAL", "FEV SEG"},
        {"to English", "ALTER SESSION SET NLS_DATE_LANGUAGE = ENGLISH", "~", false},
        {"names in English", "SELECT TO_CHAR(DATE '2024-02-05', 'MON DY') FROM DUAL", "FEB MON"},
        {"NEXT_DAY in English", "SELECT NEXT_DAY(DATE '2024-05-17', 'MON') FROM DUAL", "2024-05-20 00:00:00"},
        {"TO_DATE in English", "SELECT TO_DATE('05-FEB-2024', 'DD-MON-YYYY') FROM DUAL", "2024-02-05 00:00:00"},
        {"an unknown language", "ALTER SESSION SET NLS_DATE_LANGUAGE = KLINGON", "error: ORA-12705", false},
        {"still English", "SELECT TO_CHAR(DATE '2024-02-05', 'MON') FROM DUAL", "FEB"},
        {"back, by the quoted name", "ALTER SESSION SET NLS_DATE_LANGUAGE = 'BRAZILIAN PORTUGUESE'", "~", false},
        {"Portuguese again", "SELECT TO_CHAR(DATE '2024-02-05', 'MON') FROM DUAL", "FEV"},
        {"another setting", "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'", "error: ALTER SESSION SET NLS_DATE_FORMAT", false},
    });
}

// SYSTIMESTAMP, CURRENT_TIMESTAMP and LOCALTIMESTAMP are answered in TO_CHAR
// with a format: the statement's instant (the same as SYSDATE's) with its
// fractions, and the time zone of the first two; everywhere else they are
// refused by name.
TEST(OracleDateFunctions, ClockTimestampsInToChar)
{
    OraTestDb db(kFixture);
    const QDateTime machine = QDateTime::currentDateTime();
    const int offset = machine.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2:%3").arg(offset < 0 ? QStringLiteral("-") : QStringLiteral("+")).arg(std::abs(offset) / 60, 2, 10, QChar(u'0'))
                             .arg(std::abs(offset) % 60, 2, 10, QChar(u'0'));
    const auto shaped = QRegularExpression(QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} [+-]\d{2}:\d{2}$)"));
    const QString full = db.outcome(QStringLiteral("SELECT TO_CHAR(SYSTIMESTAMP, 'YYYY-MM-DD HH24:MI:SS.FF3 TZH:TZM') FROM DUAL"));
    EXPECT_TRUE(shaped.match(full).hasMatch()) << full.toStdString();
    EXPECT_TRUE(full.endsWith(zone)) << full.toStdString() << " zone " << zone.toStdString();
    runCases(db, {
        {"SYSTIMESTAMP is SYSDATE's instant", "SELECT CASE WHEN TO_CHAR(SYSTIMESTAMP, 'DD/MM/YYYY HH24:MI:SS') = TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS') THEN 'igual' END FROM DUAL", "igual"},
        {"FF is six digits, FF9 nine", "SELECT LENGTH(TO_CHAR(CURRENT_TIMESTAMP, 'FF')) || ' ' || LENGTH(TO_CHAR(SYSTIMESTAMP, 'FF9')) FROM DUAL", "6 9"},
        {"the zone of CURRENT_TIMESTAMP", "SELECT TO_CHAR(CURRENT_TIMESTAMP, 'TZH:TZM') FROM DUAL", zone.toUtf8().constData()},
        {"LOCALTIMESTAMP has no zone", "SELECT TO_CHAR(LOCALTIMESTAMP, 'HH24 TZH') FROM DUAL", "error: ORA-01821", false},
        {"a DATE has no fractions", "SELECT TO_CHAR(SYSDATE, 'SS.FF') FROM DUAL", "error: ORA-01821", false},
        {"in the select list", "SELECT SYSTIMESTAMP FROM DUAL", "error: SYSTIMESTAMP fora de TO_CHAR", false},
        {"compared with a DATE", "SELECT 1 FROM DUAL WHERE CURRENT_TIMESTAMP > SYSDATE", "error: CURRENT_TIMESTAMP fora de TO_CHAR", false},
        {"in arithmetic", "SELECT TO_CHAR(LOCALTIMESTAMP - 1, 'DD') FROM DUAL", "error: LOCALTIMESTAMP fora de TO_CHAR", false},
        {"TO_CHAR without a format", "SELECT TO_CHAR(SYSTIMESTAMP) FROM DUAL", "error: SYSTIMESTAMP fora de TO_CHAR", false},
    });
}

// The timestamp elements on fixed instants: fractions cut to their digits,
// the zone's sign, hours and minutes.
TEST(OracleDateFunctions, TimestampElements)
{
    using oraclesqlite::format::formatTimestamp;
    using oraclesqlite::format::TimestampKind;
    const QDateTime brasilia(QDate(2024, 5, 17), QTime(15, 47, 30, 120), QTimeZone(-3 * 3600));
    const QDateTime india(QDate(2024, 5, 17), QTime(15, 47, 30, 5), QTimeZone(5 * 3600 + 1800));
    const auto pt = oraclesqlite::nls::DateLanguage::Portuguese;
    EXPECT_EQ(formatTimestamp(brasilia, QStringLiteral("HH24:MI:SS.FF TZH:TZM"), pt, TimestampKind::WithZone).toStdString(), "15:47:30.120000 -03:00");
    EXPECT_EQ(formatTimestamp(india, QStringLiteral("SS.FF3 TZH:TZM"), pt, TimestampKind::WithZone).toStdString(), "30.005 +05:30");
    EXPECT_EQ(formatTimestamp(brasilia, QStringLiteral("FF1/FF9"), pt, TimestampKind::Local).toStdString(), "1/120000000");
    EXPECT_THROW(formatTimestamp(brasilia, QStringLiteral("TZH"), pt, TimestampKind::Local), oraclesqlite::format::FormatError);
}

#undef D

}  // namespace

namespace {

// Oracle's DATE ends at 31/12/9999 23:59:59: DATE + n and ADD_MONTHS past it
// raise ORA-01841, never an impossible date; the dialect stores no year
// before 1 and refuses such results by name. Any step size, up to the
// largest a NUMBER holds, lands on one side or the other.
TEST(OracleDateFunctions, ArithmeticStaysInsideTheDateRange)
{
    runTable({
        {"the last second", "SELECT TO_DATE('31/12/9999 23:59:58', 'DD/MM/YYYY HH24:MI:SS') + 1/86400 FROM DUAL",
         "9999-12-31 23:59:59"},
        {"a day past the last", "SELECT TO_DATE('31/12/9999', 'DD/MM/YYYY') + 1 FROM DUAL", "error: ORA-01841"},
        {"a second past the last", "SELECT TO_DATE('31/12/9999 23:59:59', 'DD/MM/YYYY HH24:MI:SS') + 1/86400 FROM DUAL",
         "error: ORA-01841"},
        {"the largest step", "SELECT DATE '2024-05-17' + 1e125 FROM DUAL", "error: ORA-01841"},
        {"the largest step back", "SELECT DATE '2024-05-17' - 1e125 FROM DUAL", "error: antes do ano 1"},
        {"the first day", "SELECT DATE '0001-01-02' - 1 FROM DUAL", "0001-01-01 00:00:00"},
        {"a day before the first", "SELECT DATE '0001-01-01' - 1 FROM DUAL", "error: antes do ano 1"},
        {"ADD_MONTHS to the last month", "SELECT ADD_MONTHS(DATE '9999-11-30', 1) FROM DUAL", "9999-12-31 00:00:00"},
        {"ADD_MONTHS past the last month", "SELECT ADD_MONTHS(DATE '9999-12-01', 1) FROM DUAL", "error: ORA-01841"},
        {"ADD_MONTHS by the largest integer", "SELECT ADD_MONTHS(SYSDATE, 2147483647) FROM DUAL", "error: ORA-01841"},
        {"ADD_MONTHS by more than an integer", "SELECT ADD_MONTHS(SYSDATE, 1e30) FROM DUAL", "error: ORA-01841"},
        {"ADD_MONTHS back before year 1", "SELECT ADD_MONTHS(DATE '0001-03-31', -3) FROM DUAL", "error: antes do ano 1"},
        {"ADD_MONTHS by the smallest integer", "SELECT ADD_MONTHS(SYSDATE, -2147483648) FROM DUAL", "error: antes do ano 1"},
    });
}

}  // namespace
