// Statements at and past the limits a trusted database keeps: each one is
// answered as Oracle answers it or refused with a clear error, and none of them
// may crash the process, hang it or build gigabytes. Plain SQLite, given the
// same text, answers differently (or fails), so each case proves the dialect.
#include "CaseTable.h"


using oratest::OraTestDb;

namespace {

const char* kFixture = R"(
CREATE TABLE NUMEROS (ID NUMBER(5), NOME VARCHAR2(40));
INSERT INTO NUMEROS VALUES (1, 'um'), (2, 'dois'), (3, 'três');
)";

QString repeat(const QString& piece, int times, const QString& separator = {})
{
    QStringList parts;
    for (int i = 0; i < times; ++i)
        parts << piece;
    return parts.join(separator);
}

QString numbered(const QString& pattern, int count, const QString& separator)
{
    QStringList parts;
    for (int i = 1; i <= count; ++i)
        parts << pattern.arg(i);
    return parts.join(separator);
}

struct Case {
    const char* what;
    QString sql;
    QString expected;  // the rows ("a|b;c|d", NULL as '~'), or "error: <part of the message>"
    bool differs = true;  // false for a bound that plain SQLite keeps too
};

std::vector<Case> cases()
{
    const QString dual = QStringLiteral(" FROM DUAL");
    auto subqueries = [](int depth) {
        return QStringLiteral("SELECT ") + repeat(QStringLiteral("(SELECT "), depth) + u'1' + repeat(QStringLiteral(" FROM DUAL)"), depth)
            + QStringLiteral(" FROM DUAL");
    };
    return {
        // Chains on one precedence level are flat: long ones are answered.
        {"|| of 3,000 operands (Oracle: any length up to 4,000 bytes)",
         QStringLiteral("SELECT LENGTH(") + repeat(QStringLiteral("'a'"), 3000, QStringLiteral(" || ")) + u')' + dual,
         QStringLiteral("3000")},
        {"|| and + alternating 12 times, left to right",
         QStringLiteral("SELECT LENGTH(1") + repeat(QStringLiteral(" || 1 + 1"), 12) + u')' + dual, QStringLiteral("13")},
        {"|| and + alternating 300 times: each turn nests", QStringLiteral("SELECT LENGTH(1") + repeat(QStringLiteral(" || 1 + 1"), 300) + u')' + dual,
         QStringLiteral("error: demais para o SQLite")},
        {"OR of 3,000 comparisons",
         QStringLiteral("SELECT ID FROM ZOLTA_PEC.NUMEROS WHERE ") + numbered(QStringLiteral("ID = %1"), 3000, QStringLiteral(" OR "))
             + QStringLiteral(" ORDER BY ID"),
         QStringLiteral("1;2;3")},
        {"AND of 3,000 comparisons",
         QStringLiteral("SELECT ID FROM ZOLTA_PEC.NUMEROS WHERE ") + numbered(QStringLiteral("ID <> %1 + 2"), 3000, QStringLiteral(" AND ")),
         QStringLiteral("1;2")},
        {"+ of 500 operands", QStringLiteral("SELECT ") + repeat(QStringLiteral("1"), 500, QStringLiteral(" + ")) + dual,
         QStringLiteral("500"), false},
        // Past a bound: refused with the construct named, never a stack overflow.
        {"+ of 100,000 operands", QStringLiteral("SELECT ") + repeat(QStringLiteral("1"), 100000, QStringLiteral(" + ")) + dual,
         QStringLiteral("error: expressão com + e - com mais de 500 operadores seguidos")},
        {"* of 1,000 operands", QStringLiteral("SELECT ") + repeat(QStringLiteral("1"), 1000, QStringLiteral(" * ")) + dual,
         QStringLiteral("error: expressão com * e / com mais de 500 operadores seguidos")},
        {"parentheses 100,000 deep", QStringLiteral("SELECT ") + repeat(QStringLiteral("("), 100000) + u'1' + repeat(QStringLiteral(")"), 100000) + dual,
         QStringLiteral("error: expressão aninhada demais")},
        {"parentheses 60 deep", QStringLiteral("SELECT ") + repeat(QStringLiteral("("), 60) + u'7' + repeat(QStringLiteral(")"), 60) + dual,
         QStringLiteral("7"), false},
        {"NVL nested 20 deep", QStringLiteral("SELECT ") + repeat(QStringLiteral("NVL("), 20) + u'1' + repeat(QStringLiteral(", 2)"), 20) + dual,
         QStringLiteral("1")},
        {"NOT 100,000 times", QStringLiteral("SELECT 1 FROM DUAL WHERE ") + repeat(QStringLiteral("NOT "), 100000) + QStringLiteral("1 = 1"),
         QStringLiteral("error: expressão aninhada demais")},
        {"unary minus 100,000 times", QStringLiteral("SELECT ") + repeat(QStringLiteral("- "), 100000) + u'1' + dual,
         QStringLiteral("error: expressão aninhada demais")},
        {"NVL nested 100,000 deep", QStringLiteral("SELECT ") + repeat(QStringLiteral("NVL("), 100000) + u'1' + repeat(QStringLiteral(", 2)"), 100000) + dual,
         QStringLiteral("error: expressão aninhada demais")},
        {"CASE nested 100,000 deep", QStringLiteral("SELECT ") + repeat(QStringLiteral("CASE WHEN 1 = 1 THEN "), 100000) + u'1' + repeat(QStringLiteral(" END"), 100000) + dual,
         QStringLiteral("error: expressão aninhada demais")},
        {"scalar subqueries 12 deep", subqueries(12), QStringLiteral("1"), false},
        // SQLite's own parser stack ends here; the dialect says so in its words.
        {"scalar subqueries 40 deep", subqueries(40), QStringLiteral("error: demais para o SQLite")},
        {"scalar subqueries 100,000 deep",
         QStringLiteral("SELECT ") + repeat(QStringLiteral("(SELECT "), 100000) + u'1' + repeat(QStringLiteral(" FROM DUAL)"), 100000) + dual,
         QStringLiteral("error: expressão aninhada demais")},
        {"derived tables 100,000 deep",
         QStringLiteral("SELECT * FROM ") + repeat(QStringLiteral("(SELECT * FROM "), 100000) + QStringLiteral("DUAL") + repeat(QStringLiteral(")"), 100000),
         QStringLiteral("error: expressão aninhada demais")},
        {"UNION ALL of 400 blocks", QStringLiteral("SELECT COUNT(*) FROM (") + repeat(QStringLiteral("SELECT 1 FROM DUAL"), 400, QStringLiteral(" UNION ALL ")) + u')',
         QStringLiteral("400"), false},
        {"UNION ALL of 5,000 blocks", repeat(QStringLiteral("SELECT 1 FROM DUAL"), 5000, QStringLiteral(" UNION ALL ")),
         QStringLiteral("error: mais de 500 consultas unidas")},
        {"COALESCE of 200 arguments", QStringLiteral("SELECT COALESCE(") + repeat(QStringLiteral("NULL"), 199, QStringLiteral(", ")) + QStringLiteral(", 5)") + dual,
         QStringLiteral("error: com mais de 127 argumentos")},
        // Oracle's own limits, with Oracle's errors.
        {"IN list of 1,000", QStringLiteral("SELECT ID FROM ZOLTA_PEC.NUMEROS WHERE ID IN (") + numbered(QStringLiteral("%1"), 1000, QStringLiteral(", ")) + QStringLiteral(") AND ID < 2"),
         QStringLiteral("1"), false},
        {"IN list of 1,001 (ORA-01795)", QStringLiteral("SELECT ID FROM ZOLTA_PEC.NUMEROS WHERE ID IN (") + numbered(QStringLiteral("%1"), 1001, QStringLiteral(", ")) + u')',
         QStringLiteral("error: ORA-01795")},
        {"1,001 select items (ORA-01792)", QStringLiteral("SELECT ") + numbered(QStringLiteral("%1"), 1001, QStringLiteral(", ")) + dual,
         QStringLiteral("error: ORA-01792")},
        {"text literal of 4,001 bytes (ORA-01704)", QStringLiteral("SELECT LENGTH('") + repeat(QStringLiteral("x"), 4001) + QStringLiteral("')") + dual,
         QStringLiteral("error: ORA-01704")},
        {"text literal of 2,000 two-byte characters", QStringLiteral("SELECT LENGTH('") + repeat(QStringLiteral("é"), 2000) + QStringLiteral("')") + dual,
         QStringLiteral("2000"), false},
        // VARCHAR2 builders stop at 4,000 bytes: RPAD/LPAD cut silently, || refuses.
        {"RPAD past 4,000 is cut at 4,000", QStringLiteral("SELECT LENGTH(RPAD('a', 5000, 'b'))") + dual, QStringLiteral("4000")},
        {"LPAD of two-byte characters is cut at 4,000 bytes", QStringLiteral("SELECT LENGTH(LPAD('x', 4000, 'é'))") + dual, QStringLiteral("2000")},
        {"LPAD to a length of 10^18 builds no more than 4,000", QStringLiteral("SELECT LENGTH(LPAD('x', 1e18, 'yz'))") + dual,
         QStringLiteral("4000")},
        {"|| past 4,000 bytes (ORA-01489)", QStringLiteral("SELECT RPAD('a', 4000, 'b') || 'c'") + dual, QStringLiteral("error: ORA-01489")},
        {"|| of exactly 4,000 bytes", QStringLiteral("SELECT LENGTH(RPAD('a', 3999, 'b') || 'c')") + dual, QStringLiteral("4000")},
        {"REPLACE growing past 4,000 bytes (ORA-01489)", QStringLiteral("SELECT REPLACE(RPAD('a', 3000, 'a'), 'a', 'bbbbbbbbbbbbbbbbbbbb')") + dual,
         QStringLiteral("error: ORA-01489")},
        {"|| of 3,000 row values past 4,000 bytes",
         QStringLiteral("SELECT ") + repeat(QStringLiteral("NOME"), 3000, QStringLiteral(" || ")) + QStringLiteral(" FROM ZOLTA_PEC.NUMEROS"),
         QStringLiteral("error: ORA-01489")},
        // Text that is not a statement at all.
        {"100,000 opening parentheses", QStringLiteral("SELECT ") + repeat(QStringLiteral("("), 100000), QStringLiteral("error: aninhada demais")},
        {"an unterminated literal of 1 MB", QStringLiteral("SELECT '") + repeat(QStringLiteral("x"), 1 << 20), QStringLiteral("error: sem aspa final")},
    };
}

TEST(OracleLimits, AnsweredAsOracleOrRefusedNeverCrashed)
{
    OraTestDb db(kFixture);
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        oratest::expectCase(db, c.sql, c.expected, {}, c.differs);
    }
}

}  // namespace
