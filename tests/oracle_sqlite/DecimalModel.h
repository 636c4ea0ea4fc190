/*
 * Models a decimal number exactly as a sign, a string of digits and a scale, so that the value is
 * ±digits × 10^-scale. parse turns literal or printed text into that form, and every arithmetic
 * result goes through normalized, so that one value always has one representation and equal can
 * compare field by field. add and multiply pad or combine digit strings with schoolbook carries.
 * divideRounded does long division by a long long, and divideExactly checks that quotient by
 * multiplying it back. text prints a result in plain decimal notation.
 */
#pragma once
// Oracle's NUMBER as the tests model it, independently of the dialect: an
// exact decimal on a string of digits, with schoolbook addition, subtraction,
// multiplication and division by a whole number. Slow and plain on purpose,
// so it shares nothing with the dialect's 128-bit arithmetic.
#include <QString>
#include <algorithm>
#include <optional>
#include <string>

namespace decmodel {

struct Dec {
    bool negative = false;
    std::string digits;  // |value| × 10^scale, no leading zeros; empty for zero
    int scale = 0;       // digits after the point, never negative

    bool isZero() const { return digits.empty(); }
};

inline Dec normalized(Dec d)
{
    const size_t first = d.digits.find_first_not_of('0');
    d.digits = first == std::string::npos ? std::string() : d.digits.substr(first);
    while (d.scale > 0 && !d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        --d.scale;
    }
    if (d.digits.empty()) {
        d.scale = 0;
        d.negative = false;
    }
    return d;
}

// "-12.5", "1e-07", "1.5e+20", ".25": what SQL literals and printed doubles look like.
inline std::optional<Dec> parse(const QString& text)
{
    const std::string s = text.trimmed().toStdString();
    size_t i = 0;
    Dec d;
    // At most one sign is read, and "-" sets negative.
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        d.negative = s[i++] == '-';
    bool any = false, point = false;
    // Digits and at most one point are read. A second point stops the loop, and the check on i
    // below then rejects text such as "1.2.3".
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            d.digits += s[i];
            any = true;
            if (point)
                ++d.scale;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Text with no digit at all, such as "." or "-", is rejected.
    if (!any)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        const int e = std::stoi(s.substr(i + 1));
        i = s.size();
        // A positive exponent first uses up fraction digits and then appends zeros: "1.5e+20" is
        // "15" at scale 1, keep is 1, so the scale becomes 0 and 19 zeros follow. A negative
        // exponent only raises the scale: "1e-07" is "1" at scale 7.
        if (e >= 0) {
            const int keep = std::min(e, d.scale);
            d.scale -= keep;
            d.digits += std::string(size_t(e - keep), '0');
        } else {
            d.scale -= e;
        }
    }
    if (i != s.size())
        return std::nullopt;
    return normalized(d);
}

// Widens the digits to a larger scale with trailing zeros, so 1.5 at scale 3 is "1500". The scale
// must not be below d.scale.
inline std::string padded(const Dec& d, int scale) { return d.digits + std::string(size_t(scale - d.scale), '0'); }

// Magnitudes as digit strings of one scale.
inline int compareDigits(const std::string& a, const std::string& b)
{
    // The digit helpers can leave leading zeros, so both strings are stripped first; an all-zero
    // string becomes empty because of the min with size. After that, the longer string is the
    // larger magnitude.
    const size_t fa = std::min(a.find_first_not_of('0'), a.size()), fb = std::min(b.find_first_not_of('0'), b.size());
    const std::string x = a.substr(fa), y = b.substr(fb);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y) < 0 ? -1 : x.compare(y) > 0 ? 1 : 0;
}

inline std::string addDigits(const std::string& a, const std::string& b)
{
    std::string r;
    int carry = 0;
    // Digits are added from the least significant end, and the loop keeps going while a carry is
    // left, so "95" + "7" gives "201" reversed to "102"... that is, "102" read back as 102.
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        const int x = i < a.size() ? a[a.size() - 1 - i] - '0' : 0, y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        r += char('0' + (x + y + carry) % 10);
        carry = (x + y + carry) / 10;
    }
    std::reverse(r.begin(), r.end());
    return r;
}

// a - b for a >= b.
inline std::string subtractDigits(const std::string& a, const std::string& b)
{
    std::string r;
    int borrow = 0;
    // The result keeps the length of a, which must be at least as long as b. Any leading zeros are
    // left for normalized to remove.
    for (size_t i = 0; i < a.size(); ++i) {
        int x = a[a.size() - 1 - i] - '0' - borrow;
        const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
        borrow = x < y ? 1 : 0;
        r += char('0' + x + borrow * 10 - y);
    }
    std::reverse(r.begin(), r.end());
    return r;
}

inline Dec add(const Dec& a, const Dec& b)
{
    const int scale = std::max(a.scale, b.scale);
    const std::string x = padded(a, scale), y = padded(b, scale);
    Dec r;
    r.scale = scale;
    // With equal signs the magnitudes add. With different signs the smaller is taken from the
    // larger, which gives the sign: 1.5 + -2.25 pads to "150" and "225", and 225 - 150 = 75 at
    // scale 2 with b's sign, so the result is -0.75.
    if (a.negative == b.negative) {
        r.digits = addDigits(x, y);
        r.negative = a.negative;
    } else if (compareDigits(x, y) >= 0) {
        r.digits = subtractDigits(x, y);
        r.negative = a.negative;
    } else {
        r.digits = subtractDigits(y, x);
        r.negative = b.negative;
    }
    return normalized(r);
}

