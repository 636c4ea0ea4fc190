// The constructs of report SQL beyond plain SELECTs, one table per rule:
// ROWNUM, WITH, LISTAGG, NULL ordering, CHAR(n) columns and exact AVG/SUM.
// Each statement carries the answer Oracle gives by its documented rules
// (rows, or Oracle's error) and, where the rule changes anything, plain
// SQLite given the same text answers otherwise.
#include "CaseTable.h"

#include <gtest/gtest.h>

using oratest::Binds;
using oratest::OraTestDb;

namespace {

// Rows stored out of ID order, so an answer that relies on storage order and
// not on the statement's own ordering shows.
const char* kFixture = R"(
CREATE TABLE LEITURA (ID NUMBER(5), CAMARA VARCHAR2(10), TEMP NUMBER(6,2), OBS VARCHAR2(20), DIA DATE);
INSERT INTO LEITURA VALUES (3, 'B', 2.5, 'c', '2024-01-03 00:00:00'), (1, 'A', -1.25, NULL, '2024-01-01 00:00:00'),
                           (5, 'A', NULL, 'e', NULL), (2, 'B', 0.1, 'b', '2024-01-02 00:00:00'),
                           (4, 'A', 0.2, 'd', '2024-01-02 00:00:00');
CREATE TABLE DEZ (ID NUMBER(5), V NUMBER(5,2));
INSERT INTO DEZ VALUES (1, 0.1), (2, 0.1), (3, 0.1), (4, 0.1), (5, 0.1), (6, 0.1), (7, 0.1), (8, 0.1), (9, 0.1), (10, 0.1);
CREATE TABLE CODIGO (COD CHAR(5), NOME VARCHAR2(10), SIGLA CHAR);
INSERT INTO CODIGO VALUES ('AB', 'ab', 'X'), ('AB   ', 'ab2', 'Y'), ('C', 'c', NULL);
)";

void runTable(const std::vector<oratest::Case>& cases) { oratest::runCases(kFixture, cases); }

// What the dialect refuses names the construct.
void expectRefused(const std::vector<std::pair<const char*, const char*>>& cases)
{
    OraTestDb db(kFixture);
    for (const auto& [sql, construct] : cases) {
        const QString got = db.outcome(QString::fromUtf8(sql));
        EXPECT_TRUE(got.startsWith(QLatin1String("error: ")) && got.contains(QString::fromUtf8(construct)))
            << sql << "\n  gave " << got.toStdString();
    }
}

