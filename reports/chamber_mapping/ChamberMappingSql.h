#pragma once
// Statement texts and list logic of the chamber-mapping report window.
//
// Only three kinds of values are ever written into a statement's text here:
// integers, a company code read from the database, and a "dd/mm/yyyy" date
// literal. Everything a user types travels through the scratch table
// ZOLTA.CLAUSULA_IN or through bound parameters.

#include "platform/UserError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

namespace chambermapping {

// A text that should hold a whole number does not.
class ConversionError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

// More chambers than one IN list may hold on the plant's server.
class TooManyChambers : public platform::UserError {
public:
    explicit TooManyChambers(qsizetype count);
};

// Oracle's limit on the values of one IN list (ORA-01795).
inline constexpr qsizetype kMaxInListValues = 1000;

// ---- stored statement texts -------------------------------------------------

// Names of the datasets whose texts are stored with the window
// ("Q_Relatorio", "Q_Classificado", ...), in the window's order.
QStringList storedSqlNames();

// The stored text of one dataset, line by line (no trailing empty line).
// Throws std::runtime_error for an unknown name.
QStringList storedSqlLines(const QString& name);

// The marker of the summary query where the chamber condition goes.
inline const QString kChamberMarker = QStringLiteral("/*FILTRO_ID_CAMARAS*/");

// ---- whole numbers ----------------------------------------------------------

// Converts a memo line or list item to a 32-bit integer: optional blanks
// around an optional sign and decimal digits. Anything else throws
// ConversionError naming the text ("'abc' não é um valor inteiro válido").
qint32 toInteger(const QString& text);

// An identifier read from the database (a float or integer column) as an
// integer. A null, fractional or non-numeric value throws ConversionError.
qint64 integerValue(const QVariant& value);

// Integers written in decimal, joined by the separator.
QString joinIntegers(const QList<qint64>& values, const QString& separator);

// The integers of the memo lines that are not empty once trimmed, in order.
// The first line that is not a whole number throws ConversionError.
QList<qint64> integerLines(const QStringList& lines);

// The chamber memo's codes joined by "," with no blank; empty without codes.
QString chamberCodeList(const QStringList& memoLines);

// ---- literals ---------------------------------------------------------------

// An SQL string literal: single quotes around, inner quotes doubled.
QString sqlStringLiteral(const QString& text);

// A number read from the database written as SQL text ("12", "2.5").
// Throws std::invalid_argument for NaN or infinity.
QString sqlNumberText(double value);

// The short date format of the library, "dd/mm/yyyy"; empty for an invalid date.
QString shortDateText(const QDate& date);

// ---- lookup statements ------------------------------------------------------

// Destinations not yet under key 3 (fixed text).
QStringList destinationLookupSql();

// Chambers of the company opened for the slaughter date and not yet under key 1.
// An invalid date gives the literal '' (NULL), so no chamber is offered.
QStringList chamberLookupSql(double companyCode, const QDate& slaughterDate);

// Lots of the company slaughtered on the date and not yet under key 4.
QStringList lotLookupSql(double companyCode, const QDate& slaughterDate);

// The company's report parameters, bound by :codigo_empresa. With the half
// switch at form show; only the emission-date flag when a line is chosen.
QStringList companyParametersSql(bool withHalfSwitch);

// ---- narrowing at a run -----------------------------------------------------

// The detail text with every " = :ID_CAMARA" (any letter case) replaced by
// " IN (<ids>)". Works on the design-time text. Throws std::invalid_argument
// for an empty list (a run with no chamber never narrows), TooManyChambers for
// more than kMaxInListValues.
QStringList narrowDetailToChambers(const QStringList& designLines, const QList<qint64>& chamberIds);

// " AND C.CODIGO_CAMARA IN ( <list> ) ", the summary's chamber condition put
// at kChamberMarker (ReplaceInSQL). The list is MontarListaCamaras's text;
// more than kMaxInListValues codes throw TooManyChambers.
QString summaryChamberCondition(const QString& chamberList);

}  // namespace chambermapping
