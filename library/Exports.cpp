#include "library/Exports.h"

#include "data/ConfiguracaoConexao.h"
#include "data/SettingsText.h"
#include "data/U_Global_Library.h"
#include "library/Application.h"
#include "library/StandardError.h"
#include "library/ExportBoundary.h"
#include "library/Lifecycle.h"
#include "platform/dataset/Connection.h"

#include <stdexcept>

namespace {

TGlobal_Library& globalLibrary()
{
    if (!Global_Library)
        throw std::runtime_error(MensagemBibliotecaFinalizada().toStdString());
    return *Global_Library;
}

}  // namespace

extern "C" {

void R08_CALL DBSyncXE(std::int32_t, std::int32_t, const char* settings)
{
    r08lib::callExport([settings] {
        r08lib::ensureApplication();
        r08lib::ensureLookupDialogs();
        const TSettingsText text = TSettingsText::FromBytes(
            QByteArray(settings ? settings : ""),
            QStringLiteral("O texto de configurações recebido por DBSyncXE"));

        dataset::Connection& connection = *globalLibrary().DBXConnection;
        AplicarConfiguracoesDBSync(connection, text);
        AbrirConexaoConfigurada(connection);
    });
}

void R08_CALL SetEmpresa(double codigo_empresa)
{
    r08lib::callExport([codigo_empresa] { globalLibrary().SetEmpresa(codigo_empresa); });
}

void R08_CALL LibExit()
{
    r08lib::callExport([] { r08lib::releaseLibrary(); });
}

const char* R08_CALL R08_LastError()
{
    return r08lib::lastErrorUtf8();
}

}  // extern "C"
