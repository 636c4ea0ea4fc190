// Oracle statements and the rows Oracle returns for them, run through the
// rewriter on a real SQLite file. Every case is one where plain SQLite, given
// the same text, answers differently (or fails), so each proves a translation.
#include "OraTestDb.h"

#include <QDate>
#include <gtest/gtest.h>

using oratest::OraTestDb;

namespace {

const char* kFixture = R"(
CREATE TABLE PESSOA (ID NUMBER(5), NOME VARCHAR2(40), CIDADE VARCHAR2(40), NASCIMENTO DATE,
                     SALDO NUMBER(10,2), GRUPO NUMBER(5));
INSERT INTO PESSOA VALUES (1, 'João',   'São Paulo', '1980-03-05 00:00:00', 10.5, 1);
INSERT INTO PESSOA VALUES (2, 'maria',  NULL,        '1990-12-31 00:00:00', 0.25, 1);
INSERT INTO PESSOA VALUES (3, 'Ângela', 'Goiânia',   NULL,                  NULL, 2);
INSERT INTO PESSOA VALUES (4, 'ZÉ',     'Cuiabá',    '2001-07-15 08:30:00', -3,   NULL);
)";

// Host routines as the demo database registers them.
void hostRoutines(sqlite3* db)
{
    static thread_local double company = 0;
    sqlite3_create_function_v2(db, "ZOLTA__PKG_ZOLTA__GET_EMPRESA", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_double(c, company); }, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ZOLTA__PKG_ZOLTA__SET_EMPRESA", 1, SQLITE_UTF8, nullptr,
        [](sqlite3_context* c, int, sqlite3_value** v) { company = sqlite3_value_double(v[0]); sqlite3_result_null(c); },
        nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ZOLTA_PEC__PKG_LOTE_ABATE__NOME_PECUARISTA_LOTE", 1, SQLITE_UTF8, nullptr,
        [](sqlite3_context* c, int, sqlite3_value** v) {
            const std::string s = "dono" + std::to_string(sqlite3_value_int(v[0]));
            sqlite3_result_text(c, s.c_str(), -1, SQLITE_TRANSIENT);
        },
        nullptr, nullptr, nullptr);
}

struct Case {
    const char* what;
    const char* sql;
    const char* rows;  // rows joined by ';', cells by '|', NULL as '~'
};

