#include "data/Currency.h"
#include "data/RotinasBanco.h"
#include "data/U_Global_Library.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Transaction.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The INSERT of one value under a key, its text chosen by the value column.
QStringList textoInsert(const QString& coluna)
{
    return {QStringLiteral("INSERT INTO ZOLTA.CLAUSULA_IN ( CHAVE , "),
            coluna == QLatin1String("DATA") ? QStringLiteral("DATA )") : coluna + QStringLiteral(" ) "),
            QStringLiteral("VALUES ( :CHAVE , :DADOS )")};
}

// The value as it is bound to :DADOS, by its own type.
void vincularDados(dataset::Param& dados, const QVariant& valor)
{
    switch (valor.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
        dados.setAsInteger(valor.toInt());
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        dados.setAsFloat(valor.toDouble());
        break;
    case QMetaType::QDateTime:
        dados.setAsDateTime(valor.toDateTime());
        break;
    case QMetaType::QDate:
        dados.setAsDate(valor.toDate());
        break;
    case QMetaType::QByteArray:  // an 8-bit string in the ANSI code page
        dados.setAsString(QString::fromLatin1(valor.toByteArray()));
        break;
    case QMetaType::QString:
        dados.setAsString(valor.toString());
        break;
    default:  // the currency type (ColunaClausulaIn let nothing else through)
        dados.setAsFloat(valor.value<Currency>().toDouble());
        break;
    }
}

QString colunaOuErro(const QVariant& valor)
{
    const std::optional<QString> coluna = ColunaClausulaIn(valor);
    if (!coluna)
        throw std::runtime_error("Tipo de dado inválido!");
    return *coluna;
}

}  // namespace

void DeleteClausulaIn(qint32 chave)
{
    dataset::Query q(&ConexaoPrincipal());
    q.setSqlText(QStringLiteral("DELETE ZOLTA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.paramByName(QStringLiteral("Chave")).setAsInteger(chave);
    q.execute();
}

void InsertClausulaIn(qint32 chave, const QVariant& valor)
{
    const QString coluna = colunaOuErro(valor);
    dataset::Query q(&ConexaoPrincipal());
    q.setSql(textoInsert(coluna));
    q.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    vincularDados(q.paramByName(QStringLiteral("DADOS")), valor);
    q.execute();
}

void GravarClausulaIn(qint32 chave, const QVariantList& valores, bool pularFalhas)
{
    // Every type is checked before anything runs.
    std::vector<std::pair<QString, std::vector<dataset::BoundParams>>> porColuna;
    for (const QVariant& valor : valores) {
        const QString coluna = colunaOuErro(valor);
        auto grupo = std::find_if(porColuna.begin(), porColuna.end(), [&](const auto& g) { return g.first == coluna; });
        if (grupo == porColuna.end())
            grupo = porColuna.insert(porColuna.end(), {coluna, {}});
        dataset::Param dados(QStringLiteral("DADOS"));
        vincularDados(dados, valor);
        grupo->second.push_back({{QStringLiteral("CHAVE"), QVariant(chave)}, {dados.name(), dados.value()}});
    }
    dataset::Connection& conexao = ConexaoPrincipal();
    dataset::Transaction transacao(conexao);
    DeleteClausulaIn(chave);
    const dataset::Connection::RowFailure pular = [](size_t, const dataset::DatabaseError&) {};
    for (const auto& [coluna, linhas] : porColuna)
        conexao.executeEach(textoInsert(coluna).join(QLatin1Char('\n')), linhas, pularFalhas ? pular : nullptr);
    transacao.commit();
}