inline Dec negated(Dec d)
{
    // Negating zero keeps it non-negative, so the normalized form of zero holds.
    d.negative = !d.negative && !d.isZero();
    return d;
}

inline Dec multiply(const Dec& a, const Dec& b)
{
    if (a.isZero() || b.isZero())
        return {};
    // A product has at most as many digits as its two factors together. Each partial product is
    // added into position i + j + 1, and the carry that is left goes into r[i]. For example, 1.5 ×
    // 0.5 multiplies "15" by "5" into "075" at scale 2, which is 0.75.
    std::string r(a.digits.size() + b.digits.size(), '0');
    for (size_t i = a.digits.size(); i-- > 0;) {
        int carry = 0;
        for (size_t j = b.digits.size(); j-- > 0;) {
            const int v = (r[i + j + 1] - '0') + (a.digits[i] - '0') * (b.digits[j] - '0') + carry;
            r[i + j + 1] = char('0' + v % 10);
            carry = v / 10;
        }
        r[i] = char(r[i] + carry);
    }
    Dec d;
    d.digits = r;
    d.scale = a.scale + b.scale;
    d.negative = a.negative != b.negative;
    return normalized(d);
}

// a / n rounded half away from zero to `decimals` decimals (n > 0).
inline Dec divideRounded(const Dec& a, long long n, int decimals)
{
    // The quotient of the digits, one decimal past the ones kept.
    const int extra = decimals + 1 - a.scale;
    // The sign is set aside until the end, so rounding on the magnitude is half away from zero for
    // negative values too.
    std::string num = a.digits.empty() ? std::string("0") : a.digits;
    const long long divisor = n;
    // For example, 2.675 divided by 1 to 2 decimals has extra 0, so the quotient digits are
    // "2675". The last digit, 5, rounds "267" up to "268" at scale 2, which is 2.68.
    if (extra >= 0)
        num += std::string(size_t(extra), '0');
    else  // the digits below the one that decides the rounding do not count
        num = int(num.size()) > -extra ? num.substr(0, num.size() - size_t(-extra)) : std::string("0");
    std::string q;
    long long rest = 0;
    // Long division one digit at a time. rest always stays below the divisor.
    for (char c : num) {
        rest = rest * 10 + (c - '0');
        q += char('0' + rest / divisor);
        rest %= divisor;
    }
    // Only the one extra digit decides the rounding, and it is removed before the result is built.
    // Leading zeros in q are left for normalized.
    const bool up = q.back() >= '5';
    q.pop_back();
    Dec d;
    d.digits = up ? addDigits(q, "1") : q;
    d.scale = decimals;
    d.negative = a.negative;
    return normalized(d);
}

// The decimal text of any integer always parses, so value() is called without a check.
inline Dec fromInteger(long long n) { return parse(QString::number(n)).value(); }

// This is only correct for normalized values, which every operation here returns.
inline bool equal(const Dec& a, const Dec& b) { return a.negative == b.negative && a.digits == b.digits && a.scale == b.scale; }

// a / n exactly, when it ends within 40 decimals (n > 0).
inline std::optional<Dec> divideExactly(const Dec& a, long long n)
{
    // A quotient is kept only if multiplying it back gives a exactly: 1/4 gives 0.25, but 1/3
    // gives 0.333…3, and three times that is not 1, so the result is nullopt.
    const Dec q = divideRounded(a, n, 40);
    if (!equal(multiply(q, fromInteger(n)), a))
        return std::nullopt;
    return q;
}

inline int significantDigits(const Dec& d)
{
    if (d.isZero())
        return 0;
    // Digits never have leading zeros, so this counts up to the last non-zero digit. The zeros at
    // the end of an integer are not counted: 1200 gives 2.
    return int(d.digits.find_last_not_of('0') + 1);
}

inline bool fitsInt64(const Dec& d)
{
    // Only integers (scale 0) can fit. Since digits have no leading zeros, comparing the lengths
    // first and then the text orders the values. The negative limit is one larger.
    if (d.scale != 0)
        return false;
    const std::string limit = d.negative ? "9223372036854775808" : "9223372036854775807";
    return d.digits.size() < limit.size() || (d.digits.size() == limit.size() && d.digits <= limit);
}

inline QString text(const Dec& d)
{
    if (d.isZero())
        return QStringLiteral("0");
    std::string s = d.digits;
    if (d.scale > 0) {
        // Zeros are put in front so that at least one digit stands before the point: "5" at scale
        // 2 becomes "005" and prints as "0.05".
        if (int(s.size()) <= d.scale)
            s = std::string(size_t(d.scale - int(s.size()) + 1), '0') + s;
        s.insert(s.size() - size_t(d.scale), ".");
    }
    return QString::fromStdString((d.negative ? "-" : "") + s);
}

}  // namespace decmodel