// ROWNUM numbers the rows as they pass the block's WHERE, before its GROUP BY,
// DISTINCT and ORDER BY; a row that fails a condition on ROWNUM takes no
// number, so the count never passes the first number that fails.
TEST(OracleRownum, NumbersRowsAsTheyPassTheWhereClause)
{
    const char* byIdDesc = "(SELECT ID FROM ZOLTA_PEC.LEITURA ORDER BY ID DESC)";
    const char* byId = "(SELECT ID, CAMARA FROM ZOLTA_PEC.LEITURA ORDER BY ID)";
    const auto q = [](const char* head, const char* view, const char* tail) {
        static std::vector<std::string> keep;  // the table holds pointers
        keep.push_back(std::string(head) + view + tail);
        return keep.back().c_str();
    };
    runTable({
        // Top n of an ordered inline view.
        {"ROWNUM <= 2 on an ordered view", q("SELECT ID FROM ", byIdDesc, " WHERE ROWNUM <= 2"), "5;4"},
        {"ROWNUM < 3", q("SELECT ID FROM ", byIdDesc, " WHERE ROWNUM < 3"), "5;4"},
        {"ROWNUM < 2.5 keeps 1 and 2", q("SELECT ID FROM ", byIdDesc, " WHERE ROWNUM < 2.5"), "5;4"},
        {"3 >= ROWNUM, written the other way", q("SELECT ID FROM ", byIdDesc, " WHERE 3 >= ROWNUM"), "5;4;3"},
        {"ROWNUM = 1", q("SELECT ID FROM ", byIdDesc, " WHERE ROWNUM = 1"), "5"},
        // The first row is 1 and fails: nothing ever gets number 2.
        {"ROWNUM > 1 gives no rows", q("SELECT ID FROM ", byIdDesc, " WHERE ROWNUM > 1"), ""},
        {"ROWNUM = 2 gives no rows", q("SELECT ID FROM ", byIdDesc, " WHERE ROWNUM = 2"), ""},
        {"ROWNUM BETWEEN 2 AND 3 gives no rows", q("SELECT ID FROM ", byIdDesc, " WHERE ROWNUM BETWEEN 2 AND 3"), ""},
        {"ROWNUM BETWEEN 1 AND 2", q("SELECT ID FROM ", byIdDesc, " WHERE ROWNUM BETWEEN 1 AND 2"), "5;4"},
        {"ROWNUM <> 3 stops at the third row", q("SELECT ID FROM ", byIdDesc, " WHERE ROWNUM <> 3"), "5;4"},
        {"ROWNUM >= 1 keeps every row", "SELECT COUNT(*) FROM ZOLTA_PEC.LEITURA WHERE ROWNUM >= 1", "5"},
        {"a bound as a bind", q("SELECT ID FROM ", byIdDesc, " WHERE ROWNUM <= :N"), "5;4;3", true, {{"N", 3}}},
        {"a NULL bind is never true", q("SELECT ID FROM ", byIdDesc, " WHERE ROWNUM <= :N"), "", true, {{"N", QVariant()}}},
        // Rows that fail the rest of the WHERE take no number.
        {"other conditions first", q("SELECT ID FROM ", byIdDesc, " WHERE ID < 5 AND ROWNUM <= 2"), "4;3"},
        {"numbers only for rows that pass", q("SELECT ROWNUM, ID FROM ", byIdDesc, " WHERE ID < 4"), "1|3;2|2;3|1"},
        // Numbered before the same block sorts, groups, aggregates.
        {"ROWNUM before ORDER BY", q("SELECT ROWNUM, ID FROM ", byId, " ORDER BY ID DESC"), "5|5;4|4;3|3;2|2;1|1"},
        {"top n then sorted", q("SELECT ID FROM ", byIdDesc, " WHERE ROWNUM <= 2 ORDER BY ID"), "4;5"},
        {"COUNT of the first rows", "SELECT COUNT(*) FROM ZOLTA_PEC.LEITURA WHERE ROWNUM <= 3", "3"},
        {"GROUP BY over the first rows", q("SELECT CAMARA, COUNT(*) FROM ", byId, " WHERE ROWNUM <= 3 GROUP BY CAMARA ORDER BY CAMARA"),
         "A|1;B|2"},
        {"DISTINCT over the first rows", q("SELECT DISTINCT CAMARA FROM ", byId, " WHERE ROWNUM <= 1"), "A"},
        // The pagination idiom: numbered inside, filtered outside.
        {"rows 3 to 4",
         q("SELECT ID FROM (SELECT ROWNUM RN, ID FROM ", byId, " WHERE ROWNUM <= 4) WHERE RN > 2 ORDER BY RN"), "3;4"},
        {"each term of a UNION ALL numbers its own rows",
         q("SELECT ID FROM (SELECT ID FROM ZOLTA_PEC.LEITURA ORDER BY ID) WHERE ROWNUM = 1 UNION ALL SELECT ID FROM ", byIdDesc,
           " WHERE ROWNUM = 1"),
         "1;5"},
        {"a correlated EXISTS stops at the first row",
         "SELECT ID FROM ZOLTA_PEC.LEITURA L WHERE EXISTS (SELECT 1 FROM ZOLTA_PEC.LEITURA M WHERE M.ID > L.ID AND ROWNUM = 1) ORDER BY ID",
         "1;2;3;4"},
        {"a join counted after its conditions",
         "SELECT COUNT(*) FROM (SELECT A.ID FROM ZOLTA_PEC.LEITURA A, ZOLTA_PEC.LEITURA B WHERE A.CAMARA = B.CAMARA AND ROWNUM <= 4)", "4"},
        {"an outer join counted after its conditions",
         "SELECT COUNT(*) FROM (SELECT A.ID FROM ZOLTA_PEC.LEITURA A, ZOLTA_PEC.CODIGO C WHERE A.OBS = C.NOME(+) AND ROWNUM <= 3)", "3"},
        {"ROWNUM's heading", "SELECT ROWNUM FROM DUAL", "1"},
    });
    OraTestDb db(kFixture);
    EXPECT_EQ(db.query(QStringLiteral("SELECT ROWNUM FROM DUAL")).columns.join(u',').toStdString(), "ROWNUM");
}

