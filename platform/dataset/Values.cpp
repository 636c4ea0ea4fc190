#include "Values.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace dataset {

bool isNumericType(int id) {
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

namespace {

bool isIntegerType(int id) { return isNumericType(id) && id != QMetaType::Double && id != QMetaType::Float; }

int digits(QStringView s, qsizetype pos, qsizetype count, bool* ok) {
    int v = 0;
    for (qsizetype i = pos; i < pos + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') {
            *ok = false;
            return 0;
        }
        v = v * 10 + (c - u'0');
    }
    return v;
}

QDateTime makeDateTime(int y, int mo, int d, int h, int mi, int s, int ms) {
    const QDate date(y, mo, d);
    const QTime time(h, mi, s, ms);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QVariant toDateTimeValue(const QVariant& value, bool* ok) {
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value;
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QDateTime dt = parseDateTimeText(value.toString());
        if (dt.isValid())
            return dt;
        break;
    }
    default:
        break;
    }
    *ok = false;
    return value;
}

}  // namespace

QDateTime parseDateTimeText(QStringView t) {
    bool ok = true;
    int y = 0, mo = 0, d = 0;
    qsizetype rest = 0;
    if (t.size() >= 10 && t[4] == u'-' && t[7] == u'-') {
        y = digits(t, 0, 4, &ok);
        mo = digits(t, 5, 2, &ok);
        d = digits(t, 8, 2, &ok);
        rest = 10;
    } else if (t.size() >= 10 && t[2] == u'/' && t[5] == u'/') {
        d = digits(t, 0, 2, &ok);
        mo = digits(t, 3, 2, &ok);
        y = digits(t, 6, 4, &ok);
        rest = 10;
    } else {
        return {};
    }
    if (!ok)
        return {};
    if (t.size() == rest)
        return makeDateTime(y, mo, d, 0, 0, 0, 0);
    if ((t[rest] != u' ' && t[rest] != u'T') || t.size() < rest + 6 || t[rest + 3] != u':')
        return {};
    const int h = digits(t, rest + 1, 2, &ok);
    const int mi = digits(t, rest + 4, 2, &ok);
    int s = 0, ms = 0;
    qsizetype pos = rest + 6;
    if (pos < t.size()) {
        if (t[pos] != u':' || t.size() < pos + 3)
            return {};
        s = digits(t, pos + 1, 2, &ok);
        pos += 3;
        if (pos < t.size()) {
            if (t[pos] != u'.' && t[pos] != u',')
                return {};
            // Fraction of a second: keep milliseconds, ignore finer digits.
            int scale = 100;
            for (qsizetype i = pos + 1; i < t.size(); ++i) {
                const char16_t c = t[i].unicode();
                if (c < u'0' || c > u'9')
                    return {};
                ms += (c - u'0') * scale;
                scale /= 10;
            }
        }
    }
    if (!ok)
        return {};
    return makeDateTime(y, mo, d, h, mi, s, ms);
}

