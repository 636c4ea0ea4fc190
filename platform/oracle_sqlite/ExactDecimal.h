#pragma once
#include <QString>
#include <QStringView>
#include <cstdint>

// Oracle's NUMBER as an exact decimal: ±coefficient × 10^exponent with at
// most 38 significant digits. The run-time arithmetic (+ - *, SUM, AVG, MOD,
// ROUND) works on these, so its result is Oracle's decimal, not the nearest
// double; SqliteValues hands a result back only where SQLite's INTEGER or
// REAL holds it exactly (transportable).
namespace oraclesqlite::numeric {

using Coefficient = unsigned __int128;

struct Decimal {
    bool negative = false;     // never for zero
    Coefficient coefficient = 0;  // below 10^38, without trailing zeros
    int exponent = 0;          // 0 for zero
    bool isZero() const { return coefficient == 0; }
};

constexpr int kMaxDigits = 38;   // what Oracle's NUMBER keeps
constexpr int kRealDigits = 15;  // what a REAL keeps of any decimal

Decimal fromInteger(std::int64_t v);

// The 15-digit decimal breakdown of a finite double: the decimal number the
// dialect keeps for it (0.1 for the double nearest 0.1, binary noise dropped).
Decimal fromDouble(double v);
// The same for a double that a decimal of at most 15 digits below 10^15 names
// (0.1, 20.25), found without formatting; false for others (zero included).
bool fromShortDouble(double v, Decimal& out);

// A text as TO_NUMBER reads it without a format: digits with an optional
// point and exponent, blanks around ('inf' and 'nan' are no numbers).
enum class Parsed { Number, NotNumber, TooManyDigits };
Parsed parse(QStringView text, Decimal& out);

// Exact a + b and a × b; false when the result needs more than 38 digits
// (a product also when the two coefficients' product passes 128 bits).
bool add(const Decimal& a, const Decimal& b, Decimal& out);
bool multiply(const Decimal& a, const Decimal& b, Decimal& out);
Decimal negated(Decimal d);

// MOD(a, b) = a - b × TRUNC(a / b), exact (the dividend's sign); b not zero.
// False when the two need more than 38 digits side by side.
bool remainder(const Decimal& a, const Decimal& b, Decimal& out);

// Rounded to `digits` decimals (negative: to tens, hundreds...).
enum class Rounding { HalfAway, Truncate, Floor, Ceiling };
Decimal rounded(const Decimal& d, int digits, Rounding how);

int digitCount(const Decimal& d);  // significant digits, 0 for zero
bool toInt64(const Decimal& d, std::int64_t& out);  // false unless whole and within 64 bits
double toDouble(const Decimal& d);  // the nearest double
// The significant digits, without sign or point.
QString digitsOf(const Decimal& d);
// As Oracle writes a NUMBER without a format: no exponent, no trailing
// zeros, ".5" for one half.
QString toText(const Decimal& d);

// Whether SQLite holds the value exactly: an INTEGER (whole, 64 bits) or a
// REAL (at most 15 significant digits).
bool transportable(const Decimal& d);

}  // namespace oraclesqlite::numeric
