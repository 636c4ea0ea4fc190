#pragma once
#include <QString>
#include <optional>

namespace dataset { class Connection; }

// Company codes as the host hands them (the settings' DEFAULT COMPANY and
// SetEmpresa): only a positive whole number of a company that exists in the
// database is accepted. Anything else (text, zero, negative, fractional, NaN,
// infinite, too large to be exact, hexadecimal or exponent notation) is
// refused with a platform::UserError that says what to enter, never turned
// into some other company.

// The largest code a 64-bit float holds exactly.
constexpr double kMaxCompanyCode = 9007199254740992.0;  // 2^53

// The code written as decimal digits (blanks around them allowed); nullopt
// for anything else.
std::optional<double> companyCodeFromText(const QString& text);
bool isCompanyCode(double code);

// Throw when `text` / `code` is not a company code; `source` says where the
// value came from ("DEFAULT COMPANY", "SetEmpresa").
double checkedCompanyCode(const QString& text, const QString& source);
void checkCompanyCode(double code, const QString& source);

// Throws unless ZOLTA_FIS.EMPRESA holds `code`. Runs on `connection`.
void checkCompanyExists(dataset::Connection& connection, double code);
