#include "data/RotinasBanco.h"

QString ReplaceAllText(const QString& texto, const QString& procurado, const QString& substituto)
{
    if (procurado.isEmpty())
        return texto;
    QString resultado;
    qsizetype inicio = 0;
    for (;;) {
        const qsizetype achado = texto.indexOf(procurado, inicio, Qt::CaseSensitive);
        if (achado < 0) {
            resultado += QStringView(texto).mid(inicio);
            return resultado;
        }
        resultado += QStringView(texto).mid(inicio, achado - inicio);
        resultado += substituto;
        inicio = achado + procurado.size();
    }
}
