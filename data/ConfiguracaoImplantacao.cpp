#include "data/ConfiguracaoImplantacao.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <stdexcept>

TConfiguracaoImplantacao TConfiguracaoImplantacao::Ler(const QString& arquivo)
{
    TConfiguracaoImplantacao cfg;
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo)) {
        QSettings ini(arquivo, QSettings::IniFormat);
        cfg.Driver = ini.value(QStringLiteral("R08/Driver")).toString();
        cfg.RolePassword = ini.value(QStringLiteral("R08/RolePassword")).toString();
        cfg.SignCertificate = ini.value(QStringLiteral("R08/SignCertificate")).toString();
        cfg.SignLocation = ini.value(QStringLiteral("R08/SignLocation")).toString();
    }
    if (qEnvironmentVariableIsSet("R08_DRIVER"))
        cfg.Driver = qEnvironmentVariable("R08_DRIVER");
    if (qEnvironmentVariableIsSet("R08_ROLE_PASSWORD"))
        cfg.RolePassword = qEnvironmentVariable("R08_ROLE_PASSWORD");
    if (qEnvironmentVariableIsSet("R08_SIGN_CERTIFICATE"))
        cfg.SignCertificate = qEnvironmentVariable("R08_SIGN_CERTIFICATE");
    if (qEnvironmentVariableIsSet("R08_SIGN_LOCATION"))
        cfg.SignLocation = qEnvironmentVariable("R08_SIGN_LOCATION");
    if (cfg.Driver.isEmpty())
        cfg.Driver = QString::fromLatin1(kDriverPadrao);
    return cfg;
}

QString ComandoSetRole(const QString& senha)
{
    static const QString kInicio = QStringLiteral("SET ROLE ZOLTA_USER IDENTIFIED BY ");
    if (senha.isEmpty())
        throw std::runtime_error(
            "A senha do papel ZOLTA_USER não está configurada (variável de ambiente R08_ROLE_PASSWORD).");
    for (const QChar c : senha) {
        if (c == u'"' || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            throw std::runtime_error(
                "A senha do papel ZOLTA_USER configurada contém caracteres não permitidos "
                "(aspas duplas ou caracteres de controle).");
    }
    static const QRegularExpression kIdentificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    if (kIdentificador.match(senha).hasMatch())
        return kInicio + senha;
    return kInicio + u'"' + senha + u'"';
}
