#include "reports/chamber_mapping/PesquisaMultipla.h"

#include "lookup/C_PesquisaGlobal7Report.h"

#include <QPointer>

TF_RMapeamentoCamaraResfriamentoV6::PesquisaMultipla pesquisaMultipla(TF_PesquisaGlobal7Report& dialogo)
{
    QPointer<TF_PesquisaGlobal7Report> alvo(&dialogo);
    return [alvo](const QString& sql) -> std::optional<QStringList> {
        if (!alvo)
            return std::nullopt;
        alvo->parametrosPesquisa.Sql = sql;
        alvo->parametrosPesquisa.utilizaMultiplasSelecao = true;
        return alvo->Open();
    };
}
