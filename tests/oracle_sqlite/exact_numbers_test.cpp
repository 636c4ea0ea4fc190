// Oracle's NUMBER is decimal and keeps up to 38 significant digits (SQL
// Language Reference, "NUMBER Data Type"): + - *, SUM and AVG give the exact
// decimal, a literal keeps every digit. The dialect answers exactly that or
// refuses by name where SQLite's INTEGER (whole, 64 bits) or REAL (15 digits)
// cannot hold the answer; never the nearest double. Case tables carry
// Oracle's documented answers; the generated tests judge random expressions
// and aggregates against the exact model in DecimalModel.h.
#include "CaseTable.h"
#include "DecimalModel.h"
#include "platform/oracle_sqlite/ExactDecimal.h"

#include <gtest/gtest.h>
#include <random>

using oratest::OraTestDb;

namespace {

const char* kFixture = R"(
CREATE TABLE ITEM (ID NUMBER(5), G NUMBER(3), V NUMBER);
INSERT INTO ITEM VALUES (1, 1, 0.1), (2, 1, 0.2), (3, 1, -0.3), (4, 2, 9007199254740993), (5, 2, 2),
                        (6, 3, 0.7), (7, 3, 0.1);
)";

void runTable(const std::vector<oratest::Case>& cases) { oratest::runCases(kFixture, cases); }

// Rule: SUM and AVG add NUMBER values as decimals, exactly. (SQL Language
// Reference: "SUM", "AVG", "NUMBER Data Type")
TEST(OracleExactNumbers, AggregatesAddDecimalsExactly)
{
    runTable({
        {"SUM of 0.1, 0.2, -0.3 is 0 (SUM)", "SELECT SUM(V) FROM ZOLTA_PEC.ITEM WHERE G = 1", "0"},
        {"AVG of 0.1, 0.2, -0.3 is 0 (AVG)", "SELECT AVG(V) FROM ZOLTA_PEC.ITEM WHERE G = 1", "0"},
        {"SUM of 0.7 and 0.1 equals 0.8", "SELECT COUNT(*) FROM (SELECT SUM(V) S FROM ZOLTA_PEC.ITEM WHERE G = 3) WHERE S = 0.8", "1"},
        {"SUM past 2^53 keeps every digit", "SELECT SUM(V) FROM ZOLTA_PEC.ITEM WHERE G = 2", "9007199254740995", false},
        {"running SUM over a window (Analytic Functions)",
         "SELECT SUM(V) OVER (ORDER BY ID) FROM ZOLTA_PEC.ITEM WHERE G = 1 ORDER BY ID", "0.1;0.3;0"},
        {"SUM per partition", "SELECT SUM(V) OVER (PARTITION BY G) FROM ZOLTA_PEC.ITEM WHERE G IN (1, 3) ORDER BY ID", "0;0;0;0.8;0.8"},
    });
}

