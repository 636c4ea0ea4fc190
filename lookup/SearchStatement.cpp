#include "lookup/SearchStatement.h"

#include <stdexcept>

namespace lookup {

const QStringList& operadoresPesquisa()
{
    static const QStringList operadores{
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return operadores;
}

CondicaoPesquisa Predicado(const QString& operador, const QString& valor)
{
    const QString v = valor.trimmed();
    const QString parametro = QLatin1Char(':') + ParametroPesquisa + QLatin1Char(' ');
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + parametro, QLatin1Char('%') + v + QLatin1Char('%')};
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + parametro, v + QLatin1Char('%')};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + parametro, QLatin1Char('%') + v};
    if (operadoresPesquisa().indexOf(operador) >= 3)
        return {operador + QLatin1Char(' ') + parametro, v};
    throw std::invalid_argument("operador de pesquisa desconhecido: " + operador.toStdString());
}

QString nomeEntreAspas(const QString& coluna)
{
    QString dobrado = coluna;
    dobrado.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + dobrado + QLatin1Char('"');
}

QString expressaoColuna(const QString& coluna, CaixaLetras caixa)
{
    switch (caixa) {
    case CaixaLetras::Maiusculas: return QStringLiteral("Upper(%1)").arg(nomeEntreAspas(coluna));
    case CaixaLetras::Minusculas: return QStringLiteral("Lower(%1)").arg(nomeEntreAspas(coluna));
    case CaixaLetras::Identico: break;
    }
    return nomeEntreAspas(coluna);
}

QString textoConformeCaixa(const QString& texto, CaixaLetras caixa)
{
    switch (caixa) {
    case CaixaLetras::Maiusculas: return texto.toUpper();
    case CaixaLetras::Minusculas: return texto.toLower();
    case CaixaLetras::Identico: break;
    }
    return texto;
}

CondicaoPesquisa linhaPesquisa(const QString& coluna, const QString& operador, const QString& texto,
                               CaixaLetras caixa)
{
    CondicaoPesquisa condicao = Predicado(operador, textoConformeCaixa(texto, caixa));
    condicao.texto = QStringLiteral("WHERE ") + expressaoColuna(coluna, caixa) + QLatin1Char(' ') + condicao.texto;
    return condicao;
}

int ultimaLinhaCom(const QStringList& linhas, const QString& marcador)
{
    for (int i = linhas.size() - 1; i >= 0; --i)
        if (linhas.at(i).contains(marcador))
            return i;
    return -1;
}

void substituirClausulaWhere(QStringList& linhas, const QString& novaLinha)
{
    const int inicio = ultimaLinhaCom(linhas, MarcadorWhere);
    const int fim = ultimaLinhaCom(linhas, MarcadorOrderBy);
    if (inicio < 0 || fim < 0 || fim < inicio)
        throw std::runtime_error("A instrução da pesquisa não tem as marcas das cláusulas WHERE e ORDER BY.");
    linhas.remove(inicio, fim - inicio);
    linhas.insert(inicio, MarcadorWhere);
    linhas.insert(inicio + 1, novaLinha);
}

void substituirClausulaOrderBy(QStringList& linhas, const QString& coluna)
{
    const int marca = ultimaLinhaCom(linhas, MarcadorOrderBy);
    if (marca < 0)
        throw std::runtime_error("A instrução da pesquisa não tem a marca da cláusula ORDER BY.");
    linhas.remove(marca, linhas.size() - marca);
    linhas.append(MarcadorOrderBy);
    linhas.append(QStringLiteral("ORDER BY ") + nomeEntreAspas(coluna));
}

}  // namespace lookup
