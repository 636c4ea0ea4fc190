#pragma once

struct sqlite3;

namespace oraclesqlite {

struct SessionState;

// Installs the date built-ins: ORA_TO_CHAR and ORA_TO_DATE (with the session's
// or the call's NLS_DATE_LANGUAGE), ORA_DATE_TRUNC, ORA_DATE_ROUND,
// ORA_EXTRACT, ORA_MONTHS_BETWEEN, ORA_DATE_DIFF, ORA_NEXT_DAY,
// ORA_TIMESTAMP_TO_CHAR and ORA_SET_NLS (ALTER SESSION). `state` must outlive the connection. False when SQLite refused one.
bool installDateFunctions(sqlite3* db, SessionState* state);

}  // namespace oraclesqlite
