#pragma once
// The floor of the report's queries: statements one press of "&Imprime" ran,
// in the same order and with the same values, prepared and stepped bare on the
// connection's own SQLite handle with every value read and nothing kept.
#include "platform/dataset/Connection.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace oraclesqlite { class SqliteOraDialect; }

namespace chamberbench {

struct RanStatement {
    QString oracleSql;  // as the window gave it
    dataset::BoundParams params;
    std::chrono::steady_clock::time_point start;
    std::chrono::nanoseconds elapsed{};
};

// Each distinct statement (same text, same values of the same types) once, in
// the order first run; `counts`, when given, receives how often each ran.
std::vector<RanStatement> distinctStatements(const std::vector<RanStatement>& ran, std::vector<int>* counts = nullptr);

class StatementReplay {
public:
    // Translates every statement once, here, outside any timing. `replace`
    // may hand back other SQLite text for a statement (the hand-written floor);
    // an empty answer keeps the translation.
    StatementReplay(const std::vector<RanStatement>& ran, oraclesqlite::SqliteOraDialect& dialect,
                    const std::function<QString(const QString& oracleSql)>& replace = {});

    // Runs them all; returns the bytes of text and blob values read.
    long long run() const;

    // The rows each statement returns, running them all once in order.
    std::vector<long long> rowCounts() const;

    // Every row of statement `index`, values as text (NULL and '' alike as
    // "<null>"): to prove two floors return the same.
    std::vector<QStringList> rowsOf(int index) const;
    int size() const { return int(statements_.size()); }
    bool replaced(int index) const { return statements_[size_t(index)].replaced; }

private:
    struct Prepared {
        QByteArray sql;
        std::vector<std::pair<QByteArray, QVariant>> values;  // ":NAME" (upper case) and the bound value
        bool replaced = false;
    };
    void step(const Prepared& p, const std::function<void(sqlite3_stmt*)>& onRow) const;
    sqlite3* db_;
    std::vector<Prepared> statements_;
};

}  // namespace chamberbench
