// Oracle's decimal numbers and the CHAR semantics of text literals, one table
// per rule: each statement with the answer Oracle gives, and (where the rule
// changes anything) the same text on plain SQLite, which answers differently.
#include "CaseTable.h"

#include <gtest/gtest.h>

using oratest::Binds;
using oratest::OraTestDb;

namespace {

const char* kFixture = R"(
CREATE TABLE PRECO (ID NUMBER(5), VALOR NUMBER(10,2), CODIGO VARCHAR2(10), NOME VARCHAR2(10));
INSERT INTO PRECO VALUES (1, 0.1, '1', 'a'), (2, 0.1, '2', 'b'), (3, 0.1, '3', 'c'), (4, 0.1, '4', 'd'), (5, 0.1, '5', 'e'),
                         (6, 0.1, '6', 'f'), (7, 0.1, '7', 'g'), (8, 0.1, '8', 'h'), (9, 0.1, '9', 'i'), (10, 0.1, '10', 'j');
)";

void runTable(const std::vector<oratest::Case>& cases) { oratest::runCases(kFixture, cases); }

// Two text literals are CHAR values, compared blank-padded; a VARCHAR2 on
// either side compares non-padded; DECODE compares non-padded.
TEST(OracleCharSemantics, LiteralsCompareBlankPadded)
{
    runTable({
        {"'A ' = 'A'", "SELECT 1 FROM DUAL WHERE 'A ' = 'A'", "1"},
        {"'A' < 'A ' is false", "SELECT 1 FROM DUAL WHERE 'A' < 'A '", ""},
        {"'A ' IN ('B', 'A')", "SELECT 1 FROM DUAL WHERE 'A ' IN ('B', 'A')", "1"},
        {"'A ' NOT IN ('A')", "SELECT 1 FROM DUAL WHERE 'A ' NOT IN ('A')", ""},
        {"VARCHAR2 column against a padded literal", "SELECT ID FROM ZOLTA_PEC.PRECO WHERE NOME = 'a '", "", false},
        {"DECODE compares non-padded", "SELECT DECODE('A ', 'A', 'sim', 'não') FROM DUAL", "não"},
    });
}

// Oracle's NUMBER is decimal: sums and products of decimals are exact, ROUND
// and TRUNC work on the decimal digits (half away from zero), CAST to
// NUMBER(p,s) rounds to the scale and refuses what exceeds the precision.
TEST(OracleNumbers, DecimalArithmeticAsOracleKeepsIt)
{
    runTable({
        {"0.1 + 0.2 = 0.3", "SELECT 1 FROM DUAL WHERE 0.1 + 0.2 = 0.3", "1"},
        {"1.1 * 3 = 3.3", "SELECT 1 FROM DUAL WHERE 1.1 * 3 = 3.3", "1"},
        {"0.3 / 0.1 = 3", "SELECT 1 FROM DUAL WHERE 0.3 / 0.1 = 3", "1"},
        {"SUM of ten 0.1 is 1", "SELECT COUNT(*) FROM (SELECT SUM(VALOR) S FROM ZOLTA_PEC.PRECO) WHERE S = 1", "1"},
        {"ROUND(1.005, 2) is 1.01", "SELECT ROUND(1.005, 2) FROM DUAL", "1.01", false},
        {"ROUND half away from zero", "SELECT ROUND(-2.5) FROM DUAL", "-3", false},
        {"ROUND to tens", "SELECT ROUND(1234.5678, -2) FROM DUAL", "1200"},
        {"TRUNC(2.675, 2) is 2.67", "SELECT TRUNC(2.675, 2) FROM DUAL", "2.67"},
        {"CAST to NUMBER(5,2) rounds", "SELECT CAST(2.345 AS NUMBER(5,2)) FROM DUAL", "2.35"},
        {"CAST to NUMBER(3) rounds half away", "SELECT CAST(-2.5 AS NUMBER(3)) FROM DUAL", "-3"},
        {"CAST past the precision (ORA-01438)", "SELECT CAST(1234.5 AS NUMBER(5,2)) FROM DUAL", "error: ORA-01438"},
        {"whole float bind against a text column", "SELECT ID FROM ZOLTA_PEC.PRECO WHERE CODIGO = :F", "2", true, {{"F", 2.0}}},
        {"whole float bind against a number column", "SELECT ID FROM ZOLTA_PEC.PRECO WHERE ID = :F", "10", false, {{"F", 10.0}}},
    });
}

// Headings as Oracle names the column; LAG/LEAD over an ordered window.
TEST(OracleHeadingsAndWindows, CurrentDateKeepsItsNameAndLagLeadRun)
{
    OraTestDb db(kFixture);
    const auto r = db.query(QStringLiteral("SELECT CURRENT_DATE, SYSDATE FROM DUAL"));
    EXPECT_EQ(r.columns.join(u',').toStdString(), "CURRENT_DATE,SYSDATE");
    EXPECT_EQ(r.rows.size(), 1);
    EXPECT_EQ(db.query(QStringLiteral("SELECT ID, LAG(CODIGO, 1, 0) OVER (ORDER BY ID) FROM ZOLTA_PEC.PRECO WHERE ID <= 3 ORDER BY ID"))
                  .joined().toStdString(),
              "1|0;2|1;3|2");
    EXPECT_EQ(db.query(QStringLiteral("SELECT LEAD(ID) OVER (ORDER BY ID DESC) FROM ZOLTA_PEC.PRECO WHERE ID >= 9 ORDER BY ID"))
                  .joined().toStdString(),
              "~;9");
    // What stays refused names itself.
    const std::pair<const char*, const char*> refused[] = {
        {"SELECT SYSTIMESTAMP FROM DUAL", "SYSTIMESTAMP"},
        {"SELECT LAG(ID) OVER (PARTITION BY ID) FROM ZOLTA_PEC.PRECO", "ORA-30485"},
        {"SELECT LEVEL FROM DUAL", "LEVEL"},
        {"WITH X AS (SELECT A FROM X) SELECT A FROM X", "WITH recursivo"},
        {"SELECT LISTAGG(DISTINCT NOME, ',') WITHIN GROUP (ORDER BY NOME) FROM ZOLTA_PEC.PRECO", "LISTAGG(DISTINCT"},
        {"SELECT 1 FROM DUAL CONNECT BY LEVEL < 3", "CONNECT BY"},
    };
    for (const auto& [sql, construct] : refused) {
        try {
            db.query(QString::fromUtf8(sql));
            ADD_FAILURE() << "answered: " << sql;
        } catch (const dataset::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(construct))) << sql << ": " << e.message().toStdString();
        }
    }
}

}  // namespace