// Rule: + - * on NUMBER are exact to 38 digits, and a literal is the number
// written. (SQL Language Reference: "Arithmetic Operators", "Numeric
// Literals", "NUMBER Data Type")
TEST(OracleExactNumbers, ArithmeticKeepsEveryDigit)
{
    runTable({
        {"12345678901234567890 + 1 - 12345678901234567890 is 1",
         "SELECT 12345678901234567890 + 1 - 12345678901234567890 FROM DUAL", "1"},
        {"a whole number past 2^53 plus and minus a half", "SELECT 9007199254740993 + 0.5 - 0.5 FROM DUAL", "9007199254740993"},
        {"0.1 * 3 equals 0.3", "SELECT 1 FROM DUAL WHERE 0.1 * 3 = 0.3", "1"},
        {"1.1 * 1.1 * 1.1 equals 1.331", "SELECT 1 FROM DUAL WHERE 1.1 * 1.1 * 1.1 = 1.331", "1"},
        {"a wide literal in a product that ends whole", "SELECT 1234567890123456.5 * 2 FROM DUAL", "2469135780246913"},
        {"a whole product past 2^53", "SELECT 3037000499 * 3037000499 FROM DUAL", "9223372030926249001", false},
        {"a product past 15 digits is refused by name (Oracle 123456789012345.678)",
         "SELECT 123456789012.345678 * 1000 FROM DUAL",
         "error: produto com resultado de mais de 15 dígitos significativos (123456789012345.678) não suportado"},
        {"a literal past 2^53 comes back whole", "SELECT 9007199254740993 FROM DUAL", "9007199254740993", false},
        {"a literal past 64 bits in a select list is refused (Oracle 12345678901234567890)",
         "SELECT 12345678901234567890 FROM DUAL", "error: literal numérico de mais de 15 dígitos significativos na lista do SELECT"},
        {"so is one of 17 significant digits", "SELECT -(0.12345678901234567) FROM DUAL",
         "error: literal numérico de mais de 15 dígitos significativos na lista do SELECT"},
        {"the same literal written with a point", "SELECT 12345678901234567.0 FROM DUAL", "12345678901234567"},
        {"MOD past 2^53 (MOD)", "SELECT MOD(9007199254740993, 10) FROM DUAL", "3"},
        {"ROUND past 2^53 (ROUND (number))", "SELECT ROUND(9007199254740993, -1) FROM DUAL", "9007199254740990"},
        {"FLOOR where the double cannot tell the digits is refused (FLOOR)",
         "SELECT FLOOR(9007199254740993.5) FROM DUAL", "error: FLOOR de um número com mais de 15 dígitos"},
        {"TO_NUMBER keeps every digit (TO_NUMBER)", "SELECT TO_NUMBER('9007199254740993') FROM DUAL", "9007199254740993"},
    });
}

// Rule: a condition is no value in Oracle's SQL, which has no BOOLEAN type:
// in a select list it is ORA-00923. (SQL Language Reference: "About SQL
// Conditions"; Error Messages: ORA-00923)
TEST(OracleExactNumbers, ConditionsAreNoValues)
{
    runTable({
        {"a comparison of texts", "SELECT 'abc' < 'abd ' FROM DUAL", "error: ORA-00923"},
        {"a comparison of numbers", "SELECT 1 = 1 FROM DUAL", "error: ORA-00923"},
        {"IS NULL in parentheses", "SELECT (ID IS NULL) FROM ZOLTA_PEC.ITEM", "error: ORA-00923"},
        {"BETWEEN", "SELECT ID BETWEEN 1 AND 2 FROM ZOLTA_PEC.ITEM", "error: ORA-00923"},
        {"AND of comparisons", "SELECT V > 0 AND V < 1 FROM ZOLTA_PEC.ITEM", "error: ORA-00923"},
        {"the same truth through CASE", "SELECT CASE WHEN 'abc' < 'abd ' THEN 1 ELSE 0 END FROM DUAL", "1", false},
    });
}

// Rule: a refusal names what is not supported. TO_CHAR of a literal of 17
// digits is refused for its digits, not for a division it does not contain.
TEST(OracleExactNumbers, RefusalsNameWhatIsRefused)
{
    OraTestDb db(kFixture);
    const QString got = db.outcome(QStringLiteral("SELECT TO_CHAR(123456789012345.67) FROM DUAL"));
    EXPECT_TRUE(got.contains(QStringLiteral("TO_CHAR de um número com mais de 15 dígitos significativos não suportado"))) << got.toStdString();
    EXPECT_FALSE(got.contains(QStringLiteral("divis"))) << got.toStdString();
    EXPECT_TRUE(db.plain(QStringLiteral("SELECT TO_CHAR(123456789012345.67) FROM DUAL")).startsWith(QLatin1String("error: ")));
}

// ---- generated ---------------------------------------------------------------

using decmodel::Dec;

// Whether SQLite's INTEGER or REAL holds the value exactly.
bool holdable(const Dec& d) { return decmodel::fitsInt64(d) || decmodel::significantDigits(d) <= 15; }

