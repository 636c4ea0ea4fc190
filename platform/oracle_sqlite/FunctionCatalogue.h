#pragma once
#include <QString>
#include <span>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

// What the dialect knows of each built-in function, in one place: Oracle's
// functions as the translator reads them (argument counts and how arguments
// are converted, result type, aggregate or analytic, whether a long quotient
// passes through) and the run-time functions they become, as the connection
// registers them (argument counts, deterministic, aggregate or window).
namespace oraclesqlite::catalogue {

enum class Kind { Scalar, Aggregate, Analytic };

// The type of the result, fixed or taken from the arguments.
enum class Result {
    Unknown,
    Number,
    Text,
    Date,
    FirstArgument,   // NVL, COALESCE, GREATEST, MIN, LAG ...
    SecondArgument,  // NVL2
    DateOrNumber,    // ROUND, TRUNC: a DATE of a DATE, else a NUMBER
    Decode,          // the first result's type; VARCHAR2 when it is NULL
};

// How the arguments are converted before the call.
enum class Arguments {
    AsWritten,
    Text,         // text functions read a DATE in the session format
    FirstAsDate,  // ADD_MONTHS, LAST_DAY, NEXT_DAY
    AllAsDates,   // MONTHS_BETWEEN
    AsFirst,      // GREATEST, LEAST: compared in the first argument's type
    OneType,      // COALESCE: no types mixed (ORA-00932)
};

// Whether a long quotient (more than 15 significant digits) comes out.
enum class Long { No, Passes, Gives };

struct OracleFunction {
    const char* name;     // Oracle's name
    const char* sqlName;  // the SQLite function it is written as; nullptr when written inline (CASE)
    int minArgs;
    int maxArgs;
    Arguments arguments;
    Result result;
    Kind kind;
    Long longs;
};

// The most operands ORA_ADD and ORA_MUL take; the translator groups a longer run.
inline constexpr int kMaxExactOperands = 64;

// A function the connection registers (or SQLite's own, which it does not).
enum class Registered { Scalar, Aggregate, Window };

struct SqlFunction {
    const char* name;
    int minArgs;
    int maxArgs;  // -1: any number
    Registered form;
    bool deterministic;  // the same answer for the same arguments within a statement
    bool directOnly;     // only in statements, never in views or triggers
};

std::span<const OracleFunction> oracleFunctions();
std::span<const SqlFunction> sqlFunctions();

// Oracle's function `name` (upper case), or nullptr.
const OracleFunction* oracleFunction(const QString& name);
// The run-time function `name`, or nullptr.
const SqlFunction* sqlFunction(const char* name);

// Register the run-time function `name` with its implementation, with the
// argument counts and flags of its catalogue line; false when it has none or
// SQLite refuses it.
using ScalarFn = void (*)(sqlite3_context*, int, sqlite3_value**);
using FinalFn = void (*)(sqlite3_context*);
bool installScalar(sqlite3* db, const char* name, ScalarFn fn, void* user = nullptr);
bool installAggregate(sqlite3* db, const char* name, ScalarFn step, FinalFn final, void* user = nullptr);
bool installWindow(sqlite3* db, const char* name, ScalarFn step, FinalFn final, FinalFn value, ScalarFn inverse, void* user = nullptr);

}  // namespace oraclesqlite::catalogue
