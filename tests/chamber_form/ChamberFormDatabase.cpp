#include "ChamberFormDatabase.h"

#include "data/HostSchemas.h"
#include "data/U_Global_Library.h"
#include "demo/HostRoutines.h"
#include "demo/HostSchema.h"
#include "demo/RoleHash.h"
#include "platform/dataset/Connection.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

namespace chamberform {
namespace {

// Only the tests' own database knows this role password.
const QString kRolePassword = QStringLiteral("senha-de-teste-R08");

void exec(sqlite3* db, const QByteArray& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void grantRole(sqlite3* db)
{
    const std::string salt = "sal-teste";
    const std::string hash = demo::rolePasswordHash(salt, kRolePassword.toStdString());
    exec(db, QByteArray("INSERT OR REPLACE INTO ORA_ROLE VALUES ('ZOLTA_USER', '") + salt.c_str() + "', '" +
                 hash.c_str() + "')");
}

}  // namespace

demo::DaySummary writeGeneratedDay(const QString& fileName, int carcasses, int chambers, int lines, QString& path)
{
    path = QDir::current().absoluteFilePath(fileName);
    demo::DayOptions options;
    options.date = std::chrono::year_month_day{std::chrono::year{2024}, std::chrono::month{3}, std::chrono::day{5}};
    options.carcasses = carcasses;
    options.chambers = chambers;
    options.lines = lines;
    options.rolePassword = testRolePassword().toStdString();
    return demo::writeDemoDatabase(path.toStdString(), options);
}

QString testRolePassword()
{
    return kRolePassword;
}

void writeDatabase(const QString& path, const Fill& fill)
{
    QFile::remove(path);
    sqlite3* raw = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &raw) != SQLITE_OK)
        throw std::runtime_error("cannot create the test database");
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    demo::createSchema(db.get());
    fill(db.get());
    grantRole(db.get());
}

QString writeTinyDay(const QString& fileName, bool judgesHalves, const QString& extraSql)
{
    const QString path = QDir::current().absoluteFilePath(fileName);
    QFile fixture(qEnvironmentVariable("R08_SOURCE_DIR") + QStringLiteral("/tests/chamber_mapping/tiny_day.sql"));
    if (!fixture.open(QIODevice::ReadOnly))
        throw std::runtime_error("tiny_day.sql not found (R08_SOURCE_DIR)");
    const QByteArray inserts = fixture.readAll();
    writeDatabase(path, [&](sqlite3* db) {
        exec(db, inserts);
        exec(db, QByteArray("UPDATE PARAMETROS SET UTILIZA_DESCLASSIFICACAO_BANDA = ") + (judgesHalves ? "1" : "0") +
                     " WHERE CODIGO_EMPRESA = 1");
        if (!extraSql.isEmpty())
            exec(db, extraSql.toUtf8());
    });
    return path;
}

void execFile(const QString& path, const QString& sql)
{
    sqlite3* raw = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &raw) != SQLITE_OK)
        throw std::runtime_error("cannot open the test database");
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    exec(db.get(), sql.toUtf8());
}

LibraryOnDatabase::LibraryOnDatabase(const QString& path, int company)
{
    static const bool registered = [] {
        oraclesqlite::registerDriver(QStringLiteral("SQLiteOra"), hostSchemaNames(), {demo::installHostDatabase});
        return true;
    }();
    (void)registered;
    library_ = std::make_unique<TGlobal_Library>(QStringLiteral("SQLiteOra"), [] { return kRolePassword; });
    library_->DBXConnection->setDatabase(path);
    library_->DBXConnection->setParam(QStringLiteral("DEFAULT COMPANY"), QString::number(company));
    Global_Library = library_.get();
}

LibraryOnDatabase::~LibraryOnDatabase()
{
    Global_Library = nullptr;
}

QVariantList LibraryOnDatabase::clausulaIn(int key, const char* column) const
{
    const dataset::ResultSet r = library_->DBXConnection->select(
        QStringLiteral("SELECT %1 FROM ZOLTA.CLAUSULA_IN WHERE CHAVE = :chave").arg(QString::fromLatin1(column)),
        {{QStringLiteral("chave"), key}});
    QVariantList values;
    for (const auto& row : r.rows)
        values << row[0];
    return values;
}


QStringList LibraryOnDatabase::secondColumn(const QString& sql) const
{
    const dataset::ResultSet r = library_->DBXConnection->select(sql, {});
    QStringList values;
    for (const auto& row : r.rows)
        values << row.at(1).toString();
    return values;
}

}  // namespace chamberform
