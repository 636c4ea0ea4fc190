// Old-style (+) outer joins give the same rows as hand-written ANSI joins over
// a fixture where every wrong placement (inner join, condition in WHERE instead
// of ON, joins in the wrong order) gives other rows.
#include "OraTestDb.h"

#include <gtest/gtest.h>

using oratest::OraTestDb;

namespace {

// Each row is placed so that a wrong translation gives other rows. B 13 has a NULL A_ID, so it
// never joins A. A 3 has no B row. Only B 10 has TIPO 'P'. D 32 has a NULL B_ID. Example: with
// B.TIPO(+) = 'P' in ON, A 2 keeps an empty B (2|~); the same condition put in WHERE would drop A
// 2 and A 3.
const char* kFixture = R"(
CREATE TABLE A (ID NUMBER(5), X VARCHAR2(10));
INSERT INTO A VALUES (1, 'a1'), (2, 'a2'), (3, 'a3');
CREATE TABLE B (ID NUMBER(5), A_ID NUMBER(5), TIPO VARCHAR2(1), V NUMBER(5));
INSERT INTO B VALUES (10, 1, 'P', 100), (11, 1, 'Q', 110), (12, 2, 'Q', 120), (13, NULL, 'P', 130);
CREATE TABLE C (ID NUMBER(5), B_ID NUMBER(5), W VARCHAR2(10));
INSERT INTO C VALUES (20, 10, 'c20'), (21, 12, 'c21');
CREATE TABLE D (ID NUMBER(5), A_ID NUMBER(5), B_ID NUMBER(5));
INSERT INTO D VALUES (30, 1, 10), (31, 2, 11), (32, 3, NULL);
)";

// One case pairs a statement using (+) marks with an ANSI statement that runs on SQLite unchanged,
// plus the rows that ANSI statement must give on the fixture.
struct Case {
    // Label passed to SCOPED_TRACE, so a failure names its case.
    const char* what;
    const char* oracle;
    const char* ansi;     // plain SQLite
    const char* expected; // sorted rows, to show the case is not trivial
};

