#pragma once
#include "NlsDateNames.h"

#include <QDateTime>
#include <QString>
#include <stdexcept>

// Oracle's text forms of numbers and dates.
namespace oraclesqlite::format {

// A format model the adapter does not implement, or text that does not match one.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A number as Oracle writes it without a format: no trailing zeros, no
// exponent, ".5" for one half.
QString number(double value);

// A text as TO_NUMBER reads it without a format (digits, point, exponent,
// blanks around); false for anything else, 'inf' and 'nan' included.
bool parseNumber(const QString& text, double& out);

// A text read as a DATE by the session's format: dd/mm/yyyy with an optional
// hh24:mi[:ss]. Throws FormatError with Oracle's error.
QDateTime parseSessionDate(const QString& text);

// A date from its parts, with Oracle's error for the part out of range.
QDateTime checkedDate(int year, int month, int day, int hour, int minute, int second, int weekday = 0);

// INITCAP: each run of letters and digits starts in upper case, the rest lower.
QString initcap(const QString& text);

// The stored form of a date-time: 'YYYY-MM-DD HH:MM:SS'.
QString storedDateTime(const QDateTime& value);
// Reads 'YYYY-MM-DD HH:MM:SS' or 'YYYY-MM-DD' (the 'T' separator too); invalid otherwise.
QDateTime parseStored(const QString& text);

// TO_CHAR(date, fmt) and TO_DATE(text, fmt) for DD, MM, YYYY, YY, HH24, HH,
// HH12, MI, SS, FM, punctuation, "quoted text" and the names MONTH, MON, DAY,
// DY (in the case they are written: MON, Mon, mon) in `lang`. Throw FormatError.
QString formatDate(const QDateTime& value, const QString& fmt, nls::DateLanguage lang = nls::DateLanguage::Portuguese);
QDateTime parseDate(const QString& text, const QString& fmt, nls::DateLanguage lang = nls::DateLanguage::Portuguese);

// TO_CHAR of the clock's TIMESTAMP values: the date elements plus FF (FF1-FF9,
// FF alone six digits) and, with a zone, TZH and TZM. A DATE takes neither,
// a TIMESTAMP without zone no TZH/TZM (ORA-01821).
enum class TimestampKind { Date, Local, WithZone };
QString formatTimestamp(const QDateTime& value, const QString& fmt, nls::DateLanguage lang, TimestampKind kind);

// TO_CHAR(number, fmt) for FM, 9, 0, '.', D, ',', G. Throws FormatError.
QString formatNumber(double value, const QString& fmt);

}  // namespace oraclesqlite::format
