#pragma once

struct sqlite3;
struct sqlite3_context;
class QDateTime;

namespace oraclesqlite {

struct SessionState;

// Installs the date built-ins: ORA_TO_CHAR and ORA_TO_DATE (with the session's
// or the call's NLS_DATE_LANGUAGE), ORA_DATE_TRUNC, ORA_DATE_ROUND,
// ORA_EXTRACT, ORA_MONTHS_BETWEEN, ORA_DATE_DIFF, ORA_NEXT_DAY,
// ORA_TIMESTAMP_TO_CHAR and ORA_SET_NLS (ALTER SESSION). `state` must outlive the connection. False when SQLite refused one.
bool installDateFunctions(sqlite3* db, SessionState* state);

// DATE + days (the fraction is the time of day) and ADD_MONTHS (whole months;
// the last day of a month stays the last day), set as the call's result.
// Oracle's DATE ends with year 9999: a result past it is ORA-01841, as in
// Oracle. The dialect stores no year before 1 (Oracle's go back to 4712 BC):
// such a result is refused as not supported rather than printed wrong.
void resultDatePlusDays(sqlite3_context* ctx, const QDateTime& date, double days);
void resultAddMonths(sqlite3_context* ctx, const QDateTime& date, double months);

}  // namespace oraclesqlite
