#pragma once
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace demotest {

// Owned connection that must close cleanly.
struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    explicit Connection(const std::string& path)
    {
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path;
    }
    Connection(Connection&& other) noexcept : db(other.db) { other.db = nullptr; }
    Connection& operator=(Connection&& other) noexcept
    {
        std::swap(db, other.db);
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close(db); }
    operator sqlite3*() const { return db; }
};

inline void exec(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        ADD_FAILURE() << (message ? message : "?") << " in: " << sql;
        sqlite3_free(message);
    }
}

// A value read back as text; nullopt for SQL NULL.
using Cell = std::optional<std::string>;

inline std::vector<std::vector<Cell>> rows(sqlite3* db, const std::string& sql, std::string* error = nullptr)
{
    std::vector<std::vector<Cell>> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        if (error)
            *error = sqlite3_errmsg(db);
        else
            ADD_FAILURE() << sqlite3_errmsg(db) << " in: " << sql;
        return out;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<Cell> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
                row.emplace_back(std::nullopt);
            else
                row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
        }
        out.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        if (error)
            *error = sqlite3_errmsg(db);
        else
            ADD_FAILURE() << sqlite3_errmsg(db) << " in: " << sql;
    }
    sqlite3_finalize(stmt);
    return out;
}

// The single value of a one-row, one-column query.
inline Cell value(sqlite3* db, const std::string& sql, std::string* error = nullptr)
{
    const auto result = rows(db, sql, error);
    if (result.size() != 1 || result[0].size() != 1) {
        if (!error || error->empty())
            ADD_FAILURE() << "expected one value from: " << sql << " (got " << result.size() << " rows)";
        return std::nullopt;
    }
    return result[0][0];
}

inline long long count(sqlite3* db, const std::string& sql)
{
    const Cell v = value(db, sql);
    return v ? std::stoll(*v) : -1;
}

}  // namespace demotest
