#pragma once
#include "ExactDecimal.h"

// Quotients as Oracle's NUMBER keeps them. The dialect's arithmetic keeps 15
// significant decimal digits, which is exact for sums and products of the
// plant's values but not for a quotient such as 1/3, where Oracle keeps 40
// digits (.3333333333333333333333333333333333333333). A quotient is computed
// exactly here, from the decimal operands; one that needs more than 15
// digits (a "long" number) travels as the double nearest Oracle's value,
// which is what a client reading it as a float receives from Oracle too. Its
// later digits are never shown nor compared: the functions that would show
// or compare them refuse a long number instead (isLong).
namespace oraclesqlite::numeric {

// The value as the 15-digit decimal the arithmetic keeps (binary noise dropped).
double decimal15(double v);

// A value that is not a 15-digit decimal: it carries digits the dialect does not keep.
bool isLong(double v);

struct Quotient {
    // Exact when !isLong (also `exact` then); else the double nearest Oracle's 40 digits, or, when
    // that double is also a 15-digit decimal's, its neighbour on the side of
    // the exact value: a long number never looks short, and compares with
    // every 15-digit number as Oracle's does.
    double value = 0;
    bool isLong = false;  // more than 15 significant digits
    // The quotient itself when the division ends within 38 digits (1/8, or a
    // whole number past 2^53 that the double would round).
    bool ended = false;
    Decimal exact;
};

// a / b for decimals of up to 15 significant digits; b must not be 0.
Quotient divide(double a, double b);
// a / b exactly; b not zero and of at most 37 digits.
Quotient divide(const Decimal& a, const Decimal& b);

// A decimal of more than 15 significant digits as a long number: the double
// nearest it, never one a 15-digit decimal also has (as `divide` keeps it).
double longValue(const Decimal& d);

// Whether rounding (or cutting, `cut`) a long value to `digits` decimals could
// go either way: the double lies too close to the boundary to tell.
bool ambiguousAtScale(double v, int digits, bool cut);

}  // namespace oraclesqlite::numeric
