/*
 * Holds two constant tables and the lookups and registration over them: Oracle's built-ins, which
 * the translator looks up by upper-case name for argument counts, conversion, result type, kind
 * and long quotients, and the run-time SQLite functions the connection registers. oracleFunction
 * goes through a hash filled from the first table on its first call; sqlFunction scans the second
 * table by C string. Each install function finds the line whose name and form match, then
 * registers the implementation once for each argument count in the line's range, or once for any
 * count, with flags taken from that line. The implementation pointers and the user pointer are
 * handed to SQLite as they are.
 */
#include "FunctionCatalogue.h"

#include <QHash>
#include <cstring>
#include <sqlite3.h>

namespace oraclesqlite::catalogue {

namespace {

using A = Arguments;
using K = Kind;
using L = Long;
using R = Result;

// Oracle's built-ins the dialect answers. SUM and AVG add exactly in decimal;
// GREATEST and LEAST are SQLite's multi-argument MAX and MIN.
constexpr OracleFunction kOracle[] = {
    // name           sqlName               args     arguments       result              kind          long quotient
    {"SUBSTR",         "ORA_SUBSTR",         2, 3,   A::Text,        R::Text,            K::Scalar,    L::No},
    {"INSTR",          "ORA_INSTR",          2, 4,   A::Text,        R::Number,          K::Scalar,    L::No},
    {"LENGTH",         "ORA_LENGTH",         1, 1,   A::Text,        R::Number,          K::Scalar,    L::No},
    {"UPPER",          "UPPER",              1, 1,   A::Text,        R::Text,            K::Scalar,    L::No},
    {"LOWER",          "LOWER",              1, 1,   A::Text,        R::Text,            K::Scalar,    L::No},
    {"INITCAP",        "ORA_INITCAP",        1, 1,   A::Text,        R::Text,            K::Scalar,    L::No},
    {"TRIM",           "ORA_TRIM",           1, 2,   A::Text,        R::Text,            K::Scalar,    L::No},
    {"LTRIM",          "ORA_LTRIM",          1, 2,   A::Text,        R::Text,            K::Scalar,    L::No},
    {"RTRIM",          "ORA_RTRIM",          1, 2,   A::Text,        R::Text,            K::Scalar,    L::No},
    {"LPAD",           "ORA_LPAD",           2, 3,   A::Text,        R::Text,            K::Scalar,    L::No},
    {"RPAD",           "ORA_RPAD",           2, 3,   A::Text,        R::Text,            K::Scalar,    L::No},
    {"REPLACE",        "ORA_REPLACE",        2, 3,   A::Text,        R::Text,            K::Scalar,    L::No},
    {"CONCAT",         "ORA_CONCAT",         2, 2,   A::Text,        R::Text,            K::Scalar,    L::No},
    {"CHR",            "ORA_CHR",            1, 1,   A::AsWritten,   R::Text,            K::Scalar,    L::No},
    {"ASCII",          "ORA_ASCII",          1, 1,   A::AsWritten,   R::Number,          K::Scalar,    L::No},
    {"TO_CHAR",        "ORA_TO_CHAR",        1, 3,   A::AsWritten,   R::Text,            K::Scalar,    L::No},
    {"TO_DATE",        "ORA_TO_DATE",        1, 3,   A::AsWritten,   R::Date,            K::Scalar,    L::No},
    {"TO_NUMBER",      "ORA_TO_NUMBER",      1, 1,   A::AsWritten,   R::Number,          K::Scalar,    L::No},
    {"TRUNC",          "ORA_TRUNC",          1, 2,   A::AsWritten,   R::DateOrNumber,    K::Scalar,    L::No},
    {"ROUND",          "ORA_ROUND",          1, 2,   A::AsWritten,   R::DateOrNumber,    K::Scalar,    L::No},
    {"MOD",            "ORA_MOD",            2, 2,   A::AsWritten,   R::Number,          K::Scalar,    L::No},
    {"ABS",            "ABS",                1, 1,   A::AsWritten,   R::Number,          K::Scalar,    L::Passes},
    {"SIGN",           "ORA_SIGN",           1, 1,   A::AsWritten,   R::Number,          K::Scalar,    L::No},
    {"FLOOR",          "ORA_FLOOR",          1, 1,   A::AsWritten,   R::Number,          K::Scalar,    L::No},
    {"CEIL",           "ORA_CEIL",           1, 1,   A::AsWritten,   R::Number,          K::Scalar,    L::No},
    {"COALESCE",       "COALESCE",           2, 255, A::OneType,     R::FirstArgument,   K::Scalar,    L::Passes},
    {"NULLIF",         "NULLIF",             2, 2,   A::AsWritten,   R::FirstArgument,   K::Scalar,    L::Passes},
    {"GREATEST",       "MAX",                2, 255, A::AsFirst,     R::FirstArgument,   K::Scalar,    L::Passes},
    {"LEAST",          "MIN",                2, 255, A::AsFirst,     R::FirstArgument,   K::Scalar,    L::Passes},
    {"NVL",            "ORA_NVL",            2, 2,   A::AsWritten,   R::FirstArgument,   K::Scalar,    L::Passes},
    {"NVL2",           nullptr,              3, 3,   A::AsWritten,   R::SecondArgument,  K::Scalar,    L::Passes},
    {"DECODE",         nullptr,              3, 255, A::AsWritten,   R::Decode,          K::Scalar,    L::Passes},
    {"ADD_MONTHS",     "ORA_ADD_MONTHS",     2, 2,   A::FirstAsDate, R::Date,            K::Scalar,    L::No},
    {"LAST_DAY",       "ORA_LAST_DAY",       1, 1,   A::FirstAsDate, R::Date,            K::Scalar,    L::No},
    {"NEXT_DAY",       "ORA_NEXT_DAY",       2, 2,   A::FirstAsDate, R::Date,            K::Scalar,    L::No},
    {"MONTHS_BETWEEN", "ORA_MONTHS_BETWEEN", 2, 2,   A::AllAsDates,  R::Number,          K::Scalar,    L::Gives},
    {"EXTRACT",        "ORA_EXTRACT",        1, 1,   A::AsWritten,   R::Number,          K::Scalar,    L::No},
    {"COUNT",          "COUNT",              1, 1,   A::AsWritten,   R::Number,          K::Aggregate, L::No},
    {"SUM",            "ORA_SUM",            1, 1,   A::AsWritten,   R::Number,          K::Aggregate, L::No},
    {"AVG",            "ORA_AVG",            1, 1,   A::AsWritten,   R::Number,          K::Aggregate, L::Gives},
    {"MIN",            "MIN",                1, 1,   A::AsWritten,   R::FirstArgument,   K::Aggregate, L::Passes},
    {"MAX",            "MAX",                1, 1,   A::AsWritten,   R::FirstArgument,   K::Aggregate, L::Passes},
    {"WM_CONCAT",      "WM_CONCAT",          1, 1,   A::AsWritten,   R::Text,            K::Aggregate, L::No},
    {"LISTAGG",        "ORA_LISTAGG",        1, 2,   A::AsWritten,   R::Text,            K::Aggregate, L::No},
    {"ROW_NUMBER",     "ROW_NUMBER",         0, 0,   A::AsWritten,   R::Number,          K::Analytic,  L::No},
    {"RANK",           "RANK",               0, 0,   A::AsWritten,   R::Number,          K::Analytic,  L::No},
    {"DENSE_RANK",     "DENSE_RANK",         0, 0,   A::AsWritten,   R::Number,          K::Analytic,  L::No},
    {"LAG",            "LAG",                1, 3,   A::AsWritten,   R::FirstArgument,   K::Analytic,  L::Passes},
    {"LEAD",           "LEAD",               1, 3,   A::AsWritten,   R::FirstArgument,   K::Analytic,  L::Passes},
};

using G = Registered;

// The functions the connection registers. The date functions read the
// session's language, which does not change within a statement, so they stay
// deterministic for SQLite's planner; the clock, the user and the session's
// settings are not.
constexpr SqlFunction kSql[] = {
    // name                   args     form          deterministic directOnly
    {"UPPER",                  1, 1,   G::Scalar,    true,  false},
    {"LOWER",                  1, 1,   G::Scalar,    true,  false},
    {"ORA_INITCAP",            1, 1,   G::Scalar,    true,  false},
    {"ORA_SUBSTR",             2, 3,   G::Scalar,    true,  false},
    {"ORA_INSTR",              2, 4,   G::Scalar,    true,  false},
    {"ORA_LENGTH",             1, 1,   G::Scalar,    true,  false},
    {"ORA_TRIM",               1, 2,   G::Scalar,    true,  false},
    {"ORA_LTRIM",              1, 2,   G::Scalar,    true,  false},
    {"ORA_RTRIM",              1, 2,   G::Scalar,    true,  false},
    {"ORA_LPAD",               2, 3,   G::Scalar,    true,  false},
    {"ORA_RPAD",               2, 3,   G::Scalar,    true,  false},
    {"ORA_REPLACE",            2, 3,   G::Scalar,    true,  false},
    {"ORA_CONCAT",             1, 64,  G::Scalar,    true,  false},  // || and CONCAT
    {"ORA_CHR",                1, 1,   G::Scalar,    true,  false},
    {"ORA_ASCII",              1, 1,   G::Scalar,    true,  false},
    {"ORA_TO_NUMBER",          1, 1,   G::Scalar,    true,  false},
    {"ORA_SESSION_DATE",       1, 1,   G::Scalar,    true,  false},  // text read as a DATE
    {"ORA_NVL",                2, 2,   G::Scalar,    true,  false},
    {"ORA_NUM",                1, 1,   G::Scalar,    true,  false},  // a number of 15 digits, binary noise dropped
    {"ORA_CAST_NUMBER",        3, 3,   G::Scalar,    true,  false},
    {"ORA_DIV",                2, 2,   G::Scalar,    true,  false},
    {"ORA_MOD",                2, 2,   G::Scalar,    true,  false},
    {"ORA_ROUND",              1, 2,   G::Scalar,    true,  false},
    {"ORA_TRUNC",              1, 2,   G::Scalar,    true,  false},
    {"ORA_FLOOR",              1, 1,   G::Scalar,    true,  false},
    {"ORA_CEIL",               1, 1,   G::Scalar,    true,  false},
    {"ORA_SIGN",               1, 1,   G::Scalar,    true,  false},
    {"ORA_DATE_ADD",           2, 2,   G::Scalar,    true,  false},
    {"ORA_ADD_MONTHS",         2, 2,   G::Scalar,    true,  false},
    {"ORA_LAST_DAY",           1, 1,   G::Scalar,    true,  false},
    {"ORA_EXACT",              1, 1,   G::Scalar,    true,  false},  // refuses a long number
    {"ORA_LONG_OP",            3, 3,   G::Scalar,    true,  false},
    {"ORA_ADD",                1, kMaxExactOperands, G::Scalar,    true,  false},  // exact decimal + and -
    {"ORA_MUL",                1, kMaxExactOperands, G::Scalar,    true,  false},  // exact decimal *
    {"ORA_NUMBER_LITERAL",     1, 1,   G::Scalar,    true,  false},  // a literal wider than SQLite's numbers
    {"ORA_TO_CHAR",            1, 3,   G::Scalar,    true,  false},
    {"ORA_TO_DATE",            1, 3,   G::Scalar,    true,  false},
    {"ORA_DATE_TRUNC",         1, 2,   G::Scalar,    true,  false},
    {"ORA_DATE_ROUND",         1, 2,   G::Scalar,    true,  false},
    {"ORA_EXTRACT",            2, 2,   G::Scalar,    true,  false},
    {"ORA_MONTHS_BETWEEN",     2, 2,   G::Scalar,    true,  false},
    {"ORA_DATE_DIFF",          2, 2,   G::Scalar,    true,  false},
    {"ORA_NEXT_DAY",           2, 2,   G::Scalar,    true,  false},
    {"ORA_TIMESTAMP_TO_CHAR",  2, 3,   G::Scalar,    false, false},
    {"ORA_SET_NLS",            2, 2,   G::Scalar,    false, true},
    {"ORA_SYSDATE",            0, 0,   G::Scalar,    false, false},
    {"ORA_USER",               0, 0,   G::Scalar,    false, false},
    {"ORA_SET_ROLE",           2, 2,   G::Scalar,    false, true},
    {"WM_CONCAT",              1, 1,   G::Aggregate, false, false},
    {"ORA_SUM",                1, 1,   G::Window,    true,  false},
    {"ORA_AVG",                1, 1,   G::Window,    true,  false},
    {"ORA_ROWNUM_LIMIT",       0, -1,  G::Scalar,    true,  false},
    {"ORA_LISTAGG",            0, -1,  G::Aggregate, true,  false},
    {"ORA_CHAR_PAD",           2, 2,   G::Scalar,    true,  false},
    {"ORA_CAST_TEXT",          5, 5,   G::Scalar,    true,  false},
    {"ORA_STORE_TEXT",         5, 5,   G::Scalar,    true,  false},
    {"ORA_STORE_DATE",         1, 1,   G::Scalar,    true,  false},
    {"ORA_SCALAR",             1, 1,   G::Aggregate, true,  false},  // a scalar subquery's one row
};

// Every function is registered for UTF-8 text. SQLITE_DETERMINISTIC lets SQLite's planner reuse a
// call's result, and SQLITE_DIRECTONLY keeps the function out of views, triggers and schema
// expressions. For example, the ORA_SET_NLS line (deterministic false, directOnly true) gives
// SQLITE_UTF8 | SQLITE_DIRECTONLY, and ORA_SUBSTR gives SQLITE_UTF8 | SQLITE_DETERMINISTIC.
int flagsOf(const SqlFunction& f)
{
    return SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0) | (f.directOnly ? SQLITE_DIRECTONLY : 0);
}

// Each argument count of the line, or -1 once for any number.
template <typename Create>
bool forEachCount(const SqlFunction& f, Create create)
{
    // A negative maxArgs marks a line taking any number of arguments, such as ORA_LISTAGG and
    // ORA_ROWNUM_LIMIT. SQLite's argument count -1 registers one entry that accepts every count,
    // so minArgs plays no part here.
    if (f.maxArgs < 0)
        return create(-1) == SQLITE_OK;
    // Otherwise one registration per count: ORA_SUBSTR (2 to 3) is created with n = 2 and n = 3,
    // and ORA_ADD (1 to kMaxExactOperands) is created 64 times. The loop stops at the first count
    // SQLite refuses and reports false; counts that were already registered stay registered, since
    // each call is separate.
    for (int n = f.minArgs; n <= f.maxArgs; ++n)
        if (create(n) != SQLITE_OK)
            return false;
    return true;
}

// Gives the line for `name` only when its form is the one the calling installer asks for. For
// example, installScalar asked for WM_CONCAT, an Aggregate line, gets nullptr and reports false
// without touching the database.
const SqlFunction* lineFor(const char* name, Registered form)
{
    // A name missing from kSql also gives nullptr, so only functions listed in the table can be
    // installed.
    const SqlFunction* f = sqlFunction(name);
    return f && f->form == form ? f : nullptr;
}

}  // namespace

