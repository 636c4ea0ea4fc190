#pragma once
#include "data/ConfiguracaoImplantacao.h"
#include "data/LogDiario.h"
#include "platform/dataset/DataType.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace dataset { class Connection; }

// The library's single holder of database connections: a non-visual container,
// created at load and destroyed by LibExit. Every statement of the library runs
// on DBXConnection, whose session it prepares on every connect.
class TGlobal_Library : public QObject {
    Q_OBJECT
public:
    // `rolePassword` is asked at every connect, so a corrected deployment setting
    // takes effect on the next connect.
    TGlobal_Library(const QString& driver, std::function<QString()> rolePassword,
                    QObject* parent = nullptr);
    ~TGlobal_Library() override;

private:
    std::unique_ptr<dataset::Connection> FDBXConnection;
    std::unique_ptr<dataset::Connection> FSQLconectionThreads;

public:
    dataset::Connection* const DBXConnection;        // the main connection
    dataset::Connection* const SQLconectionThreads;  // kept closed; nothing opens it

    // Switches the session's company until the next connect.
    void SetEmpresa(double codigo_empresa);
    // Appends one line to the day's log under "LogPDV" beside the host's executable.
    void SaveLog(const QString& msg, const QString& Nome);

    // The deployment's settings file (r08.ini beside the library; may be
    // empty), read again at every call so a corrected setting counts at once.
    void SetArquivoConfiguracao(QString arquivo) { FArquivoConfiguracao = std::move(arquivo); }
    TConfiguracaoImplantacao ConfiguracaoImplantacao() const { return TConfiguracaoImplantacao::Ler(FArquivoConfiguracao); }

    // Where SaveLog writes and which clock it reads (tests fix both).
    void SetLogDiario(TLogDiario log) { FLog = std::move(log); }

    // The five data-type mapping rules of the main connection.
    static dataset::TypeMapRules RegrasMapeamento();

private:
    void FormCreate();
    void DBXConnectionAfterConnect(dataset::Connection& conexao);
    void SQLconectionThreadsBeforeConnect(dataset::Connection& conexao);

    std::function<QString()> FRolePassword;
    TLogDiario FLog;
    QString FArquivoConfiguracao;
};

// The one data module of the library, set at load and cleared by LibExit.
extern TGlobal_Library* Global_Library;

// Global_Library's main connection. After LibExit (or a load that could not
// create the module) there is none: throws dataset::DatabaseError with
// MensagemBibliotecaFinalizada(), so nothing runs on a released object.
dataset::Connection& ConexaoPrincipal();
QString MensagemBibliotecaFinalizada();
// The role password of the deployment was refused: which setting to correct,
// never the password itself.
QString MensagemSenhaPapelRecusada();
