#include "reports/chamber_mapping/DateMaskEdit.h"

namespace {
const QString kFormat = QStringLiteral("dd/MM/yyyy");
}

DateMaskEdit::DateMaskEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
}

QDate DateMaskEdit::date() const
{
    return QDate::fromString(text(), kFormat);
}

void DateMaskEdit::setDate(const QDate& date)
{
    if (date.isValid())
        setText(date.toString(kFormat));
    else
        clearDate();
}

void DateMaskEdit::clearDate()
{
    setText(QString());
}

bool DateMaskEdit::isEmptyDate() const
{
    for (const QChar c : text())
        if (c.isDigit())
            return false;
    return true;
}

bool DateMaskEdit::holdsInvalidDate() const
{
    return !isEmptyDate() && !date().isValid();
}
