// The data module and the database routines against a real SQLite file through
// the Oracle dialect. The host routines are stood in by recording functions, so
// the tests see which session set-up statements ran, in which order, with what.
#include "data/Currency.h"
#include "data/HostSchemas.h"
#include "data/RotinasBanco.h"
#include "data/U_Global_Library.h"
#include "data/ConfiguracaoConexao.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"
#include "platform/UserError.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <limits>
#include <map>
#include <sqlite3.h>

namespace {

const char kSenhaPapel[] = "SENHA9PAPEL";
// Driver name registered once per suite in SetUpTestSuite. Every TGlobal_Library built in SetUp is
// given this name, so each of its connections gets the functions that ganchoConexao installs.
const char kDriver[] = "SQLiteOraTesteDados";

// What the stand-in host routines saw, across connections.
struct Registro {
    QStringList chamadas;            // "NLS", "EMPRESA=<n>"
    // The company is kept per SQLite handle, so two connections never see each other's session
    // company.
    std::map<sqlite3*, double> empresa;
    // When set, fnNls fails, so a test can check that a failing set-up step stops the steps after
    // it.
    bool nlsFalha = false;
};
// A function-local static lets the plain C callbacks, which get no test object, reach the same
// record. SetUp replaces it with a fresh one for each test.
Registro& registro()
{
    static Registro r;
    return r;
}

// Logs "NLS" before checking nlsFalha, so a simulated failure still shows as one call in the log.
void fnNls(sqlite3_context* ctx, int, sqlite3_value**)
{
    registro().chamadas << QStringLiteral("NLS");
    if (registro().nlsFalha) {
        // The message carries the ORA-20001 code that the failure test looks for in the caller's
        // exception. A length of -1 makes SQLite read up to the terminator.
        sqlite3_result_error(ctx, "ORA-20001: falha simulada em SET_NLS_PARAMETERS", -1);
        return;
    }
    sqlite3_result_null(ctx);
}

// Logs the value with QString::arg, whose default format drops a zero fraction (10.0 logs as
// "EMPRESA=10"). It then records the value under the handle of the connection that called it.
void fnSetEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const double v = sqlite3_value_double(argv[0]);
    registro().chamadas << QStringLiteral("EMPRESA=%1").arg(v);
    registro().empresa[sqlite3_context_db_handle(ctx)] = v;
    sqlite3_result_null(ctx);
}

// Returns SQL NULL for a handle on which the setter never ran. Otherwise it returns the last value
// fnSetEmpresa stored for that handle.
void fnGetEmpresa(sqlite3_context* ctx, int, sqlite3_value**)
{
    const auto it = registro().empresa.find(sqlite3_context_db_handle(ctx));
    if (it == registro().empresa.end())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, it->second);
}

void ganchoConexao(sqlite3* db)
{
    sqlite3_create_function(db, "ZOLTA__SET_NLS_PARAMETERS", 0, SQLITE_UTF8, nullptr, fnNls, nullptr, nullptr);
    sqlite3_create_function(db, "ZOLTA__PKG_ZOLTA__SET_EMPRESA", 1, SQLITE_UTF8, nullptr, fnSetEmpresa, nullptr, nullptr);
    sqlite3_create_function(db, "ZOLTA__PKG_ZOLTA__GET_EMPRESA", 0, SQLITE_UTF8, nullptr, fnGetEmpresa, nullptr, nullptr);
    // Gives every session a CLAUSULA_IN table with one typed column per kind of accepted value.
    // The exec result is not checked.
    sqlite3_exec(db,
                 "CREATE TABLE ZOLTA.CLAUSULA_IN (CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000))",
                 nullptr, nullptr, nullptr);
}

// A 4x3 green image saved as BMP bytes. The logo test expects exactly that size back, which shows
// the blob was decoded and not merely found.
QByteArray bitmap()
{
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::green);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return bytes;
}