// Both spans point into static tables, so they stay valid for the life of the program.
std::span<const OracleFunction> oracleFunctions() { return kOracle; }
std::span<const SqlFunction> sqlFunctions() { return kSql; }

// The lookup matches case exactly, so callers pass the name already in upper case. A nullptr
// result is what the translator's callExpr turns into an UnknownFunction refusal.
const OracleFunction* oracleFunction(const QString& name)
{
    // Asked for every call the translator types or writes: a hash, built once.
    static const QHash<QString, const OracleFunction*> byName = [] {
        // A local static initialised by a lambda is built exactly once, even when several threads
        // call at once, as the C++ language guarantees.
        QHash<QString, const OracleFunction*> out;
        // The stored pointers point into kOracle, which has static storage, so they never dangle.
        // insert would replace an earlier entry with the same name.
        for (const OracleFunction& f : kOracle)
            out.insert(QLatin1String(f.name), &f);
        return out;
    }();
    // value() returns the given default, nullptr, for a name that is not in the hash.
    return byName.value(name, nullptr);
}

// A linear scan with strcmp compares bytes exactly, so case matters, and `name` must be a
// non-null, NUL-terminated string.
const SqlFunction* sqlFunction(const char* name)
{
    for (const SqlFunction& f : kSql)
        if (std::strcmp(f.name, name) == 0)
            return &f;
    // Names that SQLite provides itself, such as COUNT or ROW_NUMBER, have no line here and give
    // nullptr.
    return nullptr;
}

