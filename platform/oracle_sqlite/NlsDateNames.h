#pragma once
#include <QString>
#include <optional>

// Month and day names in the languages a session can choose with
// NLS_DATE_LANGUAGE: the plant's Portuguese (the default) and English.
namespace oraclesqlite::nls {

enum class DateLanguage { Portuguese, English };

// The language named by an NLS_DATE_LANGUAGE value ("ENGLISH", "PORTUGUESE",
// "BRAZILIAN PORTUGUESE", any case, optionally quoted); nothing when the
// name is not one of them (Oracle: ORA-12705).
std::optional<DateLanguage> languageNamed(const QString& name);

QString languageError(const QString& name);

// Upper-case names; month 1-12, weekday 1 (Monday) to 7 (Sunday) as QDate counts.
QString monthName(DateLanguage lang, int month);
QString monthAbbrev(DateLanguage lang, int month);
QString dayName(DateLanguage lang, int weekday);
QString dayAbbrev(DateLanguage lang, int weekday);

// The width MONTH and DAY pad to without FM: the longest name of the language.
int monthNameWidth(DateLanguage lang);
int dayNameWidth(DateLanguage lang);

// Reads a month (full name or abbreviation, any case) at the start of
// `text`; returns the month and sets `length`, or 0.
int matchMonth(DateLanguage lang, const QString& text, int& length);
// The same for a weekday name (1 = Monday).
int matchDay(DateLanguage lang, const QString& text, int& length);

// NEXT_DAY's argument: the full name or the abbreviation followed by
// anything (Oracle ignores what follows the abbreviation); 0 when none fits.
int weekdayOfArgument(DateLanguage lang, const QString& text);

}  // namespace oraclesqlite::nls
