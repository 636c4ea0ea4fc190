// The session's date language through the dataset layer's Connection, as a
// library statement would set it: it lasts for its own connection only, and a
// language Oracle does not know changes nothing.
#include "data/HostSchemas.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

TEST(SessionLanguage, AlterSessionLastsForItsOwnConnection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("host.db"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE X (ID NUMBER)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    oraclesqlite::registerDriver(QStringLiteral("SQLiteOra"), hostSchemaNames());
    auto connect = [&] {
        auto c = std::make_unique<dataset::Connection>();
        c->setDriverName(QStringLiteral("SQLiteOra"));
        c->setDatabase(path);
        c->setUserName(QStringLiteral("zolta_app"));
        return c;
    };
    auto english = connect(), portuguese = connect();
    const QString month = QStringLiteral("SELECT TO_CHAR(DATE '2024-02-05', 'MON') M FROM DUAL");
    auto monthOf = [&](dataset::Connection& c) { return c.select(month, {}).rows.at(0).at(0).toString().toStdString(); };
    EXPECT_EQ(monthOf(*english), "FEV");  // the plant's language until the session changes it
    english->execute(QStringLiteral("ALTER SESSION SET NLS_DATE_LANGUAGE = ENGLISH"), {});
    EXPECT_EQ(monthOf(*english), "FEB");  // the same statement text, now in English
    EXPECT_EQ(monthOf(*portuguese), "FEV");
    try {
        english->execute(QStringLiteral("ALTER SESSION SET NLS_DATE_LANGUAGE = KLINGON"), {});
        ADD_FAILURE() << "an unknown language was accepted";
    } catch (const dataset::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ORA-12705"))) << e.message().toStdString();
    }
    EXPECT_EQ(monthOf(*english), "FEB");
}

}  // namespace
