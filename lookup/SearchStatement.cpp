/*
 * Builds and edits the text of a search statement held as a list of lines. Predicado turns an
 * operator and a value into a condition with a bound parameter, and searchLine puts the column and
 * the letter case in front. replaceWhereClause and replaceOrderByClause rewrite the part after the
 * last WHERE or ORDER BY marker line.
 */
#include "lookup/SearchStatement.h"

#include <stdexcept>

namespace lookup {

const QStringList& searchOperators()
{
    // The order matters: Predicado treats the three word operators specially and takes the
    // comparison operators from index 3 onwards.
    static const QStringList operators{
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return operators;
}

SearchCondition Predicado(const QString& operador, const QString& valor)
{
    // Example: "Contendo" with " abc " gives "LIKE :" plus the parameter name and a space, with
    // "%abc%" as the value to bind.
    const QString v = valor.trimmed();
    const QString parameter = QLatin1Char(':') + kSearchParameter + QLatin1Char(' ');
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + parameter, QLatin1Char('%') + v + QLatin1Char('%')};
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + parameter, v + QLatin1Char('%')};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + parameter, QLatin1Char('%') + v};
    if (searchOperators().indexOf(operador) >= 3)
        return {operador + QLatin1Char(' ') + parameter, v};
    // An empty or unlisted operator, such as an empty combo box text, ends here with an exception.
    throw std::invalid_argument("operador de pesquisa desconhecido: " + operador.toStdString());
}

QString quotedName(const QString& column)
{
    // Embedded double quotes are doubled: a"b becomes "a""b".
    QString doubled = column;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString columnExpression(const QString& column, LetterCase letterCase)
{
    switch (letterCase) {
    case LetterCase::Upper: return QStringLiteral("Upper(%1)").arg(quotedName(column));
    case LetterCase::Lower: return QStringLiteral("Lower(%1)").arg(quotedName(column));
    case LetterCase::AsTyped: break;
    }
    return quotedName(column);
}

QString textInCase(const QString& text, LetterCase letterCase)
{
    switch (letterCase) {
    case LetterCase::Upper: return text.toUpper();
    case LetterCase::Lower: return text.toLower();
    case LetterCase::AsTyped: break;
    }
    return text;
}

SearchCondition searchLine(const QString& column, const QString& searchOperator, const QString& text,
                           LetterCase letterCase)
{
    // The case is applied to both sides: Upper turns "ab" into "AB" and wraps the column in
    // Upper().
    SearchCondition condition = Predicado(searchOperator, textInCase(text, letterCase));
    condition.text = QStringLiteral("WHERE ") + columnExpression(column, letterCase) + QLatin1Char(' ') + condition.text;
    return condition;
}

int lastLineWith(const QStringList& lines, const QString& marker)
{
    for (int i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).contains(marker))
            return i;
    return -1;
}

void replaceWhereClause(QStringList& lines, const QString& newLine)
{
    // A marker counts wherever it appears inside a line, and only the last such line is used.
    const int from = lastLineWith(lines, kWhereMarker);
    const int to = lastLineWith(lines, kOrderByMarker);
    if (from < 0 || to < 0 || to < from)
        throw std::runtime_error("A instrução da pesquisa não tem as marcas das cláusulas WHERE e ORDER BY.");
    // Example: [select, WHERE marker, old, ORDER marker, order] removes two lines from index 1,
    // then inserts the marker and newLine there. The ORDER BY part is kept.
    lines.remove(from, to - from);
    lines.insert(from, kWhereMarker);
    lines.insert(from + 1, newLine);
}

void replaceOrderByClause(QStringList& lines, const QString& column)
{
    const int marker = lastLineWith(lines, kOrderByMarker);
    if (marker < 0)
        throw std::runtime_error("A instrução da pesquisa não tem a marca da cláusula ORDER BY.");
    // Everything from the marker to the end is replaced by the marker and a single quoted ORDER BY
    // line.
    lines.remove(marker, lines.size() - marker);
    lines.append(kOrderByMarker);
    lines.append(QStringLiteral("ORDER BY ") + quotedName(column));
}

}  // namespace lookup