// Runs before the fixture builds its module and writes a new file for each test. A failed ASSERT
// here ends only this helper, not the calling SetUp.
void criarBanco(const QString& arquivo)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(arquivo.toUtf8().constData(), &db), SQLITE_OK);
    // SHA-256 of the salt followed by the password, as lowercase hex. Any password other than
    // kSenhaPapel hashes differently.
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray("sal") + kSenhaPapel, QCryptographicHash::Sha256).toHex();
    const QByteArray ddl =
        "CREATE TABLE ORA_ROLE (ROLE_NAME TEXT PRIMARY KEY, SALT TEXT, PASSWORD_SHA256 TEXT);"
        "INSERT INTO ORA_ROLE VALUES ('ZOLTA_USER', 'sal', '" + hash + "');"
        "CREATE TABLE EMPRESA (CODIGO_EMPRESA NUMBER, LOGOTIPO BLOB);";
    ASSERT_EQ(sqlite3_exec(db, ddl.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);

    // Company 1: plain bitmap; 2: with the graphic header; 3: null; 4: garbage. No company 5.
    sqlite3_stmt* st = nullptr;
    // One prepared insert serves every row. The reset after each step is what allows it to be
    // bound and stepped again.
    sqlite3_prepare_v2(db, "INSERT INTO EMPRESA VALUES (?, ?)", -1, &st, nullptr);
    const QByteArray bmp = bitmap();
    // Company 2's blob puts this 8-byte header in front of the same bitmap: two 16-bit fields,
    // then the BMP's byte count as a 32-bit field, all little-endian.
    QByteArray cab(8, '\0');
    qToLittleEndian<quint16>(1, cab.data());
    qToLittleEndian<quint16>(0x0100, cab.data() + 2);
    qToLittleEndian<quint32>(static_cast<quint32>(bmp.size()), cab.data() + 4);
    const QByteArray comCabecalho = cab + bmp;
    const QByteArray lixo("isto nao e um bitmap");
    // Companies 7, 10 and 20 have no logo; the session tests switch between them.
    const std::pair<int, const QByteArray*> linhas[] = {{1, &bmp},     {2, &comCabecalho}, {3, nullptr}, {4, &lixo},
                                                        {7, nullptr}, {10, nullptr},       {20, nullptr}};
    // A null data pointer binds SQL NULL. SQLITE_TRANSIENT makes SQLite copy the bytes, so the
    // QByteArrays need only live until the bind.
    for (const auto& [codigo, dados] : linhas) {
        sqlite3_bind_int(st, 1, codigo);
        if (dados)
            sqlite3_bind_blob(st, 2, dados->constData(), static_cast<int>(dados->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(st, 2);
        // Every row must be inserted in one step. Company 5 is deliberately absent, so the refusal
        // tests have a well-formed code with no row.
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Each test gets a new database file and a new TGlobal_Library. The password callback reads senha
// when called, so a test can change the password before opening.
class BancoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Registration happens once, before any fixture creates a connection, so every connection
        // opened by the suite runs ganchoConexao.
        oraclesqlite::registerDriver(QString::fromLatin1(kDriver), hostSchemaNames(), {ganchoConexao});
    }

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        arquivo = tmp.filePath(QStringLiteral("host.db"));
        criarBanco(arquivo);
        // The record is cleared after criarBanco, whose raw handle has no hook. A new handle can
        // reuse a closed handle's address, so a stale map entry could otherwise answer
        // GET_EMPRESA.
        registro() = Registro{};
        senha = QString::fromLatin1(kSenhaPapel);
        // The lambda captures this, not the current password, so later assignments to senha take
        // effect on the next open.
        modulo = std::make_unique<TGlobal_Library>(QString::fromLatin1(kDriver), [this] { return senha; });
        // The free routines under test take no connection argument. The global is set here and
        // cleared in TearDown before the module it points to is destroyed.
        Global_Library = modulo.get();
    }
    void TearDown() override
    {
        // Cleared before the reset so the global never points at a destroyed module.
        Global_Library = nullptr;
        modulo.reset();
    }

    void configurar(const char* texto)
    {
        // Every $DB in the text becomes this test's file path before the settings are applied to
        // the main connection.
        AplicarConfiguracoesDBSync(*modulo->DBXConnection,
                                   TSettingsText::FromBytes(QByteArray(texto).replace("$DB", arquivo.toUtf8()),
                                                            QStringLiteral("teste")));
    }
    // Reads the company through the same session the routines use, so it reflects both the
    // connect-time set-up and SetEmpresa.
    double empresaDaSessao()
    {
        dataset::Query q(modulo->DBXConnection);
        q.setSqlText(QStringLiteral("SELECT ZOLTA.PKG_ZOLTA.GET_EMPRESA EMP FROM DUAL"));
        return q.open().rows.at(0).at(0).toDouble();
    }
    QVector<QVariant> linhaClausula(int chave)
    {
        dataset::Query q(modulo->DBXConnection);
        q.setSqlText(QStringLiteral("SELECT NUMERO, DATA, CARACTER FROM ZOLTA.CLAUSULA_IN WHERE CHAVE = :C"));
        q.paramByName(QStringLiteral("C")).setAsInteger(chave);
        const dataset::ResultSet r = q.open();
        // Gives an empty vector for zero or several rows. A duplicate key therefore fails the
        // callers' size checks instead of passing with the first row.
        return r.rows.size() == 1 ? r.rows.front() : QVector<QVariant>();
    }
    int contarClausula(int chave)
    {
        dataset::Query q(modulo->DBXConnection);
        q.setSqlText(QStringLiteral("SELECT COUNT(*) N FROM ZOLTA.CLAUSULA_IN WHERE CHAVE = :C"));
        q.paramByName(QStringLiteral("C")).setAsInteger(chave);
        return q.open().rows.at(0).at(0).toInt();
    }

    QTemporaryDir tmp;
    QString arquivo;
    QString senha;
    std::unique_ptr<TGlobal_Library> modulo;
};

TEST_F(BancoTest, SessionSetUpRunsRoleNlsCompanyInOrderOnEveryConnect)
{
    // A full open logs NLS, then the company, and nothing else.
    configurar("SERVER NAME=$DB\r\nUSER NAME=u\r\nPASSWORD=p\r\nDEFAULT COMPANY=10");
    modulo->DBXConnection->open();
    EXPECT_EQ(registro().chamadas, (QStringList{"NLS", "EMPRESA=10"}));
    EXPECT_EQ(empresaDaSessao(), 10);

    // SetEmpresa lasts until the next connect, which sets DEFAULT COMPANY again.
    modulo->SetEmpresa(20);
    EXPECT_EQ(empresaDaSessao(), 20);
    // This text has no USER NAME or PASSWORD lines. Opening again still repeats the whole set-up
    // and restores company 10 over the 20 set by SetEmpresa.
    configurar("SERVER NAME=$DB\r\nDEFAULT COMPANY=10");
    modulo->DBXConnection->open();
    EXPECT_EQ(empresaDaSessao(), 10);
    EXPECT_EQ(registro().chamadas, (QStringList{"NLS", "EMPRESA=10", "EMPRESA=20", "NLS", "EMPRESA=10"}));
}

TEST_F(BancoTest, MissingDefaultCompanyGivesZero)
{
    // Neither text has a DEFAULT COMPANY line, with or without USER NAME. Closing after each open
    // makes the next open run the set-up again.
    for (const char* texto : {"SERVER NAME=$DB", "SERVER NAME=$DB\nUSER NAME=u"}) {
        registro().chamadas.clear();
        configurar(texto);
        modulo->DBXConnection->open();
        EXPECT_EQ(registro().chamadas, (QStringList{"NLS", "EMPRESA=0"})) << texto;
        modulo->DBXConnection->close();
    }
    // A later call without the line removes the entry an earlier call set.
    configurar("SERVER NAME=$DB\nDEFAULT COMPANY=7");
    EXPECT_TRUE(modulo->DBXConnection->hasParam(QStringLiteral("DEFAULT COMPANY")));
    configurar("SERVER NAME=$DB");
    EXPECT_FALSE(modulo->DBXConnection->hasParam(QStringLiteral("DEFAULT COMPANY")));
}

// Rule: DEFAULT COMPANY is taken only when it is a positive whole number of a
// company in the database; anything else is refused with a message, and no
// session runs with some other company (before, "abc" quietly became 0 and the
// rest some company's map).
TEST_F(BancoTest, DefaultCompanyOtherThanAnExistingPositiveWholeNumberIsRefused)
{
    struct Caso {
        const char* valor;
        const char* empresa;  // the session's company, or null when refused
    };
    // Companies 1 to 4, 7, 10 and 20 exist. Blanks are trimmed and leading zeros accepted (" 20 "
    // gives 20, "007" gives 7). Every other spelling of a number is refused. "999" and "5" are
    // well-formed but have no row.
    const Caso casos[] = {
        {"10", "10"}, {" 20 ", "20"}, {"007", "7"},
        // not a company code: refused before the connection changes
        {"", nullptr}, {"abc", nullptr}, {"-1", nullptr}, {"0", nullptr}, {"nan", nullptr}, {"inf", nullptr},
        {"1e308", nullptr}, {"0x1", nullptr}, {"1.5", nullptr}, {"1,0", nullptr}, {"+1", nullptr},
        {"99999999999999999999", nullptr},
        // a code no company has: refused at connect
        {"999", nullptr}, {"5", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        registro().chamadas.clear();
        // Closing first makes every case start from a closed connection, so the isOpen check below
        // shows that a refusal never left a session open.
        modulo->DBXConnection->close();
        const QByteArray texto = QByteArray("SERVER NAME=$DB\r\nDEFAULT COMPANY=") + c.valor;
        // A refusal may come from configurar or from open. Both land in the same catch.
        try {
            configurar(texto.constData());
            modulo->DBXConnection->open();
            // An ASSERT here ends the test at the first wrongly accepted value instead of
            // reporting each case.
            ASSERT_TRUE(c.empresa) << "accepted";
            EXPECT_EQ(registro().chamadas, (QStringList{"NLS", QStringLiteral("EMPRESA=%1").arg(c.empresa)}));
        } catch (const platform::UserError& e) {
            ASSERT_FALSE(c.empresa) << "refused: " << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Informe o código de uma empresa cadastrada")))
                << e.what();
            EXPECT_FALSE(registro().chamadas.contains(QStringLiteral("EMPRESA="), Qt::CaseSensitive));
            // Each log entry is checked by prefix, so no company value of any kind was set for a
            // refused case.
            for (const QString& chamada : registro().chamadas)
                EXPECT_FALSE(chamada.startsWith(QStringLiteral("EMPRESA"))) << chamada.toStdString();
            EXPECT_FALSE(modulo->DBXConnection->isOpen());
        }
    }
}

// Rule: SetEmpresa switches only to an existing company with a positive whole
// code; a refused value leaves the session's company as it was.
TEST_F(BancoTest, SetEmpresaTakesOnlyAnExistingCompany)
{
    configurar("SERVER NAME=$DB\r\nDEFAULT COMPANY=10");
    modulo->DBXConnection->open();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // -0.0 and 1e-300 sit at or just above zero, and 1e308 is beyond any whole company code. 1.5
    // is not whole, and 999 and 5 have no row.
    const std::pair<double, bool> casos[] = {{20, true},     {7, true},     {nan, false},  {inf, false}, {-inf, false},
                                             {-1, false},    {0, false},    {1.5, false},  {999, false}, {5, false},
                                             {1e308, false}, {-0.0, false}, {1e-300, false}};
    for (const auto& [codigo, aceito] : casos) {
        SCOPED_TRACE(codigo);
        // Read again on each pass, so a refused value is compared with whatever company the last
        // accepted case left, 20 or 7.
        const double antes = empresaDaSessao();
        if (aceito) {
            modulo->SetEmpresa(codigo);
            EXPECT_EQ(empresaDaSessao(), codigo);
        } else {
            try {
                modulo->SetEmpresa(codigo);
                ADD_FAILURE() << "accepted";
            } catch (const platform::UserError& e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("Informe o código de uma empresa cadastrada")))
                    << e.what();
            }
            EXPECT_EQ(empresaDaSessao(), antes);
        }
    }
}

