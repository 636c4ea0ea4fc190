/*
 * Holds the upper-case month and weekday names of the two session date languages and answers
 * lookups on them: names by number for formatting, widths for blank padding, and prefix matching
 * of input text for parsing. Every public function picks its table through names(), and any
 * language other than English reads the Portuguese table.
 */
#include "NlsDateNames.h"

#include <array>

namespace oraclesqlite::nls {

namespace {

// One language's names; each array is indexed by number minus one, so index 0 is January or
// Monday, matching QDate's dayOfWeek.
struct Names {
    std::array<const char16_t*, 12> months;
    std::array<const char16_t*, 12> monthAbbrevs;
    std::array<const char16_t*, 7> days;  // Monday first
    std::array<const char16_t*, 7> dayAbbrevs;
};

// Oracle's BRAZILIAN PORTUGUESE names (PORTUGUESE uses the same ones): upper
// case with their accents, the weekdays with "-FEIRA".
const Names kPortuguese = {
    {u"JANEIRO", u"FEVEREIRO", u"MARÇO", u"ABRIL", u"MAIO", u"JUNHO", u"JULHO", u"AGOSTO", u"SETEMBRO",
     u"OUTUBRO", u"NOVEMBRO", u"DEZEMBRO"},
    {u"JAN", u"FEV", u"MAR", u"ABR", u"MAI", u"JUN", u"JUL", u"AGO", u"SET", u"OUT", u"NOV", u"DEZ"},
    {u"SEGUNDA-FEIRA", u"TERÇA-FEIRA", u"QUARTA-FEIRA", u"QUINTA-FEIRA", u"SEXTA-FEIRA", u"SÁBADO", u"DOMINGO"},
    {u"SEG", u"TER", u"QUA", u"QUI", u"SEX", u"SÁB", u"DOM"},
};

const Names kEnglish = {
    {u"JANUARY", u"FEBRUARY", u"MARCH", u"APRIL", u"MAY", u"JUNE", u"JULY", u"AUGUST", u"SEPTEMBER",
     u"OCTOBER", u"NOVEMBER", u"DECEMBER"},
    {u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN", u"JUL", u"AUG", u"SEP", u"OCT", u"NOV", u"DEC"},
    {u"MONDAY", u"TUESDAY", u"WEDNESDAY", u"THURSDAY", u"FRIDAY", u"SATURDAY", u"SUNDAY"},
    {u"MON", u"TUE", u"WED", u"THU", u"FRI", u"SAT", u"SUN"},
};

const Names& names(DateLanguage lang) { return lang == DateLanguage::English ? kEnglish : kPortuguese; }

// Reads a null-terminated UTF-16 literal, so an accented letter such as Ç stays one character of
// the QString.
QString q(const char16_t* s) { return QString::fromUtf16(s); }

template <size_t N>
int widest(const std::array<const char16_t*, N>& list)
{
    // Width counts UTF-16 characters: for the Portuguese days SEGUNDA-FEIRA gives 13, for the
    // English months SEPTEMBER gives 9.
    qsizetype w = 0;
    for (const char16_t* s : list)
        w = std::max(w, q(s).size());
    return int(w);
}

// The longest of the full names and abbreviations that starts `text`.
template <size_t N>
int longestMatch(const std::array<const char16_t*, N>& full, const std::array<const char16_t*, N>& abbrev,
                 const QString& text, int& length)
{
    // All full names are tried before any abbreviation and the first prefix match wins, so JANEIRO
    // 2024 gives 1 with length 7 rather than the 3 of JAN; a match returns the 1-based number.
    for (const auto* list : {&full, &abbrev})
        for (size_t i = 0; i < N; ++i) {
            const QString name = q((*list)[i]);
            if (text.startsWith(name, Qt::CaseInsensitive)) {
                length = int(name.size());
                return int(i) + 1;
            }
        }
    // No name starts the text; length is left as the caller set it.
    return 0;
}

}  // namespace

std::optional<DateLanguage> languageNamed(const QString& nameIn)
{
    QString name = nameIn.trimmed();
    // Strips one pair of matching quotes, then simplified() collapses inner blanks, so 'brazilian
    // portuguese' is accepted; AMERICAN also selects English.
    if (name.size() >= 2 && (name.front() == u'\'' || name.front() == u'"') && name.back() == name.front())
        name = name.mid(1, name.size() - 2);
    name = name.simplified().toUpper();
    if (name == u"ENGLISH" || name == u"AMERICAN")
        return DateLanguage::English;
    if (name == u"PORTUGUESE" || name == u"BRAZILIAN PORTUGUESE")
        return DateLanguage::Portuguese;
    return std::nullopt;
}

QString languageError(const QString& name)
{
    return QStringLiteral("ORA-12705: Cannot access NLS data files or invalid environment specified (idioma '%1')")
        .arg(name.trimmed());
}

// at() throws std::out_of_range for a month or weekday outside its 1-based range.
QString monthName(DateLanguage lang, int month) { return q(names(lang).months.at(size_t(month - 1))); }
QString monthAbbrev(DateLanguage lang, int month) { return q(names(lang).monthAbbrevs.at(size_t(month - 1))); }
QString dayName(DateLanguage lang, int weekday) { return q(names(lang).days.at(size_t(weekday - 1))); }
QString dayAbbrev(DateLanguage lang, int weekday) { return q(names(lang).dayAbbrevs.at(size_t(weekday - 1))); }

int monthNameWidth(DateLanguage lang) { return widest(names(lang).months); }
int dayNameWidth(DateLanguage lang) { return widest(names(lang).days); }

int matchMonth(DateLanguage lang, const QString& text, int& length)
{
    return longestMatch(names(lang).months, names(lang).monthAbbrevs, text, length);
}

int matchDay(DateLanguage lang, const QString& text, int& length)
{
    return longestMatch(names(lang).days, names(lang).dayAbbrevs, text, length);
}

// Prefix matching lets SEGXYZ give 1 through the abbreviation SEG; leading blanks are trimmed
// first.
int weekdayOfArgument(DateLanguage lang, const QString& textIn)
{
    const QString text = textIn.trimmed();
    int length = 0;
    return matchDay(lang, text, length);
}

}  // namespace oraclesqlite::nls
