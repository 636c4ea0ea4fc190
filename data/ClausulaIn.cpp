#include "data/Currency.h"
#include "data/RotinasBanco.h"
#include "data/U_Global_Library.h"
#include "platform/dataset/Query.h"

#include <stdexcept>

void DeleteClausulaIn(qint32 chave)
{
    dataset::Query q(&ConexaoPrincipal());
    q.setSqlText(QStringLiteral("DELETE ZOLTA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.paramByName(QStringLiteral("Chave")).setAsInteger(chave);
    q.execute();
}

void InsertClausulaIn(qint32 chave, const QVariant& valor)
{
    const std::optional<QString> coluna = ColunaClausulaIn(valor);
    if (!coluna)
        throw std::runtime_error("Tipo de dado inválido!");

    dataset::Query q(&ConexaoPrincipal());
    q.addLine(QStringLiteral("INSERT INTO ZOLTA.CLAUSULA_IN ( CHAVE , "));
    q.addLine(*coluna == QLatin1String("DATA") ? QStringLiteral("DATA )") : *coluna + QStringLiteral(" ) "));
    q.addLine(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);

    dataset::Param& dados = q.paramByName(QStringLiteral("DADOS"));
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
    q.execute();
}
