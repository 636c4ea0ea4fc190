// Random expressions over typed columns and binds (dates, numbers, texts,
// NULLs), each checked against the independent model of Oracle's rules in
// OracleModel.h: the dialect answers as the model does or refuses, never a
// third outcome. A fixed seed here; fuzz/oracle_sqlite runs the same check
// with libFuzzer choosing the expressions.
#include "Differential.h"

#include <gtest/gtest.h>
#include <random>

namespace {

TEST(OracleDifferential, GeneratedExpressionsAnswerAsOracleOrRefuse)
{
    oratest::OraTestDb db(oramodel::fixtureSql().toUtf8().constData());
    std::mt19937 random(20261215);
    const oramodel::Pick pick = [&random](int n) { return int(random() % unsigned(n)); };
    int refused = 0, checked = 0;
    for (int i = 0; i < 2000; ++i) {
        oramodel::Generator gen(pick);
        const oramodel::ExprPtr e = gen.of(gen.anyType(), 3);
        const oramodel::Binds binds = oramodel::pickBinds(pick);
        const oramodel::Verdict v = oramodel::judge(db, *e, binds);
        EXPECT_TRUE(v.ok) << v.detail.toStdString();
        if (!v.ok)
            break;
        refused += v.refused ? 1 : 0;
        ++checked;
    }
    // Refusals are allowed, but a dialect that refused everything would prove nothing.
    EXPECT_LT(refused, checked / 10) << refused << " of " << checked << " refused";
}

}  // namespace
