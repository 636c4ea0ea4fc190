#include "library/ConfiguracaoConexao.h"

#include "platform/dataset/Connection.h"

void AplicarConfiguracoesDBSync(dataset::Connection& conexao, const TSettingsText& texto)
{
    conexao.close();
    conexao.setDatabase(texto.Value(QStringLiteral("SERVER NAME")));
    conexao.setUserName(texto.Value(QStringLiteral("USER NAME")));
    conexao.setPassword(texto.Value(QStringLiteral("PASSWORD")));
    const QString empresa = texto.Value(QStringLiteral("DEFAULT COMPANY"));
    if (empresa.isEmpty())
        conexao.removeParam(QStringLiteral("DEFAULT COMPANY"));
    else
        conexao.setParam(QStringLiteral("DEFAULT COMPANY"), empresa);
}
