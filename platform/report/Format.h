#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace report {

// Number and date separators used when values become text. The plant's
// machines run Brazilian Portuguese, so that is the default.
struct FormatSettings {
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
};

// Number pictures with '0', '#', ',' and '.', up to three sections
// "positive;negative;zero", e.g. "#,0;-#,0" or "#,0.00".
QString formatNumber(double value, const QString& picture, const FormatSettings& fs = {});

// Date pictures with d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss, zzz and the
// separators '/' and ':', e.g. "dd/mm/yyyy hh:nn" ('m' after an hour is minutes).
QString formatDateTime(const QDateTime& value, const QString& picture, const FormatSettings& fs = {});

// A field value as a report prints it: with the picture when given, blank when
// zero on request; dates without a picture use the short date format (and the
// time when there is one); numbers without a picture print in general form.
QString formatValue(const QVariant& value, const QString& picture, bool blankWhenZero,
                    const FormatSettings& fs = {});

}  // namespace report