// A number literal of one of the kinds that tell a decimal from a double.
QString numberLiteral(std::mt19937& random)
{
    auto digits = [&random](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + int(random() % 10));
        return s;
    };
    static const char* const noisy[] = {"0.1", "0.2", "0.3", "0.7", "1.1", "2.675", "11.9", "1.005", "0.07"};
    switch (random() % 9) {
    case 0:
    case 1:
    case 2: return QString::fromLatin1(noisy[random() % 9]);
    case 3:
    case 4:
    case 5: return QString::number(random() % 100000) + u'.' + digits(1 + int(random() % 4));  // a price or a weight
    case 6: return QString::number(9007199254740992LL + qint64(random() % 2001) - 1000);       // around 2^53
    case 7: return random() % 2 ? u'1' + digits(17) : u'1' + digits(19);                      // 18 digits; 20, past 64 bits
    default: return u'1' + digits(10) + u'.' + digits(5 + int(random() % 5));                  // 16 to 20 digits
    }
}

struct Term {
    QString sql;
    Dec value;
};

Term term(std::mt19937& random)
{
    const QString lit = numberLiteral(random);
    const bool negative = random() % 3 == 0;
    Dec v = decmodel::parse(lit).value();
    return negative ? Term{QStringLiteral("(-%1)").arg(lit), decmodel::negated(v)} : Term{lit, v};
}

// What a generated expression must give: the exact value; `mustAnswer` when
// it and every part the dialect computes on its own are holdable.
struct Generated {
    QString sql;
    Dec value;
    bool mustAnswer = true;
};

Generated additive(std::mt19937& random, Generated first, int terms)
{
    for (int i = 0; i < terms; ++i) {
        const Term t = term(random);
        const bool minus = random() % 2;
        first.sql += (minus ? QStringLiteral(" - ") : QStringLiteral(" + ")) + t.sql;
        first.value = decmodel::add(first.value, minus ? decmodel::negated(t.value) : t.value);
    }
    first.mustAnswer = first.mustAnswer && holdable(first.value);
    return first;
}

Generated product(std::mt19937& random, int factors)
{
    const Term f = term(random);
    Generated g{f.sql, f.value};
    for (int i = 1; i < factors; ++i) {
        const Term t = term(random);
        g.sql += QStringLiteral(" * ") + t.sql;
        g.value = decmodel::multiply(g.value, t.value);
    }
    g.mustAnswer = holdable(g.value);
    return g;
}

Generated expression(std::mt19937& random)
{
    switch (random() % 3) {
    case 0: {
        const Term t = term(random);
        return additive(random, Generated{t.sql, t.value}, 1 + int(random() % 4));
    }
    case 1: return product(random, 2 + int(random() % 2));
    default: {
        Generated p = product(random, 2);
        p.sql = u'(' + p.sql + u')';
        return additive(random, p, 1 + int(random() % 2));
    }
    }
}

// The dialect's answer judged against the model: the exact value, or a
// refusal naming the construct (never mentioning a division there is none
// of) where the answer is not holdable; empty when right.
QString verdict(const QString& got, const Dec& expected, bool mustAnswer)
{
    if (got.startsWith(QLatin1String("error: "))) {
        if (mustAnswer)
            return QStringLiteral("refused an answer SQLite holds: ") + got;
        if (!got.contains(QStringLiteral("não suportad")) || got.contains(QStringLiteral("divis")))
            return QStringLiteral("refused without naming the construct: ") + got;
        return {};
    }
    const auto value = decmodel::parse(got);
    if (!value || !decmodel::equal(*value, expected))
        return QStringLiteral("gave %1, Oracle gives %2").arg(got, decmodel::text(expected));
    return {};
}

// Rule: + - * over decimals and whole numbers of any size give the exact
// decimal (NUMBER Data Type: 38 digits); here: or a refusal by name when
// SQLite cannot hold it.
TEST(OracleExactNumbers, GeneratedArithmeticIsExactOrRefused)
{
    OraTestDb db(kFixture);
    std::mt19937 random(20261218);
    int mustAnswer = 0;
    for (int i = 0; i < 6000; ++i) {
        const Generated g = expression(random);
        const QString sql = QStringLiteral("SELECT %1 FROM DUAL").arg(g.sql);
        const QString got = db.outcome(sql);
        const QString wrong = verdict(got, g.value, g.mustAnswer);
        ASSERT_TRUE(wrong.isEmpty()) << sql.toStdString() << "\n  " << wrong.toStdString() << "\n  as "
                                     << db.translate(sql).toStdString();
        mustAnswer += g.mustAnswer ? 1 : 0;
    }
    // Many expressions have an answer SQLite holds, which the dialect must give.
    EXPECT_GT(mustAnswer, 1200);
}

