#pragma once
#include "Ast.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// ROWNUM as Oracle assigns it: a row gets the next number when it passes the
// WHERE clause of its query block, before that block's GROUP BY, DISTINCT and
// ORDER BY. A condition on ROWNUM alone therefore keeps the first rows up to
// the first number that fails it: `ROWNUM <= 3` keeps three, `ROWNUM = 1` one,
// `ROWNUM > 1` none (the first row is 1, fails, and the count never moves).
namespace oraclesqlite::rownum {

// Whether `e` uses this block's ROWNUM (subqueries have their own).
bool mentions(const ast::Expr& e);

// Takes the top-level AND conditions that bound ROWNUM out of `where` (which
// becomes null when nothing else is left) and returns them. Refuses, naming
// it, any other use of ROWNUM in the condition.
std::vector<ast::ExprPtr> takeBounds(ast::ExprPtr& where);

// The SQLite expression of the number of rows the bounds keep: a call of
// ORA_ROWNUM_LIMIT with each bound as (operator, value), ROWNUM on the left.
// `value` writes a bound's value (a number or a bind).
QString limitCall(const std::vector<ast::ExprPtr>& bounds, const std::function<QString(const ast::Expr&)>& value);

// How many first rows `ROWNUM op value` keeps: nullopt for all of them.
std::optional<long long> limitOf(const QString& op, std::optional<double> value);

}  // namespace oraclesqlite::rownum
