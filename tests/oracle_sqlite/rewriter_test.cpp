// The tokenizer, the parser's refusals and the rewriter's handling of names,
// binds, literals and secrets.
#include "OraTestDb.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/oracle_sqlite/Rewriter.h"
#include "platform/oracle_sqlite/Tokenizer.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace oraclesqlite;

namespace {

QString kinds(const QString& sql)
{
    QStringList out;
    for (const Token& t : tokenize(sql)) {
        static const char* names[] = {"W", "Q", "S", "N", "B", "Y", "E"};
        out << QString::fromLatin1(names[t.kind]) + u':' + t.text;
    }
    return out.join(u' ');
}

TEST(Tokenizer, SplitsOracleText)
{
    EXPECT_EQ(kinds(QStringLiteral("SELECT /*PRG# 8425*/ a.b, 'it''s' -- note :x\n FROM \"Mixed Case\" WHERE x=:Chave")),
              QStringLiteral("W:SELECT W:a Y:. W:b Y:, S:it's W:FROM Q:Mixed Case W:WHERE W:x Y:= B:Chave E:"));
    EXPECT_EQ(kinds(QStringLiteral("1.5 .5 12 1e3 a||b <> != ^= <= >= :=")),
              QStringLiteral("N:1.5 N:.5 N:12 N:1e3 W:a Y:|| W:b Y:<> Y:!= Y:^= Y:<= Y:>= Y::= E:"));
    // A colon inside a literal or a comment is no bind variable.
    EXPECT_EQ(kinds(QStringLiteral("'10:30' /* :y */")), QStringLiteral("S:10:30 E:"));
    EXPECT_EQ(kinds(QStringLiteral("N'x' \"Data\"")), QStringLiteral("S:x Q:Data E:"));
}

TEST(Tokenizer, RefusesBrokenText)
{
    for (const char* bad : {"SELECT 'open", "SELECT \"open", "SELECT 1 /* open", "SELECT \"\" FROM DUAL", "SELECT q'[x]' FROM DUAL",
                            "SELECT 1 ? 2 FROM DUAL", "SELECT `x` FROM DUAL"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(tokenize(QString::fromUtf8(bad)), dataset::DatabaseError);
    }
}

// Each refused construct fails with a message that names it.
TEST(Rewriter, RefusesWhatItDoesNotKnowAndNamesIt)
{
    struct Refusal {
        const char* sql;
        const char* names;
    };
    const Refusal cases[] = {
        {"SELECT 1 FROM A, B WHERE A.ID = B.ID(+) OR A.X = 1", "(+) em condição com OR"},
        {"SELECT 1 FROM A, B WHERE A.ID(+) = B.ID(+)", "(+) em mais de uma tabela"},
        {"SELECT 1 FROM A, B WHERE A.ID = B.ID(+) AND B.X = A.X(+)", "ciclo"},
        {"SELECT 1 FROM A JOIN C ON A.ID = C.ID, B WHERE A.ID = B.ID(+)", "(+) junto com JOIN ANSI"},
        {"SELECT B.ID(+) FROM A, B", "(+) fora da cláusula WHERE"},
        {"SELECT 1 FROM A JOIN B ON A.ID = B.ID(+)", "(+) em cláusula ON"},
        {"SELECT 1 FROM A WHERE EXISTS (SELECT 1 FROM B WHERE B.ID = A.ID(+))", "(+) em coluna da consulta externa"},
        {"SELECT 1 FROM A, B WHERE A.ID = B.ID(+) + B.X", "coluna da tabela interna sem (+)"},
        {"SELECT 1 FROM A, B WHERE B.ID(+) IN (SELECT 1 FROM DUAL)", "(+) em condição com subconsulta"},
        {"SELECT LEVEL FROM DUAL", "pseudocoluna LEVEL"},
        {"SELECT 1 FROM DUAL WHERE ROWNUM <= 1 OR 1 = 1", "ROWNUM em condição"},
        {"SELECT 1 FROM A CONNECT BY PRIOR ID = X", "CONNECT BY"},
        {"SELECT 1 FROM A FOR UPDATE", "FOR UPDATE"},
        {"WITH T AS (SELECT 1 FROM T) SELECT * FROM T", "WITH recursivo"},
        {"SELECT MEDIAN(ID) FROM A", "função MEDIAN"},
        {"SELECT S.NEXTVAL FROM DUAL", "sequência (NEXTVAL)"},
        {"SELECT 1 FROM A@LINK", "database link"},
        {"SELECT 1 FROM DUAL WHERE 1 = ANY (SELECT 1 FROM DUAL)", "comparação com ANY"},
        {"SELECT SUM(ID) OVER (ORDER BY ID ROWS 2 PRECEDING) FROM A", "janela ROWS"},
        {"SELECT DECODE(1, 2) FROM DUAL", "DECODE com 2 argumento(s)"},
        {"SELECT NVL(1) FROM DUAL", "NVL com 1 argumento(s)"},
        {"BEGIN X := 1; END;", "comando PL/SQL"},
        {"MERGE INTO A USING B ON (1 = 1)", "comando 'MERGE'"},
        {"SELECT 1 FROM DUAL; SELECT 2 FROM DUAL", "texto após o fim do comando"},
        {"SELECT INTERVAL '1' DAY FROM DUAL", "literal INTERVAL"},
        {"SET ROLE ZOLTA_USER", "SET ROLE sem IDENTIFIED BY"},
        {"SELECT CAST(1 AS BINARY_DOUBLE) FROM DUAL", "CAST para BINARY_DOUBLE"},
    };
    for (const Refusal& r : cases) {
        SCOPED_TRACE(r.sql);
        try {
            const Translation t = rewrite(QString::fromUtf8(r.sql), nullptr);
            ADD_FAILURE() << "translated as " << t.sql.toStdString();
        } catch (const dataset::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(r.names))) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Instrução Oracle não suportada"))) << e.message().toStdString();
        }
    }
}

