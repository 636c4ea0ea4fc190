#include "library/Lifecycle.h"

#include "api_map/UMapeamentoDadosParaJSON.h"
#include "data/ConfiguracaoImplantacao.h"
#include "data/FormatoData.h"
#include "data/U_Global_Library.h"
#include "library/LookupDialogs.h"
#include "library/DemoDriver.h"
#include "library/StandardError.h"
#include "library/ReportWindows.h"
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
bool g_processExiting = false;

// Whether loading steps 4 and 5 have run in this load of the library.
bool g_lookupDialogsCreated = false;

void markExiting()
{
    g_processExiting = true;
}

// Qt's libraries register clean-up routines that run when the application
// object is destroyed. A host that does not link, say, Qt SQL would unload it
// together with this library and later call into freed code, so the Qt
// libraries this library brought in stay loaded for the life of the process.
void pinQtLibraries()
{
    const void* symbols[] = {
        reinterpret_cast<const void*>(&qVersion),
        reinterpret_cast<const void*>(&QGuiApplication::platformName),
        reinterpret_cast<const void*>(&QApplication::topLevelWidgets),
        reinterpret_cast<const void*>(&QSqlDatabase::connectionNames),
    };
    for (const void* symbol : symbols) {
        Dl_info info{};
        if (!dladdr(symbol, &info) || !info.dli_fname)
            continue;
        if (void* h = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(h);  // the flag stays; only the extra reference is returned
    }
}

void reportLoadFailure(const char* step, const QString& message)
{
    const QString text = QStringLiteral("Falha ao carregar a biblioteca R08 (%1): %2")
                              .arg(QString::fromLatin1(step), message);
    setLastError(text);
    showStandardError(text);  // no window can exist yet: this goes to stderr
}

}  // namespace

QString libraryPath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&loadLibrary), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
    return {};
}

QString deploymentSettingsFile()
{
    const QString lib = libraryPath();
    return lib.isEmpty() ? QString() : QFileInfo(lib).absolutePath() + QStringLiteral("/r08.ini");
}

void loadLibrary() noexcept
{
    pinQtLibraries();
    std::atexit(markExiting);

    // Step 1: dataModule initialisation; the API field maps come first.
    try {
        CriarMapasDadosParaJSON();
    } catch (const std::exception& e) {
        reportLoadFailure("mapas da API", QString::fromUtf8(e.what()));
    }

    // Step 2: the UI toolkit needs no start-up inside a library; the application
    // object is the host's, or the library's own created on first need
    // (ensureApplication), never here: creating it would start threads and
    // could clash with a host that creates its own after loading us.

    // Step 3: the data dataModule, which every window's queries name.
    try {
        const TConfiguracaoImplantacao cfg = TConfiguracaoImplantacao::Ler(deploymentSettingsFile());
        registerDemoDriverIfAsked(cfg.Driver);
        const QString file = deploymentSettingsFile();
        // Owned by the library through this reference until LibExit.
        Global_Library = new TGlobal_Library(
            cfg.Driver, [file] { return TConfiguracaoImplantacao::Ler(file).RolePassword; });
        Global_Library->SetArquivoConfiguracao(file);
    } catch (const std::exception& e) {
        reportLoadFailure("Global_Library", QString::fromUtf8(e.what()));
    }

    // Steps 4 and 5: the lookup dialogs. They are widgets, so they need the
    // application object: created now when the host already runs one, otherwise
    // as soon as the library's own exists (ensureLookupDialogs).
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        try {
            ensureLookupDialogs();
        } catch (const std::exception& e) {
            reportLoadFailure("diálogos de pesquisa", QString::fromUtf8(e.what()));
        }
    }

    // Step 6: the library's own short date format; the host's locale is untouched.
    SetShortDateFormat(QStringLiteral("dd/mm/yyyy"));
}

void ensureLookupDialogs()
{
    // Once per load: LibExit destroys them and nothing brings them back.
    if (g_lookupDialogsCreated || !Global_Library)
        return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    g_lookupDialogsCreated = true;
    createLookupDialogs();
}

void releaseLibrary()
{
    destroyLookupDialogs();
    std::unique_ptr<TGlobal_Library> dataModule(Global_Library);
    Global_Library = nullptr;
    dataModule.reset();  // closes both connections
    // The UI toolkit has nothing to finalise inside a library.
}

void unloadLibrary() noexcept
{
    if (!g_processExiting) {
        // Report windows left open by the report-opening export go first.
        try {
            destroyReportWindows();
        } catch (...) {
        }
        try {
            releaseLibrary();  // a host that skipped LibExit still leaves nothing behind
        } catch (...) {
        }
    }
    try {
        LiberarMapasDadosParaJSON();
    } catch (...) {
    }
    if (!g_processExiting) {
        try {
            ui::releaseApplication();  // the library's own application object only
        } catch (...) {
        }
    }
}

}  // namespace r08lib

// The operating system's load and unload notifications of this library.
__attribute__((constructor)) static void r08OnLoad()
{
    r08lib::loadLibrary();
}

__attribute__((destructor)) static void r08OnUnload()
{
    r08lib::unloadLibrary();
}
