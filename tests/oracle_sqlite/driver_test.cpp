// The SQLiteOra driver through the dataset layer's Connection, as the library
// uses it: session set-up, binds of any case, dates both ways, result
// metadata, the private scratch schema, SET ROLE.
#include "data/HostSchemas.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The role password for every test. createFile stores only its salted SHA-256, and connect() sends
// it by default in SET ROLE, so the two uses must stay equal or every connect fails with
// ORA-01979.
const char* kPassword = "Q1W2E3R4T5Y6U7I8O9P0ASDFGHJKL";

// Builds the host database file that SetUp hands to the driver: one ORA_ROLE row for ZOLTA_USER
// and a two-row ABATE table. An ASSERT failure here returns only from this helper, not from the
// calling test.
void createFile(const QString& path)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // Hex SHA-256 of the SALT column's value followed by the password, so 's4lt' in the row and
    // the prefix hashed here must match.
    const QByteArray hash = QCryptographicHash::hash(QByteArray("s4lt") + kPassword, QCryptographicHash::Sha256).toHex();
    // Row 1 is a midnight date that the date-bind test finds. Row 2 leaves PESO, TOTAL and NOME
    // NULL for the metadata test. The tests read this table as ZOLTA_PEC.ABATE.
    const QByteArray sql = "CREATE TABLE ORA_ROLE (ROLE_NAME TEXT PRIMARY KEY, SALT TEXT, PASSWORD_SHA256 TEXT);"
                           "INSERT INTO ORA_ROLE VALUES ('ZOLTA_USER', 's4lt', '" + hash + "');"
                           "CREATE TABLE ABATE (ID NUMBER(5), DATA_ABATE DATE, PESO NUMBER(10,2), TOTAL NUMBER, NOME VARCHAR2(30));"
                           "INSERT INTO ABATE VALUES (1, '2024-03-05 00:00:00', 120.5, 3, 'Boi'), (2, '2024-03-06 14:30:00', NULL, NULL, NULL);";
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_close(db);
}