TEST(Rewriter, BindNamesAreOneNameWhateverTheirCase)
{
    // Qt looks placeholders up by exact name; both spellings must become one.
    const QString sql = rewrite(QStringLiteral("SELECT 1 FROM DUAL WHERE :Chave = 1 OR :CHAVE = 2 OR :chave = 3"), nullptr).sql;
    EXPECT_EQ(sql.count(QStringLiteral(":CHAVE")), 3) << sql.toStdString();
    EXPECT_FALSE(sql.contains(QStringLiteral(":Chave")));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    SessionState state;
    ASSERT_TRUE(installFunctions(db, &state));
    sqlite3_exec(db, "CREATE TEMP VIEW DUAL AS SELECT 'X' AS DUMMY", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    EXPECT_EQ(sqlite3_bind_parameter_count(stmt), 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST(Rewriter, DayMonthYearTextStaysTextAgainstTextColumns)
{
    oratest::OraTestDb db("CREATE TABLE T (D DATE, S VARCHAR2(10)); INSERT INTO T VALUES ('2024-03-05 00:00:00', '05/03/2024');");
    EXPECT_EQ(db.query(QStringLiteral("SELECT COUNT(*) FROM ZOLTA_PEC.T WHERE S = '05/03/2024'")).joined(), QStringLiteral("1"));
    EXPECT_EQ(db.query(QStringLiteral("SELECT COUNT(*) FROM ZOLTA_PEC.T WHERE D = '05/03/2024'")).joined(), QStringLiteral("1"));
    EXPECT_EQ(db.query(QStringLiteral("SELECT COUNT(*) FROM ZOLTA_PEC.T WHERE '05/03/2024' = D")).joined(), QStringLiteral("1"));
    // Text the date format does not fit is Oracle's error, never a silent mismatch.
    EXPECT_THROW(db.query(QStringLiteral("SELECT COUNT(*) FROM ZOLTA_PEC.T WHERE D = '32/03/2024'")), std::runtime_error);
}

TEST(Rewriter, SetRolePasswordCannotChangeTheStatement)
{
    // Whatever the password holds, the translation is one call with the bytes as a blob.
    const QString evil = QStringLiteral("x'); DROP TABLE ORA_ROLE; --\" ");
    const Translation t = rewrite(QStringLiteral("SET ROLE zolta_user IDENTIFIED BY ") + evil, nullptr);
    EXPECT_FALSE(t.cacheable);
    EXPECT_TRUE(t.sql.startsWith(QStringLiteral("SELECT ORA_SET_ROLE('ZOLTA_USER', X'"))) << t.sql.toStdString();
    EXPECT_FALSE(t.sql.contains(QStringLiteral("DROP")));
    EXPECT_FALSE(t.sql.contains(QStringLiteral("x')")));
}

QString sha256Hex(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

TEST(Rewriter, SetRoleChecksTheStoredSaltedHash)
{
    const QString password = QStringLiteral("S3NHA'\"; --ÇÃ");
    const QString schema = QStringLiteral(
        "CREATE TABLE ORA_ROLE (ROLE_NAME TEXT PRIMARY KEY, SALT TEXT, PASSWORD_SHA256 TEXT);"
        "INSERT INTO ORA_ROLE VALUES ('ZOLTA_USER', 'sal', '%1');").arg(sha256Hex("sal" + password.toUtf8()));
    oratest::OraTestDb db(schema.toUtf8().constData());
    EXPECT_NO_THROW(db.query(QStringLiteral("SET ROLE ZOLTA_USER IDENTIFIED BY ") + password));
    try {
        db.query(QStringLiteral("SET ROLE ZOLTA_USER IDENTIFIED BY errada"));
        ADD_FAILURE() << "wrong password accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "ORA-01979: missing or invalid password for role 'ZOLTA_USER'");
    }
    try {
        db.query(QStringLiteral("SET ROLE OUTRO IDENTIFIED BY ") + password);
        ADD_FAILURE() << "unknown role accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "ORA-01924: role 'OUTRO' not granted or does not exist");
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(password));
    }
    // A password that only differs in case is another password.
    EXPECT_THROW(db.query(QStringLiteral("SET ROLE ZOLTA_USER IDENTIFIED BY ") + password.toLower()), std::runtime_error);
}

TEST(Rewriter, RoutineNamesAndBlocks)
{
    EXPECT_EQ(rewrite(QStringLiteral("BEGIN ZOLTA.SET_NLS_PARAMETERS; END;"), nullptr).sql,
              QStringLiteral("SELECT ZOLTA__SET_NLS_PARAMETERS()"));
    EXPECT_EQ(rewrite(QStringLiteral("BEGIN ZOLTA.PKG_ZOLTA.SET_EMPRESA(:empresa); END;"), nullptr).sql,
              QStringLiteral("SELECT ZOLTA__PKG_ZOLTA__SET_EMPRESA(:EMPRESA)"));
    const QString sql = rewrite(QStringLiteral("SELECT LOGOTIPO FROM ZOLTA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = ZOLTA.PKG_ZOLTA.GET_EMPRESA"), nullptr).sql;
    EXPECT_TRUE(sql.contains(QStringLiteral("= ZOLTA__PKG_ZOLTA__GET_EMPRESA())"))) << sql.toStdString();
    const QString call = rewrite(QStringLiteral("select ZOLTA.PERMISSAO_EMPRESA( e.codigo_empresa) from zolta_fis.empresa e"), nullptr).sql;
    EXPECT_TRUE(call.contains(QStringLiteral("ZOLTA__PERMISSAO_EMPRESA(\"E\".\"CODIGO_EMPRESA\")"))) << call.toStdString();
}

TEST(Rewriter, LookupDialogWrapperKeepsQuotedAliases)
{
    oratest::OraTestDb db(R"(CREATE TABLE DESTINO_ABATE (SIGLA VARCHAR2(10), DESCRICAO VARCHAR2(40), ATIVO NUMBER(1), PRIORIDADE NUMBER(3), TIPO_DESTINO VARCHAR2(4));
        INSERT INTO DESTINO_ABATE VALUES ('UE', 'União Européia', 1, 2, 'P'), ('CHN', 'China', 0, 1, 'P'), ('GRAX', 'Graxaria', 1, 3, 'G');)");
    db.exec("CREATE TABLE ZOLTA.CLAUSULA_IN (CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000))");
    const QString inner = QStringLiteral(
        "select 0 SEL, d.sigla \"Destino\", d.descricao \"Descrição\", d.ativo from zolta_pec.destino_abate d "
        "where d.tipo_destino = 'P' and not exists (select 1 from zolta.clausula_in c where c.chave = 3 and c.caracter = d.sigla) "
        "order by prioridade");
    const QString wrapped = QStringLiteral("SELECT T.*  FROM (\n%1\n) T\n/* Clausula WHERE */\nWHERE Upper(\"Descrição\") LIKE :P\n AND ATIVO = 1 \n/* Clausula ORDER BY */\nORDER BY \"Destino\"").arg(inner);
    const auto r = db.query(wrapped, {{QStringLiteral("P"), QStringLiteral("%UNIÃO%")}});
    EXPECT_EQ(r.columns.join(u',').toStdString(), "SEL,Destino,Descrição,ATIVO");
    EXPECT_EQ(r.joined().toStdString(), "0|UE|União Européia|1");
    const auto all = db.query(QStringLiteral("SELECT * FROM (\n%1\n)\n/* Clausula WHERE */\n/* Clausula ORDER BY */").arg(inner));
    EXPECT_EQ(all.joined().toStdString(), "0|CHN|China|0;0|UE|União Européia|1");
}

TEST(Rewriter, NothingRunsHalfTranslated)
{
    // The refusal comes before anything is produced, even deep inside a statement.
    oratest::OraTestDb db("CREATE TABLE T (N NUMBER);");
    db.exec("CREATE TABLE ZOLTA.LOG (N NUMBER)");
    EXPECT_THROW(db.query(QStringLiteral("INSERT INTO ZOLTA.LOG SELECT N FROM ZOLTA_PEC.T WHERE N IN (SELECT LEVEL FROM DUAL)")),
                 dataset::DatabaseError);
    EXPECT_EQ(db.query(QStringLiteral("SELECT COUNT(*) FROM ZOLTA.LOG")).joined(), QStringLiteral("0"));
}

}  // namespace