// Rule: SUM and AVG (also as a running window) add exactly; AVG is the
// exact sum over the count, ROUND(AVG(x), 4) rounded half away from zero on
// its decimal digits. (SQL Language Reference: "SUM", "AVG", "ROUND (number)")
TEST(OracleExactNumbers, GeneratedAggregatesAreExactOrRefused)
{
    std::mt19937 random(20261219);
    static const char* const noisy[] = {"0.1", "0.2", "-0.3", "0.7", "1.1", "2.675", "-11.9", "1.005"};
    struct Row {
        int id, group;
        QString literal;
        Dec value;
    };
    std::vector<Row> rows;
    QString fixture = QStringLiteral("CREATE TABLE R (ID NUMBER(5), G NUMBER(3), V NUMBER);\n");
    const int groups = 150;
    for (int g = 1; g <= groups; ++g) {
        const int n = 1 + int(random() % 7);
        for (int k = 0; k < n; ++k) {
            QString lit;
            switch (random() % 4) {
            case 0: lit = QString::fromLatin1(noisy[random() % 8]); break;
            case 1: lit = QStringLiteral("%1%2.%3").arg(random() % 2 ? "-" : "").arg(random() % 1000000).arg(random() % 1000000); break;
            case 2: lit = QString::number(9007199254740992LL + qint64(random() % 2001) - 1000); break;
            default: lit = QString::number(qint64(random() % 1000000) * 1000000000000LL + qint64(random() % 1000)); break;
            }
            const int id = int(rows.size()) + 1;
            rows.push_back({id, g, lit, decmodel::parse(lit).value()});
            fixture += QStringLiteral("INSERT INTO R VALUES (%1, %2, %3);\n").arg(id).arg(g).arg(lit);
        }
    }
    OraTestDb db(fixture.toUtf8().constData());
    int exactAverages = 0;
    for (int g = 1; g <= groups; ++g) {
        Dec sum;
        long long count = 0;
        QStringList running;
        bool runningHoldable = true;
        for (const Row& r : rows) {
            if (r.group != g)
                continue;
            sum = decmodel::add(sum, r.value);
            running << decmodel::text(sum);
            runningHoldable = runningHoldable && holdable(sum);
            ++count;
        }
        SCOPED_TRACE(QStringLiteral("group %1").arg(g).toStdString());
        const QString where = QStringLiteral(" FROM ZOLTA_PEC.R WHERE G = %1").arg(g);
        QString wrong = verdict(db.outcome(QStringLiteral("SELECT SUM(V)") + where), sum, holdable(sum));
        EXPECT_TRUE(wrong.isEmpty()) << "SUM: " << wrong.toStdString();

        const auto average = decmodel::divideExactly(sum, count);
        if (average && holdable(*average)) {
            ++exactAverages;
            wrong = verdict(db.outcome(QStringLiteral("SELECT AVG(V)") + where), *average, true);
            EXPECT_TRUE(wrong.isEmpty()) << "AVG: " << wrong.toStdString();
        }
        const Dec rounded = decmodel::divideRounded(sum, count, 4);
        wrong = verdict(db.outcome(QStringLiteral("SELECT ROUND(AVG(V), 4)") + where), rounded, average && holdable(*average) && holdable(rounded));
        EXPECT_TRUE(wrong.isEmpty()) << "ROUND(AVG, 4): " << wrong.toStdString();

        const QString got = db.outcome(QStringLiteral("SELECT SUM(V) OVER (ORDER BY ID)") + where + QStringLiteral(" ORDER BY ID"));
        if (got.startsWith(QLatin1String("error: ")))
            EXPECT_FALSE(runningHoldable) << "running SUM refused: " << got.toStdString();
        else
            for (qsizetype k = 0; k < running.size(); ++k) {
                const QString cell = got.split(u';').value(k);
                EXPECT_TRUE(verdict(cell, decmodel::parse(running[k]).value(), true).isEmpty())
                    << "running SUM row " << k << ": " << cell.toStdString() << " for " << running[k].toStdString();
            }
    }
    EXPECT_GT(exactAverages, groups / 10);
}

