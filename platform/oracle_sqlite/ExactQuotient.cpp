#include "ExactQuotient.h"

#include <QString>
#include <cmath>

namespace oraclesqlite::numeric {

namespace {

constexpr int kOracleDigits = 40;

// The double of the value 0.digits × 10^exponent (sign aside) that is long:
// the nearest double, or when that is also a 15-digit decimal's double, its
// neighbour on the side of the exact value (`aboveKept`: the value lies above
// the 15 digits it rounds to).
double longDouble(const QString& digits, int exponent, bool negative, bool aboveKept)
{
    const QString text = (negative ? QStringLiteral("-0.") : QStringLiteral("0.")) + digits + u'e' + QString::number(exponent);
    const double v = text.toDouble();
    if (isLong(v))
        return v;
    const bool up = aboveKept != negative;
    return std::nextafter(v, up ? HUGE_VAL : -HUGE_VAL);
}

}  // namespace

double decimal15(double v) { return std::isfinite(v) ? QString::number(v, 'g', 15).toDouble() : v; }

bool isLong(double v) { return std::isfinite(v) && decimal15(v) != v; }

Quotient divide(double a, double b) { return divide(fromDouble(a), fromDouble(b)); }

Quotient divide(const Decimal& x, const Decimal& y)
{
    Quotient q;
    if (x.isZero()) {
        q.ended = true;
        return q;
    }
    // Long division of the coefficients: the whole part, then one digit at a
    // time; the remainder stays below y's coefficient (below 10^37, so ten
    // times it fits).
    const Coefficient whole = x.coefficient / y.coefficient;
    Coefficient rest = x.coefficient % y.coefficient;
    QString digits;
    if (whole != 0) {
        Decimal w;
        w.coefficient = whole;
        digits = digitsOf(w);
    }
    int exponent = int(digits.size());  // value = 0.digits × 10^exponent × 10^(x.e - y.e)
    while (rest != 0 && digits.size() < kOracleDigits + 1) {
        rest *= 10;
        const Coefficient digit = rest / y.coefficient;
        rest %= y.coefficient;
        if (digits.isEmpty() && digit == 0) {
            --exponent;
            continue;
        }
        digits += QChar(u'0' + int(digit));
    }
    const bool negative = x.negative != y.negative;
    const int scale = exponent + x.exponent - y.exponent;
    if (rest == 0 && digits.size() <= kMaxDigits) {
        Decimal parsed;
        if (parse(QString(u'.' + digits + u'e' + QString::number(scale)), parsed) == Parsed::Number) {
            q.ended = true;
            q.exact = negative ? negated(parsed) : parsed;
        }
    }
    q.isLong = rest != 0 || digits.size() > kRealDigits;
    if (!q.isLong) {
        q.value = toDouble(q.exact);
        return q;
    }
    const bool aboveKept = digits.size() > kRealDigits && digits.at(kRealDigits) < u'5';
    if (digits.size() > kOracleDigits) {
        // Oracle keeps 40 digits, rounded half up.
        const bool up = digits.at(kOracleDigits) >= u'5';
        digits.truncate(kOracleDigits);
        if (up) {
            int k = kOracleDigits - 1;
            while (k >= 0 && digits.at(k) == u'9')
                digits[k--] = u'0';
            if (k < 0) {
                digits.prepend(u'1');
                digits.chop(1);
                ++exponent;
            } else {
                digits[k] = QChar(digits.at(k).unicode() + 1);
            }
        }
    }
    q.value = longDouble(digits, exponent + x.exponent - y.exponent, negative, aboveKept);
    return q;
}

double longValue(const Decimal& d)
{
    const QString digits = digitsOf(d);
    const bool aboveKept = digits.size() > kRealDigits && digits.at(kRealDigits) < u'5';
    return longDouble(digits, int(digits.size()) + d.exponent, d.negative, aboveKept);
}

bool ambiguousAtScale(double v, int digits, bool cut)
{
    const long double scaled = static_cast<long double>(v) * std::pow(10.0L, digits);
    const long double boundary = cut ? std::nearbyint(scaled) : std::floor(scaled) + 0.5L;
    // The double is within a few units in its last place of Oracle's value.
    const long double slack = std::fabs(scaled) * 4e-16L + 1e-300L;
    return std::fabs(scaled - boundary) <= slack;
}

}  // namespace oraclesqlite::numeric
