/*
 * Exact decimal arithmetic on 128-bit coefficients. It converts from integers, doubles and text,
 * and adds, multiplies, takes remainders and rounds. It converts back to int64, double and text.
 * Every result passes through normalize, which strips trailing zeros and resets zero to the
 * default Decimal. Computed results also pass through finish, which refuses a coefficient of 10^38
 * or more. add and remainder first call align to bring both operands to the smaller exponent.
 * kPow10 is the shared table of powers of ten indexed by exponent.
 */
#include "ExactDecimal.h"

#include <array>
#include <cmath>
#include <limits>

namespace oraclesqlite::numeric {

namespace {

constexpr std::array<Coefficient, kMaxDigits + 1> makePowers()
{
    std::array<Coefficient, kMaxDigits + 1> p{};
    Coefficient v = 1;
    for (auto& x : p) {
        x = v;
        v *= 10;
    }
    return p;
}

// kPow10[k] is 10^k for k from 0 to 38. The top entry is the bound that finish and countDigits
// test against.
constexpr std::array<Coefficient, kMaxDigits + 1> kPow10 = makePowers();

// Counts how many powers of ten are at or below c. Examples: 999 gives 3, 1000 gives 4, and zero
// gives 0.
int countDigits(Coefficient c)
{
    int n = 0;
    while (n <= kMaxDigits && c >= kPow10[size_t(n)])
        ++n;
    return n;  // kMaxDigits + 1 for 10^38 and above
}

// Example: 1200 × 10^-3 becomes 12 × 10^-1. Resetting zero clears both the sign and the exponent,
// so zero always has the same form.
void normalize(Decimal& d)
{
    if (d.coefficient == 0) {
        d = Decimal{};
        return;
    }
    while (d.coefficient % 10 == 0) {
        d.coefficient /= 10;
        ++d.exponent;
    }
}

// A computed value normalized; false past 38 digits.
bool finish(Decimal r, Decimal& out)
{
    normalize(r);
    if (r.coefficient >= kPow10[kMaxDigits])
        return false;
    out = r;
    return true;
}

// Both as multiples of 10^exponent (the smaller of the two exponents).
bool align(const Decimal& a, const Decimal& b, Coefficient& x, Coefficient& y, int& exponent)
{
    // Example: 1.2 (12e-1) and 50 (5e1) take exponent −1, which gives x = 12 and y = 500. The call
    // refuses when a scaled coefficient would need more than 38 digits.
    exponent = std::min(a.exponent, b.exponent);
    const int sa = a.exponent - exponent, sb = b.exponent - exponent;
    if (countDigits(a.coefficient) + sa > kMaxDigits || countDigits(b.coefficient) + sb > kMaxDigits)
        return false;
    x = a.coefficient * kPow10[size_t(sa)];
    y = b.coefficient * kPow10[size_t(sb)];
    return true;
}

// The digits of a 15-digit breakdown, read from the shortest text that names the double.
Decimal fromScientific(double a, bool negative)
{
    // Example: 1/3 formats as 3.33333333333333e-01. The mantissa digits give coefficient
    // 333333333333333, and the exponent becomes −1 − 14 = −15.
    const QString s = QString::number(a, 'e', kRealDigits - 1);  // d.dddddddddddddde±xx
    const qsizetype e = s.indexOf(u'e');
    Decimal d;
    d.negative = negative;
    d.coefficient = QString(s.left(e)).remove(u'.').toULongLong();
    d.exponent = s.mid(e + 1).toInt() - (kRealDigits - 1);
    normalize(d);
    return d;
}

}  // namespace

Decimal fromInteger(std::int64_t v)
{
    Decimal d;
    d.negative = v < 0;
    // Negating v + 1 instead of v keeps the minimum int64 from overflowing before the cast.
    d.coefficient = v < 0 ? Coefficient(-(v + 1)) + 1 : Coefficient(v);
    normalize(d);
    return d;
}

bool fromShortDouble(double v, Decimal& out)
{
    const double a = std::fabs(v);
    // Most values have few decimals: the first scale at which the double is
    // a whole number below 10^15 that divides back to it exactly names the
    // same decimal as the 15-digit text (two decimals of 15 digits never
    // share a double).
    if (!(a < 1e15 && a > 1e-6))
        return false;
    double p = 1;
    // Example: 20.25 fails at scale 1 (202.5 rounds to 202) and succeeds at scale 2 with 2025,
    // giving 2025 × 10^-2. A scale whose product rounds to 0 is skipped.
    for (int k = 0; k <= kRealDigits; ++k, p *= 10) {
        const double m = std::nearbyint(a * p);
        if (m >= 1e15)
            return false;
        if (m > 0 && m / p == a) {
            out = Decimal{};
            out.negative = v < 0;
            out.coefficient = Coefficient(std::uint64_t(m));
            out.exponent = -k;
            normalize(out);
            return true;
        }
    }
    return false;
}

Decimal fromDouble(double v)
{
    Decimal d;
    // Zero, infinities and NaN give zero. `out` is written only on success, so d is still zero
    // when the scaled search fails.
    if (v == 0 || !std::isfinite(v) || fromShortDouble(v, d))
        return d;
    return fromScientific(std::fabs(v), v < 0);
}

// Leading zeros are not kept, and each digit after the point lowers the exponent. Example:
// "-0.0450" collects "450" with exponent −4, then trims to 45 × 10^-3. Text made only of zeros,
// such as "0.00", parses as an unsigned zero.
Parsed parse(QStringView text, Decimal& out)
{
    const QStringView s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    QString digits;
    int exponent = 0;
    bool any = false, point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            any = true;
            if (!(digits.isEmpty() && c == u'0'))
                digits += c;
            if (point)
                --exponent;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return Parsed::NotNumber;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool minus = false;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            minus = s[i++] == u'-';
        const qsizetype from = i;
        long long e = 0;
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
            e = std::min(e * 10 + (s[i].unicode() - u'0'), 1000000LL);
        if (i == from)
            return Parsed::NotNumber;
        exponent += int(minus ? -e : e);
    }
    if (i != s.size())
        return Parsed::NotNumber;
    while (digits.endsWith(u'0')) {
        digits.chop(1);
        ++exponent;
    }
    out = Decimal{};
    if (digits.isEmpty())
        return Parsed::Number;
    // Past the largest double a REAL is infinite: no number, as TO_NUMBER's 'inf'.
    if (exponent + digits.size() > 309)
        return Parsed::NotNumber;
    if (digits.size() > kMaxDigits || exponent < -400)
        return Parsed::TooManyDigits;
    for (QChar c : digits)
        out.coefficient = out.coefficient * 10 + unsigned(c.unicode() - u'0');
    out.exponent = exponent;
    out.negative = negative;
    return Parsed::Number;
}

