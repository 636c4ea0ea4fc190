#include "data/FormatoData.h"

#include <QLocale>

namespace {

QString& formatoCurto()
{
    static QString formato = QStringLiteral("dd/mm/yyyy");
    return formato;
}

// "mm" is the month in a date format; Qt writes the month as "MM".
QString paraFormatoQt(const QString& formato)
{
    QString qt = formato;
    qt.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    return qt;
}

}  // namespace

void SetShortDateFormat(const QString& formato) { formatoCurto() = formato; }

QString ShortDateFormat() { return formatoCurto(); }

QString DateToStr(const QDate& data) { return data.toString(paraFormatoQt(formatoCurto())); }

QDate StrToDate(const QString& texto) { return QDate::fromString(texto, paraFormatoQt(formatoCurto())); }

double StrToFloatDef(const QString& texto, double padrao)
{
    QLocale local = QLocale::system();
    local.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double valor = local.toDouble(texto, &ok);
    return ok ? valor : padrao;
}
