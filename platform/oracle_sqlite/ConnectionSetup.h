#pragma once
#include "Functions.h"
#include "SchemaNames.h"

#include <QString>
#include <functional>
#include <vector>

struct sqlite3;

namespace oraclesqlite {

using ConnectHook = std::function<void(sqlite3*)>;

// Makes an open SQLite connection answer as an Oracle database does: strict
// quoting, the file attached under each of `schemas.fileSchemas`, the private
// in-memory session schema, DUAL, the Oracle built-ins; then runs the hooks.
// `path` is used when SQLite does not know the main file's name. Throws
// dataset::DatabaseError.
void prepareConnection(sqlite3* db, const QString& path, SessionState* state, const SchemaNames& schemas,
                       const std::vector<ConnectHook>& hooks);

// Stops the statement tracing that prepareConnection installed.
void releaseConnection(sqlite3* db);

}  // namespace oraclesqlite