// What stays outside the dialect is refused with the construct named.
TEST(OracleReportConstructs, RefusesHierarchiesModelsAndPlsqlByName)
{
    expectRefused({
        {"SELECT ID FROM ZOLTA_PEC.LEITURA START WITH ID = 1 CONNECT BY PRIOR ID = ID - 1", "CONNECT BY"},
        {"SELECT ID FROM ZOLTA_PEC.LEITURA CONNECT BY LEVEL < 3", "CONNECT BY"},
        {"SELECT ID, S FROM ZOLTA_PEC.LEITURA MODEL DIMENSION BY (ID) MEASURES (TEMP S) RULES (S[1] = 0)", "MODEL"},
        {"SELECT ID FROM ZOLTA_PEC.LEITURA WHERE CAMARA = 'A' MODEL DIMENSION BY (ID) MEASURES (TEMP S) RULES (S[1] = 0)", "MODEL"},
        {"BEGIN IF 1 = 1 THEN NULL; END IF; END;", "comando PL/SQL"},
        {"DECLARE X NUMBER; BEGIN NULL; END;", "DECLARE"},
    });
}

TEST(OracleRownum, RefusesWhatItCannotNumberExactly)
{
    expectRefused({
        {"SELECT ID FROM ZOLTA_PEC.LEITURA WHERE ROWNUM <= 3 OR ID = 1", "ROWNUM em condição"},
        {"SELECT ID FROM ZOLTA_PEC.LEITURA WHERE MOD(ROWNUM, 2) = 0", "ROWNUM em condição"},
        {"SELECT ID FROM ZOLTA_PEC.LEITURA WHERE ROWNUM <= ID", "ROWNUM em condição"},
        {"SELECT ID FROM ZOLTA_PEC.LEITURA WHERE ROWNUM NOT BETWEEN 1 AND 2", "ROWNUM em condição"},
        {"SELECT CAMARA FROM ZOLTA_PEC.LEITURA GROUP BY CAMARA HAVING COUNT(*) > ROWNUM", "ROWNUM em HAVING"},
        {"SELECT ID FROM ZOLTA_PEC.LEITURA ORDER BY ROWNUM", "ROWNUM fora"},
        {"SELECT A.ID FROM ZOLTA_PEC.LEITURA A JOIN ZOLTA_PEC.LEITURA B ON ROWNUM = 1", "ROWNUM em cláusula ON"},
        {"SELECT COUNT(*) FROM ZOLTA_PEC.LEITURA A, ZOLTA_PEC.LEITURA B WHERE ROWNUM <= 3", "ROWNUM em consulta de várias tabelas"},
        {"UPDATE ZOLTA_PEC.LEITURA SET OBS = 'x' WHERE ROWNUM <= 1", "ROWNUM fora"},
        {"DELETE FROM ZOLTA_PEC.LEITURA WHERE ROWNUM = 1", "ROWNUM fora"},
    });
}

