#include "data/RotinasBanco.h"
#include "platform/dataset/Query.h"

void ReplaceInSQL(dataset::Query& query, const QString& marcador, const QString& substituto)
{
    QStringList linhas = query.sql();
    const qsizetype total = linhas.size();
    for (qsizetype i = 0; i < total; ++i)
        linhas[i] = ReplaceAllText(linhas[i], marcador, substituto);
    query.setSql(linhas);
}