const Case kCases[] = {
    {"'' is NULL", "SELECT ID FROM ZOLTA_PEC.PESSOA WHERE '' IS NULL AND ID = 1", "1"},
    {"NVL", "SELECT NVL(CIDADE, '-') FROM ZOLTA_PEC.PESSOA ORDER BY ID", "São Paulo;-;Goiânia;Cuiabá"},
    {"NVL of ''", "SELECT NVL('', 'x') FROM DUAL", "x"},
    {"|| ignores NULL", "SELECT NOME || ' - ' || CIDADE FROM ZOLTA_PEC.PESSOA WHERE ID = 2", "maria - "},
    {"|| of two NULLs is NULL", "SELECT '' || '' FROM DUAL", "~"},
    {"|| after +", "SELECT 1 + 2 || 'x' FROM DUAL", "3x"},
    {"|| before *", "SELECT 'a' || 2 * 3 FROM DUAL", "a6"},
    {"|| writes numbers as Oracle", "SELECT 'v=' || SALDO || '/' || ID FROM ZOLTA_PEC.PESSOA WHERE ID = 2", "v=.25/2"},
    {"SUBSTR start 0", "SELECT SUBSTR('abcdef', 0, 2) FROM DUAL", "ab"},
    {"SUBSTR counts characters, not bytes", "SELECT SUBSTR(NOME, 0, 2) || SUBSTR(CIDADE, -5, 3) FROM ZOLTA_PEC.PESSOA WHERE ID = 3", "Âniân"},
    {"SUBSTR start before the beginning", "SELECT SUBSTR('abc', -5, 2) FROM DUAL", "~"},
    {"SUBSTR of a number", "SELECT SUBSTR(SALDO, 1) FROM ZOLTA_PEC.PESSOA WHERE ID = 2", ".25"},
    {"SUBSTR length 0", "SELECT SUBSTR('abc', 2, 0) FROM DUAL", "~"},
    {"DECODE matches NULL", "SELECT ID, DECODE(CIDADE, NULL, 'sem', 'com') FROM ZOLTA_PEC.PESSOA ORDER BY ID",
     "1|com;2|sem;3|com;4|com"},
    {"DECODE with default", "SELECT DECODE(GRUPO, 1, 'um', 2, 'dois', 'outro') FROM ZOLTA_PEC.PESSOA ORDER BY ID",
     "um;um;dois;outro"},
    {"TO_CHAR of numbers", "SELECT TO_CHAR(SALDO) FROM ZOLTA_PEC.PESSOA ORDER BY ID", "10.5;.25;~;-3"},
    {"TO_CHAR of a date", "SELECT TO_CHAR(NASCIMENTO) FROM ZOLTA_PEC.PESSOA WHERE ID = 4", "15/07/2001"},
    {"TO_CHAR with a date format", "SELECT TO_CHAR(NASCIMENTO, 'DD/MM/YYYY HH24:MI:SS') FROM ZOLTA_PEC.PESSOA WHERE ID = 4",
     "15/07/2001 08:30:00"},
    {"TO_CHAR with a number format", "SELECT TO_CHAR(1234.5, 'FM9G999D00') FROM DUAL", "1,234.50"},
    {"TO_CHAR of an id", "SELECT TO_CHAR(ID) || ' - ' || NOME FROM ZOLTA_PEC.PESSOA WHERE ID = 1", "1 - João"},
    {"WM_CONCAT", "SELECT GRUPO, WM_CONCAT(ID) FROM ZOLTA_PEC.PESSOA WHERE GRUPO IS NOT NULL GROUP BY GRUPO ORDER BY GRUPO",
     "1|1,2;2|3"},
    {"WM_CONCAT of nothing is NULL", "SELECT NVL(TO_CHAR(WM_CONCAT(ID)), '<Todas>') FROM ZOLTA_PEC.PESSOA WHERE ID > 9",
     "<Todas>"},
    {"UPPER with accents", "SELECT UPPER(NOME) FROM ZOLTA_PEC.PESSOA WHERE ID IN (1, 3) ORDER BY ID", "JOÃO;ÂNGELA"},
    {"LOWER with accents", "SELECT LOWER(NOME) FROM ZOLTA_PEC.PESSOA WHERE ID = 4", "zé"},
    {"LIKE tells case apart", "SELECT ID FROM ZOLTA_PEC.PESSOA WHERE NOME LIKE 'MA%'", ""},
    {"LIKE with the same case", "SELECT ID FROM ZOLTA_PEC.PESSOA WHERE UPPER(NOME) LIKE '%Ã%' ORDER BY ID", "1"},
    {"TRIM of blanks is NULL", "SELECT TRIM('   ') FROM DUAL", "~"},
    {"TRIM LEADING", "SELECT TRIM(LEADING 'x' FROM 'xxaxx') FROM DUAL", "axx"},
    {"dd/mm/yyyy equals a DATE", "SELECT ID FROM ZOLTA_PEC.PESSOA WHERE NASCIMENTO = '05/03/1980'", "1"},
    {"dd/mm/yyyy orders against a DATE", "SELECT ID FROM ZOLTA_PEC.PESSOA WHERE NASCIMENTO > '01/01/1990' ORDER BY ID", "2;4"},
    {"dd/mm/yyyy in BETWEEN", "SELECT ID FROM ZOLTA_PEC.PESSOA WHERE NASCIMENTO BETWEEN '01/01/1980' AND '31/12/1990' ORDER BY ID",
     "1;2"},
    {"dd/mm/yyyy against a derived DATE column",
     "SELECT T.ID FROM (SELECT ID, NASCIMENTO N FROM ZOLTA_PEC.PESSOA) T WHERE T.N = '31/12/1990'", "2"},
    {"NULLs last going up", "SELECT ID FROM ZOLTA_PEC.PESSOA ORDER BY CIDADE", "4;3;1;2"},
    {"NULLs first going down", "SELECT ID FROM ZOLTA_PEC.PESSOA ORDER BY CIDADE DESC", "2;1;3;4"},
    {"count(1) OVER(PARTITION BY)", "SELECT ID, count(1) OVER(PARTITION BY GRUPO) TOTAL FROM ZOLTA_PEC.PESSOA ORDER BY GRUPO, ID",
     "1|2;2|2;3|1;4|1"},
    {"division is exact", "SELECT 7 / 2 FROM DUAL", "3.5"},
    {"DATE + days", "SELECT TO_CHAR(NASCIMENTO + 1.5, 'DD/MM/YYYY HH24:MI') FROM ZOLTA_PEC.PESSOA WHERE ID = 1",
     "06/03/1980 12:00"},
    {"DATE - DATE", "SELECT TO_DATE('10/03/1980') - NASCIMENTO FROM ZOLTA_PEC.PESSOA WHERE ID = 1", "5"},
    {"SYSDATE", "SELECT COUNT(*) FROM DUAL WHERE SYSDATE > '01/01/2020'", "1"},
    {"USER", "SELECT TRIM(USER) FROM DUAL", "ZOLTA_APP"},
    {"routine without parentheses", "SELECT ZOLTA.PKG_ZOLTA.GET_EMPRESA FROM DUAL", "0"},
    {"routine in lower case", "SELECT zolta_pec.pkg_lote_abate.nome_pecuarista_lote(ID) FROM ZOLTA_PEC.PESSOA WHERE ID = 3",
     "dono3"},
    {"MINUS", "SELECT ID FROM ZOLTA_PEC.PESSOA MINUS SELECT 1 FROM DUAL ORDER BY 1", "2;3;4"},
    {"parenthesised UNION ALL terms", "(SELECT 1 FROM DUAL) UNION ALL (SELECT 2 FROM DUAL)", "1;2"},
    {"DATE literal", "SELECT ID FROM ZOLTA_PEC.PESSOA WHERE NASCIMENTO = DATE '1990-12-31'", "2"},
};

