// Arbitrary text through the tokenizer and the rewriter, and what they make of
// it run on a real SQLite connection with the Oracle built-ins: they must refuse
// or answer, never crash, hang or build gigabytes.
//
// Deep and long inputs: an input that starts with byte 0x01 and a count byte n
// repeats each segment between 0x02 marks n * 64 times, so "SELECT ␂(␂1␂)␂ FROM
// DUAL" nests parentheses thousands deep and "SELECT 1␂ + 1␂ FROM DUAL" is a
// chain thousands long (see corpus/deep_*).
#include "data/HostSchemas.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/oracle_sqlite/ConnectionSetup.h"
#include "platform/oracle_sqlite/Schema.h"
#include "platform/oracle_sqlite/SqliteLimits.h"
#include "platform/oracle_sqlite/Tokenizer.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <sqlite3.h>

namespace {

// A fixed schema so unqualified names, * and DATE columns take their paths.
class FixedSchema : public oraclesqlite::SchemaInfo {
public:
    std::optional<std::vector<oraclesqlite::ColumnDef>> tableColumns(const QString&, const QString& table) const override
    {
        if (table == u"A" || table == u"B")
            return std::vector<oraclesqlite::ColumnDef>{{QStringLiteral("ID"), QStringLiteral("NUMBER(5)")},
                                                        {QStringLiteral("D"), QStringLiteral("DATE")},
                                                        {QStringLiteral("S"), QStringLiteral("VARCHAR2(10)")},
                                                        {QStringLiteral("C"), QStringLiteral("CHAR(3)")}};
        return std::nullopt;
    }
    bool isSchema(const QString& name) const override { return name == u"ZOLTA_PEC"; }
};

QString expand(const uint8_t* data, size_t size)
{
    const auto* chars = reinterpret_cast<const char*>(data);
    if (size < 2 || data[0] != 0x01)
        return QString::fromUtf8(chars, qsizetype(size));
    const int times = int(data[1]) * 64;
    const QStringList parts = QString::fromUtf8(chars + 2, qsizetype(size - 2)).split(QChar(0x02));
    QString out;
    for (qsizetype i = 0; i < parts.size(); ++i)
        out += i % 2 == 1 ? parts[i].repeated(times) : parts[i];
    return out;
}

// One in-memory connection with the built-ins and the fixed schema's tables.
sqlite3* connection()
{
    static oraclesqlite::SessionState state;
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        state.user = QStringLiteral("FUZZ");
        oraclesqlite::prepareConnection(d, QStringLiteral(":memory:"), &state, hostSchemaNames(), {});
        sqlite3_exec(d,
                     "CREATE TABLE A (ID NUMBER(5), D DATE, S VARCHAR2(10), C CHAR(3));"
                     "CREATE TABLE B (ID NUMBER(5), D DATE, S VARCHAR2(10), C CHAR(3));"
                     "INSERT INTO A VALUES (1, '2026-12-15 00:00:00', 'x', 'a'), (2, NULL, NULL, NULL);"
                     "INSERT INTO B VALUES (1, '2026-12-14 10:30:00', 'y', 'a  ');",
                     nullptr, nullptr, nullptr);
        // A statement stops after a bounded amount of work.
        sqlite3_progress_handler(d, 100000, [](void*) { return 1; }, nullptr);
        return d;
    }();
    return db;
}

void run(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_exec(db, "SAVEPOINT fuzz", nullptr, nullptr, nullptr);
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr) == SQLITE_OK && stmt) {
        for (int rows = 0; rows < 1000 && sqlite3_step(stmt) == SQLITE_ROW; ++rows) {
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "ROLLBACK TO fuzz; RELEASE fuzz", nullptr, nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FixedSchema schema;
    const QString sql = expand(data, size);
    try {
        oraclesqlite::tokenize(sql);
        oraclesqlite::rewrite(sql, nullptr);
        const oraclesqlite::Translation t = oraclesqlite::rewriteFor(connection(), sql, &schema);
        run(connection(), t.sql);
    } catch (const dataset::DatabaseError&) {
    }
    return 0;
}