TEST_F(BancoTest, SettingsNamesIgnoreCaseAndBlanksAround)
{
    // Lowercase names map to the same settings as their uppercase forms.
    configurar("server name=$DB\r\nuser name=u");
    EXPECT_EQ(modulo->DBXConnection->database(), arquivo);
    EXPECT_EQ(modulo->DBXConnection->userName(), QStringLiteral("u"));
    // Blanks and tabs around names and values are dropped. The $DB value with a trailing blank
    // still equals the file path.
    configurar("SERVER NAME = $DB \r\n\tUSER NAME\t=\tv");
    EXPECT_EQ(modulo->DBXConnection->database(), arquivo);
    EXPECT_EQ(modulo->DBXConnection->userName(), QStringLiteral("v"));
}

TEST_F(BancoTest, SettingsWithoutServerNameAreRefusedSayingWhatIsMissing)
{
    // Covers no text at all, a missing line, an empty value and a value of blanks only. All give
    // the same message naming the missing line.
    for (const char* texto : {"", "USER NAME=u\r\nDEFAULT COMPANY=10", "SERVER NAME=", "SERVER NAME=   "}) {
        SCOPED_TRACE(texto);
        try {
            configurar(texto);
            ADD_FAILURE() << "accepted";
        } catch (const platform::UserError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("falta a linha SERVER NAME="))) << e.what();
        }
    }
}

