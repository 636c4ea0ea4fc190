/*
 * Turns field values into printed text. formatValue chooses by the variant's type. Dates go
 * through formatDateTime, which walks the picture in runs of one letter. Numbers go through
 * formatNumber, which picks one ';'-separated section of the picture, parses it into a
 * NumberSection with parseSection and renders it with applySection. Decimal and thousand
 * separators come from FormatSettings; formatDateTime does not use them.
 */
#include "Format.h"

#include <cmath>

namespace report {

namespace {

struct NumberSection {
    QString prefix, suffix;
    int minIntDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
};

// Picture characters run from the first to the last '0', '#', ',' or '.'. Text before that run is
// the prefix and text after it is the suffix; other characters inside the run are dropped. With
// "R$ #,0.00" the prefix is "R$ ", there is one minimum integer digit, thousands are on, and
// decimals are 2 to 2. A section with no picture character is all prefix and prints no digits.
NumberSection parseSection(const QString& s) {
    NumberSection sec;
    int first = -1, last = -1;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'0' || c == u'#' || c == u',' || c == u'.') {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) {
        sec.prefix = s;
        return sec;
    }
    sec.prefix = s.left(first);
    sec.suffix = s.mid(last + 1);
    bool afterPoint = false;
    // '#' before the point adds nothing, so the integer part always prints in full.
    for (int i = first; i <= last; ++i) {
        const QChar c = s[i];
        if (c == u'.') afterPoint = true;
        else if (c == u',' && !afterPoint) sec.thousands = true;
        else if (c == u'0') afterPoint ? (++sec.minDecimals, ++sec.maxDecimals) : ++sec.minIntDigits;
        else if (c == u'#' && afterPoint) ++sec.maxDecimals;
    }
    // Quote marks are stripped from the prefix and suffix; the text between them stays.
    for (QString* t : {&sec.prefix, &sec.suffix}) t->remove(u'"').remove(u'\'');
    return sec;
}

QString applySection(double magnitude, const NumberSection& sec, const FormatSettings& fs) {
    // QString::number always writes '.', which is split here and replaced by fs.decimalSeparator
    // when joined. With "#,0.##", 1234.5 gives "1234.50", then frac "5", then "1.234,5".
    QString digits = QString::number(magnitude, 'f', sec.maxDecimals);
    QString intPart = digits, frac;
    const int dot = digits.indexOf(u'.');
    if (dot >= 0) {
        intPart = digits.left(dot);
        frac = digits.mid(dot + 1);
    }
    while (frac.size() > sec.minDecimals && frac.endsWith(u'0')) frac.chop(1);
    // With no '0' before the point, 0.5 under "#.00" prints ",50".
    if (intPart == u"0" && sec.minIntDigits == 0) intPart.clear();
    while (intPart.size() < sec.minIntDigits) intPart.prepend(u'0');
    if (sec.thousands) {
        // Working from the right, "1234567" first gets a separator at index 4 and then at index 1,
        // giving "1.234.567".
        for (int i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, fs.thousandSeparator);
    }
    QString out = sec.prefix + intPart;
    if (!frac.isEmpty()) out += fs.decimalSeparator + frac;
    return out + sec.suffix;
}

}  // namespace

