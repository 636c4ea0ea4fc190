#pragma once
#include "ExactDecimal.h"
#include "ExactQuotient.h"
#include "OracleLimits.h"

#include <QDateTime>
#include <QString>

struct sqlite3_context;
struct sqlite3_value;

// Reading arguments and writing results of the Oracle built-ins, as Oracle
// sees values: '' is NULL, numbers written as Oracle writes them, DATEs in
// their stored text form.
namespace oraclesqlite::values {

bool isNull(sqlite3_value* v);
bool anyNull(int argc, sqlite3_value** argv);
QString text(sqlite3_value* v);
bool number(sqlite3_value* v, double& out);
void resultText(sqlite3_context* ctx, const QString& s);
void resultError(sqlite3_context* ctx, const QString& message);
// Whole numbers stay integers, so they print without decimals.
void resultNumber(sqlite3_context* ctx, double v);
// false (and ORA-01722 as the result) when `v` is not a number.
bool needNumber(sqlite3_context* ctx, sqlite3_value* v, double& out);
QDateTime dateOf(sqlite3_value* v);
// false (and ORA-01858 as the result) when `v` is not a stored date.
bool needDate(sqlite3_context* ctx, sqlite3_value* v, QDateTime& out);
void resultDate(sqlite3_context* ctx, const QDateTime& d);
// A quotient as a number (a long one as its double).
void resultQuotient(sqlite3_context* ctx, const numeric::Quotient& q);

using oraclesqlite::kCharBytes;
using oraclesqlite::kVarcharBytes;

// A number argument read exactly: an INTEGER as it is, a REAL as its 15-digit
// decimal, a text as TO_NUMBER reads it. Long: a REAL that is a long number
// (its digits past the 15th are not kept), `out` then unset.
enum class Read { Number, Null, NotNumber, Long, TooManyDigits };
Read decimal(sqlite3_value* v, numeric::Decimal& out);
// Reads every argument (a text that is no number fails even beside a NULL);
// false with the error set as the result for one that is no number or has
// more than 38 digits. `anyNull`, `anyLong` tell what was met.
bool needDecimals(sqlite3_context* ctx, int argc, sqlite3_value** argv, numeric::Decimal* out, bool& anyNull, bool& anyLong);
// An exact result as SQLite holds it exactly (see numeric::transportable),
// or the refusal naming `construct` when it needs more digits than a REAL keeps.
void resultDecimal(sqlite3_context* ctx, const numeric::Decimal& d, const QString& construct);
// The refusal of a result past Oracle's 38 digits.
void resultTooManyDigits(sqlite3_context* ctx, const QString& construct);

}  // namespace oraclesqlite::values
