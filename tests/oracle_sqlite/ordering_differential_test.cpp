// Random orderings of the model's table, each checked against Oracle's rule
// applied here: NULLs last going up and first going down unless NULLS FIRST/
// LAST says otherwise, numbers by value, texts byte by byte, dates by time.
// The same ORDER BY is tried where Oracle takes one: the query's, a window's
// (ROW_NUMBER) and LISTAGG's WITHIN GROUP; keys written bare and qualified.
#include "Differential.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <random>

namespace {

using oramodel::Row;
using oramodel::Val;
using oramodel::compareValues;

struct Key {
    const char* column;
    Val Row::*field;
    bool desc;
    int nulls;  // 0 default, 1 NULLS FIRST, 2 NULLS LAST
};

// Oracle's order of two rows by the keys, then by ID so that it is total.
bool before(const Row& a, const Row& b, const std::vector<Key>& keys)
{
    for (const Key& k : keys) {
        const Val& x = a.*k.field;
        const Val& y = b.*k.field;
        const bool nullsFirst = k.nulls == 0 ? k.desc : k.nulls == 1;
        if (x.isNull() || y.isNull()) {
            if (x.isNull() && y.isNull())
                continue;
            return x.isNull() == nullsFirst;
        }
        const int c = compareValues(x, y);
        if (c != 0)
            return k.desc ? c > 0 : c < 0;
    }
    return a.id < b.id;
}

QString orderSql(const std::vector<Key>& keys, const QString& qualifier)
{
    QStringList parts;
    for (const Key& k : keys)
        parts << qualifier + QLatin1String(k.column) + (k.desc ? QStringLiteral(" DESC") : QString())
                + (k.nulls == 1 ? QStringLiteral(" NULLS FIRST") : k.nulls == 2 ? QStringLiteral(" NULLS LAST") : QString());
    parts << qualifier + QStringLiteral("ID");
    return parts.join(QStringLiteral(", "));
}

TEST(OracleOrderingDifferential, GeneratedOrderingsSortAsOracleDoes)
{
    oratest::OraTestDb db(oramodel::fixtureSql().toUtf8().constData());
    std::mt19937 random(20261217);
    auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const std::pair<const char*, Val Row::*> columns[] = {{"N", &Row::n}, {"T", &Row::t}, {"D", &Row::d}};
    for (int i = 0; i < 300; ++i) {
        std::vector<Key> keys(size_t(1 + pick(2)));
        for (Key& k : keys) {
            const auto& c = columns[pick(3)];
            k = Key{c.first, c.second, pick(2) == 1, pick(3)};
        }
        const QString qualifier = pick(2) == 1 ? QStringLiteral("X.") : QString();
        std::vector<Row> sorted = oramodel::rows();
        std::sort(sorted.begin(), sorted.end(), [&](const Row& a, const Row& b) { return before(a, b, keys); });
        QStringList ids, numbered;
        for (size_t r = 0; r < sorted.size(); ++r)
            ids << QString::number(sorted[r].id);
        for (const Row& row : oramodel::rows()) {
            const auto at = std::find_if(sorted.begin(), sorted.end(), [&](const Row& s) { return s.id == row.id; });
            numbered << QStringLiteral("%1|%2").arg(row.id).arg(at - sorted.begin() + 1);
        }
        const QString order = orderSql(keys, qualifier);
        const struct {
            QString sql;
            QString expected;
        } forms[] = {
            {QStringLiteral("SELECT X.ID FROM ZOLTA_PEC.T X ORDER BY ") + order, ids.join(u';')},
            {QStringLiteral("SELECT X.ID, ROW_NUMBER() OVER (ORDER BY %1) FROM ZOLTA_PEC.T X ORDER BY X.ID").arg(order), numbered.join(u';')},
            {QStringLiteral("SELECT LISTAGG(X.ID, ';') WITHIN GROUP (ORDER BY %1) FROM ZOLTA_PEC.T X").arg(order), ids.join(u';')},
        };
        for (const auto& f : forms)
            ASSERT_EQ(db.outcome(f.sql).toStdString(), f.expected.toStdString()) << f.sql.toStdString() << "\n  as "
                                                                                 << db.translate(f.sql).toStdString();
    }
}

}  // namespace