// WITH names queries of the statement: each may use the ones declared before
// it, and the main query any of them, once or more; a column list renames the
// columns; the columns keep their types.
TEST(OracleWith, NamedQueriesAsOracleReadsThem)
{
    runTable({
        {"one named query", "WITH X AS (SELECT ID FROM ZOLTA_PEC.LEITURA WHERE CAMARA = 'A') SELECT ID FROM X ORDER BY ID", "1;4;5", false},
        {"used twice", "WITH X AS (SELECT ID FROM ZOLTA_PEC.LEITURA) SELECT COUNT(*) FROM X A, X B WHERE A.ID = B.ID", "5", false},
        {"the second uses the first",
         "WITH X AS (SELECT ID FROM ZOLTA_PEC.LEITURA WHERE ID > 1), Y AS (SELECT ID FROM X WHERE ID < 5) SELECT ID FROM Y ORDER BY ID",
         "2;3;4", false},
        {"a column list renames", "WITH X (N, C) AS (SELECT ID, CAMARA FROM ZOLTA_PEC.LEITURA) SELECT N FROM X WHERE C = 'B' ORDER BY N",
         "2;3", false},
        {"used in a subquery", "WITH X AS (SELECT 2 N FROM DUAL) SELECT ID FROM ZOLTA_PEC.LEITURA WHERE ID IN (SELECT N FROM X)", "2", false},
        {"inside a scalar subquery", "SELECT (WITH X AS (SELECT MAX(ID) M FROM ZOLTA_PEC.LEITURA) SELECT M FROM X) FROM DUAL", "5", false},
        // A DATE column stays a DATE through the named query: the text is read
        // by the session format (dd/mm/yyyy).
        {"columns keep their type", "WITH X AS (SELECT DIA FROM ZOLTA_PEC.LEITURA) SELECT COUNT(*) FROM X WHERE DIA = '02/01/2024'", "2"},
        {"ORA-32038 on a column list of the wrong size", "WITH X (A, B) AS (SELECT ID FROM ZOLTA_PEC.LEITURA) SELECT A FROM X",
         "error: ORA-32038"},
    });
    expectRefused({
        {"WITH X (N) AS (SELECT 1 FROM DUAL UNION ALL SELECT N + 1 FROM X WHERE N < 3) SELECT N FROM X", "WITH recursivo"},
        {"WITH A AS (SELECT C FROM B), B AS (SELECT 1 C FROM DUAL) SELECT C FROM A", "antes de ser declarada (B)"},
        {"WITH FUNCTION F RETURN NUMBER IS BEGIN RETURN 1; END; SELECT F FROM DUAL", "WITH FUNCTION"},
        {"WITH X AS (SELECT ID FROM ZOLTA_PEC.LEITURA ORDER BY TEMP DESC) SELECT ID FROM X WHERE ROWNUM <= 2", "ROWNUM sobre consulta do WITH"},
    });
}