TEST_F(BancoTest, FailingStepStopsTheLaterOnesAndTheErrorPropagates)
{
    registro().nlsFalha = true;
    configurar("SERVER NAME=$DB\r\nDEFAULT COMPANY=10");
    try {
        // NLS fails, so the company step after it must not run, and the SQLite error must reach
        // the caller as a DatabaseError.
        modulo->DBXConnection->open();
        FAIL() << "the failing set-up step did not reach the caller";
    } catch (const dataset::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ORA-20001"))) << e.what();
    }
    EXPECT_EQ(registro().chamadas, QStringList{"NLS"});
}

TEST_F(BancoTest, WrongRolePasswordIsAClearErrorAndNothingElseRuns)
{
    // The passwords include a blank and a single quote. Each must give ORA-01979 with the password
    // kept out of the message.
    for (const QString& ruim : {QStringLiteral("ERRADA1"), QStringLiteral("9ERRADA"), QStringLiteral("a b'c")}) {
        senha = ruim;
        registro().chamadas.clear();
        configurar("SERVER NAME=$DB\r\nDEFAULT COMPANY=10");
        try {
            modulo->DBXConnection->open();
            FAIL() << "connected with a wrong role password";
        } catch (const dataset::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("ORA-01979"))) << e.what();
            EXPECT_FALSE(e.message().contains(ruim)) << "the error repeats the password";
        }
        // The role check comes first, so a wrong password stops every later set-up step.
        EXPECT_TRUE(registro().chamadas.isEmpty());
    }
    // A password that could change the statement is refused before anything runs.
    senha = QStringLiteral("x\" OR 1=1 --");
    configurar("SERVER NAME=$DB");
    EXPECT_THROW(modulo->DBXConnection->open(), std::exception);
    EXPECT_TRUE(registro().chamadas.isEmpty());
}

