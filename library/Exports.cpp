#include "library/Exports.h"

#include "data/ConfiguracaoConexao.h"
#include "data/SettingsText.h"
#include "data/U_Global_Library.h"
#include "library/Aplicacao.h"
#include "library/ErroPadrao.h"
#include "library/Fronteira.h"
#include "library/Carga.h"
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

void R08_CALL DBSyncXE(std::int32_t, std::int32_t, const char* configuracoes)
{
    r08lib::ChamarExport([configuracoes] {
        r08lib::ensureApplication();
        r08lib::GarantirDialogosPesquisa();
        const TSettingsText texto = TSettingsText::FromBytes(
            QByteArray(configuracoes ? configuracoes : ""),
            QStringLiteral("O texto de configurações recebido por DBSyncXE"));

        dataset::Connection& conexao = *globalLibrary().DBXConnection;
        AplicarConfiguracoesDBSync(conexao, texto);
        AbrirConexaoConfigurada(conexao);
    });
}

void R08_CALL SetEmpresa(double codigo_empresa)
{
    r08lib::ChamarExport([codigo_empresa] { globalLibrary().SetEmpresa(codigo_empresa); });
}

void R08_CALL LibExit()
{
    r08lib::ChamarExport([] { r08lib::LiberarBiblioteca(); });
}

const char* R08_CALL R08_LastError()
{
    return r08lib::UltimoErroUtf8();
}

}  // extern "C"