// LISTAGG joins the values of a group in the WITHIN GROUP order: NULL values
// are skipped, a group of NULLs gives NULL, NULL keys sort last going up and
// first going down, and a result over 4,000 bytes is ORA-01489.
TEST(OracleListagg, JoinsInOrderSkippingNulls)
{
    runTable({
        {"ordered, NULL value skipped", "SELECT LISTAGG(OBS, ',') WITHIN GROUP (ORDER BY ID) FROM ZOLTA_PEC.LEITURA", "b,c,d,e"},
        {"descending", "SELECT LISTAGG(OBS, ',') WITHIN GROUP (ORDER BY ID DESC) FROM ZOLTA_PEC.LEITURA", "e,d,c,b"},
        {"per group",
         "SELECT CAMARA, LISTAGG(ID, '-') WITHIN GROUP (ORDER BY ID) FROM ZOLTA_PEC.LEITURA GROUP BY CAMARA ORDER BY CAMARA",
         "A|1-4-5;B|2-3"},
        {"NULL keys last going up", "SELECT LISTAGG(ID, ',') WITHIN GROUP (ORDER BY TEMP) FROM ZOLTA_PEC.LEITURA", "1,2,4,3,5"},
        {"NULL keys first going down", "SELECT LISTAGG(ID, ',') WITHIN GROUP (ORDER BY TEMP DESC) FROM ZOLTA_PEC.LEITURA", "5,3,4,2,1"},
        {"NULLS FIRST going up", "SELECT LISTAGG(ID, ',') WITHIN GROUP (ORDER BY TEMP NULLS FIRST) FROM ZOLTA_PEC.LEITURA", "5,1,2,4,3"},
        {"two keys", "SELECT LISTAGG(ID, ',') WITHIN GROUP (ORDER BY CAMARA DESC, ID) FROM ZOLTA_PEC.LEITURA", "2,3,1,4,5"},
        {"no delimiter", "SELECT LISTAGG(OBS) WITHIN GROUP (ORDER BY ID) FROM ZOLTA_PEC.LEITURA", "bcde"},
        {"only NULLs give NULL", "SELECT LISTAGG(OBS, ',') WITHIN GROUP (ORDER BY ID) FROM ZOLTA_PEC.LEITURA WHERE ID = 1", "~"},
        {"numbers as TO_CHAR writes them", "SELECT LISTAGG(TEMP, ';') WITHIN GROUP (ORDER BY ID) FROM ZOLTA_PEC.LEITURA", "-1.25;.1;2.5;.2"},
        {"dates in the session format", "SELECT LISTAGG(DIA, ' ') WITHIN GROUP (ORDER BY DIA) FROM ZOLTA_PEC.LEITURA WHERE ID < 3",
         "01/01/2024 02/01/2024"},
        {"over 4,000 bytes", "SELECT LISTAGG(RPAD('x', 1500, 'x'), ',') WITHIN GROUP (ORDER BY ID) FROM ZOLTA_PEC.LEITURA",
         "error: ORA-01489"},
    });
    expectRefused({
        {"SELECT LISTAGG(DISTINCT OBS, ',') WITHIN GROUP (ORDER BY OBS) FROM ZOLTA_PEC.LEITURA", "LISTAGG(DISTINCT"},
        {"SELECT LISTAGG(OBS, ',') WITHIN GROUP (ORDER BY ID) OVER (PARTITION BY CAMARA) FROM ZOLTA_PEC.LEITURA", "LISTAGG com OVER"},
        {"SELECT MAX(OBS) KEEP (DENSE_RANK FIRST ORDER BY ID) FROM ZOLTA_PEC.LEITURA", "KEEP"},
    });
}