TEST_F(BancoTest, SecondConnectionCopiesTheMainParametersAndDisablesBCD)
{
    // Only the main connection is configured. The second connection gets its values when it opens.
    configurar("SERVER NAME=$DB\r\nUSER NAME=u\r\nPASSWORD=p\r\nDEFAULT COMPANY=10");
    EXPECT_FALSE(modulo->SQLconectionThreads->isOpen());
    modulo->SQLconectionThreads->open();
    EXPECT_EQ(modulo->SQLconectionThreads->database(), arquivo);
    EXPECT_EQ(modulo->SQLconectionThreads->userName(), QStringLiteral("u"));
    EXPECT_EQ(modulo->SQLconectionThreads->param(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("10"));
    EXPECT_EQ(modulo->SQLconectionThreads->param(QStringLiteral("EnableBCD")), QStringLiteral("False"));
    EXPECT_TRUE(registro().chamadas.isEmpty()) << "the second connection has no session set-up";
}

TEST_F(BancoTest, MainConnectionSettings)
{
    // These checks need no settings and no open connection: they come from constructing the
    // module.
    EXPECT_EQ(modulo->DBXConnection->rowsPerFetch(), 300);
    EXPECT_EQ(modulo->DBXConnection->typeMapRules().size(), 5u);
    EXPECT_FALSE(modulo->DBXConnection->isOpen());
    EXPECT_TRUE(modulo->DBXConnection->database().isEmpty());
    using dataset::DataType;
    const dataset::TypeMapRules& r = modulo->DBXConnection->typeMapRules();
    // FmtBCD with precision 12 and scale 2 maps to Double, while scale 0 stays FmtBCD. Whole BCD
    // maps by precision: 2 to SByte, 4 to Int16, 8 to Int32, and 9 stays BCD.
    EXPECT_EQ(dataset::applyTypeMapRules(r, DataType::FmtBCD, 12, 2), DataType::Double);
    EXPECT_EQ(dataset::applyTypeMapRules(r, DataType::FmtBCD, 12, 0), DataType::FmtBCD);
    EXPECT_EQ(dataset::applyTypeMapRules(r, DataType::BCD, 2, 0), DataType::SByte);
    EXPECT_EQ(dataset::applyTypeMapRules(r, DataType::BCD, 4, 0), DataType::Int16);
    EXPECT_EQ(dataset::applyTypeMapRules(r, DataType::BCD, 8, 0), DataType::Int32);
    EXPECT_EQ(dataset::applyTypeMapRules(r, DataType::BCD, 9, 0), DataType::BCD);
    EXPECT_EQ(dataset::applyTypeMapRules(r, DataType::DateTime, 0, 0), DataType::DateTimeStamp);
}

TEST_F(BancoTest, ClausulaInFillsTheColumnOfTheValueType)
{
    configurar("SERVER NAME=$DB");
    // Each type is stored in one column: int, Currency and double in NUMERO, QDateTime in DATA,
    // QString and QByteArray in CARACTER.
    InsertClausulaIn(1, QVariant::fromValue<int>(42));
    InsertClausulaIn(2, QVariant(QDateTime(QDate(2024, 3, 5), QTime(6, 30))));
    InsertClausulaIn(3, QVariant(QStringLiteral("Câmara")));
    InsertClausulaIn(4, QVariant(QByteArray("UE")));
    InsertClausulaIn(5, QVariant::fromValue(Currency::fromDouble(12.5)));
    InsertClausulaIn(6, QVariant::fromValue<double>(1.25));

    auto r = linhaClausula(1);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].toInt(), 42);
    EXPECT_TRUE(r[1].isNull());
    EXPECT_TRUE(r[2].isNull());
    r = linhaClausula(2);
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(r[0].isNull());
    EXPECT_EQ(r[1].toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(6, 30)));
    r = linhaClausula(3);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[2].toString(), QStringLiteral("Câmara"));
    EXPECT_TRUE(r[0].isNull());
    // value() on an empty vector gives an invalid QVariant, so a missing row fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(linhaClausula(4).value(2).toString(), QStringLiteral("UE"));
    EXPECT_DOUBLE_EQ(linhaClausula(5).value(0).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(linhaClausula(6).value(0).toDouble(), 1.25);

    // Refused types insert nothing.
    for (const QVariant& v : {QVariant::fromValue<qlonglong>(7), QVariant(true), QVariant()}) {
        try {
            InsertClausulaIn(7, v);
            ADD_FAILURE() << "accepted " << v.typeName();
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
        }
    }
    EXPECT_EQ(contarClausula(7), 0);

    // Delete by key; a key without rows is no error.
    InsertClausulaIn(1, QVariant::fromValue<int>(43));
    EXPECT_EQ(contarClausula(1), 2);
    DeleteClausulaIn(1);
    EXPECT_EQ(contarClausula(1), 0);
    EXPECT_EQ(contarClausula(3), 1);
    // Deleting a key that has no rows is not an error.
    EXPECT_NO_THROW(DeleteClausulaIn(99));
}

