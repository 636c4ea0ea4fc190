#include "data/ConfiguracaoConexao.h"

#include "data/CompanyCode.h"
#include "platform/UserError.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/DatabaseError.h"

#include <QFileInfo>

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

void AbrirConexaoConfigurada(dataset::Connection& conexao)
{
    try {
        conexao.open();
    } catch (const dataset::DatabaseError& e) {
        // The name leads nowhere: what to correct, and where.
        if (e.nativeCode() == QStringLiteral("ORA-12154")) {
            QString texto = e.message();
            texto[0] = texto[0].toUpper();
            throw dataset::DatabaseError(
                QStringLiteral("%1. Confira SERVER NAME nas configurações: o nome do banco Oracle, ou o caminho do "
                               "arquivo do banco de demonstração gerado por r08-demo-db.")
                    .arg(texto),
                e.nativeCode());
        }
        // Only a file-based database can be "no database"; an Oracle server
        // name is never a file here.
        const QFileInfo arquivo(conexao.database());
        if (!arquivo.isFile())
            throw;
        const QString kNaoEBanco = QStringLiteral("file is not a database");
        const bool vazio = arquivo.size() == 0;
        if (!vazio && !e.message().contains(kNaoEBanco))
            throw;
        throw dataset::DatabaseError(
            QStringLiteral("O arquivo %1, informado em SERVER NAME, não é um banco de dados do R08 (%2). Confira "
                           "SERVER NAME nas configurações: o nome do banco Oracle, ou o caminho do arquivo do banco "
                           "de demonstração gerado por r08-demo-db.%3")
                .arg(arquivo.absoluteFilePath(), vazio ? QStringLiteral("está vazio") : QStringLiteral("é outro tipo de arquivo"),
                     vazio ? QString() : QStringLiteral(" (%1)").arg(kNaoEBanco)),
            e.nativeCode());
    }
}