// The demo's connect hook, reduced to what these tests need.
void hostDatabase(sqlite3* db)
{
    // Creates the scratch table CLAUSULA_IN that the insert, bind and number tests write to.
    // Return codes are ignored here.
    sqlite3_exec(db, "CREATE TABLE ZOLTA.CLAUSULA_IN (CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000))", nullptr, nullptr, nullptr);
    // Both procedures called from connect() answer NULL. Their arity must match those calls: none
    // for SET_NLS_PARAMETERS, one bind for SET_EMPRESA.
    auto noop = [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_null(c); };
    sqlite3_create_function_v2(db, "ZOLTA__SET_NLS_PARAMETERS", 0, SQLITE_UTF8, nullptr, noop, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ZOLTA__PKG_ZOLTA__SET_EMPRESA", 1, SQLITE_UTF8, nullptr, noop, nullptr, nullptr, nullptr);
}

// Each test gets its own temporary folder and freshly built host file, so no rows carry over
// between tests.
class Driver : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a usable folder, path would name nothing and every later step would fail for an
        // unrelated reason.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("host.db"));
        createFile(path);
        // The driver name must equal the one connect() sets; hostDatabase is passed as its connect
        // hook.
        oraclesqlite::registerDriver(QStringLiteral("SQLiteOra"), hostSchemaNames(), {hostDatabase});
    }

    // Only configures a Connection from the current path member; nothing here opens it. The
    // failure tests call open() themselves after changing path.
    std::unique_ptr<dataset::Connection> connect(const QString& password = QString::fromLatin1(kPassword))
    {
        auto c = std::make_unique<dataset::Connection>();
        c->setDriverName(QStringLiteral("SQLiteOra"));
        c->setDatabase(path);
        c->setUserName(QStringLiteral("zolta_app"));
        // Runs in this order after each connect: role first, then NLS set-up, then the company
        // bind 1.0. The password is captured by value, so each Connection keeps the one it was
        // made with.
        c->setAfterConnect([password](dataset::Connection& conn) {
            conn.execute(QStringLiteral("SET ROLE ZOLTA_USER IDENTIFIED BY ") + password, {});
            conn.execute(QStringLiteral("BEGIN ZOLTA.SET_NLS_PARAMETERS; END;"), {});
            conn.execute(QStringLiteral("BEGIN ZOLTA.PKG_ZOLTA.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), 1.0}});
        });
        return c;
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(Driver, DatesGoInAsStoredTextAndComeBackAsDateTimes)
{
    auto c = connect();
    c->execute(QStringLiteral("INSERT INTO ZOLTA.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )"),
               {{QStringLiteral("CHAVE"), 2}, {QStringLiteral("DADOS"), QDateTime(QDate(2024, 3, 5), QTime(0, 0))}});
    // Stored as the one date format, so a day/month/year literal finds it.
    auto n = c->select(QStringLiteral("SELECT COUNT(*) FROM ZOLTA.CLAUSULA_IN WHERE DATA = '05/03/2024'"), {});
    EXPECT_EQ(n.rows.at(0).at(0).toInt(), 1);
    // A date bind matches the DATE column.
    auto r = c->select(QStringLiteral("SELECT ID, DATA_ABATE, NVL(DATA_ABATE, SYSDATE) QUANDO FROM ZOLTA_PEC.ABATE WHERE DATA_ABATE = :data_abate"),
                       {{QStringLiteral("DATA_ABATE"), QDate(2024, 3, 5)}});
    ASSERT_EQ(r.rows.size(), 1u);
    // The NVL expression is typed DateTime as well, not only the plain DATE column.
    EXPECT_EQ(r.columns.at(1).type, dataset::DataType::DateTime);
    EXPECT_EQ(r.columns.at(2).type, dataset::DataType::DateTime);
    EXPECT_EQ(r.rows[0].at(1).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(r.rows[0].at(2).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    auto clock = c->select(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"), {});
    EXPECT_EQ(clock.columns.at(0).name, QStringLiteral("Data"));
    // SYSDATE must be within 5 s of the machine clock; no ORA_CLOCK table exists yet in this test.
    EXPECT_LE(std::abs(clock.rows.at(0).at(0).toDateTime().secsTo(QDateTime::currentDateTime())), 5);
}

TEST_F(Driver, BindNamesMatchWhateverTheirCase)
{
    auto c = connect();
    c->execute(QStringLiteral("INSERT INTO ZOLTA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )"),
               {{QStringLiteral("Chave"), 1}, {QStringLiteral("dados"), 7.0}});
    // :Chave, :chave and :CHAVE all take the one CHAVE bind, so the second condition becomes 1 =
    // 1.
    auto r = c->select(QStringLiteral("SELECT NUMERO FROM ZOLTA.CLAUSULA_IN WHERE CHAVE = :Chave AND :chave = :CHAVE"),
                       {{QStringLiteral("CHAVE"), 1}});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(r.rows[0].at(0).toDouble(), 7.0);
    // DELETE without FROM, as Oracle accepts it; the count of 0 afterwards proves the row is gone.
    c->execute(QStringLiteral("DELETE ZOLTA.CLAUSULA_IN WHERE CHAVE = :Chave"), {{QStringLiteral("CHAVE"), 1}});
    EXPECT_EQ(c->select(QStringLiteral("SELECT COUNT(*) FROM ZOLTA.CLAUSULA_IN"), {}).rows.at(0).at(0).toInt(), 0);
}

TEST_F(Driver, ColumnsAreDescribedAsOracleDescribesThem)
{
    auto c = connect();
    // An unquoted alias comes back upper-cased (APELIDO), a quoted one keeps its case (Nome). USER
    // answers ZOLTA_APP, the upper-cased user name from connect().
    auto r = c->select(QStringLiteral("select id, peso, total, nome apelido, nome \"Nome\", USER usuario from zolta_pec.abate order by id"), {});
    ASSERT_EQ(r.columns.size(), 6);
    QStringList names;
    for (const auto& col : r.columns)
        names << col.name;
    EXPECT_EQ(names.join(u',').toStdString(), "ID,PESO,TOTAL,APELIDO,Nome,USUARIO");
    EXPECT_EQ(r.rows[0].at(3).toString(), QStringLiteral("Boi"));
    EXPECT_EQ(r.rows[0].at(5).toString(), QStringLiteral("ZOLTA_APP"));
    EXPECT_DOUBLE_EQ(r.rows[0].at(1).toDouble(), 120.5);
    // Row 2's NULLs come back as null values, not as 0 or an empty string.
    EXPECT_TRUE(r.rows[1].at(1).isNull());
    EXPECT_TRUE(r.rows[1].at(3).isNull());
}

TEST_F(Driver, ScratchTableIsPrivateToEachConnection)
{
    // Both connections open the same file, yet b must not see a's insert into the scratch table.
    auto a = connect();
    auto b = connect();
    a->execute(QStringLiteral("INSERT INTO ZOLTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :DADOS)"),
               {{QStringLiteral("CHAVE"), 1}, {QStringLiteral("DADOS"), 3}});
    EXPECT_EQ(a->select(QStringLiteral("SELECT COUNT(*) FROM ZOLTA.CLAUSULA_IN"), {}).rows.at(0).at(0).toInt(), 1);
    EXPECT_EQ(b->select(QStringLiteral("SELECT COUNT(*) FROM ZOLTA.CLAUSULA_IN"), {}).rows.at(0).at(0).toInt(), 0);
}

TEST_F(Driver, WrongRolePasswordFailsTheConnectWithoutShowingIt)
{
    auto c = connect(QStringLiteral("ERRADA123"));
    try {
        c->open();
        ADD_FAILURE() << "connected with a wrong role password";
    } catch (const dataset::DatabaseError& e) {
        // The Oracle code for a wrong role password must appear, and the password text itself must
        // not.
        EXPECT_TRUE(e.message().contains(QStringLiteral("ORA-01979"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("ERRADA123")));
    }
}

// Where the database is not what SERVER NAME says, the user is told so, and
// the role check speaks only of the role when the role is what failed.
TEST_F(Driver, ConnectFailuresNameTheirCause)
{
    // reason is used only by the cases whose expected text starts with 'b'. The no-roles case
    // leaves it null and skips the exact-message checks.
    struct Case {
        const char* name;
        std::function<QString()> prepare;  // the path to connect to
        const char* expected;
        const char* notExpected;
        const char* reason = nullptr;  // why nothing was found, %1 the scratch folder
    };
    const Case cases[] = {
        {"missing file", [&] { return dir.filePath(QStringLiteral("digitado_errado.db")); },
         "banco de dados não encontrado: ", "ORA-01924", "o arquivo não existe"},
        {"missing folder", [&] { return dir.filePath(QStringLiteral("nao/existe.db")); },
         "banco de dados não encontrado: ", "ORA-01924", "a pasta %1/nao não existe"},
        {"a folder", [&] { return dir.path(); }, "banco de dados não encontrado: ", "ORA-01924",
         "é uma pasta, não um arquivo"},
        {"a device", [] { return QStringLiteral("/dev/null"); }, "banco de dados não encontrado: ", "ORA-01924",
         "não é um arquivo comum"},
        {"empty server name", [] { return QString(); }, "banco de dados não encontrado: ", "ORA-01924",
         "nenhum nome de arquivo foi dado"},
        {"a database without roles",
         [&] {
             // Makes a real SQLite file that has no ORA_ROLE table. The error must then name
             // ORA_ROLE rather than ORA-01924.
             const QString p = dir.filePath(QStringLiteral("vazio.db"));
             sqlite3* db = nullptr;
             sqlite3_open(p.toUtf8().constData(), &db);
             sqlite3_exec(db, "CREATE TABLE T (X)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
             return p;
         },
         "ORA_ROLE", "ORA-01924"},
    };
    // path is reassigned before connect(), which reads it, so each case connects to its own
    // target.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        path = k.prepare();
        // A listing taken after prepare(), so a file a case creates on purpose (vazio.db) is
        // included. The listing after the failed open must equal it; for example, no empty
        // digitado_errado.db may appear.
        const QStringList prepared = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        auto c = connect();
        try {
            c->open();
            ADD_FAILURE() << "connected";
        } catch (const dataset::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(k.expected))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QString::fromUtf8(k.notExpected))) << e.message().toStdString();
            // Picks the not-found cases by first letter. For the empty server name, path is empty,
            // so the expected message is "banco de dados não encontrado:  (nenhum nome de arquivo
            // foi dado)".
            if (QString::fromUtf8(k.expected).startsWith(u'b')) {
                // %1 becomes the scratch folder, giving for example "a pasta <folder>/nao não
                // existe".
                const QString reason = QString::fromUtf8(k.reason).arg(dir.path());
                EXPECT_EQ(e.message(), QStringLiteral("banco de dados não encontrado: %1 (%2)").arg(path, reason));
                // Oracle's answer to a name it cannot resolve.
                EXPECT_EQ(e.nativeCode(), QStringLiteral("ORA-12154"));
                EXPECT_FALSE(c->isOpen());
            }
        }
        // Nothing was created by the attempt.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), prepared);
    }
}

TEST_F(Driver, CachedTranslationStillReadsTheClockForEachStatement)
{
    auto c = connect();
    const QString sql = QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL");
    // The first reading, taken before any clock offset exists.
    const QDateTime first = c->select(sql, {}).rows.at(0).at(0).toDateTime();
    // The demo tool moves the database clock a day ahead from another connection.
    sqlite3* other = nullptr;
    // A second, raw SQLite connection to the same file creates ORA_CLOCK with a one-day offset in
    // seconds.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE ORA_CLOCK (OFFSET_SECONDS REAL); INSERT INTO ORA_CLOCK VALUES (86400);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    const QDateTime second = c->select(sql, {}).rows.at(0).at(0).toDateTime();
    // The same statement text, run again, must show the day's offset with up to 5 s of slack. This
    // proves the clock is read per statement and not fixed when the translation is made.
    EXPECT_GE(first.secsTo(second), 86400);
    EXPECT_LE(first.secsTo(second), 86400 + 5);
}

TEST_F(Driver, UntranslatableStatementNamesTheConstruct)
{
    auto c = connect();
    try {
        c->select(QStringLiteral("SELECT ROWNUM FROM ZOLTA_PEC.ABATE ORDER BY ROWNUM"), {});
        ADD_FAILURE() << "ORDER BY ROWNUM accepted";
    } catch (const dataset::DatabaseError& e) {
        // The refusal must name the construct, so the user can see what to rewrite.
        EXPECT_TRUE(e.message().contains(QStringLiteral("ROWNUM"))) << e.message().toStdString();
    }
}

// Rule: a number comes back with every digit, or the read is refused. A
// whole number past 2^53 is exact in a column delivered as a whole number
// (declared INTEGER/NUMBER(p)); one delivered as a double (an expression, an
// unconstrained NUMBER) cannot hold it, so the read fails naming the column.
TEST_F(Driver, WholeNumbersPastTwoToThe53KeepEveryDigitOrAreRefused)
{
    auto c = connect();
    // 2^53+1 and -(2^53+3) are odd values that no double can hold; 2^63-1 is the largest qint64.
    for (const qint64 v : {qint64(9007199254740993), qint64(-9007199254740995), qint64(9223372036854775807)}) {
        SCOPED_TRACE(v);
        // Empties the table each round so the select below sees exactly one row.
        c->execute(QStringLiteral("DELETE ZOLTA.CLAUSULA_IN"), {});
        // The value goes in as a literal, not a bind, into the INTEGER column CHAVE, which must
        // hand it back exactly.
        c->execute(QStringLiteral("INSERT INTO ZOLTA.CLAUSULA_IN (CHAVE) VALUES (%1)").arg(v), {});
        const auto r = c->select(QStringLiteral("SELECT CHAVE FROM ZOLTA.CLAUSULA_IN"), {});
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows[0].at(0).toLongLong(), v);
        try {
            // A bare literal in the select list is an expression, delivered as a double. It cannot
            // hold these values, so the read must throw instead of returning a rounded number.
            const auto e = c->select(QStringLiteral("SELECT %1 N FROM DUAL").arg(v), {});
            ADD_FAILURE() << "delivered as " << e.rows.at(0).at(0).toString().toStdString();
        } catch (const dataset::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("não suportado")) && e.message().contains(QStringLiteral("N")))
                << e.message().toStdString();
        }
    }
    // Up to 2^53 a double holds every whole number.
    EXPECT_EQ(c->select(QStringLiteral("SELECT 9007199254740992 N FROM DUAL"), {}).rows.at(0).at(0).toLongLong(), 9007199254740992LL);
}

}  // namespace