TEST_F(BancoTest, GravarClausulaInRewritesTheKeyWhollyOrNotAtAll)
{
    configurar("SERVER NAME=$DB");
    InsertClausulaIn(1, QVariant::fromValue<int>(5));
    InsertClausulaIn(2, QVariant(QStringLiteral("fica")));
    auto numeros = [this](int chave) {
        dataset::Query q(modulo->DBXConnection);
        // ROWID order is insertion order here, so the list shows the order in which the values
        // were written.
        q.setSqlText(QStringLiteral("SELECT NUMERO FROM ZOLTA.CLAUSULA_IN WHERE CHAVE = :C ORDER BY ROWID"));
        q.paramByName(QStringLiteral("C")).setAsInteger(chave);
        QList<int> out;
        for (const auto& row : q.open().rows)
            out << row.at(0).toInt();
        return out;
    };
    QStringList inserts;
    // Records the text of every INSERT run on the main connection. Three values must give three
    // statements of exactly this shape.
    modulo->DBXConnection->setStatementObserver([&](const QString& sql, const dataset::BoundParams&, std::chrono::nanoseconds) {
        if (sql.startsWith(QStringLiteral("INSERT")))
            inserts << sql;
    });

    GravarClausulaIn(1, {QVariant(10), QVariant(11), QVariant(12)});
    EXPECT_EQ(numeros(1), (QList<int>{10, 11, 12}));
    EXPECT_EQ(contarClausula(2), 1);  // other keys untouched
    ASSERT_EQ(inserts.size(), 3);
    EXPECT_EQ(inserts.front(), QStringLiteral("INSERT INTO ZOLTA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )"));

    // A refused type anywhere in the list: nothing runs, the key keeps its rows.
    try {
        // The Boolean comes second, yet 20 is not written and key 1 is not cleared. The types are
        // checked before anything runs.
        GravarClausulaIn(1, {QVariant(20), QVariant(true)});
        ADD_FAILURE() << "a Boolean was accepted";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
    }
    EXPECT_EQ(numeros(1), (QList<int>{10, 11, 12}));

    // A value the database refuses: the delete and the earlier inserts are undone,
    // unless failures are to be skipped.
    sqlite3* db = static_cast<oraclesqlite::SqliteOraDialect*>(modulo->DBXConnection->dialect())->handle();
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TEMP TRIGGER RECUSA BEFORE INSERT ON ZOLTA.CLAUSULA_IN WHEN NEW.NUMERO = 666 "
                           "BEGIN SELECT RAISE(ABORT, 'recusado'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The failure at 666 undoes the delete and the insert of 30, keeping 10, 11 and 12. It also
    // leaves no transaction open.
    EXPECT_THROW(GravarClausulaIn(1, {QVariant(30), QVariant(666), QVariant(31)}), dataset::DatabaseError);
    EXPECT_EQ(numeros(1), (QList<int>{10, 11, 12}));
    EXPECT_FALSE(modulo->DBXConnection->inTransaction());
    // With failures skipped, 666 is dropped while the delete, 30 and 31 stay.
    GravarClausulaIn(1, {QVariant(30), QVariant(666), QVariant(31)}, true);
    EXPECT_EQ(numeros(1), (QList<int>{30, 31}));
    // An empty list only deletes, leaving the key with no rows.
    GravarClausulaIn(1, {});
    EXPECT_EQ(contarClausula(1), 0);
}