// Oracle sorts NULLs last going up and first going down, in the query's
// ORDER BY and in a window's; NULLS FIRST/LAST say otherwise.
TEST(OracleNullOrdering, NullsLastUpFirstDown)
{
    runTable({
        {"ORDER BY ascending", "SELECT ID FROM ZOLTA_PEC.LEITURA ORDER BY TEMP", "1;2;4;3;5"},
        {"ORDER BY descending", "SELECT ID FROM ZOLTA_PEC.LEITURA ORDER BY TEMP DESC", "5;3;4;2;1"},
        {"NULLS FIRST as written", "SELECT ID FROM ZOLTA_PEC.LEITURA ORDER BY TEMP NULLS FIRST", "5;1;2;4;3", false},
        {"ROW_NUMBER over an ascending window", "SELECT ID, ROW_NUMBER() OVER (ORDER BY TEMP) FROM ZOLTA_PEC.LEITURA ORDER BY ID",
         "1|1;2|2;3|4;4|3;5|5"},
        {"RANK per partition, descending",
         "SELECT ID, RANK() OVER (PARTITION BY CAMARA ORDER BY TEMP DESC) FROM ZOLTA_PEC.LEITURA ORDER BY ID", "1|3;2|2;3|1;4|2;5|1"},
        {"DENSE_RANK with NULLS LAST going down",
         "SELECT ID, DENSE_RANK() OVER (ORDER BY TEMP DESC NULLS LAST) FROM ZOLTA_PEC.LEITURA ORDER BY ID", "1|4;2|3;3|1;4|2;5|5", false},
        {"inside a named query", "WITH X AS (SELECT ID, TEMP FROM ZOLTA_PEC.LEITURA) SELECT ID FROM X ORDER BY TEMP", "1;2;4;3;5"},
        // Qualified columns of each type (NUMBER, VARCHAR2, DATE), as report
        // statements write them.
        {"qualified NUMBER ascending", "SELECT L.ID FROM ZOLTA_PEC.LEITURA L ORDER BY L.TEMP", "1;2;4;3;5"},
        {"qualified NUMBER descending", "SELECT L.ID FROM ZOLTA_PEC.LEITURA L ORDER BY L.TEMP DESC", "5;3;4;2;1"},
        {"qualified NUMBER, NULLS FIRST descending as written", "SELECT L.ID FROM ZOLTA_PEC.LEITURA L ORDER BY L.TEMP DESC NULLS FIRST",
         "5;3;4;2;1", false},
        {"qualified VARCHAR2 descending", "SELECT L.ID FROM ZOLTA_PEC.LEITURA L ORDER BY L.OBS DESC", "1;5;4;3;2"},
        {"qualified DATE ascending, then ID", "SELECT L.ID FROM ZOLTA_PEC.LEITURA L ORDER BY L.DIA, L.ID", "1;2;4;3;5"},
        {"qualified DATE descending, then ID", "SELECT L.ID FROM ZOLTA_PEC.LEITURA L ORDER BY L.DIA DESC, L.ID DESC", "5;3;4;2;1"},
        {"a position, not a column", "SELECT L.TEMP, L.ID FROM ZOLTA_PEC.LEITURA L ORDER BY 1", "-1.25|1;0.1|2;0.2|4;2.5|3;~|5"},
        {"an alias named like a column", "SELECT L.ID TEMP, L.ID FROM ZOLTA_PEC.LEITURA L ORDER BY TEMP DESC", "5|5;4|4;3|3;2|2;1|1", false},
        {"qualified in a window", "SELECT L.ID, RANK() OVER (ORDER BY L.TEMP DESC) FROM ZOLTA_PEC.LEITURA L ORDER BY L.ID",
         "1|5;2|4;3|2;4|3;5|1"},
        {"qualified in a running SUM: NULL keys are peers",
         "SELECT L.ID, SUM(L.ID) OVER (ORDER BY L.DIA) FROM ZOLTA_PEC.LEITURA L ORDER BY L.ID", "1|1;2|7;3|10;4|7;5|15"},
    });
}

// A CHAR(n) value is n bytes, blank-padded, whatever the file holds. Two CHAR
// values (a CHAR column and a text literal or another CHAR column) compare
// blank-padded; against a VARCHAR2 (a bind, a function's result) the padded
// value compares as it is.
TEST(OracleCharColumns, PaddedToTheirLength)
{
    runTable({
        {"returned padded", "SELECT COD FROM ZOLTA_PEC.CODIGO WHERE NOME = 'c'", "C    "},
        {"CHAR without a length is CHAR(1)", "SELECT SIGLA || '|' FROM ZOLTA_PEC.CODIGO WHERE NOME = 'ab'", "X|", false},
        {"LENGTH counts the blanks", "SELECT LENGTH(COD) FROM ZOLTA_PEC.CODIGO WHERE NOME = 'c'", "5"},
        {"against a literal", "SELECT COUNT(*) FROM ZOLTA_PEC.CODIGO WHERE COD = 'AB'", "2"},
        {"against a literal with blanks", "SELECT COUNT(*) FROM ZOLTA_PEC.CODIGO WHERE COD = 'AB '", "2"},
        {"against another CHAR column", "SELECT COUNT(*) FROM ZOLTA_PEC.CODIGO A, ZOLTA_PEC.CODIGO B WHERE A.COD = B.COD", "5"},
        {"IN a list of literals", "SELECT COUNT(*) FROM ZOLTA_PEC.CODIGO WHERE COD IN ('AB', 'X')", "2"},
        {"BETWEEN literals", "SELECT COUNT(*) FROM ZOLTA_PEC.CODIGO WHERE COD BETWEEN 'AB' AND 'AB'", "2"},
        {"against a VARCHAR2 result: non-padded", "SELECT COUNT(*) FROM ZOLTA_PEC.CODIGO WHERE COD = RTRIM(COD)", "0"},
        {"against a VARCHAR2 bind: non-padded", "SELECT COUNT(*) FROM ZOLTA_PEC.CODIGO WHERE COD = :C", "0", true, {{"C", QStringLiteral("AB")}}},
        {"a padded bind matches", "SELECT COUNT(*) FROM ZOLTA_PEC.CODIGO WHERE COD = :C", "2", true, {{"C", QStringLiteral("AB   ")}}},
        {"NULL stays NULL", "SELECT NVL(SIGLA, 'nulo') FROM ZOLTA_PEC.CODIGO WHERE NOME = 'c'", "nulo", false},
        {"a VARCHAR2 column stays non-padded", "SELECT COUNT(*) FROM ZOLTA_PEC.CODIGO WHERE NOME = 'ab '", "0", false},
    });
}

