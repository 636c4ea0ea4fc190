#include "data/ConfiguracaoConexao.h"

#include "data/CompanyCode.h"
#include "platform/UserError.h"
#include "platform/dataset/Connection.h"

void AplicarConfiguracoesDBSync(dataset::Connection& conexao, const TSettingsText& texto)
{
    const QString servidor = texto.Value(QStringLiteral("SERVER NAME"));
    if (servidor.isEmpty())
        throw platform::UserError(QStringLiteral(
            "As configurações não informam o banco de dados: falta a linha SERVER NAME=... (o nome do banco "
            "Oracle, ou o caminho do arquivo do banco de demonstração). Acrescente-a e tente de novo."));
    const QString kEmpresa = QStringLiteral("DEFAULT COMPANY");
    const bool temEmpresa = texto.HasName(kEmpresa);
    const QString empresa = texto.Value(kEmpresa);
    if (temEmpresa)
        checkedCompanyCode(empresa, kEmpresa);

    conexao.close();
    conexao.setDatabase(servidor);
    conexao.setUserName(texto.Value(QStringLiteral("USER NAME")));
    conexao.setPassword(texto.Value(QStringLiteral("PASSWORD")));
    if (temEmpresa)
        conexao.setParam(kEmpresa, empresa);
    else
        conexao.removeParam(kEmpresa);
}
