#include "ExactQuotient.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace oraclesqlite::numeric {

namespace {

// ±mantissa × 10^exponent, mantissa below 10^15.
struct Decimal {
    bool negative = false;
    std::uint64_t mantissa = 0;
    int exponent = 0;
};

Decimal decimalOf(double v)
{
    Decimal d;
    d.negative = v < 0;
    const QString s = QString::number(std::fabs(v), 'e', 14);  // d.dddddddddddddde±xx
    const qsizetype e = s.indexOf(u'e');
    d.mantissa = QString(s.left(e)).remove(u'.').toULongLong();
    d.exponent = s.mid(e + 1).toInt() - 14;
    while (d.mantissa != 0 && d.mantissa % 10 == 0) {
        d.mantissa /= 10;
        ++d.exponent;
    }
    return d;
}

constexpr int kOracleDigits = 40;
constexpr int kKeptDigits = 15;

}  // namespace

double decimal15(double v) { return std::isfinite(v) ? QString::number(v, 'g', 15).toDouble() : v; }

bool isLong(double v) { return std::isfinite(v) && decimal15(v) != v; }

// Both values as whole numbers of one decimal unit 10^-scale, when they fit
// in the 53 bits a double holds exactly.
bool commonScale(double a, double b, std::int64_t& x, std::int64_t& y, double& unit)
{
    const Decimal p = decimalOf(a), q = decimalOf(b);
    const int scale = std::max({0, -p.exponent, -q.exponent});
    if (scale > 15)
        return false;
    auto whole = [scale](const Decimal& d, std::int64_t& out) {
        long double m = static_cast<long double>(d.mantissa) * std::pow(10.0L, d.exponent + scale);
        if (m >= 9e15L)
            return false;
        out = std::int64_t(std::llround(m)) * (d.negative ? -1 : 1);
        return true;
    };
    unit = std::pow(10.0, scale);
    return whole(p, x) && whole(q, y);
}

double remainder(double a, double b)
{
    std::int64_t x = 0, y = 0;
    double unit = 1;
    if (b != 0 && commonScale(a, b, x, y, unit))
        return double(x % y) / unit;  // % keeps the dividend's sign, as MOD does
    const double q = std::trunc(divide(a, b).value);
    return decimal15(a - decimal15(b * q));
}

double addExact(double a, double b)
{
    std::int64_t x = 0, y = 0;
    double unit = 1;
    if (commonScale(a, b, x, y, unit) && std::llabs(x + y) < 9007199254740992LL)
        return double(x + y) / unit;
    return decimal15(a + b);
}

Quotient divide(double a, double b)
{
    const Decimal x = decimalOf(a), y = decimalOf(b);
    Quotient q;
    if (x.mantissa == 0)
        return q;
    // Long division of the mantissas: the whole part (below 10^15 / 1 plus
    // room) then one digit at a time; the remainder stays below y.mantissa.
    std::uint64_t whole = x.mantissa / y.mantissa, rest = x.mantissa % y.mantissa;
    QString digits = whole ? QString::number(whole) : QString();
    int exponent = int(digits.size());  // value = 0.digits × 10^exponent × 10^(x.e - y.e)
    while (rest != 0 && digits.size() < kOracleDigits + 1) {
        rest *= 10;
        const std::uint64_t digit = rest / y.mantissa;
        rest %= y.mantissa;
        if (digits.isEmpty() && digit == 0) {
            --exponent;
            continue;
        }
        digits += QChar(u'0' + int(digit));
    }
    q.isLong = rest != 0 || digits.size() > kKeptDigits;
    // Whether the value lies above the 15 digits it rounds to (else below).
    const bool aboveKept = q.isLong && digits.size() > kKeptDigits && digits.at(kKeptDigits) < u'5';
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
    const QString text = (x.negative != y.negative ? QStringLiteral("-0.") : QStringLiteral("0.")) + digits
        + u'e' + QString::number(exponent + x.exponent - y.exponent);
    q.value = text.toDouble();
    if (q.isLong && !isLong(q.value)) {
        // Its double is also the double of a 15-digit decimal: the neighbour
        // on the side of the exact value keeps it long and in order with them.
        const bool up = aboveKept != (x.negative != y.negative);
        q.value = std::nextafter(q.value, up ? HUGE_VAL : -HUGE_VAL);
    }
    return q;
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
