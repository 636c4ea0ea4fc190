// r08-host [--library PATH] [--settings FILE] [--no-app] [COMMAND ...] | --help
// Loads the plug-in by path and calls its exports by name, in order. Commands:
// DBSyncXE, SetEmpresa=N, LibExit, Unload, Open=modal, Open=nonmodal. Each call
// is printed with the library's last error text; the exit status is 1 when any
// call failed. Without commands a small window offers one button per export.
#include "data/SettingsText.h"
#include "host/PluginLibrary.h"
#include "host/HostWindow.h"
#include "platform/UserError.h"

#include <QApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

struct Options {
    QString library;
    QString settings;
    bool noApplication = false;
    QStringList commands;
};

void print(FILE* f, const QString& text)
{
    std::fprintf(f, "%s\n", text.toLocal8Bit().constData());
    std::fflush(f);
}

const QString kUsage = QStringLiteral(
    "uso: r08-host [--library CAMINHO] [--settings ARQUIVO] [--no-app] [COMANDO ...]\n"
    "     r08-host --help\n"
    "comandos: DBSyncXE SetEmpresa=N LibExit Unload Open=modal Open=nonmodal");

int usage(const QString& error = {})
{
    if (!error.isEmpty())
        print(stderr, QStringLiteral("r08-host: %1").arg(error));
    print(stderr, kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) must not kill the host while the library
    // saves a file: the write fails with EFBIG instead and is reported.
    std::signal(SIGXFSZ, SIG_IGN);
    Options op;
    QStringList seen;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            print(stdout, kUsage);
            return 0;
        }
        if (a.startsWith(QLatin1String("--"))) {
            if (seen.contains(a))
                return usage(QStringLiteral("opção repetida: %1").arg(a));
            seen << a;
        }
        if ((a == QLatin1String("--library") || a == QLatin1String("--settings")) && i + 1 < argc)
            (a == QLatin1String("--library") ? op.library : op.settings) = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--no-app"))
            op.noApplication = true;
        else if (a.startsWith(QLatin1String("--")))
            return usage(QStringLiteral("opção desconhecida ou sem valor: %1").arg(a));
        else
            op.commands << a;
    }
    if (op.noApplication && op.commands.isEmpty())
        return usage();

    // A host normally has its own application object; --no-app leaves the library
    // to create one. Without a display the host falls back to offscreen.
    // QApplication keeps a reference to its argument count and the argument
    // vector for its whole life: both live in main's scope, declared before it.
    std::vector<char*> args(argv, argv + argc);
    char option[] = "-platform";
    char platforms[] = "xcb;offscreen";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        args.insert(args.begin() + 1, {option, platforms});
    int argcApp = static_cast<int>(args.size());
    args.push_back(nullptr);
    std::unique_ptr<QApplication> app;
    if (!op.noApplication)
        app = std::make_unique<QApplication>(argcApp, args.data());

    QString path = op.library;
    if (path.isEmpty()) {
        // Beside this executable, found without an application object too.
        path = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + QStringLiteral("/libr08.so");
        if (app)
            path = QCoreApplication::applicationDirPath() + QStringLiteral("/libr08.so");
    }

    // The settings file is read and checked as r08-report reads it; its bytes go
    // to DBSyncXE as they are, which decodes them by the same rule.
    QByteArray settings;
    if (!op.settings.isEmpty()) {
        try {
            settings = TSettingsText::ReadFile(op.settings);
        } catch (const platform::UserError& e) {
            print(stderr, QStringLiteral("r08-host: %1").arg(e.message()));
            return 1;
        }
    }

    PluginLibrary library(path);
    const CallResult loading = library.load();
    print(stdout, loading.ok ? QStringLiteral("Load: ok") : QStringLiteral("Load: erro: %1").arg(loading.error));
    if (!library.isLoaded())
        return 1;

    if (op.commands.isEmpty()) {
        HostWindow window(library, settings);
        window.show();
        return app->exec();
    }

    bool failed = !loading.ok;
    for (const QString& command : op.commands) {
        const CallResult r = library.run(command, settings);
        print(stdout, r.ok ? QStringLiteral("%1: ok").arg(command)
                              : QStringLiteral("%1: erro: %2").arg(command, r.error));
        failed = failed || !r.ok;
    }
    return failed ? 1 : 0;
}