bool add(const Decimal& a, const Decimal& b, Decimal& out)
{
    if (a.isZero() || b.isZero()) {
        out = a.isZero() ? b : a;
        return true;
    }
    Coefficient x = 0, y = 0;
    int exponent = 0;
    if (!align(a, b, x, y, exponent))
        return false;
    Decimal r;
    r.exponent = exponent;
    // With different signs, the larger magnitude gives the sign. Equal magnitudes give coefficient
    // 0, which finish turns into an unsigned zero.
    if (a.negative == b.negative) {
        r.coefficient = x + y;  // below 2 × 10^38, within 128 bits
        r.negative = a.negative;
    } else {
        r.coefficient = x >= y ? x - y : y - x;
        r.negative = x >= y ? a.negative : b.negative;
    }
    return finish(r, out);
}

bool multiply(const Decimal& a, const Decimal& b, Decimal& out)
{
    Decimal r;
    // The GCC/Clang builtin reports a product wider than 128 bits. A zero operand gives
    // coefficient 0, which finish normalizes.
    if (__builtin_mul_overflow(a.coefficient, b.coefficient, &r.coefficient))
        return false;
    r.negative = a.negative != b.negative;
    r.exponent = a.exponent + b.exponent;
    return finish(r, out);
}

Decimal negated(Decimal d)
{
    // Zero is never marked negative.
    if (!d.isZero())
        d.negative = !d.negative;
    return d;
}

bool remainder(const Decimal& a, const Decimal& b, Decimal& out)
{
    Coefficient x = 0, y = 0;
    int exponent = 0;
    // Example: 7.5 and −2 align to 75 and 20 at exponent −1. 75 % 20 = 15, so the result is 1.5,
    // with the sign of the dividend. A zero dividend skips align and gives zero.
    if (!a.isZero() && !align(a, b, x, y, exponent))
        return false;
    Decimal r;
    r.coefficient = a.isZero() ? 0 : x % y;
    r.exponent = exponent;
    r.negative = a.negative;
    return finish(r, out);
}