TEST_F(BancoTest, ServerClockIsNow)
{
    configurar("SERVER NAME=$DB");
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
    const QDateTime servidor = GetDataHoraServidor();
    EXPECT_GE(servidor, antes);
    EXPECT_LE(servidor, QDateTime::currentDateTime().addSecs(2));
    // 3.0 / 86400 is three seconds expressed in days, the unit of GetDataHoraServidorDias.
    EXPECT_NEAR(GetDataHoraServidorDias(), DateTimeParaDias(QDateTime::currentDateTime()), 3.0 / 86400);
}

TEST_F(BancoTest, LogoOfTheSessionCompanyOrNothing)
{
    configurar("SERVER NAME=$DB\r\nDEFAULT COMPANY=1");
    std::optional<QImage> logo = GetLogotipoEmpresa();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(4, 3));
    // Company 2's blob carries the header in front of the bitmap and still decodes to the same 4x3
    // image.
    modulo->SetEmpresa(2);  // with the graphic header
    logo = GetLogotipoEmpresa();
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(4, 3));
    // Company 3 has a NULL logo and company 4 unreadable bytes. Both give no image.
    for (double sem : {3.0, 4.0}) {  // null, unreadable (a company without a row is refused by SetEmpresa)
        modulo->SetEmpresa(sem);
        EXPECT_FALSE(GetLogotipoEmpresa().has_value()) << sem;
    }
    // A database error gives nothing as well.
    configurar("SERVER NAME=/nonexistent/dir/x.db");
    // With a path that cannot be opened, the logo routine swallows the error and returns nothing.
    EXPECT_NO_THROW(EXPECT_FALSE(GetLogotipoEmpresa().has_value()));
}

