#pragma once
#include "ExactQuotient.h"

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

}  // namespace oraclesqlite::values