QString formatNumber(double value, const QString& picture, const FormatSettings& fs) {
    const QStringList sections = picture.split(u';');
    // The first section's decimals decide which section applies. With "0.00;(0.00);zero", -0.004
    // rounds to zero and picks the third section.
    const double rounded = [&] {
        const NumberSection s = parseSection(sections[0]);
        const double scale = std::pow(10.0, s.maxDecimals);
        return std::round(value * scale) / scale;
    }();
    if (rounded == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return applySection(0, parseSection(sections[2]), fs);
    if (rounded < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return applySection(-rounded, parseSection(sections[1]), fs);
    const QString body = applySection(std::fabs(rounded), parseSection(sections[0]), fs);
    return rounded < 0 ? QStringLiteral("-") + body : body;
}

QString formatDateTime(const QDateTime& value, const QString& picture, const FormatSettings& fs) {
    // An invalid date or time prints as empty text.
    if (!value.isValid()) return {};
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool lastWasHour = false;
    // Counts how many times the letter at i repeats, ignoring case: "yyyy" is one run of 4.
    auto run = [&](int i) {
        int n = 1;
        while (i + n < picture.size() && picture[i + n].toLower() == picture[i].toLower()) ++n;
        return n;
    };
    auto pad = [](int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QChar(u'0')); };
    for (int i = 0; i < picture.size();) {
        const QChar c = picture[i].toLower();
        const int n = run(i);
        if (c == u'd') {
            out += n >= 2 ? pad(d.day(), 2) : QString::number(d.day());
            lastWasHour = false;
        } else if (c == u'm') {
            // 'm' means minutes only when it comes right after an hour, with only spaces or ':' in
            // between, and runs 2 letters or fewer. In "hh:mm" it is minutes; in "hh/mm" the '/'
            // resets the flag, so it is the month.
            if (lastWasHour && n <= 2) out += n == 2 ? pad(t.minute(), 2) : QString::number(t.minute());
            else out += n >= 2 ? pad(d.month(), 2) : QString::number(d.month());
            lastWasHour = false;
        } else if (c == u'y') {
            // A run of 1 or 2 gives a two-digit year; a run of 3 or more gives the full year.
            out += n <= 2 ? pad(d.year() % 100, 2) : QString::number(d.year());
            lastWasHour = false;
        } else if (c == u'h') {
            out += n >= 2 ? pad(t.hour(), 2) : QString::number(t.hour());
            lastWasHour = true;
        } else if (c == u'n') {
            out += n >= 2 ? pad(t.minute(), 2) : QString::number(t.minute());
            lastWasHour = false;
        } else if (c == u's') {
            out += n >= 2 ? pad(t.second(), 2) : QString::number(t.second());
            lastWasHour = false;
        } else if (c == u'z') {
            out += n >= 3 ? pad(t.msec(), 3) : QString::number(t.msec());
        } else if (c == u'"' || c == u'\'') {
            // Quoted text is copied without its quotes. A quote with no closing quote copies the
            // rest of the picture.
            const int end = picture.indexOf(picture[i], i + 1);
            out += picture.mid(i + 1, (end < 0 ? picture.size() : end) - i - 1);
            i = end < 0 ? int(picture.size()) : end + 1;
            continue;
        } else {
            out += QString(n, picture[i]);
            if (c != u' ' && c != u':') lastWasHour = false;
        }
        i += n;
    }
    Q_UNUSED(fs);
    return out;
}

QString formatValue(const QVariant& value, const QString& picture, bool blankWhenZero,
                    const FormatSettings& fs) {
    // Invalid and null values print as empty text.
    if (!value.isValid() || value.isNull()) return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return formatDateTime(QDateTime(value.toDate(), QTime(0, 0)),
                              picture.isEmpty() ? fs.shortDateFormat : picture, fs);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!picture.isEmpty()) return formatDateTime(dt, picture, fs);
        // With no picture, a date-time prints its time only when that time is not midnight.
        const bool hasTime = dt.time() != QTime(0, 0);
        return formatDateTime(dt, hasTime ? fs.shortDateFormat + u' ' + fs.longTimeFormat
                                          : fs.shortDateFormat, fs);
    }
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: {
        const double v = value.toDouble();
        if (blankWhenZero && v == 0) return {};
        if (!picture.isEmpty()) return formatNumber(v, picture, fs);
        // General form: 2.5 becomes "2.5000000000", is trimmed to "2.5" and prints as "2,5". A
        // whole number loses its point too.
        QString s = QString::number(v, 'f', 10);
        if (s.contains(u'.')) {
            while (s.endsWith(u'0')) s.chop(1);
            if (s.endsWith(u'.')) s.chop(1);
        }
        return s.replace(u'.', fs.decimalSeparator);
    }
    default: {
        const QString s = value.toString();
        if (blankWhenZero) {
            bool ok = false;
            const double v = s.toDouble(&ok);
            if (ok && v == 0) return {};
        }
        if (!picture.isEmpty()) {
            bool ok = false;
            const double v = s.toDouble(&ok);
            if (ok) return formatNumber(v, picture, fs);
        }
        return s;
    }
    }
}

}  // namespace report