QVariant toDeliveredType(const QVariant& value, DataType type, bool* okOut) {
    bool ok = true;
    if (value.isNull()) {
        if (okOut)
            *okOut = true;
        return {};
    }
    const int id = value.metaType().id();
    QVariant result = value;
    switch (type) {
    case DataType::Boolean:
        if (id != QMetaType::Bool) {
            if (isNumericType(id))
                result = value.toDouble() != 0;
            else if (id == QMetaType::QString) {
                const QString s = value.toString().trimmed().toLower();
                if (s == u"1" || s == u"true" || s == u"t" || s == u"s")
                    result = true;
                else if (s == u"0" || s == u"false" || s == u"f" || s == u"n")
                    result = false;
                else
                    ok = false;
            } else
                ok = false;
        }
        break;
    case DataType::SByte:
    case DataType::Int16:
    case DataType::Int32:
        if (id != QMetaType::Int) {
            if (id == QMetaType::Double || id == QMetaType::Float) {
                const double v = value.toDouble();
                ok = std::isfinite(v) && std::fabs(v) < 2147483648.0;
                if (ok)
                    result = int(std::llround(v));
            } else {
                const qlonglong v = value.toLongLong(&ok);
                ok = ok && v >= INT_MIN && v <= INT_MAX;
                if (ok)
                    result = int(v);
            }
        }
        break;
    case DataType::Int64:
    case DataType::BCD:
        if (id != QMetaType::LongLong) {
            if (id == QMetaType::Double || id == QMetaType::Float) {
                const double v = value.toDouble();
                ok = std::isfinite(v) && std::fabs(v) < 9.2e18;
                if (ok)
                    result = qlonglong(std::llround(v));
            } else {
                const qlonglong v = value.toLongLong(&ok);
                if (ok)
                    result = v;
            }
        }
        break;
    case DataType::Double:
    case DataType::FmtBCD:
        if (id != QMetaType::Double) {
            if (id == QMetaType::QString) {
                QString s = value.toString().trimmed();
                s.replace(u',', u'.');
                const double v = s.toDouble(&ok);
                if (ok)
                    result = v;
            } else {
                const double v = value.toDouble(&ok);
                ok = ok && isNumericType(id);
                if (ok)
                    result = v;
            }
        }
        break;
    case DataType::String:
        if (id != QMetaType::QString) {
            if (id == QMetaType::QByteArray)
                result = QString::fromUtf8(value.toByteArray());
            else
                result = displayText(value);
        }
        break;
    case DataType::Date:
    case DataType::DateTime:
    case DataType::DateTimeStamp:
        result = toDateTimeValue(value, &ok);
        break;
    case DataType::Blob:
        if (id != QMetaType::QByteArray) {
            if (id == QMetaType::QString)
                result = value.toString().toUtf8();
            else
                ok = false;
        }
        break;
    case DataType::Unknown:
        break;
    }
    if (okOut)
        *okOut = ok;
    return ok ? result : value;
}

void toDeliveredTypeInPlace(QVariant& value, DataType type) {
    int expected = QMetaType::UnknownType;
    switch (type) {
    case DataType::Boolean: expected = QMetaType::Bool; break;
    case DataType::SByte:
    case DataType::Int16:
    case DataType::Int32: expected = QMetaType::Int; break;
    case DataType::Int64:
    case DataType::BCD: expected = QMetaType::LongLong; break;
    case DataType::Double:
    case DataType::FmtBCD: expected = QMetaType::Double; break;
    case DataType::String: expected = QMetaType::QString; break;
    case DataType::Date:
    case DataType::DateTime:
    case DataType::DateTimeStamp: expected = QMetaType::QDateTime; break;
    case DataType::Blob: expected = QMetaType::QByteArray; break;
    case DataType::Unknown: return;
    }
    if (value.metaType().id() == expected && !value.isNull())
        return;
    value = toDeliveredType(value, type);
}

QString formatFloat(double v) {
    if (!std::isfinite(v))
        return QString::number(v);
    QString s = QString::number(v, 'g', 15);
    if (!s.contains(u'e'))
        return s;
    s = QString::number(v, 'f', 15);
    if (s.contains(u'.')) {
        qsizetype end = s.size();
        while (end > 0 && s[end - 1] == u'0')
            --end;
        if (end > 0 && s[end - 1] == u'.')
            --end;
        s.truncate(end);
    }
    return s;
}

QString displayText(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatFloat(value.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

namespace {
bool isDateType(int id) { return id == QMetaType::QDateTime || id == QMetaType::QDate; }
}  // namespace

int compareValues(const QVariant& a, const QVariant& b) {
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const int ia = a.metaType().id(), ib = b.metaType().id();
    if (isNumericType(ia) && isNumericType(ib)) {
        if (isIntegerType(ia) && isIntegerType(ib)) {
            const qlonglong x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateType(ia) && isDateType(ib)) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    const int c = QString::compare(displayText(a), displayText(b), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool sameValue(const QVariant& a, const QVariant& b, bool caseInsensitive) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const int ia = a.metaType().id(), ib = b.metaType().id();
    if ((isNumericType(ia) && isNumericType(ib)) || (isDateType(ia) && isDateType(ib)))
        return compareValues(a, b) == 0;
    // A number compared with its text ("12" and 12) matches, as a typed locate would.
    if (isNumericType(ia) != isNumericType(ib)) {
        bool ok = false;
        const double x = (isNumericType(ia) ? b : a).toString().trimmed().toDouble(&ok);
        if (ok)
            return x == (isNumericType(ia) ? a : b).toDouble();
    }
    return QString::compare(displayText(a), displayText(b),
                            caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

}  // namespace dataset
