// Oracle's answers where SQLite answers otherwise, one table per family of
// rules: each statement with what Oracle returns (or the error it raises) and
// where Oracle documents it; plain SQLite, given the same text, answers
// differently (CaseTable checks it), so every row shows a rule the dialect adds.
#include "CaseTable.h"

#include <gtest/gtest.h>

using oratest::OraTestDb;

namespace {

const char* kFixture = R"(
CREATE TABLE ABATE (ID NUMBER(5), LOTE VARCHAR2(5), CAMARA CHAR(3), PESO NUMBER(5,2), DATA DATE, "Nota" VARCHAR2(10));
INSERT INTO ABATE VALUES (1, 'L1', '01 ', 10.5, '2024-03-01 08:30:00', 'a'),
                         (2, 'L1', '02 ', 20.25, '2024-03-01 09:00:00', 'b'),
                         (3, 'L2', '01 ', 30, '2024-03-02 10:00:00', NULL);
CREATE TABLE CAMARA (NUMERO CHAR(3), NOME VARCHAR2(20));
INSERT INTO CAMARA VALUES ('01 ', 'Norte 1'), ('02 ', 'Sul'), ('02 ', 'Sul B');
)";

void runTable(const std::vector<oratest::Case>& cases) { oratest::runCases(kFixture, cases); }

// Rule: NUMBER is decimal; MOD and TO_CHAR with a format work on the decimal
// digits, as ROUND does. (SQL Language Reference: "MOD", "Number Format Models")
TEST(OracleRules, DecimalModAndNumberFormats)
{
    runTable({
        {"MOD(0.3, 0.1) is 0 (MOD)", "SELECT MOD(0.3, 0.1) FROM DUAL", "0"},
        {"MOD(-11, 4) keeps the dividend's sign (MOD)", "SELECT MOD(-11, 4) FROM DUAL", "-3", false},
        {"MOD(7.5, 2) (MOD)", "SELECT MOD(7.5, 2) FROM DUAL", "1.5", false},
        {"MOD(n, 0) is n (MOD)", "SELECT MOD(5, 0) FROM DUAL", "5"},
        {"TO_CHAR(1.005, '0.00') rounds on decimals (Number Format Models)", "SELECT TO_CHAR(1.005, '0.00') FROM DUAL", " 1.01"},
        {"TO_CHAR(2.675, 'FM9.99')", "SELECT TO_CHAR(2.675, 'FM9.99') FROM DUAL", "2.68"},
        {"too wide: one '#' per format position plus the sign (Number Format Models)",
         "SELECT TO_CHAR(12345, '999') FROM DUAL", "####"},
        {"too wide with decimals", "SELECT TO_CHAR(123.45, '99.99') FROM DUAL", "######"},
    });
}

// Rule: || has the precedence of + and -, left to right; a text in
// arithmetic is read as a number. (SQL Language Reference: "Concatenation
// Operator", "Operator Precedence"; "Implicit Data Conversion")
TEST(OracleRules, ConcatenationOnTheLevelOfPlusAndMinus)
{
    runTable({
        {"'Total: ' || 10 + 5 is ORA-01722", "SELECT 'Total: ' || 10 + 5 FROM DUAL", "error: ORA-01722"},
        {"1 || 2 + 3 is 15", "SELECT 1 || 2 + 3 FROM DUAL", "15", false},
        {"'a' || 1 + 1 - 1 also fails", "SELECT 'a' || 1 + 1 - 1 FROM DUAL", "error: ORA-01722"},
        {"5 + 1 || 'x' is '6x'", "SELECT 5 + 1 || 'x' FROM DUAL", "6x"},
    });
}

