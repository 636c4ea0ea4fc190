#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace demo {

// Error raised by the demo database code; carries SQLite's message.
class SqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs one or more statements that return no rows.
void exec(sqlite3* db, const std::string& sql);

// An owned prepared statement with positional binding helpers.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    Statement& bindBlob(int index, const std::string& bytes);
    Statement& bindNull(int index);

    // Steps once; true while a row is available.
    bool step();
    // Steps to completion and resets the statement for the next use.
    void run();
    void reset();

    sqlite3_stmt* handle() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace demo
