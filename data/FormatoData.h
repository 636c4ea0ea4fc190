#pragma once
#include <QDate>
#include <QString>

// The library's own short date format, used wherever a date becomes text with
// the default format. It belongs to the library; the host's locale is untouched.
// Written the way the system writes it ("dd/mm/yyyy": mm is the month).
void SetShortDateFormat(const QString& formato);
QString ShortDateFormat();

// A date as text with the library's short date format, and back (invalid when
// the text does not match).
QString DateToStr(const QDate& data);
QDate StrToDate(const QString& texto);

// Text to number with the library's locale number format; `padrao` when the text
// is empty or not a number.
double StrToFloatDef(const QString& texto, double padrao);