// Expected texts join columns with '|' and rows with ';', and show '~' where the joined side is
// NULL. Rows are sorted as strings, so "21|~" comes before "2|~" because '1' sorts below '|'.
const Case kCases[] = {
    {"mark on the right", "SELECT A.ID, B.ID FROM A, B WHERE A.ID = B.A_ID(+)",
     "SELECT A.ID, B.ID FROM A LEFT JOIN B ON A.ID = B.A_ID", "1|10;1|11;2|12;3|~"},
    {"mark on the left, inner table first", "SELECT A.ID, B.ID FROM B, A WHERE B.A_ID(+) = A.ID",
     "SELECT A.ID, B.ID FROM A LEFT JOIN B ON A.ID = B.A_ID", "1|10;1|11;2|12;3|~"},
    {"constant condition of the inner table goes into ON",
     "SELECT A.ID, B.ID FROM A, B WHERE A.ID = B.A_ID(+) AND B.TIPO(+) = 'P'",
     "SELECT A.ID, B.ID FROM A LEFT JOIN B ON A.ID = B.A_ID AND B.TIPO = 'P'", "1|10;2|~;3|~"},
    {"unmarked condition of the inner table filters",
     "SELECT A.ID, B.ID FROM A, B WHERE A.ID = B.A_ID(+) AND B.TIPO = 'Q'",
     "SELECT A.ID, B.ID FROM A LEFT JOIN B ON A.ID = B.A_ID WHERE B.TIPO = 'Q'", "1|11;2|12"},
    {"marked constant condition without a join stays a filter", "SELECT B.ID FROM B WHERE B.TIPO(+) = 'P'",
     "SELECT B.ID FROM B WHERE B.TIPO = 'P'", "10;13"},
    {"anti-join", "SELECT A.ID FROM A, B WHERE A.ID = B.A_ID(+) AND B.ID IS NULL",
     "SELECT A.ID FROM A LEFT JOIN B ON A.ID = B.A_ID WHERE B.ID IS NULL", "3"},
    {"chain written backwards", "SELECT A.ID, B.ID, C.ID FROM C, B, A WHERE B.ID = C.B_ID(+) AND A.ID = B.A_ID(+)",
     "SELECT A.ID, B.ID, C.ID FROM A LEFT JOIN B ON A.ID = B.A_ID LEFT JOIN C ON B.ID = C.B_ID",
     "1|10|20;1|11|~;2|12|21;3|~|~"},
    {"one inner table with two outer tables",
     "SELECT A.ID, B.ID, D.ID FROM D, A, B WHERE A.ID = B.A_ID AND D.A_ID(+) = A.ID AND D.B_ID(+) = B.ID",
     "SELECT A.ID, B.ID, D.ID FROM A JOIN B ON A.ID = B.A_ID LEFT JOIN D ON D.A_ID = A.ID AND D.B_ID = B.ID",
     "1|10|30;1|11|~;2|12|~"},
    {"two inner tables of one outer table", "SELECT A.ID, B.ID, D.ID FROM A, B, D WHERE A.ID = B.A_ID(+) AND A.ID = D.A_ID(+) AND B.TIPO(+) = 'Q'",
     "SELECT A.ID, B.ID, D.ID FROM A LEFT JOIN B ON A.ID = B.A_ID AND B.TIPO = 'Q' LEFT JOIN D ON A.ID = D.A_ID",
     "1|11|30;2|12|31;3|~|32"},
    {"expression on the outer side", "SELECT A.ID, C.ID FROM A, C WHERE A.ID * 10 = C.B_ID(+)",
     "SELECT A.ID, C.ID FROM A LEFT JOIN C ON A.ID * 10 = C.B_ID", "1|20;2|~;3|~"},
    {"derived table as the inner table",
     "SELECT A.ID, T.N FROM A, (SELECT A_ID, COUNT(*) N FROM B GROUP BY A_ID) T WHERE A.ID = T.A_ID(+)",
     "SELECT A.ID, T.N FROM A LEFT JOIN (SELECT A_ID, COUNT(*) N FROM B GROUP BY A_ID) T ON A.ID = T.A_ID",
     "1|2;2|1;3|~"},
    {"outer join inside a derived table",
     "SELECT T.AID FROM (SELECT A.ID AID, B.ID BID FROM A, B WHERE A.ID = B.A_ID(+)) T WHERE T.BID IS NULL",
     "SELECT T.AID FROM (SELECT A.ID AID, B.ID BID FROM A LEFT JOIN B ON A.ID = B.A_ID) T WHERE T.BID IS NULL", "3"},
    {"UNION ALL branches",
     "SELECT A.ID, B.ID FROM A, B WHERE A.ID = B.A_ID(+) AND B.TIPO(+) = 'P' "
     "UNION ALL SELECT C.ID, B.ID FROM B, C WHERE C.B_ID = B.ID(+) AND B.TIPO(+) = 'P'",
     "SELECT A.ID, B.ID FROM A LEFT JOIN B ON A.ID = B.A_ID AND B.TIPO = 'P' "
     "UNION ALL SELECT C.ID, B.ID FROM C LEFT JOIN B ON C.B_ID = B.ID AND B.TIPO = 'P'",
     "1|10;20|10;21|~;2|~;3|~"},
    {"EXISTS with an outer-joined table",
     "SELECT A.ID FROM A WHERE EXISTS (SELECT 1 FROM D, B WHERE D.B_ID = B.ID(+) AND NVL(B.V, 0) < 105 AND D.A_ID = A.ID)",
     "SELECT A.ID FROM A WHERE EXISTS (SELECT 1 FROM D LEFT JOIN B ON D.B_ID = B.ID WHERE COALESCE(B.V, 0) < 105 AND D.A_ID = A.ID)",
     "1;3"},
    {"reference to the enclosing query counts as a constant",
     "SELECT A.ID, (SELECT COUNT(B.ID) FROM D, B WHERE D.B_ID = B.ID(+) AND B.A_ID(+) = A.ID) FROM A",
     "SELECT A.ID, (SELECT COUNT(B.ID) FROM D LEFT JOIN B ON D.B_ID = B.ID AND B.A_ID = A.ID) FROM A",
     "1|2;2|0;3|0"},
    {"bound value in the ON condition", "SELECT A.ID, B.ID FROM A, B WHERE A.ID = B.A_ID(+) AND B.TIPO(+) = :TIPO",
     "SELECT A.ID, B.ID FROM A LEFT JOIN B ON A.ID = B.A_ID AND B.TIPO = 'Q'", "1|11;2|12;3|~"},
    {"unqualified columns resolved through the schema", "SELECT X, W FROM A, C WHERE TO_NUMBER(SUBSTR(X, 2)) * 10 = B_ID(+)",
     "SELECT X, W FROM A LEFT JOIN C ON CAST(SUBSTR(A.X, 2) AS INTEGER) * 10 = C.B_ID", "a1|c20;a2|~;a3|~"},
};

