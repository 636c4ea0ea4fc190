#pragma once
#include "Functions.h"

#include <QString>
#include <functional>
#include <vector>

struct sqlite3;

namespace oraclesqlite {

using ConnectHook = std::function<void(sqlite3*)>;

// The schema names the database file is attached under.
const QStringList& hostSchemas();

// Makes an open SQLite connection answer as the host's Oracle database does:
// strict quoting, the file attached under the host schema names, a private
// in-memory ZOLTA schema, DUAL, the Oracle built-ins; then runs the hooks.
// `path` is used when SQLite does not know the main file's name. Throws
// dataset::DatabaseError.
void prepareConnection(sqlite3* db, const QString& path, SessionState* state, const std::vector<ConnectHook>& hooks);

// Stops the statement tracing that prepareConnection installed.
void releaseConnection(sqlite3* db);

}  // namespace oraclesqlite