// Rule: the result type of DECODE is that of its first result, VARCHAR2 when
// that is NULL; TO_DATE of a DATE goes through the session format; CAST to
// CHAR(n) pads, to VARCHAR2(n) cuts a value and refuses a literal.
// (SQL Language Reference: "DECODE", "TO_DATE", "CAST")
TEST(OracleRules, ResultTypesAndConversions)
{
    runTable({
        {"DECODE with a NULL first result sorts as text (DECODE)",
         "SELECT DECODE(ID, 0, NULL, ID * 5) D FROM ZOLTA_PEC.ABATE ORDER BY 1", "10;15;5"},
        {"DECODE with a NULL first result compares as text",
         "SELECT COUNT(*) FROM ZOLTA_PEC.ABATE WHERE DECODE(ID, 0, NULL, ID * 5) > '2'", "1"},
        {"TO_DATE of a DATE drops the time (TO_DATE)",
         "SELECT TO_CHAR(TO_DATE(DATA), 'DD/MM/YYYY HH24:MI') FROM ZOLTA_PEC.ABATE WHERE ID = 1", "01/03/2024 00:00"},
        {"CAST to CHAR(5) pads (CAST)", "SELECT '[' || CAST('ab' AS CHAR(5)) || ']' FROM DUAL", "[ab   ]"},
        {"CAST to CHAR(5) compares blank-padded with a literal (Blank-Padded Comparison Semantics)",
         "SELECT 1 FROM DUAL WHERE CAST('ab' AS CHAR(5)) = 'ab '", "1"},
        {"CAST of a column to VARCHAR2(1) cuts (CAST)", "SELECT CAST(LOTE AS VARCHAR2(1)) FROM ZOLTA_PEC.ABATE WHERE ID = 3", "L"},
        {"CAST of a long literal is ORA-25137", "SELECT CAST('abcdef' AS VARCHAR2(3)) FROM DUAL", "error: ORA-25137"},
        {"CAST of a number too long for the text is refused", "SELECT CAST(12345 AS VARCHAR2(3)) FROM DUAL", "error: CAST de número"},
        {"UNION of a number and a text is ORA-01790 (The UNION [ALL], INTERSECT, MINUS Operators)",
         "SELECT 1 FROM DUAL UNION SELECT 'a' FROM DUAL", "error: ORA-01790"},
        {"UNION of a DATE column and a text", "SELECT DATA FROM ZOLTA_PEC.ABATE UNION SELECT LOTE FROM ZOLTA_PEC.ABATE",
         "error: ORA-01790"},
        {"UNION with another number of columns is ORA-01789",
         "SELECT 1, 2 FROM DUAL UNION SELECT 1 FROM DUAL", "error: ORA-01789"},
    });
}

// Rule: Oracle checks grouping and names before it runs a statement; SQLite
// runs them and picks a value. (SQL Language Reference: "SELECT" - the
// group_by_clause, order_by_clause and DISTINCT notes; "Aggregate Functions";
// "Analytic Functions"; Database Error Messages for each code)
TEST(OracleRules, ChecksBeforeTheStatementRuns)
{
    runTable({
        {"a column beside an aggregate without GROUP BY", "SELECT LOTE, COUNT(*) FROM ZOLTA_PEC.ABATE", "error: ORA-00937"},
        {"a column outside the GROUP BY", "SELECT LOTE, ID, COUNT(*) FROM ZOLTA_PEC.ABATE GROUP BY LOTE", "error: ORA-00979"},
        {"HAVING on a column outside the GROUP BY", "SELECT LOTE FROM ZOLTA_PEC.ABATE GROUP BY LOTE HAVING ID > 1", "error: ORA-00979"},
        {"ORDER BY a column outside the GROUP BY", "SELECT LOTE FROM ZOLTA_PEC.ABATE GROUP BY LOTE ORDER BY ID", "error: ORA-00979"},
        {"GROUP BY 1 groups by the constant", "SELECT COUNT(*) FROM ZOLTA_PEC.ABATE GROUP BY 1", "3"},
        {"nested aggregate without GROUP BY", "SELECT MAX(COUNT(*)) FROM ZOLTA_PEC.ABATE", "error: ORA-00978"},
        {"nested aggregate refused by name", "SELECT MAX(COUNT(*)) FROM ZOLTA_PEC.ABATE GROUP BY LOTE", "error: agregação aninhada"},
        {"a select alias in WHERE", "SELECT ID * 2 DOBRO FROM ZOLTA_PEC.ABATE WHERE DOBRO > 2", "error: ORA-00904"},
        {"a quoted name in another case", "SELECT \"NOTA\" FROM ZOLTA_PEC.ABATE", "error: ORA-00904"},
        {"ROWID is a pseudocolumn, no unknown name", "SELECT COUNT(ROWID), COUNT(A.ROWID) FROM ZOLTA_PEC.ABATE A", "3|3", false},
        {"a quoted name with its case", "SELECT \"Nota\" FROM ZOLTA_PEC.ABATE WHERE ID = 1", "a", false},
        {"DISTINCT ordered by a column not selected", "SELECT DISTINCT LOTE FROM ZOLTA_PEC.ABATE ORDER BY ID", "error: ORA-01791"},
        {"ROW_NUMBER without ORDER BY", "SELECT ROW_NUMBER() OVER (PARTITION BY LOTE) FROM ZOLTA_PEC.ABATE", "error: ORA-30485"},
        {"RANK without ORDER BY", "SELECT RANK() OVER () FROM ZOLTA_PEC.ABATE", "error: ORA-30485"},
        {"INSTR with occurrence 0 (INSTR)", "SELECT INSTR('abc', 'b', 1, 0) FROM DUAL", "error: ORA-01428"},
        {"a scalar subquery of two rows", "SELECT (SELECT NOME FROM ZOLTA_PEC.CAMARA WHERE NUMERO = '02') FROM DUAL",
         "error: ORA-01427"},
        {"a correlated scalar subquery of two rows in one row",
         "SELECT ID, (SELECT NOME FROM ZOLTA_PEC.CAMARA C WHERE C.NUMERO = A.CAMARA) FROM ZOLTA_PEC.ABATE A ORDER BY ID",
         "error: ORA-01427"},
    });
}

