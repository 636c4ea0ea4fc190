#include "host/PluginLibrary.h"

PluginLibrary::PluginLibrary(QString path) : path_(std::move(path)), lib_(path_) {}

PluginLibrary::~PluginLibrary() = default;  // a library still loaded stays loaded until exit

CallResult PluginLibrary::load()
{
    if (lib_.isLoaded())
        return {true, {}};
    if (!lib_.load())
        return {false, QStringLiteral("não foi possível carregar %1: %2").arg(path_, lib_.errorString())};
    return afterCall();  // loading reports its own failures through the last error
}

QFunctionPointer PluginLibrary::require(const char* name, QString& error)
{
    if (!lib_.isLoaded()) {
        error = QStringLiteral("a biblioteca não está carregada");
        return nullptr;
    }
    QFunctionPointer f = lib_.resolve(name);
    if (!f)
        error = QStringLiteral("a biblioteca não exporta %1").arg(QString::fromLatin1(name));
    return f;
}

CallResult PluginLibrary::afterCall()
{
    QString error;
    auto last = reinterpret_cast<FnLastError>(require("R08_LastError", error));
    if (!last)
        return {false, error};
    const char* text = last();
    const QString message = text ? QString::fromUtf8(text) : QString();
    return {message.isEmpty(), message};
}

CallResult PluginLibrary::dbSyncXE(const QByteArray& settings)
{
    QString error;
    auto f = reinterpret_cast<FnDBSyncXE>(require("DBSyncXE", error));
    if (!f)
        return {false, error};
    const QByteArray terminated = settings + '\0';
    f(0, 0, terminated.constData());
    return afterCall();
}

CallResult PluginLibrary::setEmpresa(double code)
{
    QString error;
    auto f = reinterpret_cast<FnSetEmpresa>(require("SetEmpresa", error));
    if (!f)
        return {false, error};
    f(code);
    return afterCall();
}

CallResult PluginLibrary::libExit()
{
    QString error;
    auto f = reinterpret_cast<FnNoArguments>(require("LibExit", error));
    if (!f)
        return {false, error};
    f();
    return afterCall();
}

CallResult PluginLibrary::openReport(bool modal)
{
    QString error;
    auto f = reinterpret_cast<FnOpen>(require("Ex_F_RMapeamentoCamaraResfriamentoV6", error));
    if (!f)
        return {false, error};
    f(0, modal);
    return afterCall();
}

CallResult PluginLibrary::unload()
{
    if (!lib_.isLoaded())
        return {false, QStringLiteral("a biblioteca não está carregada")};
    if (!lib_.unload())
        return {false, QStringLiteral("não foi possível descarregar: %1").arg(lib_.errorString())};
    return {true, {}};
}

CallResult PluginLibrary::run(const QString& command, const QByteArray& settings)
{
    if (command == QLatin1String("DBSyncXE"))
        return dbSyncXE(settings);
    if (command.startsWith(QLatin1String("SetEmpresa="))) {
        bool ok = false;
        const double code = command.mid(11).toDouble(&ok);
        if (!ok)
            return {false, QStringLiteral("código de empresa inválido: %1").arg(command.mid(11))};
        return setEmpresa(code);
    }
    if (command == QLatin1String("LibExit"))
        return libExit();
    if (command == QLatin1String("Unload"))
        return unload();
    if (command == QLatin1String("Open=modal"))
        return openReport(true);
    if (command == QLatin1String("Open=nonmodal"))
        return openReport(false);
    return {false, QStringLiteral("comando desconhecido: %1").arg(command)};
}