// Sorting makes the check ignore row order, which none of the statements fixes with ORDER BY. The
// list arrives by value, so the caller's rows are not reordered.
QString sorted(QStringList rows)
{
    rows.sort();
    return rows.join(u';');
}

// Three checks per case. The Oracle form must run at all: an exception records a failure and moves
// on to the next case instead of stopping the loop. Its rows must equal the ANSI rows. The ANSI
// rows must still equal the case's expected text.
TEST(OuterJoin, GivesTheRowsOfTheAnsiJoin)
{
    OraTestDb db(kFixture);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        QString got;
        try {
            // Every case gets the binding TIPO = 'Q'. Only the bound-value case reads it, and its
            // ANSI form writes 'Q' literally.
            got = sorted(db.query(QString::fromUtf8(c.oracle), {{QStringLiteral("TIPO"), QStringLiteral("Q")}}).rows);
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.oracle << " failed: " << e.what();
            continue;
        }
        // The ANSI text goes straight to SQLite on the same connection, with no translation, so it
        // serves as the reference result.
        const QString ansi = sorted(oratest::runSqlite(db.handle(), QString::fromUtf8(c.ansi)).rows);
        // On a mismatch the translated SQL is printed, because that is what actually ran.
        EXPECT_EQ(got.toStdString(), ansi.toStdString()) << c.oracle << "\n  as " << db.translate(QString::fromUtf8(c.oracle)).toStdString();
        // This check fails if someone edits the fixture so that the case no longer tells right
        // placements from wrong ones.
        EXPECT_EQ(ansi.toStdString(), c.expected) << "fixture changed: " << c.ansi;
    }
}

// The FROM list names C, B, A, but a LEFT JOIN chain needs each inner table after its outer table,
// so the translation must read A, then B, then C.
TEST(OuterJoin, InnerTablesComeAfterTheirOuterTables)
{
    OraTestDb db(kFixture);
    const QString sql = db.translate(QStringLiteral("SELECT A.ID FROM C, B, A WHERE B.ID = C.B_ID(+) AND A.ID = B.A_ID(+)"));
    // These searches look for the quoted names in the translated text. indexOf gives -1 for a
    // missing name, and b > a with a >= 0 then fails.
    const auto a = sql.indexOf(QLatin1String("\"A\""));
    const auto b = sql.indexOf(QLatin1String("LEFT JOIN \"B\""));
    const auto c = sql.indexOf(QLatin1String("LEFT JOIN \"C\""));
    EXPECT_TRUE(a >= 0 && b > a && c > b) << sql.toStdString();
}

}  // namespace
