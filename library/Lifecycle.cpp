#include "library/Carga.h"

#include "api_map/UMapeamentoDadosParaJSON.h"
#include "data/ConfiguracaoImplantacao.h"
#include "data/FormatoData.h"
#include "data/U_Global_Library.h"
#include "library/DialogosPesquisa.h"
#include "library/DriverDemo.h"
#include "library/ErroPadrao.h"
#include "library/JanelasRelatorio.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <stdexcept>

namespace r08lib {
namespace {

// Set by an exit handler: at process exit the exit handlers (Qt's own global
// clean-up among them) run before this library's destructor, so the objects
// that need Qt are left to the operating system then. When the host unloads
// the library, the destructor runs before the library's exit handlers, so the
// flag is still clear and everything is released.
bool g_processoEncerrando = false;

// Whether loading steps 4 and 5 have run in this load of the library.
bool g_dialogosCriados = false;

void marcarEncerramento()
{
    g_processoEncerrando = true;
}

// Qt's libraries register clean-up routines that run when the application
// object is destroyed. A host that does not link, say, Qt SQL would unload it
// together with this library and later call into freed code, so the Qt
// libraries this library brought in stay loaded for the life of the process.
void fixarBibliotecasQt()
{
    const void* simbolos[] = {
        reinterpret_cast<const void*>(&qVersion),
        reinterpret_cast<const void*>(&QGuiApplication::platformName),
        reinterpret_cast<const void*>(&QApplication::topLevelWidgets),
        reinterpret_cast<const void*>(&QSqlDatabase::connectionNames),
    };
    for (const void* simbolo : simbolos) {
        Dl_info info{};
        if (!dladdr(simbolo, &info) || !info.dli_fname)
            continue;
        if (void* h = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(h);  // the flag stays; only the extra reference is returned
    }
}

void registrarFalhaCarga(const char* etapa, const QString& mensagem)
{
    const QString texto = QStringLiteral("Falha ao carregar a biblioteca R08 (%1): %2")
                              .arg(QString::fromLatin1(etapa), mensagem);
    DefinirUltimoErro(texto);
    MostrarErroPadrao(texto);  // no window can exist yet: this goes to stderr
}

}  // namespace

QString CaminhoBiblioteca()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&CarregarBiblioteca), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
    return {};
}

QString ArquivoConfiguracao()
{
    const QString lib = CaminhoBiblioteca();
    return lib.isEmpty() ? QString() : QFileInfo(lib).absolutePath() + QStringLiteral("/r08.ini");
}

void CarregarBiblioteca() noexcept
{
    fixarBibliotecasQt();
    std::atexit(marcarEncerramento);

    // Step 1: module initialisation; the API field maps come first.
    try {
        CriarMapasDadosParaJSON();
    } catch (const std::exception& e) {
        registrarFalhaCarga("mapas da API", QString::fromUtf8(e.what()));
    }

    // Step 2: the UI toolkit needs no start-up inside a library; the application
    // object is the host's, or the library's own created on first need
    // (ensureApplication), never here: creating it would start threads and
    // could clash with a host that creates its own after loading us.

    // Step 3: the data module, which every window's queries name.
    try {
        const TConfiguracaoImplantacao cfg = TConfiguracaoImplantacao::Ler(ArquivoConfiguracao());
        RegistrarDriverDemoSeNecessario(cfg.Driver);
        const QString arquivo = ArquivoConfiguracao();
        // Owned by the library through this reference until LibExit.
        Global_Library = new TGlobal_Library(
            cfg.Driver, [arquivo] { return TConfiguracaoImplantacao::Ler(arquivo).RolePassword; });
    } catch (const std::exception& e) {
        registrarFalhaCarga("Global_Library", QString::fromUtf8(e.what()));
    }

    // Steps 4 and 5: the lookup dialogs. They are widgets, so they need the
    // application object: created now when the host already runs one, otherwise
    // as soon as the library's own exists (GarantirDialogosPesquisa).
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        try {
            GarantirDialogosPesquisa();
        } catch (const std::exception& e) {
            registrarFalhaCarga("diálogos de pesquisa", QString::fromUtf8(e.what()));
        }
    }

    // Step 6: the library's own short date format; the host's locale is untouched.
    SetShortDateFormat(QStringLiteral("dd/mm/yyyy"));
}

void GarantirDialogosPesquisa()
{
    // Once per load: LibExit destroys them and nothing brings them back.
    if (g_dialogosCriados || !Global_Library)
        return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    g_dialogosCriados = true;
    CriarDialogosPesquisa();
}

void LiberarBiblioteca()
{
    DestruirDialogosPesquisa();
    std::unique_ptr<TGlobal_Library> modulo(Global_Library);
    Global_Library = nullptr;
    modulo.reset();  // closes both connections
    // The UI toolkit has nothing to finalise inside a library.
}

void DescarregarBiblioteca() noexcept
{
    if (!g_processoEncerrando) {
        // Report windows left open by the report-opening export go first.
        try {
            DestruirJanelasRelatorio();
        } catch (...) {
        }
        try {
            LiberarBiblioteca();  // a host that skipped LibExit still leaves nothing behind
        } catch (...) {
        }
    }
    try {
        LiberarMapasDadosParaJSON();
    } catch (...) {
    }
    if (!g_processoEncerrando) {
        try {
            ui::releaseApplication();  // the library's own application object only
        } catch (...) {
        }
    }
}

}  // namespace r08lib

// The operating system's load and unload notifications of this library.
__attribute__((constructor)) static void r08AoCarregar()
{
    r08lib::CarregarBiblioteca();
}

__attribute__((destructor)) static void r08AoDescarregar()
{
    r08lib::DescarregarBiblioteca();
}
