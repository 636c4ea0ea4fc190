// Oracle's implicit conversions, one table per rule: each statement with the
// answer Oracle gives (rows, or Oracle's error), and the same text on plain
// SQLite, which answers differently or fails, so each case proves the dialect.
// The session reads dates as dd/mm/yyyy [hh24:mi[:ss]] (NLS_DATE_FORMAT).
#include "CaseTable.h"

#include <QDateTime>

using oratest::Binds;
using oratest::OraTestDb;

namespace {

const char* kFixture = R"(
CREATE TABLE ABATE (ID NUMBER(5), DATA_ABATE DATE, CODIGO VARCHAR2(10), QTD NUMBER(10,2), OBS VARCHAR2(40));
INSERT INTO ABATE VALUES (1, '2026-12-15 00:00:00', '105',  10,   'a');
INSERT INTO ABATE VALUES (2, '2026-12-14 08:30:00', '0105', 2.5,  NULL);
INSERT INTO ABATE VALUES (3, NULL,                  ' 7',   NULL, 'c');
)";

struct Case {
    const char* what;
    const char* sql;
    const char* expected;  // rows joined by ';', cells by '|', NULL as '~'; or "error: <part of the message>"
    Binds binds = {};
};

const QDateTime kDay(QDate(2026, 12, 15), QTime(0, 0));

void runTable(const std::vector<Case>& cases)
{
    OraTestDb db(kFixture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        oratest::expectCase(db, QString::fromUtf8(c.sql), QString::fromUtf8(c.expected), c.binds);
    }
}