// The same checks let Oracle's valid forms through unchanged.
TEST(OracleRules, ValidFormsStillRun)
{
    runTable({
        {"grouped by an expression, selected inside another",
         "SELECT UPPER(LOTE) || '!', COUNT(*) FROM ZOLTA_PEC.ABATE GROUP BY UPPER(LOTE) ORDER BY 1", "L1!|2;L2!|1", false},
        {"a qualified column matching the GROUP BY",
         "SELECT A.LOTE, SUM(A.PESO) FROM ZOLTA_PEC.ABATE A GROUP BY LOTE ORDER BY A.LOTE", "L1|30.75;L2|30", false},
        {"ORDER BY an aggregate alias", "SELECT LOTE, COUNT(*) N FROM ZOLTA_PEC.ABATE GROUP BY LOTE ORDER BY N DESC, LOTE", "L1|2;L2|1",
         false},
        {"DISTINCT ordered by a selected column", "SELECT DISTINCT LOTE FROM ZOLTA_PEC.ABATE ORDER BY LOTE DESC", "L2;L1", false},
        {"a scalar subquery of one row",
         "SELECT ID, (SELECT NOME FROM ZOLTA_PEC.CAMARA C WHERE C.NUMERO = A.CAMARA) FROM ZOLTA_PEC.ABATE A WHERE ID <> 2 ORDER BY ID",
         "1|Norte 1;3|Norte 1", false},
        {"a scalar subquery of no row", "SELECT (SELECT NOME FROM ZOLTA_PEC.CAMARA WHERE NUMERO = '09') FROM DUAL", "~", false},
    });
}

