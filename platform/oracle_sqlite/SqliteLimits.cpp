#include "SqliteLimits.h"

#include "Refusals.h"

#include <sqlite3.h>

namespace oraclesqlite {

Translation rewriteFor(sqlite3* db, const QString& oracleSql, const SchemaInfo* schema, const BindTypes& binds)
{
    Translation t = rewrite(oracleSql, schema, binds);
    if (!db)
        return t;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = t.sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    const QString message = rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    static const char* const limits[] = {"parser stack overflow", "Expression tree is too large",
                                         "too many terms in compound SELECT", "too many arguments on function",
                                         "too many columns", "string or blob too big"};
    for (const char* limit : limits)
        if (message.contains(QLatin1String(limit)))
            throw refusal(Refusal::TooDeepForSqlite, -1, {message});
    return t;
}

}  // namespace oraclesqlite
