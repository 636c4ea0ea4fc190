#pragma once
#include <QByteArray>
#include <QLibrary>
#include <QString>
#include <cstdint>

// The host's view of the plug-in: loaded by path, exports resolved by name.
// Shares no code with the library (beyond the settings file reader of main.cpp);
// the calling convention is declared here too.
#if defined(__i386__)
#define R08_HOST_CALL __attribute__((regparm(3), stdcall))
#else
#define R08_HOST_CALL
#endif

struct ResultadoChamada {
    bool ok = false;
    QString erro;  // the library's last error text, or the host's own failure
};

class BibliotecaR08 {
public:
    explicit BibliotecaR08(QString caminho);
    ~BibliotecaR08();

    bool carregada() const { return lib_.isLoaded(); }
    const QString& caminho() const { return caminho_; }

    ResultadoChamada carregar();
    ResultadoChamada dbSyncXE(const QByteArray& configuracoes);
    ResultadoChamada setEmpresa(double codigo);
    ResultadoChamada libExit();
    ResultadoChamada abrirRelatorio(bool modal);
    ResultadoChamada descarregar();

    // Runs one command line word: DBSyncXE, SetEmpresa=N, LibExit, Unload,
    // Open=modal, Open=nonmodal.
    ResultadoChamada executar(const QString& comando, const QByteArray& configuracoes);

private:
    using FnDBSyncXE = void(R08_HOST_CALL*)(std::int32_t, std::int32_t, const char*);
    using FnSetEmpresa = void(R08_HOST_CALL*)(double);
    using FnSemArgumentos = void(R08_HOST_CALL*)();
    using FnAbrir = void(R08_HOST_CALL*)(std::int32_t, bool);
    using FnUltimoErro = const char*(R08_HOST_CALL*)();

    QFunctionPointer exigir(const char* nome, QString& erro);
    ResultadoChamada depoisDaChamada();

    QString caminho_;
    QLibrary lib_;
};
