#include "data/RotinasBanco.h"
#include "data/U_Global_Library.h"
#include "platform/dataset/Query.h"

std::optional<QImage> GetLogotipoEmpresa()
{
    try {
        if (!Global_Library)
            return std::nullopt;
        dataset::Query q(Global_Library->DBXConnection);
        q.addLine(QStringLiteral("SELECT LOGOTIPO FROM ZOLTA_FIS.EMPRESA"));
        q.addLine(QStringLiteral(" WHERE CODIGO_EMPRESA = ZOLTA.PKG_ZOLTA.GET_EMPRESA"));
        const dataset::ResultSet resultado = q.open();
        if (resultado.rows.empty() || resultado.rows.front().isEmpty())
            return std::nullopt;
        const QVariant coluna = resultado.rows.front().front();
        if (coluna.isNull())
            return std::nullopt;
        return CarregarBitmapLogotipo(coluna.toByteArray());
    } catch (...) {
        // A missing logo never stops the caller: the report prints without it.
        return std::nullopt;
    }
}
