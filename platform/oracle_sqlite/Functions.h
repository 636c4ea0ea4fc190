#pragma once
#include "NlsDateNames.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

struct sqlite3;

namespace oraclesqlite {

// Per-connection state the Oracle built-ins need.
struct SessionState {
    QString user;  // what USER returns (upper case); empty gives NULL
    // SYSDATE is fixed once per statement: the driver bumps this counter at the
    // start of every statement it runs; the first SYSDATE after a bump reads the clock.
    std::uint64_t statement = 1;
    std::uint64_t clockStatement = 0;
    QString clockValue;
    QDateTime clockNow;  // the same instant with its milliseconds and the machine's time zone
    // Month and day names of TO_CHAR, TO_DATE and NEXT_DAY (ALTER SESSION SET NLS_DATE_LANGUAGE).
    nls::DateLanguage dateLanguage = nls::DateLanguage::Portuguese;
};

// Installs the Oracle built-ins on a connection: UPPER/LOWER (Unicode),
// ORA_SUBSTR, ORA_CONCAT, ORA_TO_CHAR, WM_CONCAT, ORA_SYSDATE, ORA_USER,
// ORA_SET_ROLE and the rest the rewriter calls. `state` must outlive the
// connection. Returns false when SQLite refused one of them.
bool installFunctions(sqlite3* db, SessionState* state);

// The database clock (plus the ORA_CLOCK offset), read once per statement:
// SYSDATE and SYSTIMESTAMP of one statement are the same instant.
QDateTime statementClock(sqlite3* db, SessionState& state);

// The built-ins of report constructs: ORA_ROWNUM_LIMIT (how many first rows
// ROWNUM bounds keep), ORA_LISTAGG (LISTAGG ... WITHIN GROUP), ORA_CHAR_PAD
// and the ORA_CHAR collation (CHAR(n) values, compared blank-padded).
bool installReportFunctions(sqlite3* db);

// The built-ins of declared types: ORA_CAST_TEXT (CAST to VARCHAR2(n)/CHAR(n)),
// ORA_STORE_TEXT and ORA_STORE_DATE (a value written into a typed column) and
// ORA_SCALAR (the one row of a scalar subquery, ORA-01427 past it).
bool installTypedValueFunctions(sqlite3* db);

// Marks the start of a new top-level statement (a new SYSDATE value).
inline void beginStatement(SessionState& state) { ++state.statement; }

}  // namespace oraclesqlite
