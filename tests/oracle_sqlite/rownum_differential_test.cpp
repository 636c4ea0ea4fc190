// Random ROWNUM queries over the model's table, each checked against a model
// of Oracle's rule written here row by row: the rows of the ordered inline
// view come in its order; each row that passes the other conditions is offered
// the next number, and keeps it only if the conditions on ROWNUM hold for that
// number. The dialect must give the same rows, in the same order where the
// statement fixes one, or refuse.
#include "Differential.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <random>

namespace {

using oramodel::Row;
using oramodel::Val;
using oramodel::compareValues;

struct Bound {
    QString op;
    std::optional<double> value;  // nullopt: NULL
    bool reversed = false;        // written "value op' ROWNUM"
    bool bind = false;            // the value bound as :BN
};

bool holds(const Bound& b, int rownum)
{
    if (!b.value)
        return false;
    const double r = rownum, c = *b.value;
    if (b.op == u"<")
        return r < c;
    if (b.op == u"<=")
        return r <= c;
    if (b.op == u"=")
        return r == c;
    if (b.op == u">")
        return r > c;
    if (b.op == u">=")
        return r >= c;
    return r != c;
}

QString flippedOp(const QString& op)
{
    if (op == u"<")
        return QStringLiteral(">");
    if (op == u">")
        return QStringLiteral("<");
    if (op == u"<=")
        return QStringLiteral(">=");
    if (op == u">=")
        return QStringLiteral("<=");
    return op;
}

struct Filter {
    const char* sql;
    std::function<bool(const Row&)> keep;  // Oracle's WHERE: only TRUE keeps
};

const std::vector<Filter>& filters()
{
    static const std::vector<Filter> f = {
        {nullptr, [](const Row&) { return true; }},
        {"N > 0", [](const Row& r) { return !r.n.isNull() && r.n.num > 0; }},
        {"D IS NOT NULL", [](const Row& r) { return !r.d.isNull(); }},
        {"T IS NULL", [](const Row& r) { return r.t.isNull(); }},
    };
    return f;
}

struct Key {
    const char* column;
    Val Row::*field;
};

TEST(OracleRownumDifferential, GeneratedQueriesNumberRowsAsOracleDoes)
{
    oratest::OraTestDb db(oramodel::fixtureSql().toUtf8().constData());
    std::mt19937 random(20261216);
    auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const Key keys[] = {{"N", &Row::n}, {"T", &Row::t}, {"D", &Row::d}};
    const char* ops[] = {"<", "<=", "=", ">", ">=", "<>"};
    const double values[] = {0, 1, 1.5, 2, 3, 4, 7};
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        // The inline view: ordered by one column, then ID, so its order is fixed.
        const Key& key = keys[pick(3)];
        const bool desc = pick(2) == 1;
        const int nullsChoice = pick(3);  // default, NULLS FIRST, NULLS LAST
        const bool nullsFirst = nullsChoice == 0 ? desc : nullsChoice == 1;
        std::vector<Row> view = oramodel::rows();
        std::stable_sort(view.begin(), view.end(), [&](const Row& a, const Row& b) {
            const Val& x = a.*key.field;
            const Val& y = b.*key.field;
            if (x.isNull() != y.isNull())
                return x.isNull() == nullsFirst;
            const int c = x.isNull() ? 0 : compareValues(x, y);
            if (c != 0)
                return desc ? c > 0 : c < 0;
            return a.id < b.id;
        });
        const Filter& filter = filters()[size_t(pick(int(filters().size())))];
        std::vector<Bound> bounds(size_t(1 + pick(2)));
        std::optional<double> bindValue = values[pick(7)];
        if (pick(6) == 0)
            bindValue.reset();
        QStringList conditions;
        if (filter.sql)
            conditions << QString::fromLatin1(filter.sql);
        for (Bound& b : bounds) {
            b.op = QString::fromLatin1(ops[pick(6)]);
            b.bind = pick(4) == 0;
            b.value = b.bind ? bindValue : std::optional<double>(values[pick(7)]);
            b.reversed = pick(2) == 1;
            const QString value = b.bind ? QStringLiteral(":BN") : QString::number(*b.value);
            conditions << (b.reversed ? QStringLiteral("%1 %2 ROWNUM").arg(value, flippedOp(b.op))
                                      : QStringLiteral("ROWNUM %1 %2").arg(b.op, value));
        }
        std::shuffle(conditions.begin(), conditions.end(), random);

        // The model: numbers offered row by row.
        std::vector<std::pair<int, int>> numbered;  // (ROWNUM, ID)
        for (const Row& r : view) {
            if (!filter.keep(r))
                continue;
            const int candidate = int(numbered.size()) + 1;
            if (std::all_of(bounds.begin(), bounds.end(), [&](const Bound& b) { return holds(b, candidate); }))
                numbered.emplace_back(candidate, r.id);
        }

        const QString viewSql = QStringLiteral("(SELECT ID, N, T, D FROM ZOLTA_PEC.T ORDER BY %1%2%3, ID)")
                                    .arg(QLatin1String(key.column), desc ? QStringLiteral(" DESC") : QString(),
                                         nullsChoice == 0 ? QString() : nullsChoice == 1 ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
        const QString where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        QString sql;
        QStringList expected;
        switch (pick(3)) {
        case 0:  // the numbers as they are given
            sql = QStringLiteral("SELECT ROWNUM, ID FROM ") + viewSql + where;
            for (const auto& [n, id] : numbered)
                expected << QStringLiteral("%1|%2").arg(n).arg(id);
            break;
        case 1:  // sorted after numbering
            sql = QStringLiteral("SELECT ROWNUM, ID FROM ") + viewSql + where + QStringLiteral(" ORDER BY ID DESC");
            std::sort(numbered.begin(), numbered.end(), [](auto& a, auto& b) { return a.second > b.second; });
            for (const auto& [n, id] : numbered)
                expected << QStringLiteral("%1|%2").arg(n).arg(id);
            break;
        default:  // counted after numbering
            sql = QStringLiteral("SELECT COUNT(*), MAX(ROWNUM) FROM ") + viewSql + where;
            expected << QStringLiteral("%1|%2").arg(numbered.size()).arg(numbered.empty() ? QStringLiteral("~") : QString::number(numbered.size()));
            break;
        }
        oratest::Binds binds{{QStringLiteral("BN"), bindValue ? QVariant(*bindValue) : QVariant(QMetaType::fromType<double>())}};
        const QString got = db.outcome(sql, binds);
        if (got.startsWith(QLatin1String("error: ")) && got.contains(QStringLiteral("não suportada"))) {
            ++refused;
            continue;
        }
        ASSERT_EQ(got.toStdString(), expected.join(u';').toStdString())
            << sql.toStdString() << "\n  :BN = " << (bindValue ? QString::number(*bindValue) : QStringLiteral("NULL")).toStdString()
            << "\n  as " << db.translate(sql, binds).toStdString();
    }
    EXPECT_EQ(refused, 0);
}

}  // namespace
