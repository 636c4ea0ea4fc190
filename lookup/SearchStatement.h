#pragma once
#include <QString>
#include <QStringList>

// Text work shared by both lookup dialogs: the marker lines of the dialog's
// statement, the search line and its condition. The value the user types never
// enters the statement text; it travels as the bound parameter below.
namespace lookup {

inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// Name of the bound parameter that carries the search value (or LIKE pattern).
inline const QString kSearchParameter = QStringLiteral("VALOR_PESQUISA");

// The nine operator entries, in the order the operator list shows them.
const QStringList& searchOperators();

// The letter-case choice: both sides compared upper-case, lower-case, or as typed.
enum class LetterCase { Upper, Lower, AsTyped };

struct SearchCondition {
    QString text;   // e.g. "LIKE :VALOR_PESQUISA " (always ends with a blank)
    QString value;  // what is bound to the parameter
};

// Condition for one operator entry and one value; the value is trimmed first.
// "Contendo"/"Iniciado"/"Finalizado" build a LIKE pattern; the six comparison
// operators compare with the value as a string. Throws std::invalid_argument
// for an operator that is not one of the nine entries.
SearchCondition Predicado(const QString& operador, const QString& valor);

// A column name in double quotes, inner double quotes doubled.
QString quotedName(const QString& column);

// Left side of the comparison for a letter-case choice: Upper("COL"), Lower("COL") or "COL".
QString columnExpression(const QString& column, LetterCase letterCase);

// The typed text as the letter-case choice compares it.
QString textInCase(const QString& text, LetterCase letterCase);

// "WHERE <column expression> <condition>", and the value to bind.
SearchCondition searchLine(const QString& column, const QString& searchOperator, const QString& text,
                           LetterCase letterCase);

// Index of the last line containing `marker`, or -1.
int lastLineWith(const QStringList& lines, const QString& marker);

// Removes the lines from the WHERE marker up to, not including, the ORDER BY
// marker, and puts back the WHERE marker followed by `newLine` in their place.
// Throws std::runtime_error when a marker is missing or out of order.
void replaceWhereClause(QStringList& lines, const QString& newLine);

// Drops the ORDER BY marker line and everything after it, then appends the
// marker and "ORDER BY "<column>"". Throws std::runtime_error without the marker.
void replaceOrderByClause(QStringList& lines, const QString& column);

}  // namespace lookup