// A bind is of the type it was bound with: a DATE bind is a DATE in arithmetic
// (DATE - n is n days earlier) and in comparisons.
TEST(OracleImplicitTypes, DateBindsAreDates)
{
    runTable({
        {"BETWEEN :D - 1 AND :D - 0.5", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE DATA_ABATE BETWEEN :D - 1 AND :D - 0.5", "2", {{"D", kDay}}},
        {":D + 1 is the next day", "SELECT TO_CHAR(:D + 1, 'DD/MM/YYYY') FROM DUAL", "16/12/2026", {{"D", kDay}}},
        {":D - DATE column is a number of days", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE :D - DATA_ABATE > 0.5", "2", {{"D", kDay}}},
        {"1 + :D is a DATE too", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE DATA_ABATE < 1 + :D - 1 ORDER BY ID", "2", {{"D", kDay}}},
    });
}

// A text that reaches a DATE is read by the session format wherever it
// stands; one that does not fit it is Oracle's error, never a silent mismatch.
TEST(OracleImplicitTypes, TextReachingADateIsReadByTheSessionFormat)
{
    runTable({
        {"NVL(date, text) is a DATE", "SELECT NVL(DATA_ABATE, '01/01/2027') FROM ZOLTA_PEC.ABATE ORDER BY ID",
         "2026-12-15 00:00:00;2026-12-14 08:30:00;2027-01-01 00:00:00"},
        {"NVL(date, text) compared as dates", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE NVL(DATA_ABATE, '01/01/2027') > '31/12/2026'", "3"},
        {"NVL2's third argument takes the second's type",
         "SELECT TO_CHAR(NVL2(OBS, DATA_ABATE, '01/01/2027 10:20'), 'DD/MM/YYYY HH24:MI') FROM ZOLTA_PEC.ABATE WHERE ID = 2",
         "01/01/2027 10:20"},
        {"DECODE returns the first result's type (a DATE)",
         "SELECT TO_CHAR(DECODE(ID, 1, DATA_ABATE, '01/01/2027'), 'YYYY-MM-DD') FROM ZOLTA_PEC.ABATE ORDER BY ID",
         "2026-12-15;2027-01-01;2027-01-01"},
        {"GREATEST in the first argument's type",
         "SELECT TO_CHAR(GREATEST(DATA_ABATE, '15/12/2026 06:00'), 'DD/MM/YYYY HH24:MI') FROM ZOLTA_PEC.ABATE WHERE ID = 1",
         "15/12/2026 06:00"},
        {"LEAST in the first argument's type", "SELECT TO_CHAR(LEAST(DATA_ABATE, '01/01/2000'), 'YYYY') FROM ZOLTA_PEC.ABATE WHERE ID = 2",
         "2000"},
        {"comparison inside a CASE branch",
         "SELECT ID FROM ZOLTA_PEC.ABATE WHERE CASE WHEN DATA_ABATE >= '15/12/2026' THEN 1 ELSE 0 END = 1", "1"},
        {"IN list of texts", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE DATA_ABATE IN ('15/12/2026', '14/12/2026 08:30') ORDER BY ID", "1;2"},
        {"NOT IN list of texts", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE DATA_ABATE NOT IN ('15/12/2026')", "2"},
        {"a text made at run time", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE DATA_ABATE = TO_CHAR(:D, 'DD/MM/YYYY')", "1",
         {{"D", QDateTime(QDate(2026, 12, 15), QTime(10, 0))}}},
        {"a text bind against a DATE", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE DATA_ABATE = :T", "2", {{"T", QStringLiteral("14/12/2026 08:30:00")}}},
        {"BETWEEN texts with and without a time",
         "SELECT COUNT(*) FROM ZOLTA_PEC.ABATE WHERE DATA_ABATE BETWEEN '14/12/2026' AND '14/12/2026 23:59:59'", "1"},
        {"ORA-01858 for letters", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE DATA_ABATE = 'ontem'", "error: ORA-01858"},
        {"ORA-01861 for another layout", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE DATA_ABATE = '2026-12-15'", "error: ORA-01861"},
        {"ORA-01858 for a text column that is no date", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE DATA_ABATE > OBS", "error: ORA-01858"},
        {"ORA-01847 for day 32", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE DATA_ABATE = '32/12/2026'", "error: ORA-01847"},
        // COALESCE and CASE convert nothing: a DATE and a text there are ORA-00932.
        {"COALESCE(date, text)", "SELECT COALESCE(DATA_ABATE, '01/01/2027') FROM ZOLTA_PEC.ABATE", "error: ORA-00932"},
        {"CASE results DATE and text", "SELECT CASE WHEN ID = 1 THEN DATA_ABATE ELSE '01/01/2027' END FROM ZOLTA_PEC.ABATE",
         "error: ORA-00932"},
        {"simple CASE on a DATE with a text", "SELECT CASE DATA_ABATE WHEN '15/12/2026' THEN 1 END FROM ZOLTA_PEC.ABATE",
         "error: ORA-00932"},
    });
}

// A number compared with a text reads the text as a number (ORA-01722 when it
// is none); text in arithmetic likewise.
TEST(OracleImplicitTypes, NumberAgainstTextReadsTheTextAsANumber)
{
    runTable({
        {"VARCHAR2 column = number", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE CODIGO = 105 ORDER BY ID", "1;2"},
        {"SUBSTR(x, 1, 3) = number", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE SUBSTR(CODIGO, 1, 3) = 105", "1"},
        {"TO_CHAR(n) = number", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE TO_CHAR(QTD) = 2.5", "2"},
        {"LENGTH(x) = text", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE LENGTH(OBS) = '1' ORDER BY ID", "1;3"},
        {"VARCHAR2 column = float bind", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE CODIGO = :N ORDER BY ID", "1;2", {{"N", 105.0}}},
        {"VARCHAR2 column IN numbers", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE CODIGO IN (7, 8)", "3"},
        {"number BETWEEN texts", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE QTD + 0 BETWEEN '2' AND '9.99'", "2"},
        {"ORA-01722 for a text that is no number", "SELECT 1 FROM DUAL WHERE 'x1' = 1", "error: ORA-01722"},
        {"ORA-01722 in arithmetic", "SELECT 'abc' + 1 FROM DUAL", "error: ORA-01722"},
        {"text column in arithmetic", "SELECT OBS * 2 FROM ZOLTA_PEC.ABATE WHERE ID = 1", "error: ORA-01722"},
        {"DATE against NUMBER is ORA-00932", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE DATA_ABATE = 1", "error: ORA-00932"},
    });
}

// NVL, NVL2 and DECODE return the type of their first result; DECODE compares
// in the type of its first search value.
TEST(OracleImplicitTypes, ResultTypeIsTheFirstResultsType)
{
    runTable({
        {"NVL(number, text) reads the text as a number", "SELECT NVL(QTD, '0') + 1 FROM ZOLTA_PEC.ABATE WHERE ID = 3", "1"},
        {"NVL(number, text) that is no number", "SELECT NVL(QTD, 'nada') FROM ZOLTA_PEC.ABATE WHERE ID = 3", "error: ORA-01722"},
        {"NVL(text, number) is a text", "SELECT NVL(OBS, 0.5) FROM ZOLTA_PEC.ABATE ORDER BY ID", "a;.5;c"},
        {"DECODE with a text first result writes numbers as text", "SELECT DECODE(ID, 1, 'um', 0.5) FROM ZOLTA_PEC.ABATE ORDER BY ID",
         "um;.5;.5"},
        {"DECODE compares as text when the first search is text", "SELECT DECODE(ID, '01', 'sim', 'não') FROM ZOLTA_PEC.ABATE WHERE ID = 1",
         "não"},
        {"DECODE compares as numbers when the first search is a number", "SELECT DECODE(CODIGO, 105, 'sim', 'não') FROM ZOLTA_PEC.ABATE ORDER BY ID",
         "sim;sim;não"},
    });
}

// Where the type cannot be known (a host routine's result) and the answer
// would depend on it, the statement is refused, naming what.
TEST(OracleImplicitTypes, UntypedComparisonsAreRefused)
{
    OraTestDb db(kFixture);
    try {
        db.query(QStringLiteral("SELECT 1 FROM DUAL WHERE ZOLTA.PKG_DATAS.ULTIMO_ABATE(1) = '15/12/2026'"));
        ADD_FAILURE() << "translated";
    } catch (const dataset::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("tipo desconhecido"))) << e.message().toStdString();
    }
}

}  // namespace