// fn becomes SQLite's xFunc, with no step or final callback, which is how SQLite tells a scalar
// function apart.
bool installScalar(sqlite3* db, const char* name, ScalarFn fn, void* user)
{
    const SqlFunction* f = lineFor(name, Registered::Scalar);
    // The && stops before any registration when the name has no Scalar line.
    return f && forEachCount(*f, [&](int n) {
        // The destroy callback is null, so SQLite never frees `user`; ownership stays with the
        // caller, and the pointer must outlive the connection's use of the function.
        return sqlite3_create_function_v2(db, name, n, flagsOf(*f), user, fn, nullptr, nullptr, nullptr);
    });
}

// The same catalogue line's flags apply; only the Aggregate form is accepted, e.g. WM_CONCAT,
// ORA_LISTAGG, ORA_SCALAR.
bool installAggregate(sqlite3* db, const char* name, ScalarFn step, FinalFn final, void* user)
{
    const SqlFunction* f = lineFor(name, Registered::Aggregate);
    return f && forEachCount(*f, [&](int n) {
        // xFunc is null while step and final are set, which makes SQLite treat the function as an
        // aggregate. final runs once per group, after the step calls for that group's rows.
        return sqlite3_create_function_v2(db, name, n, flagsOf(*f), user, nullptr, step, final, nullptr);
    });
}

// Only lines of the Window form qualify; in kSql these are ORA_SUM and ORA_AVG, which the
// translator also writes with OVER.
bool installWindow(sqlite3* db, const char* name, ScalarFn step, FinalFn final, FinalFn value, ScalarFn inverse, void* user)
{
    const SqlFunction* f = lineFor(name, Registered::Window);
    return f && forEachCount(*f, [&](int n) {
        // SQLite needs all four callbacks for a window function: step adds a row, inverse removes
        // a row leaving the frame, value reports the current result without resetting, and final
        // ends the frame. Passing a null value or inverse makes SQLite reject the registration, so
        // this returns false.
        return sqlite3_create_window_function(db, name, n, flagsOf(*f), user, step, final, value, inverse, nullptr);
    });
}

}  // namespace oraclesqlite::catalogue
