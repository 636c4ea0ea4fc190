/*
 * Owns the library's two database connections and prepares the main one's session. The constructor
 * gives both connections the driver and hooks their connect events. The main connection also gets
 * a fetch size of 300 and the type-mapping rules. Each connect of the main connection sets the
 * role, then the NLS parameters, then the company. The second connection copies the main one's
 * settings just before it connects. ConexaoPrincipal is the guarded way in: it throws once
 * Global_Library is null.
 */
#include "data/U_Global_Library.h"

#include "data/CompanyCode.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"

#include <climits>

TGlobal_Library* Global_Library = nullptr;

namespace {
const QString kSetEmpresa = QStringLiteral("BEGIN ZOLTA.PKG_ZOLTA.SET_EMPRESA(:empresa); END;");
const QString kSetNls = QStringLiteral("BEGIN ZOLTA.SET_NLS_PARAMETERS; END;");
const QString kDefaultCompany = QStringLiteral("DEFAULT COMPANY");
}  // namespace

dataset::TypeMapRules TGlobal_Library::RegrasMapeamento()
{
    using dataset::DataType;
    // FmtBCD and BCD columns are narrowed to Double or to integer types, within the bounds listed
    // in each rule. A DateTime column with any bounds becomes DateTimeStamp.
    return {
        {DataType::FmtBCD, 0, 38, 1, 38, DataType::Double},
        {DataType::BCD, 0, 2, 0, 0, DataType::SByte},
        {DataType::BCD, 3, 4, 0, 0, DataType::Int16},
        {DataType::BCD, 5, 8, 0, 0, DataType::Int32},
        {DataType::DateTime, INT_MIN, INT_MAX, INT_MIN, INT_MAX, DataType::DateTimeStamp},
    };
}

TGlobal_Library::TGlobal_Library(const QString& driver, std::function<QString()> rolePassword,
                                 QObject* parent)
    : QObject(parent),
      FDBXConnection(std::make_unique<dataset::Connection>()),
      FSQLconectionThreads(std::make_unique<dataset::Connection>()),
      DBXConnection(FDBXConnection.get()),
      SQLconectionThreads(FSQLconectionThreads.get()),
      FRolePassword(std::move(rolePassword))
{
    setObjectName(QStringLiteral("Global_Library"));

    DBXConnection->setDriverName(driver);
    DBXConnection->setRowsPerFetch(300);
    DBXConnection->setTypeMapRules(RegrasMapeamento());
    // The hook runs after every connect, so a reconnect sets up the role, NLS and company again.
    DBXConnection->setAfterConnect([this](dataset::Connection& c) { DBXConnectionAfterConnect(c); });

    SQLconectionThreads->setDriverName(driver);
    // Settings are copied at connect time rather than here, so later changes to DBXConnection
    // reach this connection.
    SQLconectionThreads->setBeforeConnect(
        [this](dataset::Connection& c) { SQLconectionThreadsBeforeConnect(c); });

    FormCreate();
}

TGlobal_Library::~TGlobal_Library()
{
    // The secondary connection is closed before the main one it copies its settings from.
    SQLconectionThreads->close();
    DBXConnection->close();
}

void TGlobal_Library::FormCreate()
{
    SQLconectionThreads->close();
}

void TGlobal_Library::DBXConnectionAfterConnect(dataset::Connection& conexao)
{
    // One statement object for the three steps; a failing step stops the rest.
    dataset::Query q(&conexao);

    // The callback is asked on each connect; with no callback the role command gets an empty
    // password.
    q.setSqlText(ComandoSetRole(FRolePassword ? FRolePassword() : QString()));
    try {
        q.execute();
    } catch (const dataset::DatabaseError& e) {
        // The server's own text is English and names no setting to correct.
        const QString kSenhaRecusada = QStringLiteral("ORA-01979");
        // A refused role password is recognised by its native code or by the code appearing in the
        // text. It is rethrown with a message that names the setting to correct and keeps the same
        // code.
        if (e.nativeCode() == kSenhaRecusada || e.message().contains(kSenhaRecusada))
            throw dataset::DatabaseError(MensagemSenhaPapelRecusada(), kSenhaRecusada);
        // Any other database error passes on unchanged.
        throw;
    }

    q.setSqlText(kSetNls);
    q.execute();

    // Without DEFAULT COMPANY the session's company is 0; a value given must be
    // a company of this database, or every report would show another one's map.
    double empresa = 0;
    // With no DEFAULT COMPANY parameter, empresa stays 0 and is still sent to SET_EMPRESA below.
    if (conexao.hasParam(kDefaultCompany)) {
        try {
            // The parameter text is converted and range-checked, then the company is looked up in
            // this database; either step can throw.
            empresa = checkedCompanyCode(conexao.param(kDefaultCompany), kDefaultCompany);
            checkCompanyExists(conexao, empresa);
        } catch (...) {
            conexao.close();  // nothing runs in a session without its company
            throw;
        }
    }
    q.setSqlText(kSetEmpresa);
    q.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    q.execute();
}

void TGlobal_Library::SQLconectionThreadsBeforeConnect(dataset::Connection& conexao)
{
    conexao.setDriverName(DBXConnection->driverName());
    conexao.setDatabase(DBXConnection->database());
    conexao.setUserName(DBXConnection->userName());
    conexao.setPassword(DBXConnection->password());
    conexao.setParamList(DBXConnection->paramList());
    // This overrides whatever EnableBCD value was copied from the main connection's parameter
    // list.
    conexao.setParam(QStringLiteral("EnableBCD"), QStringLiteral("False"));
}

// Both checks run before the session changes, so a bad code leaves the current company in place.
// The next connect resets it to the configured default.
void TGlobal_Library::SetEmpresa(double codigo_empresa)
{
    checkCompanyCode(codigo_empresa, QStringLiteral("SetEmpresa"));
    checkCompanyExists(*DBXConnection, codigo_empresa);
    dataset::Query q(DBXConnection);
    q.setSqlText(kSetEmpresa);
    q.paramByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    q.execute();
}

void TGlobal_Library::SaveLog(const QString& msg, const QString& Nome)
{
    FLog.Gravar(msg, Nome);
}

QString MensagemSenhaPapelRecusada()
{
    return QStringLiteral("O banco de dados recusou a senha do papel ZOLTA_USER configurada nesta instalação "
                          "(variável de ambiente R08_ROLE_PASSWORD ou RolePassword em r08.ini). Peça a senha "
                          "correta ao administrador do banco e corrija a configuração. (ORA-01979)");
}

QString MensagemBibliotecaFinalizada()
{
    return QStringLiteral("A biblioteca R08 já foi finalizada (LibExit) ou não pôde ser carregada; "
                          "não há mais conexão com o banco de dados. Descarregue-a e carregue-a novamente.");
}

dataset::Connection& ConexaoPrincipal()
{
    // Covers both LibExit and a load that never created the module.
    if (!Global_Library)
        throw dataset::DatabaseError(MensagemBibliotecaFinalizada());
    return *Global_Library->DBXConnection;
}