Decimal rounded(const Decimal& d, int digits, Rounding how)
{
    // If the value has no digits past the requested decimals, it comes back unchanged.
    if (d.isZero() || d.exponent >= -digits)
        return d;
    // Example: 1.2345 (12345e-4) rounded to 2 decimals drops 2 digits, giving q = 123 and rest 45.
    // With negative digits, 1250 (125e1) rounded to −2 drops 1 digit, and HalfAway gives 13 × 10^2
    // = 1300.
    const long long drop = -static_cast<long long>(digits) - d.exponent;  // > 0 digits dropped
    Coefficient q = 0, rest = d.coefficient;
    bool half = false;
    // Past 38 dropped digits q stays 0 and half stays false. HalfAway then gives zero, while Floor
    // or Ceiling away from zero give one unit of 10^-digits.
    if (drop <= kMaxDigits) {
        const Coefficient unit = kPow10[size_t(drop)];
        q = d.coefficient / unit;
        rest = d.coefficient % unit;
        half = rest * 2 >= unit;  // below 2 × 10^38, within 128 bits
    }
    bool up = false;
    switch (how) {
    case Rounding::HalfAway: up = half; break;
    case Rounding::Truncate: break;
    case Rounding::Floor: up = d.negative && rest != 0; break;
    case Rounding::Ceiling: up = !d.negative && rest != 0; break;
    }
    Decimal r;
    r.coefficient = q + (up ? 1 : 0);
    r.negative = d.negative;
    r.exponent = -digits;
    normalize(r);
    return r;
}

int digitCount(const Decimal& d) { return countDigits(d.coefficient); }

bool toInt64(const Decimal& d, std::int64_t& out)
{
    // A whole value of at most 19 digits fits in 128 bits after scaling. It is then checked
    // against INT64_MAX, plus one for negatives so that the minimum fits.
    if (d.exponent < 0 || countDigits(d.coefficient) + d.exponent > 19)
        return false;
    const Coefficient m = d.coefficient * kPow10[size_t(d.exponent)];
    const Coefficient max = Coefficient(std::numeric_limits<std::int64_t>::max()) + (d.negative ? 1 : 0);
    if (m > max)
        return false;
    // The negation is done in 128 bits, so the magnitude 2^63 is not negated as an int64.
    out = d.negative ? std::int64_t(-static_cast<__int128>(m)) : std::int64_t(m);
    return true;
}

double toDouble(const Decimal& d)
{
    if (d.isZero())
        return 0;
    static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // One correctly rounded step between two exact doubles is the nearest double.
    if (countDigits(d.coefficient) <= kRealDigits && d.exponent >= -22 && d.exponent <= 22) {
        const double c = double(std::uint64_t(d.coefficient));
        const double v = d.exponent >= 0 ? c * kExact[d.exponent] : c / kExact[-d.exponent];
        return d.negative ? -v : v;
    }
    const QString s = (d.negative ? QStringLiteral("-") : QString()) + digitsOf(d) + u'e' + QString::number(d.exponent);
    return s.toDouble();
}

QString digitsOf(const Decimal& d)
{
    if (d.isZero())
        return QStringLiteral("0");
    char buf[48];
    int n = 0;
    // The digits come out lowest first and are reversed into the string. 38 digits fit in the
    // 48-byte buffer.
    for (Coefficient c = d.coefficient; c != 0; c /= 10)
        buf[n++] = char('0' + int(c % 10));
    QString s(n, u'0');
    for (int i = 0; i < n; ++i)
        s[i] = QChar(buf[n - 1 - i]);
    return s;
}

QString toText(const Decimal& d)
{
    if (d.isZero())
        return QStringLiteral("0");
    const QString digits = digitsOf(d);
    QString out;
    if (d.exponent >= 0) {
        out = digits + QString(d.exponent, u'0');
    } else {
        // point is where the decimal point falls within the digits. Examples: 123e-1 gives "12.3",
        // 5e-1 gives ".5", and 5e-3 gives point −2 and so ".005".
        const qsizetype point = digits.size() + d.exponent;
        out = point > 0 ? digits.left(point) + u'.' + digits.mid(point) : u'.' + QString(-point, u'0') + digits;
    }
    return d.negative ? u'-' + out : out;
}

bool transportable(const Decimal& d)
{
    std::int64_t whole = 0;
    if (toInt64(d, whole))
        return true;
    // Within the doubles that keep 15 digits (no overflow, no subnormal).
    const int magnitude = countDigits(d.coefficient) + d.exponent;
    return countDigits(d.coefficient) <= kRealDigits && magnitude <= 308 && magnitude >= -290;
}

}  // namespace oraclesqlite::numeric