// AVG is the exact decimal sum over the count; SUM over a window adds as
// exactly as the plain SUM. An average past 15 significant digits is a long
// number like any quotient (Oracle: AVG of 1, 2, 2 is
// 1.6666666666666666666666666666666666667): it compares with short numbers
// as Oracle's does and is refused where its later digits would show or count.
TEST(OracleAggregates, AvgAndWindowedSumAreExact)
{
    runTable({
        {"AVG of 0.1 and 0.2 is 0.15", "SELECT 1 FROM DUAL WHERE (SELECT AVG(TEMP) FROM ZOLTA_PEC.LEITURA WHERE ID IN (2, 4)) = 0.15", "1"},
        {"AVG skips NULLs", "SELECT AVG(TEMP) FROM ZOLTA_PEC.LEITURA WHERE CAMARA = 'A'", "-0.525", false},
        {"AVG of nothing is NULL", "SELECT AVG(TEMP) FROM ZOLTA_PEC.LEITURA WHERE ID = 5", "~", false},
        {"AVG of 1, 2, 2 is not its 15-digit view",
         "SELECT 1 FROM (SELECT AVG(N) A FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 2 FROM DUAL)) "
         "WHERE A = 1.66666666666667",
         "", false},
        {"AVG of 1, 2, 2 lies below 1.66666666666667",
         "SELECT 1 FROM DUAL WHERE (SELECT AVG(N) FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL "
         "SELECT 2 FROM DUAL)) < 1.66666666666667",
         "1", false},
        {"AVG of 1, 2, 2 rounded", "SELECT ROUND(AVG(N), 3) FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 2 FROM DUAL)",
         "1.667", false},
        {"TO_CHAR of a long AVG", "SELECT TO_CHAR(AVG(N)) FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL UNION ALL SELECT 2 FROM DUAL)",
         "error: mais de 15 dígitos", false},
        // Oracle: 1/3 summed three times is .999...9 (40 digits), not 1.
        {"SUM of long quotients", "SELECT SUM(N / 3) FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 1 FROM DUAL UNION ALL SELECT 1 FROM DUAL)",
         "error: mais de 15 dígitos", false},
        {"SUM of short quotients", "SELECT SUM(N / 4) FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 1 FROM DUAL)", "0.5"},
        {"running SUM is exact",
         "SELECT ID FROM (SELECT ID, SUM(V) OVER (ORDER BY ID) S FROM ZOLTA_PEC.DEZ) WHERE S IN (0.3, 0.6, 0.7, 1) ORDER BY ID", "3;6;7;10"},
        {"SUM per partition is exact",
         "SELECT COUNT(*) FROM (SELECT SUM(V) OVER (PARTITION BY CASE WHEN ID <= 3 THEN 0 ELSE 1 END) S FROM ZOLTA_PEC.DEZ) "
         "WHERE S IN (0.3, 0.7)",
         "10"},
        {"running AVG is exact", "SELECT COUNT(*) FROM (SELECT AVG(V) OVER (ORDER BY ID) A FROM ZOLTA_PEC.DEZ) WHERE A = 0.1", "10"},
        {"AVG over ten 0.1", "SELECT 1 FROM DUAL WHERE (SELECT AVG(V) FROM ZOLTA_PEC.DEZ) = 0.1", "1"},
    });
}

}  // namespace
