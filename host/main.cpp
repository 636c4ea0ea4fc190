// r08-host [--library PATH] [--settings FILE] [--no-app] [COMMAND ...] | --help
// Loads the plug-in by path and calls its exports by name, in order. Commands:
// DBSyncXE, SetEmpresa=N, LibExit, Unload, Open=modal, Open=nonmodal. Each call
// is printed with the library's last error text; the exit status is 1 when any
// call failed. Without commands a small window offers one button per export.
#include "data/SettingsText.h"
#include "host/BibliotecaR08.h"
#include "host/JanelaHost.h"
#include "platform/UserError.h"

#include <QApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

struct Opcoes {
    QString biblioteca;
    QString configuracoes;
    bool semAplicacao = false;
    QStringList comandos;
};

void imprimir(FILE* f, const QString& texto)
{
    std::fprintf(f, "%s\n", texto.toLocal8Bit().constData());
    std::fflush(f);
}

const QString kUso = QStringLiteral(
    "uso: r08-host [--library CAMINHO] [--settings ARQUIVO] [--no-app] [COMANDO ...]\n"
    "     r08-host --help\n"
    "comandos: DBSyncXE SetEmpresa=N LibExit Unload Open=modal Open=nonmodal");

int uso(const QString& erro = {})
{
    if (!erro.isEmpty())
        imprimir(stderr, QStringLiteral("r08-host: %1").arg(erro));
    imprimir(stderr, kUso);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) must not kill the host while the library
    // saves a file: the write fails with EFBIG instead and is reported.
    std::signal(SIGXFSZ, SIG_IGN);
    Opcoes op;
    QStringList vistas;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            imprimir(stdout, kUso);
            return 0;
        }
        if (a.startsWith(QLatin1String("--"))) {
            if (vistas.contains(a))
                return uso(QStringLiteral("opção repetida: %1").arg(a));
            vistas << a;
        }
        if ((a == QLatin1String("--library") || a == QLatin1String("--settings")) && i + 1 < argc)
            (a == QLatin1String("--library") ? op.biblioteca : op.configuracoes) = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--no-app"))
            op.semAplicacao = true;
        else if (a.startsWith(QLatin1String("--")))
            return uso(QStringLiteral("opção desconhecida ou sem valor: %1").arg(a));
        else
            op.comandos << a;
    }
    if (op.semAplicacao && op.comandos.isEmpty())
        return uso();

    // A host normally has its own application object; --no-app leaves the library
    // to create one. Without a display the host falls back to offscreen.
    // QApplication keeps a reference to its argument count and the argument
    // vector for its whole life: both live in main's scope, declared before it.
    std::vector<char*> args(argv, argv + argc);
    char opcao[] = "-platform";
    char plataformas[] = "xcb;offscreen";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        args.insert(args.begin() + 1, {opcao, plataformas});
    int argcApp = static_cast<int>(args.size());
    args.push_back(nullptr);
    std::unique_ptr<QApplication> app;
    if (!op.semAplicacao)
        app = std::make_unique<QApplication>(argcApp, args.data());

    QString caminho = op.biblioteca;
    if (caminho.isEmpty()) {
        // Beside this executable, found without an application object too.
        caminho = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + QStringLiteral("/libr08.so");
        if (app)
            caminho = QCoreApplication::applicationDirPath() + QStringLiteral("/libr08.so");
    }

    // The settings file is read and checked as r08-report reads it; its bytes go
    // to DBSyncXE as they are, which decodes them by the same rule.
    QByteArray configuracoes;
    if (!op.configuracoes.isEmpty()) {
        try {
            configuracoes = TSettingsText::ReadFile(op.configuracoes);
        } catch (const platform::UserError& e) {
            imprimir(stderr, QStringLiteral("r08-host: %1").arg(e.message()));
            return 1;
        }
    }

    BibliotecaR08 biblioteca(caminho);
    const ResultadoChamada carga = biblioteca.carregar();
    imprimir(stdout, carga.ok ? QStringLiteral("Load: ok") : QStringLiteral("Load: erro: %1").arg(carga.erro));
    if (!biblioteca.carregada())
        return 1;

    if (op.comandos.isEmpty()) {
        JanelaHost janela(biblioteca, configuracoes);
        janela.show();
        return app->exec();
    }

    bool falhou = !carga.ok;
    for (const QString& comando : op.comandos) {
        const ResultadoChamada r = biblioteca.executar(comando, configuracoes);
        imprimir(stdout, r.ok ? QStringLiteral("%1: ok").arg(comando)
                              : QStringLiteral("%1: erro: %2").arg(comando, r.erro));
        falhou = falhou || !r.ok;
    }
    return falhou ? 1 : 0;
}
