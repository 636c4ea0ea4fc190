/*
 * Converts between Oracle-style text and values: number and date parsing, number and date
 * rendering under Oracle format models, INITCAP, and the yyyy-MM-dd HH:mm:ss text that dates are
 * stored as. Date formats are split by dateElements into a list of elements that formatTimestamp
 * and parseDate each walk in order, using the nls month and day names; parseDate hands its fields
 * to checkedDate, which picks Oracle's error for the first field out of range. formatNumber reads
 * its own smaller model of 9, 0, group and decimal characters. Failures are thrown as FormatError
 * carrying the Oracle message.
 */
#include "OracleFormat.h"

#include "ExactQuotient.h"

#include <QRegularExpression>
#include <cmath>

namespace oraclesqlite::format {

bool parseNumber(const QString& text, double& out)
{
    // Digits with an optional point and exponent, blanks around: what
    // TO_NUMBER reads without a format. 'inf' and 'nan' are no numbers.
    numeric::Decimal d;
    switch (numeric::parse(text, d)) {
    case numeric::Parsed::Number: out = numeric::toDouble(d); return std::isfinite(out);
    case numeric::Parsed::TooManyDigits: {
        bool ok = false;
        out = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(out);
    }
    case numeric::Parsed::NotNumber: return false;
    }
    return false;
}

QDateTime parseSessionDate(const QString& text)
{
    const QString s = text.trimmed();
    // The colon count picks how much time the text carries: 01/02/2024 10:30 has one colon and
    // reads with DD/MM/YYYY HH24:MI.
    const qsizetype colons = s.count(u':');
    const QString fmt = colons == 0 ? QStringLiteral("DD/MM/YYYY")
        : colons == 1              ? QStringLiteral("DD/MM/YYYY HH24:MI")
                                   : QStringLiteral("DD/MM/YYYY HH24:MI:SS");
    return parseDate(s, fmt);
}

QString number(double v)
{
    // Non-finite values print as Nan, ~ and -~ before any digit formatting.
    if (std::isnan(v))
        return QStringLiteral("Nan");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("~") : QStringLiteral("-~");
    // 15 significant digits: what a double holds reliably, and what hides
    // binary noise (0.1 + 0.2 gives .3 as it does on Oracle's decimal numbers).
    return numeric::toText(numeric::fromDouble(v));
}

QString initcap(const QString& text)
{
    // Lowercases everything, then uppercases each letter or digit that follows the start or a
    // non-alphanumeric character: O'NEIL-SMITH becomes O'Neil-Smith, and 3RD becomes 3rd because
    // the digit takes the word start.
    QString s = text.toLower();
    bool start = true;
    for (QChar& c : s) {
        if (c.isLetterOrNumber()) {
            if (start)
                c = c.toUpper();
            start = false;
        } else {
            start = true;
        }
    }
    return s;
}

QString storedDateTime(const QDateTime& value)
{
    // Milliseconds are dropped; parseStored reads this form back.
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime parseStored(const QString& text)
{
    // Accepts a date alone or with HH:mm, optional seconds and an ignored fraction, separated by a
    // blank or T; absent time groups capture empty text, which toInt reads as 0.
    static const QRegularExpression re(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // A date such as 2024-02-30 matches the pattern but fails QDate, giving a null QDateTime.
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t);
}

namespace {

struct Element {
    enum Kind { Year4, Year2, Month, Day, Hour24, Hour12, Minute, Second, FillMode, Literal,
                MonthName, MonthAbbrev, DayName, DayAbbrev, Fraction, ZoneHour, ZoneMinute } kind;
    QString text;  // Literal; Fraction: its digits ("" for the type's precision)
    enum Case { Upper, Capitalized, Lower } letterCase = Upper;  // names: as the element is written
};

// MONTH gives JANEIRO, Month Janeiro, month janeiro: the first two letters
// of the element decide.
Element::Case caseOf(const QString& fmt, int at)
{
    // Only a lower-case first letter gives Lower; a capital first letter followed by a capital or
    // by the end of the format gives Upper, so MOnth prints upper case.
    const QChar first = fmt.at(at), second = at + 1 < fmt.size() ? fmt.at(at + 1) : QChar();
    if (first.isLower())
        return Element::Lower;
    return second.isLower() ? Element::Capitalized : Element::Upper;
}

std::vector<Element> dateElements(const QString& fmt)
{
    std::vector<Element> out;
    // Matching runs on an upper-case copy so format letters are case-insensitive, while quoted
    // literals and caseOf read the original text.
    const QString f = fmt.toUpper();
    int i = 0;
    auto take = [&](const char* name, Element::Kind kind) {
        const QLatin1String n(name);
        if (!f.mid(i).startsWith(n))
            return false;
        out.push_back({kind, {}, caseOf(fmt, i)});
        i += int(n.size());
        return true;
    };
    while (i < f.size()) {
        const QChar c = f.at(i);
        if (c == u'"') {
            const int end = int(fmt.indexOf(u'"', i + 1));
            if (end < 0)
                throw FormatError("texto entre aspas sem fim no formato de data");
            out.push_back({Element::Literal, fmt.mid(i + 1, end - i - 1)});
            i = end + 1;
            continue;
        }
        if (QStringLiteral("/-:.,; ").contains(c)) {
            out.push_back({Element::Literal, QString(c)});
            ++i;
            continue;
        }
        // Order matters: longer names are tried before their prefixes, so YYYY wins over YY, MONTH
        // over MON over MM, HH24 and HH12 over HH; otherwise MONTH would split into MON followed
        // by an unsupported TH.
        if (take("YYYY", Element::Year4) || take("YY", Element::Year2) || take("MONTH", Element::MonthName)
            || take("MON", Element::MonthAbbrev) || take("MM", Element::Month) || take("DAY", Element::DayName)
            || take("DY", Element::DayAbbrev) || take("DD", Element::Day) || take("HH24", Element::Hour24)
            || take("HH12", Element::Hour12) || take("HH", Element::Hour12) || take("MI", Element::Minute)
            || take("SS", Element::Second) || take("FM", Element::FillMode) || take("TZH", Element::ZoneHour)
            || take("TZM", Element::ZoneMinute))
            continue;
        // FF takes an optional precision digit 1-9 stored as the element's text: FF3 keeps three
        // digits, plain FF leaves the text empty.
        if (take("FF", Element::Fraction)) {
            if (i < f.size() && f.at(i) >= u'1' && f.at(i) <= u'9')
                out.back().text = f.at(i++);
            continue;
        }
        int end = i;
        while (end < f.size() && f.at(end).isLetterOrNumber())
            ++end;
        throw FormatError(QStringLiteral("elemento de formato de data '%1' não suportado (em '%2')")
                              .arg(fmt.mid(i, std::max(1, end - i)), fmt).toStdString());
    }
    return out;
}

QString inCase(const QString& upper, Element::Case c)
{
    if (c == Element::Upper)
        return upper;
    // Capitalized as INITCAP capitalizes: each word (Segunda-Feira).
    return c == Element::Capitalized ? initcap(upper) : upper.toLower();
}

}  // namespace

QString formatDate(const QDateTime& value, const QString& fmt, nls::DateLanguage lang)
{
    return formatTimestamp(value, fmt, lang, TimestampKind::Date);
}

QString formatTimestamp(const QDateTime& value, const QString& fmt, nls::DateLanguage lang, TimestampKind kind)
{
    QString out;
    // Padding starts on and each FM element toggles it, so a second FM turns padding back on for
    // what follows; with padding, day 5 under DD prints 05, after FM it prints 5.
    bool fill = true;
    auto num = [&](int v, int width) { out += fill ? QStringLiteral("%1").arg(v, width, 10, QChar(u'0')) : QString::number(v); };
    // Full names are padded with blanks to the longest name of the language, unless FM.
    auto name = [&](const QString& n, const Element& e, int width) {
        out += inCase(n, e.letterCase);
        // Padding measures the upper-case name, whose length the case change keeps: May in
        // Portuguese under MONTH prints MAIO plus five blanks to reach width 9. Abbreviations are
        // never padded.
        if (fill)
            out += QString(std::max<qsizetype>(0, width - n.size()), u' ');
    };
    const QDate d = value.date();
    const QTime t = value.time();
    for (const Element& e : dateElements(fmt)) {
        switch (e.kind) {
        case Element::Year4: num(d.year(), 4); break;
        case Element::Year2: num(d.year() % 100, 2); break;
        case Element::Month: num(d.month(), 2); break;
        case Element::Day: num(d.day(), 2); break;
        case Element::Hour24: num(t.hour(), 2); break;
        // Hour 0 prints as 12 and 13 as 01.
        case Element::Hour12: num(t.hour() % 12 == 0 ? 12 : t.hour() % 12, 2); break;
        case Element::Minute: num(t.minute(), 2); break;
        case Element::Second: num(t.second(), 2); break;
        case Element::FillMode: fill = !fill; break;
        case Element::Literal: out += e.text; break;
        case Element::MonthName: name(nls::monthName(lang, d.month()), e, nls::monthNameWidth(lang)); break;
        case Element::MonthAbbrev: out += inCase(nls::monthAbbrev(lang, d.month()), e.letterCase); break;
        case Element::DayName: name(nls::dayName(lang, d.dayOfWeek()), e, nls::dayNameWidth(lang)); break;
        case Element::DayAbbrev: out += inCase(nls::dayAbbrev(lang, d.dayOfWeek()), e.letterCase); break;
        // A DATE has no fractions, a TIMESTAMP without a zone no zone: Oracle's ORA-01821.
        case Element::Fraction: {
            if (kind == TimestampKind::Date)
                throw FormatError("ORA-01821: date format not recognized (FF em DATE)");
            // Milliseconds scaled to nine nanosecond digits: 123 ms is 123000000, so FF3 gives 123
            // and plain FF gives 123000.
            const QString nanos = QStringLiteral("%1").arg(t.msec() * 1000000, 9, 10, QChar(u'0'));
            out += nanos.left(e.text.isEmpty() ? 6 : e.text.toInt());  // the clock's TIMESTAMP(6)
            break;
        }
        case Element::ZoneHour:
        case Element::ZoneMinute: {
            if (kind != TimestampKind::WithZone)
                throw FormatError("ORA-01821: date format not recognized (TZH/TZM sem fuso horário)");
            // Offset in minutes east of UTC: -180 gives TZH -03 and TZM 00; a zero offset prints
            // +00.
            const int offset = value.offsetFromUtc() / 60;
            if (e.kind == Element::ZoneHour)
                out += (offset < 0 ? u'-' : u'+') + QStringLiteral("%1").arg(std::abs(offset) / 60, 2, 10, QChar(u'0'));
            else
                out += QStringLiteral("%1").arg(std::abs(offset) % 60, 2, 10, QChar(u'0'));
            break;
        }
        }
    }
    return out;
}

QDateTime parseDate(const QString& text, const QString& fmt, nls::DateLanguage lang)
{
    // Fields the format does not name keep these starting values; weekday 0 means no day name was
    // read.
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, weekday = 0;
    int i = 0;
    const QString s = text.trimmed();
    auto readInt = [&](int maxDigits) {
        int start = i;
        // Reads up to maxDigits digits and stops early at a non-digit, so 5/3/2024 reads under
        // DD/MM/YYYY.
        while (i < s.size() && i - start < maxDigits && s.at(i).isDigit())
            ++i;
        if (i == start)
            throw FormatError(QStringLiteral("ORA-01858: a non-numeric character was found where a numeric was expected").toStdString());
        return s.mid(start, i - start).toInt();
    };
    // MON and MONTH each accept the full name or the abbreviation, as Oracle does.
    auto readName = [&](bool isMonth) {
        int length = 0;
        const int found = isMonth ? nls::matchMonth(lang, s.mid(i), length) : nls::matchDay(lang, s.mid(i), length);
        if (found == 0)
            throw FormatError(isMonth ? "ORA-01843: not a valid month" : "ORA-01846: not a valid day of the week");
        i += length;
        while (i < s.size() && s.at(i) == u' ')  // the blanks a padded name carries
            ++i;
        return found;
    };
    for (const Element& e : dateElements(fmt)) {
        switch (e.kind) {
        case Element::Year4: year = readInt(4); break;
        // Two-digit years always land in 2000-2099: 99 reads as 2099.
        case Element::Year2: year = 2000 + readInt(2); break;
        case Element::Month: month = readInt(2); break;
        case Element::Day: day = readInt(2); break;
        case Element::Hour24: hour = readInt(2); break;
        // 12 reads as 0; the elements have no meridian, so an HH12 hour stays below 12.
        case Element::Hour12: hour = readInt(2) % 12; break;
        case Element::Minute: minute = readInt(2); break;
        case Element::Second: second = readInt(2); break;
        case Element::FillMode: break;
        case Element::MonthName:
        case Element::MonthAbbrev: month = readName(true); break;
        case Element::DayName:
        case Element::DayAbbrev: weekday = readName(false); break;
        case Element::Fraction:
        case Element::ZoneHour:
        case Element::ZoneMinute: throw FormatError("ORA-01821: date format not recognized (FF/TZH/TZM em TO_DATE)");
        case Element::Literal:
            for (QChar c : e.text) {
                // A format character matches itself, or any non-alphanumeric input character when
                // it is non-alphanumeric too, so DD/MM/YYYY also reads 05-03-2024; an unmatched
                // format blank is simply skipped.
                if (i < s.size() && (s.at(i) == c || (!s.at(i).isLetterOrNumber() && !c.isLetterOrNumber())))
                    ++i;
                else if (c != u' ')
                    throw FormatError("ORA-01861: literal does not match format string");
            }
            break;
        }
    }
    // Input left over after the last element, beyond the blanks trimmed at the start, is refused.
    if (i != s.size())
        throw FormatError("ORA-01830: date format picture ends before converting entire input string");
    return checkedDate(year, month, day, hour, minute, second, weekday);
}

QDateTime checkedDate(int year, int month, int day, int hour, int minute, int second, int weekday)
{
    // Oracle names the part that is out of range: a month past 12, a day past
    // 31, or a day the month does not have (30 February).
    if (month < 1 || month > 12)
        throw FormatError("ORA-01843: not a valid month");
    if (day < 1 || day > 31)
        throw FormatError("ORA-01847: day of month must be between 1 and last day of month");
    if (year < 1 || year > 9999)
        throw FormatError("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    // The checks run in this order, so 31/04/2024 passes the 1-31 day range and fails here with
    // ORA-01839, while a month of 13 fails first with ORA-01843 whatever the day.
    const QDate d(year, month, day);
    if (!d.isValid())
        throw FormatError("ORA-01839: date not valid for month specified");
    if (hour < 0 || hour > 23)
        throw FormatError("ORA-01850: hour must be between 0 and 23");
    if (minute < 0 || minute > 59)
        throw FormatError("ORA-01851: minutes must be between 0 and 59");
    if (second < 0 || second > 59)
        throw FormatError("ORA-01852: seconds must be between 0 and 59");
    const QTime t(hour, minute, second);
    // A day name read by parseDate must agree with the date; weekday counts as QDate does, 1 for
    // Monday to 7.
    if (weekday != 0 && d.dayOfWeek() != weekday)
        throw FormatError("ORA-01835: day of week conflicts with Julian date");
    return QDateTime(d, t);
}

QString formatNumber(double value, const QString& fmtIn)
{
    // The format is upper-cased first, so d and g work as D and G; a leading FM is removed and
    // later trims the result and trailing fraction zeros.
    QString fmt = fmtIn.toUpper();
    bool fill = false;
    if (fmt.startsWith(QLatin1String("FM"))) {
        fill = true;
        fmt.remove(0, 2);
    }
    int point = -1;
    // Only 9, 0, the group characters , and G and one decimal character . or D are accepted; the
    // decimal's position splits the integer and fraction formats.
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == u'.' || c == u'D') {
            if (point >= 0)
                throw FormatError("formato numérico com dois separadores decimais");
            point = i;
        } else if (!(c == u'9' || c == u'0' || c == u',' || c == u'G')) {
            throw FormatError(QStringLiteral("elemento de formato numérico não suportado em '%1'").arg(fmtIn).toStdString());
        }
    }
    const QString intFmt = point < 0 ? fmt : fmt.left(point);
    const QString fracFmt = point < 0 ? QString() : fmt.mid(point + 1);
    int fracDigits = 0;
    for (QChar c : fracFmt) {
        if (c == u',' || c == u'G')
            throw FormatError("separador de milhar depois do decimal");
        ++fracDigits;
    }
    // Rounded on the decimal digits, as Oracle's NUMBER holds them: 1.005
    // with two decimals is 1.01, though the double 1.005 lies below it.
    const double scale = std::pow(10.0, fracDigits);
    const double scaled = numeric::isLong(value) ? std::fabs(value) * scale : numeric::decimal15(std::fabs(value) * scale);
    const double rounded = std::round(scaled) / scale;
    QString digits = QString::number(rounded, 'f', fracDigits);
    QString intDigits = fracDigits > 0 ? digits.left(digits.indexOf(u'.')) : digits;
    QString fracText = fracDigits > 0 ? digits.mid(digits.indexOf(u'.') + 1) : QString();
    // A value that rounds to zero loses its minus: -0.001 under 9.99 prints without a sign.
    const bool negative = value < 0 && rounded != 0;
    // A zero integer part is emptied when there are decimals, leaving any 0 in the format to
    // supply it: 0.5 prints as .50 after blanks under 9.99 and as 0.50 under 0.99; without
    // decimals a lone 0 stays.
    if (intDigits == u"0" && (fracDigits > 0 || !intFmt.contains(u'0')))
        intDigits = fracDigits > 0 ? QString() : QStringLiteral("0");
    // Counts the digit positions of the integer format; 12345 under 999 needs five and finds
    // three, giving ####.
    int digitSlots = 0;
    for (QChar c : intFmt)
        if (c == u'9' || c == u'0')
            ++digitSlots;
    // Too wide: a '#' for each position of the format and one for the sign.
    if (intDigits.size() > digitSlots)
        return QString(fmt.size() + 1, u'#');
    // Integer part, right to left.
    QString intOut;
    int d = int(intDigits.size()) - 1;
    bool zeroFill = false;
    for (int i = 0; i < intFmt.size(); ++i)
        if (intFmt.at(i) == u'0') {
            zeroFill = true;  // a 0 forces digits from there to the right
            break;
        }
    // Positions at or to the right of the first 0 print zeros once the digits run out: 5 under
    // 0999 gives 0005, under 9999 three blanks then 5.
    int firstZero = int(intFmt.indexOf(u'0'));
    for (int i = int(intFmt.size()) - 1; i >= 0; --i) {
        const QChar c = intFmt.at(i);
        if (c == u'9' || c == u'0') {
            if (d >= 0)
                intOut.prepend(intDigits.at(d--));
            else if (zeroFill && i >= firstZero)
                intOut.prepend(u'0');
            else
                intOut.prepend(u' ');
        } else {
            // group separator: shown only between digits
            const bool digitLeft = d >= 0 || (zeroFill && i > firstZero);
            intOut.prepend(digitLeft ? u',' : u' ');
        }
    }
    QString fracOut;
    if (point >= 0) {
        fracOut = QStringLiteral(".") + fracText;
        if (fill) {
            int keep = int(fracOut.size());
            // FM drops trailing fraction positions written 9 that hold 0, stopping at a position
            // written 0 or a nonzero digit: 1.5 under FM9.99 gives .5, and 2 leaves a bare point.
            for (int i = int(fracFmt.size()) - 1; i >= 0 && fracFmt.at(i) == u'9' && fracOut.at(i + 1) == u'0'; --i)
                keep = i + 1;
            fracOut = fracOut.left(keep);
        }
    }
    QString out = intOut;
    int lead = 0;
    while (lead < out.size() && out.at(lead) == u' ')
        ++lead;
    out = out.mid(lead);
    // Leading blanks stay in front and the sign slot, a minus or a blank, sits just before the
    // first digit: -5 under 9,999 gives four blanks then -5, and 1234.5 under 9,999.99 gives one
    // blank then 1,234.50.
    out = QString(lead, u' ') + (negative ? QStringLiteral("-") : QStringLiteral(" ")) + out + fracOut;
    if (fill)
        out = out.trimmed();
    return out;
}

}  // namespace oraclesqlite::format
