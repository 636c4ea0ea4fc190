// Generated statements against what Oracle's rules decide for them, with a
// fixed seed: grouped queries (which columns a grouped block may show) and
// writes into typed columns (what is stored, what fails). The expected answer
// is worked out here from Oracle's rules over the known rows, not from the
// dialect.
#include "OraTestDb.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

using oratest::OraTestDb;

// Rows of G: (K1, K2, V) with K1, K2 grouping keys and V a number.
struct GRow {
    int k1, k2;
    int v;
};
const std::vector<GRow> kRows = {{1, 1, 10}, {1, 2, 20}, {2, 1, 30}, {2, 1, 40}, {3, 2, 50}};

const char* kFixture = R"(
CREATE TABLE G (K1 NUMBER(3), K2 NUMBER(3), V NUMBER(5));
INSERT INTO G VALUES (1, 1, 10), (1, 2, 20), (2, 1, 30), (2, 1, 40), (3, 2, 50);
CREATE TABLE W (ID NUMBER(5), S VARCHAR2(4), C CHAR(3), P NUMBER(5,2), D DATE);
)";

// Rule (SELECT, group_by_clause): in a block that groups or aggregates, a
// column outside an aggregate must be one of the GROUP BY expressions.
// ORA-00979 with GROUP BY, ORA-00937 without. Valid: one row per group (one
// row in all without GROUP BY).
TEST(OracleStatementsDifferential, GroupedSelectsAsOracleDecides)
{
    OraTestDb db(kFixture);
    std::mt19937 random(20261217);
    const QStringList columns = {"K1", "K2", "V"};
    const QStringList aggregates = {"COUNT(*)", "SUM(V)", "MAX(K2)"};
    for (int i = 0; i < 300; ++i) {
        std::set<QString> group;
        for (const QString& c : columns)
            if (random() % 3 == 0)
                group.insert(c);
        QStringList items;
        bool invalid = false, aggregated = false;
        const int n = 1 + int(random() % 3);
        for (int k = 0; k < n; ++k) {
            if (random() % 2) {
                items << aggregates[int(random() % 3)];
                aggregated = true;
            } else {
                const QString c = columns[int(random() % 3)];
                items << c;
                invalid = invalid || !group.count(c);
            }
        }
        const bool grouped = !group.empty() || aggregated;
        QString sql = QStringLiteral("SELECT %1 FROM ZOLTA_PEC.G").arg(items.join(QStringLiteral(", ")));
        if (!group.empty())
            sql += QStringLiteral(" GROUP BY ") + QStringList(group.begin(), group.end()).join(QStringLiteral(", "));
        const QString got = db.outcome(sql);
        SCOPED_TRACE(sql.toStdString());
        if (grouped && invalid) {
            EXPECT_TRUE(got.startsWith(QLatin1String(group.empty() ? "error: ORA-00937" : "error: ORA-00979"))) << got.toStdString();
            continue;
        }
        ASSERT_FALSE(got.startsWith(QLatin1String("error: "))) << got.toStdString();
        std::set<std::tuple<int, int, int>> keys;
        for (const GRow& r : kRows)
            keys.insert({group.count(QStringLiteral("K1")) ? r.k1 : 0, group.count(QStringLiteral("K2")) ? r.k2 : 0,
                         group.count(QStringLiteral("V")) ? r.v : 0});
        const qsizetype expectedRows = !grouped ? qsizetype(kRows.size()) : group.empty() ? 1 : qsizetype(keys.size());
        EXPECT_EQ(got.split(u';').size(), expectedRows) << got.toStdString();
    }
}

// Rule (Data Types: VARCHAR2, CHAR, NUMBER): a VARCHAR2(4)/CHAR(3) value
// longer than its bytes is ORA-12899; CHAR is stored blank-padded; NUMBER(5,2)
// is rounded half away from zero to 2 decimals, then ORA-01438 past 3 whole
// digits. A failed write leaves the table as it was.
TEST(OracleStatementsDifferential, TypedWritesAsOracleStores)
{
    OraTestDb db(kFixture);
    std::mt19937 random(20261218);
    const QStringList texts = {"a", "abc", "abcd", "abcde", "çã", "çãç"};
    const QStringList numbers = {"1.005", "999.994", "999.995", "-999.995", "12.344", "0.125", "1000", "-2.5"};
    QStringList stored;  // what the table must hold, in ID order
    for (int id = 1; id <= 200; ++id) {
        const QString s = texts[int(random() % texts.size())], c = texts[int(random() % texts.size())];
        const QString p = numbers[int(random() % numbers.size())];
        const QString sql = QStringLiteral("INSERT INTO ZOLTA_PEC.W (ID, S, C, P) VALUES (%1, '%2', '%3', %4)").arg(id).arg(s, c, p);
        // Oracle: the value rounded half away on its decimal digits.
        const bool negative = p.startsWith(u'-');
        const QString digits = QString(p).remove(u'-');
        const qsizetype point = digits.indexOf(u'.');
        const QString whole = point < 0 ? digits : digits.left(point);
        QString frac = point < 0 ? QString() : digits.mid(point + 1);
        frac = frac.leftJustified(3, u'0');
        long long cents = whole.toLongLong() * 100 + frac.left(2).toLongLong() + (frac.at(2) >= u'5' ? 1 : 0);
        const bool tooLong = s.toUtf8().size() > 4 || c.toUtf8().size() > 3;
        const bool tooWide = cents >= 100000;
        const QString got = db.outcome(sql);
        SCOPED_TRACE(sql.toStdString());
        if (tooLong || tooWide) {
            // Both wrong: either error is Oracle's.
            const bool right = (tooLong && got.startsWith(QLatin1String("error: ORA-12899")))
                || (tooWide && got.startsWith(QLatin1String("error: ORA-01438")));
            EXPECT_TRUE(right) << got.toStdString();
        } else {
            EXPECT_EQ(got.toStdString(), "");
            const double value = double(cents) / 100 * (negative ? -1 : 1);
            stored << QStringLiteral("%1|%2|%3|%4")
                          .arg(id)
                          .arg(s, QString::fromUtf8(c.toUtf8() + QByteArray(3 - c.toUtf8().size(), ' ')))
                          .arg(QString::number(value, 'g', 15));
        }
    }
    EXPECT_EQ(db.plain(QStringLiteral("SELECT ID, S, C, P FROM W ORDER BY ID")).toStdString(), stored.join(u';').toStdString());
}

}  // namespace
