#include "data/RotinasBanco.h"
#include "data/U_Global_Library.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"

QDateTime GetDataHoraServidor()
{
    dataset::Query q(&ConexaoPrincipal());
    q.setSqlText(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    const dataset::ResultSet resultado = q.open();
    // The alias is quoted, so its letter case is part of the name.
    for (qsizetype i = 0; i < resultado.columns.size(); ++i) {
        if (resultado.columns[i].name != QLatin1String("Data"))
            continue;
        if (resultado.rows.empty())
            throw dataset::DatabaseError(QStringLiteral("A consulta da data/hora do servidor não retornou linhas."));
        return resultado.rows.front().at(i).toDateTime();
    }
    throw dataset::DatabaseError(QStringLiteral("Campo 'Data' não encontrado."));
}

double GetDataHoraServidorDias()
{
    return DateTimeParaDias(GetDataHoraServidor());
}
