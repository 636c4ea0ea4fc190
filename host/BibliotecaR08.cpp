#include "host/BibliotecaR08.h"

BibliotecaR08::BibliotecaR08(QString caminho) : caminho_(std::move(caminho)), lib_(caminho_) {}

BibliotecaR08::~BibliotecaR08() = default;  // a library still loaded stays loaded until exit

ResultadoChamada BibliotecaR08::carregar()
{
    if (lib_.isLoaded())
        return {true, {}};
    if (!lib_.load())
        return {false, QStringLiteral("não foi possível carregar %1: %2").arg(caminho_, lib_.errorString())};
    return depoisDaChamada();  // loading reports its own failures through the last error
}

QFunctionPointer BibliotecaR08::exigir(const char* nome, QString& erro)
{
    if (!lib_.isLoaded()) {
        erro = QStringLiteral("a biblioteca não está carregada");
        return nullptr;
    }
    QFunctionPointer f = lib_.resolve(nome);
    if (!f)
        erro = QStringLiteral("a biblioteca não exporta %1").arg(QString::fromLatin1(nome));
    return f;
}

ResultadoChamada BibliotecaR08::depoisDaChamada()
{
    QString erro;
    auto ultimo = reinterpret_cast<FnUltimoErro>(exigir("R08_LastError", erro));
    if (!ultimo)
        return {false, erro};
    const char* texto = ultimo();
    const QString msg = texto ? QString::fromUtf8(texto) : QString();
    return {msg.isEmpty(), msg};
}

ResultadoChamada BibliotecaR08::dbSyncXE(const QByteArray& configuracoes)
{
    QString erro;
    auto f = reinterpret_cast<FnDBSyncXE>(exigir("DBSyncXE", erro));
    if (!f)
        return {false, erro};
    const QByteArray terminado = configuracoes + '\0';
    f(0, 0, terminado.constData());
    return depoisDaChamada();
}

ResultadoChamada BibliotecaR08::setEmpresa(double codigo)
{
    QString erro;
    auto f = reinterpret_cast<FnSetEmpresa>(exigir("SetEmpresa", erro));
    if (!f)
        return {false, erro};
    f(codigo);
    return depoisDaChamada();
}

ResultadoChamada BibliotecaR08::libExit()
{
    QString erro;
    auto f = reinterpret_cast<FnSemArgumentos>(exigir("LibExit", erro));
    if (!f)
        return {false, erro};
    f();
    return depoisDaChamada();
}

ResultadoChamada BibliotecaR08::abrirRelatorio(bool modal)
{
    QString erro;
    auto f = reinterpret_cast<FnAbrir>(exigir("Ex_F_RMapeamentoCamaraResfriamentoV6", erro));
    if (!f)
        return {false, erro};
    f(0, modal);
    return depoisDaChamada();
}

ResultadoChamada BibliotecaR08::descarregar()
{
    if (!lib_.isLoaded())
        return {false, QStringLiteral("a biblioteca não está carregada")};
    if (!lib_.unload())
        return {false, QStringLiteral("não foi possível descarregar: %1").arg(lib_.errorString())};
    return {true, {}};
}

ResultadoChamada BibliotecaR08::executar(const QString& comando, const QByteArray& configuracoes)
{
    if (comando == QLatin1String("DBSyncXE"))
        return dbSyncXE(configuracoes);
    if (comando.startsWith(QLatin1String("SetEmpresa="))) {
        bool ok = false;
        const double codigo = comando.mid(11).toDouble(&ok);
        if (!ok)
            return {false, QStringLiteral("código de empresa inválido: %1").arg(comando.mid(11))};
        return setEmpresa(codigo);
    }
    if (comando == QLatin1String("LibExit"))
        return libExit();
    if (comando == QLatin1String("Unload"))
        return descarregar();
    if (comando == QLatin1String("Open=modal"))
        return abrirRelatorio(true);
    if (comando == QLatin1String("Open=nonmodal"))
        return abrirRelatorio(false);
    return {false, QStringLiteral("comando desconhecido: %1").arg(comando)};
}
