#include "data/Currency.h"
#include "data/RotinasBanco.h"

std::optional<QString> ColunaClausulaIn(const QVariant& valor)
{
    if (valor.metaType() == QMetaType::fromType<Currency>())
        return QStringLiteral("NUMERO");
    switch (valor.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
        return QStringLiteral("NUMERO");
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return QStringLiteral("DATA");
    case QMetaType::QByteArray:
    case QMetaType::QString:
        return QStringLiteral("CARACTER");
    default:
        return std::nullopt;
    }
}