TEST(OracleSemantics, StatementsReturnWhatOracleReturns)
{
    OraTestDb db(kFixture, {hostRoutines});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        oratest::Result r;
        try {
            r = db.query(QString::fromUtf8(c.sql));
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.sql << " failed: " << e.what();
            continue;
        }
        EXPECT_EQ(r.joined().toStdString(), c.rows) << c.sql << "\n  as " << db.translate(QString::fromUtf8(c.sql)).toStdString();
        EXPECT_NE(db.plain(QString::fromUtf8(c.sql)).toStdString(), c.rows) << "plain SQLite already agrees: " << c.sql;
    }
}

TEST(OracleSemantics, ColumnNamesComeBackAsOracleNamesThem)
{
    OraTestDb db(kFixture);
    const auto r = db.query(QStringLiteral(
        "select id, nome apelido, nome \"Quoted\", p.cidade, count(1) over (partition by grupo) from zolta_pec.pessoa p"));
    EXPECT_EQ(r.columns.join(u',').toStdString(), "ID,APELIDO,Quoted,CIDADE,COUNT(1)OVER(PARTITIONBYGRUPO)");
    const auto star = db.query(QStringLiteral("select t.* from (select id, nome as \"Nome\" from zolta_pec.pessoa) t"));
    EXPECT_EQ(star.columns.join(u',').toStdString(), "ID,Nome");
    const auto data = db.query(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    EXPECT_EQ(data.columns.join(u',').toStdString(), "Data");
}

TEST(OracleSemantics, MisspeltQuotedColumnFailsInsteadOfBecomingText)
{
    OraTestDb db(kFixture);
    EXPECT_THROW(db.query(QStringLiteral("SELECT \"NOMEE\" FROM ZOLTA_PEC.PESSOA")), std::runtime_error);
    EXPECT_EQ(db.query(QStringLiteral("SELECT \"NOME\" FROM ZOLTA_PEC.PESSOA WHERE ID = 2")).joined().toStdString(), "maria");
}

TEST(OracleSemantics, AnonymousBlockCallsTheRoutine)
{
    OraTestDb db(kFixture, {hostRoutines});
    db.query(QStringLiteral("BEGIN ZOLTA.PKG_ZOLTA.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), 12.0}});
    EXPECT_EQ(db.query(QStringLiteral("SELECT ZOLTA.PKG_ZOLTA.GET_EMPRESA FROM DUAL")).joined().toStdString(), "12");
}

TEST(OracleSemantics, DeleteWithoutFromAndPrivateScratchTable)
{
    OraTestDb db(kFixture);
    db.exec("CREATE TABLE ZOLTA.CLAUSULA_IN (CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000))");
    db.query(QStringLiteral("INSERT INTO ZOLTA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )"),
             {{QStringLiteral("CHAVE"), 1}, {QStringLiteral("DADOS"), 10}});
    db.query(QStringLiteral("INSERT INTO ZOLTA.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )"),
             {{QStringLiteral("CHAVE"), 2}, {QStringLiteral("DADOS"), QDate(2024, 3, 5)}});
    db.query(QStringLiteral("DELETE ZOLTA.CLAUSULA_IN WHERE CHAVE = :Chave"), {{QStringLiteral("Chave"), 1}});
    EXPECT_EQ(db.query(QStringLiteral("SELECT CHAVE, TO_CHAR(DATA) FROM ZOLTA.CLAUSULA_IN")).joined().toStdString(), "2|05/03/2024");
    // The scratch table lives in the connection's private schema, not in the file.
    EXPECT_TRUE(db.plain(QStringLiteral("SELECT * FROM ZOLTA.CLAUSULA_IN")).startsWith(QStringLiteral("error")));
}

// A routine that moves the stored clock an hour ahead from inside a statement.
void clockBump(sqlite3* db)
{
    sqlite3_create_function_v2(db, "TESTE__BUMP_CLOCK", 1, SQLITE_UTF8, nullptr,
        [](sqlite3_context* c, int, sqlite3_value**) {
            const int rc = sqlite3_exec(sqlite3_context_db_handle(c), "UPDATE ORA_CLOCK SET OFFSET_SECONDS = OFFSET_SECONDS + 3600",
                                        nullptr, nullptr, nullptr);
            sqlite3_result_int(c, rc);
        },
        nullptr, nullptr, nullptr);
}

TEST(OracleSemantics, SysdateIsLocalTimePlusStoredOffsetOneValuePerStatement)
{
    OraTestDb db("CREATE TABLE ORA_CLOCK (OFFSET_SECONDS REAL); INSERT INTO ORA_CLOCK VALUES (172800);", {clockBump});
    // Rows from the private schema, so the routine may write the file's clock mid-statement.
    db.exec("CREATE TABLE ZOLTA.T (N NUMBER); INSERT INTO ZOLTA.T VALUES (1), (2), (3);");
    const QDate before = QDate::currentDate();
    const QString day = db.query(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') FROM DUAL")).joined();
    const QDate after = QDate::currentDate();
    EXPECT_TRUE(day == before.addDays(2).toString(Qt::ISODate) || day == after.addDays(2).toString(Qt::ISODate)) << day.toStdString();

    // Every row of one statement sees the same SYSDATE, even when the clock moves under it.
    const auto r = db.query(QStringLiteral("SELECT SYSDATE, TESTE.BUMP_CLOCK(N) FROM ZOLTA.T ORDER BY N"));
    ASSERT_EQ(r.rows.size(), 3);
    EXPECT_TRUE(r.rows[0].endsWith(QStringLiteral("|0"))) << "the clock did not move: " << r.rows[0].toStdString();
    EXPECT_EQ(r.rows[0].section(u'|', 0, 0), r.rows[1].section(u'|', 0, 0));
    EXPECT_EQ(r.rows[1].section(u'|', 0, 0), r.rows[2].section(u'|', 0, 0));
    // The next statement reads the clock again: three hours later.
    const QString first = r.rows[0].section(u'|', 0, 0);
    const QString next = db.query(QStringLiteral("SELECT SYSDATE FROM DUAL")).joined();
    const qint64 diff = QDateTime::fromString(first, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                            .secsTo(QDateTime::fromString(next, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    EXPECT_GE(diff, 3 * 3600);
    EXPECT_LE(diff, 3 * 3600 + 5);
}

TEST(OracleSemantics, SysdateWithoutClockTableIsTheMachineTime)
{
    OraTestDb db("CREATE TABLE X (A NUMBER);");
    const QString now = db.query(QStringLiteral("SELECT SYSDATE FROM DUAL")).joined();
    const qint64 diff = QDateTime::fromString(now, QStringLiteral("yyyy-MM-dd HH:mm:ss")).secsTo(QDateTime::currentDateTime());
    EXPECT_LE(std::abs(diff), 5);
}

}  // namespace

// UPPER and LOWER change Latin-1 text byte by byte and everything else through
// QString: both paths must give what QString gives, character by character.
TEST(OracleSemantics, UpperAndLowerAgreeWithUnicodeForEveryLatinCharacter) {
    OraTestDb db("CREATE TABLE T (A INTEGER);");
    sqlite3* h = db.handle();
    QStringList samples;
    for (char16_t c = 0x20; c < 0x250; ++c)
        if (c != 0x7F) samples << QString(QChar(c)) + QStringLiteral("aZ");
    samples << QStringLiteral("Câmara de resfriamento 12 - lado B") << QStringLiteral("JOÃO ÂNGELA ÇÉ ÿ ß µ")
            << QStringLiteral("straße") << QStringLiteral("Ωmega ação") << QStringLiteral("ÀÉÎÕÜ×÷àéîõü");
    for (const QString& s : samples) {
        const oratest::Binds b{{"V", s}};
        EXPECT_EQ(oratest::runSqlite(h, "SELECT UPPER(:V)", b).joined(), s.toUpper()) << s.toStdString();
        EXPECT_EQ(oratest::runSqlite(h, "SELECT LOWER(:V)", b).joined(), s.toLower()) << s.toStdString();
    }
}
