#include "data/Currency.h"
#include "data/RotinasBanco.h"

std::optional<QString> ColunaClausulaIn(const QVariant& valor)
{
    // Compared by name: comparing metatypes would register ours in Qt's global
    // registry, which must not point into this library after it is unloaded.
    if (valor.metaType().isValid() && qstrcmp(valor.metaType().name(), QMetaType::fromType<Currency>().name()) == 0)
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
