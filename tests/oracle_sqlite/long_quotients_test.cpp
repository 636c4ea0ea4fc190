// Quotients past the 15 significant digits the dialect's arithmetic keeps:
// Oracle keeps 40 (1/3 = .3333333333333333333333333333333333333333). A
// quotient is exact when it fits in 15 digits; a longer one is answered only
// where its later digits cannot change the answer (rounded, compared with a
// number of 15 digits, handed to the client as a float), and refused where
// they would show or count.
#include "CaseTable.h"
#include "platform/oracle_sqlite/ExactQuotient.h"

#include <gtest/gtest.h>
#include <cmath>

using oratest::OraTestDb;

namespace {

using oratest::Case;

void runTable(const std::vector<Case>& cases)
{
    OraTestDb db("CREATE TABLE T (N NUMBER)");
    oratest::runCases(db, cases);
}

// A quotient that fits in 15 digits is exact, whatever the doubles say.
TEST(OracleLongQuotients, ShortQuotientsAreExact)
{
    runTable({
        {"1/8", "SELECT 1/8 FROM DUAL", "0.125"},
        {"TO_CHAR(1/8)", "SELECT TO_CHAR(1/8) FROM DUAL", ".125"},
        {"0.3/0.1 is 3", "SELECT TO_CHAR(0.3/0.1) FROM DUAL", "3"},
        {"0.7/0.1 = 7", "SELECT 1 FROM DUAL WHERE 0.7/0.1 = 7", "1"},
        {"a 15-digit quotient", "SELECT TO_CHAR(123456789012345/1000) FROM DUAL", "123456789012.345"},
    });
}

// A long quotient compares with a number of 15 digits as Oracle's does: it is
// never equal to one, and lies on the same side of it.
TEST(OracleLongQuotients, LongQuotientsCompareWithShortNumbers)
{
    runTable({
        {"1/3 is not .333333333333333", "SELECT 1 FROM DUAL WHERE 1/3 = 0.333333333333333", "", false},
        {"1/3 is above .333333333333333", "SELECT 1 FROM DUAL WHERE 1/3 > 0.333333333333333", "1"},
        {"2/3 is below .666666666666667", "SELECT 1 FROM DUAL WHERE 2/3 < 0.666666666666667", "1", false},
        // 30/31 = .96774193548387096774...: the double nearest it is also the
        // double of .967741935483871, yet the quotient lies below that number.
        {"30/31 below the 15-digit number sharing its double", "SELECT 1 FROM DUAL WHERE 30.0/31 < 0.967741935483871", "1"},
        {"30/31 not equal to it", "SELECT 1 FROM DUAL WHERE 30.0/31 = 0.967741935483871", ""},
        {"1/3 + 1/3 stays long", "SELECT 1 FROM DUAL WHERE 1/3 + 1/3 > 0.666666666666666", "1", false},
        {"1/3 IN a list of short numbers", "SELECT 1 FROM DUAL WHERE 1/3 IN (0.333333333333333, 0.5)", "", false},
        {"1/3 BETWEEN short numbers", "SELECT 1 FROM DUAL WHERE 1/3 BETWEEN 0.333333333333333 AND 0.333333333333334", "1"},
    });
}

// Rounded to fewer digits, a long quotient gives Oracle's answer; so does
// TO_CHAR with a format that shows fewer digits.
TEST(OracleLongQuotients, LongQuotientsRoundAsOracle)
{
    runTable({
        {"ROUND(1/3, 4)", "SELECT ROUND(1/3, 4) FROM DUAL", "0.3333"},
        {"ROUND(2/3, 2)", "SELECT ROUND(2/3, 2) FROM DUAL", "0.67"},
        {"TRUNC(10/3, 5)", "SELECT TRUNC(10/3, 5) FROM DUAL", "3.33333"},
        {"TRUNC(-10/3, 5)", "SELECT TRUNC(-10/3, 5) FROM DUAL", "-3.33333"},
        // .004999999999999995 has 16 digits: its 15-digit view .005 would round up.
        {"ROUND just below a half", "SELECT ROUND(0.999999999999999/200, 2) FROM DUAL", "0", false},
        {"TO_CHAR with a format", "SELECT TO_CHAR(2/3, 'FM0.00') FROM DUAL", "0.67"},
        {"hours between two dates", "SELECT ROUND((TO_DATE('01/01/2024 10:37', 'DD/MM/YYYY HH24:MI') - DATE '2024-01-01') * 24, 4) FROM DUAL", "10.6167"},
        {"CAST to NUMBER(5,3)", "SELECT CAST(2/3 AS NUMBER(5,3)) FROM DUAL", "0.667"},
    });
}

// Where the digits past the 15th would show or count, a long quotient is refused.
TEST(OracleLongQuotients, LongQuotientsAreRefusedWhereTheirDigitsShow)
{
    runTable({
        {"TO_CHAR(1/3)", "SELECT TO_CHAR(1/3) FROM DUAL", "error: TO_CHAR de um número com mais de 15 dígitos", false},
        {"concatenated", "SELECT 'q=' || 1/3 FROM DUAL", "error: mais de 15 dígitos", false},
        {"as a text argument", "SELECT SUBSTR(1/3, 1, 5) FROM DUAL", "error: mais de 15 dígitos", false},
        // Oracle: .9999999999999999999999999999999999999999, the doubles 1.
        {"1/3 * 3 = 1", "SELECT 1 FROM DUAL WHERE 1/3 * 3 = 1", "error: mais de 15 dígitos", false},
        // Oracle: .666...6 (40) against .666...7: not equal; the doubles are.
        {"two long numbers compared", "SELECT 1 FROM DUAL WHERE 1/3 + 1/3 = 2/3", "error: mais de 15 dígitos", false},
        // A 16-digit literal shares 1/3's double, not its value.
        {"against a 16-digit literal", "SELECT 1 FROM DUAL WHERE 1/3 IN (0.5, 0.3333333333333333)", "error: mais de 15 dígitos", false},
        // 10/24 of a day times 24 is 10.00...01 on Oracle; its double is 10.
        {"a long step that comes out short", "SELECT (TO_DATE('01/01/2024 10:00', 'DD/MM/YYYY HH24:MI') - DATE '2024-01-01') * 24 FROM DUAL",
         "error: mais de 15 dígitos", false},
        {"MONTHS_BETWEEN against a quotient", "SELECT 1 FROM DUAL WHERE MONTHS_BETWEEN(DATE '2024-03-16', DATE '2024-03-01') = 15/31",
         "error: mais de 15 dígitos", false},
    });
}

// The quotient itself: exact when short; when long, a double that is never
// a 15-digit decimal's and lies on the exact value's side of them.
TEST(OracleLongQuotients, QuotientOfDecimals)
{
    using oraclesqlite::numeric::divide;
    using oraclesqlite::numeric::isLong;
    struct Row {
        double a, b;
        bool isLong;
        double near;  // short: the exact value; long: a 15-digit number it lies just above (side > 0) or below
        int side;
    };
    const Row rows[] = {
        {1, 8, false, 0.125, 0},
        {0.3, 0.1, false, 3, 0},  // the doubles give 2.9999999999999996
        {-7.5, 2.5, false, -3, 0},
        {30, 31, true, 0.967741935483871, -1},   // .96774193548387096774...
        {-30, 31, true, -0.967741935483871, +1},
        {1, 3, true, 0.333333333333333, +1},
        {0.999999999999999, 200, true, 0.005, -1},  // .004999999999999995
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.a << " / " << r.b);
        const auto q = divide(r.a, r.b);
        EXPECT_EQ(q.isLong, r.isLong);
        EXPECT_EQ(isLong(q.value), r.isLong);
        if (!r.isLong)
            EXPECT_EQ(q.value, r.near);
        if (r.side > 0)
            EXPECT_GT(q.value, r.near);
        if (r.side < 0)
            EXPECT_LT(q.value, r.near);
    }
}

// A long double too near a rounding boundary cannot tell the way; one clear
// of it can.
TEST(OracleLongQuotients, AmbiguityNearTheBoundary)
{
    using oraclesqlite::numeric::ambiguousAtScale;
    EXPECT_TRUE(ambiguousAtScale(std::nextafter(0.005, 0.0), 2, false));
    EXPECT_TRUE(ambiguousAtScale(std::nextafter(0.5, 1.0), 0, false));
    EXPECT_FALSE(ambiguousAtScale(0.004999999999999995, 2, false));
    EXPECT_TRUE(ambiguousAtScale(std::nextafter(34.0, 0.0), 0, true));
    EXPECT_FALSE(ambiguousAtScale(33.99731182795699, 0, true));
    EXPECT_FALSE(ambiguousAtScale(1.0 / 3, 4, false));
}

}  // namespace