// Rule: the dialect's decimal arithmetic is exact up to 38 digits: parse,
// +, -, *, MOD and ROUND/TRUNC agree with the digit-string model digit for
// digit, and a result past 38 digits is reported, never cut.
TEST(OracleExactNumbers, DecimalArithmeticAgreesWithTheModel)
{
    namespace num = oraclesqlite::numeric;
    std::mt19937 random(20261220);
    auto literal = [&random] {
        QString s = random() % 2 ? QStringLiteral("-") : QString();
        const int whole = int(random() % 20), frac = int(random() % 20);
        for (int i = 0; i < whole; ++i)
            s += QChar(u'0' + int(random() % 10));
        s += u'.';
        for (int i = 0; i < frac; ++i)
            s += QChar(u'0' + int(random() % 10));
        return whole + frac == 0 ? QStringLiteral("0") : s;
    };
    auto asModel = [](const num::Decimal& d) { return decmodel::parse(num::toText(d)).value(); };
    for (int i = 0; i < 20000; ++i) {
        const QString a = literal(), b = literal();
        num::Decimal x, y, r;
        ASSERT_EQ(num::parse(a, x), num::Parsed::Number) << a.toStdString();
        ASSERT_EQ(num::parse(b, y), num::Parsed::Number) << b.toStdString();
        const Dec p = decmodel::parse(a).value(), q = decmodel::parse(b).value();
        SCOPED_TRACE((a + u' ' + b).toStdString());
        ASSERT_TRUE(decmodel::equal(asModel(x), p));
        const Dec sum = decmodel::add(p, q), product = decmodel::multiply(p, q);
        if (num::add(x, y, r))
            EXPECT_TRUE(decmodel::equal(asModel(r), sum)) << num::toText(r).toStdString();
        else
            EXPECT_GT(decmodel::significantDigits(sum), 38);
        // A product whose operands' digits together pass 38 may be refused
        // even where trailing zeros would bring it back within 38.
        if (num::multiply(x, y, r))
            EXPECT_TRUE(decmodel::equal(asModel(r), product)) << num::toText(r).toStdString();
        else
            EXPECT_GT(decmodel::significantDigits(p) + decmodel::significantDigits(q), 38);
        const int digits = int(random() % 8);
        EXPECT_TRUE(decmodel::equal(asModel(num::rounded(x, digits, num::Rounding::HalfAway)), decmodel::divideRounded(p, 1, digits)))
            << "ROUND to " << digits << ": " << num::toText(num::rounded(x, digits, num::Rounding::HalfAway)).toStdString();
        // MOD: a - b * TRUNC(a / b): below b in size, of a's sign, and a minus
        // it a whole multiple of b (checked where b's digits fit 64 bits).
        if (!y.isZero() && q.digits.size() <= 17 && num::remainder(x, y, r)) {
            const Dec m = asModel(r);
            const int scale = std::max(m.scale, q.scale);
            EXPECT_LT(decmodel::compareDigits(decmodel::padded(m, scale), decmodel::padded(q, scale)), 0) << num::toText(r).toStdString();
            EXPECT_TRUE(m.isZero() || m.negative == p.negative) << num::toText(r).toStdString();
            // (a - m) / b as (a - m) × 10^scale(b) over b's digits.
            Dec multiple = decmodel::add(p, decmodel::negated(m));
            const int shift = std::min(multiple.scale, q.scale);
            multiple.scale -= shift;
            multiple.digits += std::string(size_t(q.scale - shift), '0');
            multiple = decmodel::normalized(multiple);
            const auto t = decmodel::divideExactly(multiple, std::stoll(q.digits));
            EXPECT_TRUE(t && t->scale == 0) << "MOD gave " << num::toText(r).toStdString();
        }
    }
}

}  // namespace
