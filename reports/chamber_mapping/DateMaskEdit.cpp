#include "reports/chamber_mapping/DateMaskEdit.h"

#include <QApplication>
#include <QTimer>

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

void DateMaskEdit::takeBackFocus()
{
    QWidget* modal = QApplication::activeModalWidget();
    const bool boxUp = modal && modal != window();
    QTimer::singleShot(boxUp ? 50 : 0, this, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != window()) {
            takeBackFocus();
            return;
        }
        setFocus(Qt::OtherFocusReason);
        selectAll();
    });
}
