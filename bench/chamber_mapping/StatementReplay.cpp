#include "bench/chamber_mapping/StatementReplay.h"

#include "platform/dataset/Snapshot.h"
#include "platform/oracle_sqlite/Rewriter.h"
#include "platform/oracle_sqlite/Schema.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"

#include <sqlite3.h>
#include <algorithm>
#include <stdexcept>

namespace chamberbench {

std::vector<RanStatement> distinctStatements(const std::vector<RanStatement>& ran, std::vector<int>* counts) {
    std::vector<RanStatement> distinct;
    std::vector<int> seen;
    for (const RanStatement& s : ran) {
        auto same = [&s](const RanStatement& d) {
            if (d.oracleSql != s.oracleSql || d.params.size() != s.params.size()) return false;
            for (size_t i = 0; i < d.params.size(); ++i)
                if (d.params[i].name.compare(s.params[i].name, Qt::CaseInsensitive) != 0 ||
                    !dataset::sameBoundValue(d.params[i].value, s.params[i].value))
                    return false;
            return true;
        };
        const auto it = std::find_if(distinct.begin(), distinct.end(), same);
        if (it == distinct.end()) {
            distinct.push_back(s);
            seen.push_back(1);
        } else {
            ++seen[size_t(it - distinct.begin())];
        }
    }
    if (counts) *counts = std::move(seen);
    return distinct;
}

StatementReplay::StatementReplay(const std::vector<RanStatement>& ran, oraclesqlite::SqliteOraDialect& dialect,
                                 const std::function<QString(const QString&)>& replace)
    : db_(dialect.handle()) {
    const oraclesqlite::SqliteSchemaInfo schema(db_);
    for (const RanStatement& s : ran) {
        Prepared p;
        QString sql = replace ? replace(s.oracleSql) : QString();
        p.replaced = !sql.isEmpty();
        if (!p.replaced) sql = oraclesqlite::rewrite(s.oracleSql, &schema).sql;
        p.sql = sql.toUtf8();
        for (const dataset::BoundParam& b : s.params)
            p.values.emplace_back(":" + b.name.toUpper().toUtf8(), dialect.bindValue(b.value));
        statements_.push_back(std::move(p));
    }
}

void StatementReplay::step(const Prepared& p, const std::function<void(sqlite3_stmt*)>& onRow) const {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, p.sql.constData(), int(p.sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + p.sql.left(200).toStdString());
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
        const QByteArray name = QByteArray(sqlite3_bind_parameter_name(stmt, i)).toUpper();
        for (const auto& [key, value] : p.values) {
            if (key != name) continue;
            switch (value.typeId()) {
            case QMetaType::UnknownType: sqlite3_bind_null(stmt, i); break;
            case QMetaType::Int:
            case QMetaType::LongLong: sqlite3_bind_int64(stmt, i, value.toLongLong()); break;
            case QMetaType::Double: sqlite3_bind_double(stmt, i, value.toDouble()); break;
            default: {
                const QByteArray text = value.toString().toUtf8();
                sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            }
            break;
        }
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) onRow(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
}

long long StatementReplay::run() const {
    long long bytes = 0;
    const auto read = [&bytes](sqlite3_stmt* stmt) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: sqlite3_column_int64(stmt, c); break;
            case SQLITE_FLOAT: sqlite3_column_double(stmt, c); break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: bytes += sqlite3_column_bytes(stmt, c); break;
            default: break;
            }
        }
    };
    for (const Prepared& p : statements_) step(p, read);
    return bytes;
}

std::vector<long long> StatementReplay::rowCounts() const {
    std::vector<long long> counts;
    for (const Prepared& p : statements_) {
        long long rows = 0;
        step(p, [&rows](sqlite3_stmt*) { ++rows; });
        counts.push_back(rows);
    }
    return counts;
}

std::vector<QStringList> StatementReplay::rowsOf(int index) const {
    std::vector<QStringList> rows;
    step(statements_[size_t(index)], [&rows](sqlite3_stmt* stmt) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            row << (text && *text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
        }
        rows.push_back(row);
    });
    return rows;
}

}  // namespace chamberbench