// Rule: the same text gives the same answer whether it is a literal or built
// at run time; TO_NUMBER reads digits only. (SQL Language Reference:
// "Datetime Format Models", "TO_NUMBER"; Error Messages ORA-01839, ORA-01847)
TEST(OracleRules, OneReadingOfDatesAndNumbers)
{
    runTable({
        {"29/02/2025 as a literal against a DATE", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE DATA > '29/02/2025'", "error: ORA-01839"},
        {"29/02/2025 built at run time", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE DATA > '29/02/' || '2025'", "error: ORA-01839"},
        {"32/01/2025 as a literal", "SELECT ID FROM ZOLTA_PEC.ABATE WHERE DATA > '32/01/2025'", "error: ORA-01847"},
        {"29/02/2024 is a date", "SELECT COUNT(*) FROM ZOLTA_PEC.ABATE WHERE DATA < '29/02/2024'", "0"},
        {"TO_NUMBER('inf')", "SELECT TO_NUMBER('inf') FROM DUAL", "error: ORA-01722"},
        {"'nan' + 1", "SELECT 'nan' + 1 FROM DUAL", "error: ORA-01722"},
        {"TO_NUMBER(' 12.5 ')", "SELECT TO_NUMBER(' 12.5 ') FROM DUAL", "12.5"},
    });
}

// Rule: a write stores what the column's declared type holds, or fails and
// leaves the table as it was. (SQL Language Reference: "Data Types" -
// VARCHAR2, CHAR, NUMBER precision and scale, DATE; Error Messages ORA-12899,
// ORA-01438, ORA-01839)
TEST(OracleRules, WritesFollowTheDeclaredTypes)
{
    const std::vector<oratest::Case> refused = {
        {"VARCHAR2(5) takes no 6 bytes", "INSERT INTO ZOLTA_PEC.ABATE (ID, LOTE) VALUES (9, 'abcdef')", "error: ORA-12899"},
        {"VARCHAR2(5) counts bytes", "INSERT INTO ZOLTA_PEC.ABATE (ID, LOTE) VALUES (9, 'ação1')", "error: ORA-12899"},
        {"NUMBER(5) takes no 6 digits", "INSERT INTO ZOLTA_PEC.ABATE (ID) VALUES (100000)", "error: ORA-01438"},
        {"NUMBER(5,2) takes no 999.999", "INSERT INTO ZOLTA_PEC.ABATE (ID, PESO) VALUES (9, 999.999)", "error: ORA-01438"},
        {"DATE takes no 31/02", "INSERT INTO ZOLTA_PEC.ABATE (ID, DATA) VALUES (9, '31/02/2024')", "error: ORA-01839"},
        {"UPDATE past the length", "UPDATE ZOLTA_PEC.ABATE SET LOTE = LOTE || 'xxxx'", "error: ORA-12899"},
        {"UPDATE SET from a scalar subquery of two rows",
         "UPDATE ZOLTA_PEC.ABATE SET LOTE = (SELECT NOME FROM ZOLTA_PEC.CAMARA WHERE NUMERO = '02')", "error: ORA-01427"},
        {"INSERT ... SELECT past the length",
         "INSERT INTO ZOLTA_PEC.ABATE (ID, LOTE) SELECT 11, NOME FROM ZOLTA_PEC.CAMARA WHERE NUMERO = '01'", "error: ORA-12899"},
    };
    OraTestDb db(kFixture);
    for (const oratest::Case& c : refused) {
        SCOPED_TRACE(c.what);
        oratest::expectCase(db, QString::fromUtf8(c.sql), QString::fromUtf8(c.expected), {}, false);
        // A failed write leaves every row as it was.
        EXPECT_EQ(db.outcome(QStringLiteral("SELECT ID, LOTE, PESO, DATA FROM ZOLTA_PEC.ABATE ORDER BY ID")).toStdString(),
                  "1|L1|10.5|2024-03-01 08:30:00;2|L1|20.25|2024-03-01 09:00:00;3|L2|30|2024-03-02 10:00:00");
    }
    // Plain SQLite stores every one of them (each on a fresh copy).
    for (const oratest::Case& c : refused) {
        OraTestDb plain(kFixture);
        EXPECT_FALSE(plain.plain(QString::fromUtf8(c.sql)).startsWith(QLatin1String("error: "))) << c.what;
    }
    // Rounded to the scale, CHAR padded, a valid date kept.
    EXPECT_EQ(db.outcome(QStringLiteral("INSERT INTO ZOLTA_PEC.ABATE (ID, PESO, CAMARA, DATA) VALUES (7, 1.005, '9', '29/02/2024')")), "");
    EXPECT_EQ(db.plain(QStringLiteral("SELECT PESO, '[' || CAMARA || ']', DATA FROM ABATE WHERE ID = 7")).toStdString(),
              "1.01|[9  ]|2024-02-29 00:00:00");
}

}  // namespace
