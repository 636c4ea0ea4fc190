#pragma once
// One row of a table of cases: the dialect must answer `expected` (the rows,
// "a|b;c|d" with NULL as '~', or "error: " and part of the message), and plain
// SQLite, given the same text with dates bound as the driver stores them,
// must answer otherwise unless `differs` is false (a rule SQLite shares).
#include "OraTestDb.h"

#include <gtest/gtest.h>

namespace oratest {

inline void expectCase(OraTestDb& db, const QString& sql, const QString& expected, const Binds& binds = {}, bool differs = true)
{
    const QString got = db.outcome(sql, binds);
    if (expected.startsWith(QLatin1String("error: ")))
        EXPECT_TRUE(got.startsWith(QLatin1String("error: ")) && got.contains(expected.mid(7)))
            << sql.left(300).toStdString() << "\n  gave " << got.left(300).toStdString();
    else
        EXPECT_EQ(got.left(300).toStdString(), expected.toStdString()) << sql.left(300).toStdString();
    if (!differs)
        return;
    Binds plainBinds;
    for (const auto& [k, v] : binds)
        plainBinds[k] = v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate
            ? QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : v;
    EXPECT_NE(db.plain(sql, plainBinds).left(300).toStdString(), got.left(300).toStdString())
        << "plain SQLite already agrees: " << sql.left(300).toStdString();
}

// One case of a table: `expected` as for expectCase; `differs` false where
// plain SQLite keeps the same rule.
struct Case {
    const char* what;
    const char* sql;
    const char* expected;
    bool differs = true;
    Binds binds = {};
};

// Every case of a table, in order, on one database (the session's state, such
// as its date language, carries from one case to the next).
inline void runCases(OraTestDb& db, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectCase(db, QString::fromUtf8(c.sql), QString::fromUtf8(c.expected), c.binds, c.differs);
    }
}

// Every case of a table on one database made from `fixture`.
inline void runCases(const char* fixture, const std::vector<Case>& cases)
{
    OraTestDb db(fixture);
    runCases(db, cases);
}

}  // namespace oratest
