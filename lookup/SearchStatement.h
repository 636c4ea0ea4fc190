#pragma once
#include <QString>
#include <QStringList>

// Text work shared by both lookup dialogs: the marker lines of the dialog's
// statement, the search line and its condition. The value the user types never
// enters the statement text; it travels as the bound parameter below.
namespace lookup {

inline const QString MarcadorWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString MarcadorOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// Name of the bound parameter that carries the search value (or LIKE pattern).
inline const QString ParametroPesquisa = QStringLiteral("VALOR_PESQUISA");

// The nine operator entries, in the order the operator list shows them.
const QStringList& operadoresPesquisa();

enum class CaixaLetras { Maiusculas, Minusculas, Identico };

struct CondicaoPesquisa {
    QString texto;  // e.g. "LIKE :VALOR_PESQUISA " (always ends with a blank)
    QString valor;  // what is bound to the parameter
};

// Condition for one operator entry and one value; the value is trimmed first.
// "Contendo"/"Iniciado"/"Finalizado" build a LIKE pattern; the six comparison
// operators compare with the value as a string. Throws std::invalid_argument
// for an operator that is not one of the nine entries.
CondicaoPesquisa Predicado(const QString& operador, const QString& valor);

// A column name in double quotes, inner double quotes doubled.
QString nomeEntreAspas(const QString& coluna);

// Left side of the comparison for a letter-case choice: Upper("COL"), Lower("COL") or "COL".
QString expressaoColuna(const QString& coluna, CaixaLetras caixa);

// The typed text as the letter-case choice compares it.
QString textoConformeCaixa(const QString& texto, CaixaLetras caixa);

// "WHERE <column expression> <condition>", and the value to bind.
CondicaoPesquisa linhaPesquisa(const QString& coluna, const QString& operador, const QString& texto,
                               CaixaLetras caixa);

// Index of the last line containing `marcador`, or -1.
int ultimaLinhaCom(const QStringList& linhas, const QString& marcador);

// Removes the lines from the WHERE marker up to, not including, the ORDER BY
// marker, and puts back the WHERE marker followed by `novaLinha` in their place.
// Throws std::runtime_error when a marker is missing or out of order.
void substituirClausulaWhere(QStringList& linhas, const QString& novaLinha);

// Drops the ORDER BY marker line and everything after it, then appends the
// marker and "ORDER BY "<coluna>"". Throws std::runtime_error without the marker.
void substituirClausulaOrderBy(QStringList& linhas, const QString& coluna);

}  // namespace lookup