TEST_F(BancoTest, RoutinesWithoutAServerLetTheErrorThrough)
{
    // The other routines pass the same database failure on to the caller as a DatabaseError.
    configurar("SERVER NAME=/nonexistent/dir/x.db");
    EXPECT_THROW(GetDataHoraServidor(), dataset::DatabaseError);
    EXPECT_THROW(DeleteClausulaIn(1), dataset::DatabaseError);
    EXPECT_THROW(InsertClausulaIn(1, 5), dataset::DatabaseError);
    EXPECT_THROW(modulo->SetEmpresa(1), dataset::DatabaseError);
}

TEST(ReplaceInSQL, EveryLineOnItsOwn)
{
    dataset::Query q;
    q.setSql({QStringLiteral("SELECT 1 /*M*/"), QStringLiteral("FROM T /*M*/ WHERE /*M*/"), QStringLiteral("x /*")});
    q.addLine(QStringLiteral("M*/"));
    ReplaceInSQL(q, QStringLiteral("/*M*/"), QStringLiteral("AND :P = 1"));
    EXPECT_EQ(q.sql(), (QStringList{"SELECT 1 AND :P = 1", "FROM T AND :P = 1 WHERE AND :P = 1", "x /*", "M*/"}));
    // The parameter from the inserted text is registered, and it is found by its lowercase name.
    EXPECT_NE(q.findParam(QStringLiteral("p")), nullptr);

    dataset::Query r;
    // A line that is only the marker becomes only the replacement, and a line without it stays as
    // it was.
    r.setSql({QStringLiteral("first"), QStringLiteral("a /*FILTRO_ID_CAMARAS*/"), QStringLiteral("/*FILTRO_ID_CAMARAS*/")});
    ReplaceInSQL(r, QStringLiteral("/*FILTRO_ID_CAMARAS*/"), QStringLiteral("AND ID IN (1)"));
    EXPECT_EQ(r.sql(), (QStringList{"first", "a AND ID IN (1)", "AND ID IN (1)"}));
}

}  // namespace
