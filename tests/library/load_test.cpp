// The plug-in loaded the way a host loads it: by path, exports by name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QWidget>
#include <cstdint>
#include <dlfcn.h>
#include <string>

namespace {

using FnDBSyncXE = void (*)(std::int32_t, std::int32_t, const char*);
using FnSetEmpresa = void (*)(double);
using FnLibExit = void (*)();
using FnLastError = const char* (*)();

int threadsDoProcesso()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

bool algumaJanelaVisivel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

// Class names of the hidden top-level widgets the library keeps (its lookup dialogs).
QStringList dialogosDaBiblioteca()
{
    QStringList nomes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowType() != Qt::Popup)  // the dialogs' own context menus
            nomes << QString::fromLatin1(w->metaObject()->className());
    nomes.sort();
    return nomes;
}

const QStringList kDialogosPesquisa = {QStringLiteral("TF_PesquisaGlobal7"), QStringLiteral("TF_PesquisaGlobal7Report")};

bool algumaConexaoAberta()
{
    for (const QString& nome : QSqlDatabase::connectionNames())
        if (QSqlDatabase::database(nome, false).isOpen())
            return true;
    return false;
}

class Plugin {
public:
    Plugin()
    {
        const std::string caminho = qEnvironmentVariable("R08_BIN_DIR").toStdString() + "/libr08.so";
        handle = dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        dbSyncXE = reinterpret_cast<FnDBSyncXE>(dlsym(handle, "DBSyncXE"));
        setEmpresa = reinterpret_cast<FnSetEmpresa>(dlsym(handle, "SetEmpresa"));
        libExit = reinterpret_cast<FnLibExit>(dlsym(handle, "LibExit"));
        lastError = reinterpret_cast<FnLastError>(dlsym(handle, "R08_LastError"));
    }
    ~Plugin() { descarregar(); }
    void descarregar()
    {
        if (handle)
            dlclose(handle);
        handle = nullptr;
    }
    std::string error() const { return lastError(); }

    void* handle = nullptr;
    FnDBSyncXE dbSyncXE = nullptr;
    FnSetEmpresa setEmpresa = nullptr;
    FnLibExit libExit = nullptr;
    FnLastError lastError = nullptr;
};

TEST(LibraryLoad, ExportsByNameOnlyAndNothingElseVisible)
{
    Plugin p;
    ASSERT_NE(p.handle, nullptr) << dlerror();
    EXPECT_NE(p.dbSyncXE, nullptr);
    EXPECT_NE(p.setEmpresa, nullptr);
    EXPECT_NE(p.libExit, nullptr);
    EXPECT_NE(p.lastError, nullptr);
    // The data module, the maps and the platform stay inside the library.
    EXPECT_EQ(dlsym(p.handle, "Global_Library"), nullptr);
    EXPECT_EQ(dlsym(p.handle, "MapaEscalaAbate"), nullptr);
    EXPECT_EQ(dlsym(p.handle, "_Z14ReplaceAllTextRK7QStringS1_S1_"), nullptr);
}

// Without a host application object: loading creates none, opens nothing and
// starts no thread; DBSyncXE creates the library's own and unloading ends it.
TEST(LibraryLoad, WithoutHostApplication)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    const int threadsAntes = threadsDoProcesso();
    Plugin p;
    ASSERT_NE(p.handle, nullptr) << dlerror();
    EXPECT_EQ(QCoreApplication::instance(), nullptr) << "loading created an application object";
    EXPECT_EQ(threadsDoProcesso(), threadsAntes) << "loading started a thread";
    EXPECT_FALSE(algumaConexaoAberta());
    EXPECT_EQ(p.error(), "");

    // No server reachable: the connect error comes back as text, the host goes on.
    p.dbSyncXE(0, 0, "SERVER NAME=nenhum\r\nUSER NAME=u\r\nPASSWORD=p\r\n");
    EXPECT_NE(p.error(), "");
    ASSERT_NE(QCoreApplication::instance(), nullptr) << "DBSyncXE must provide an application object";
    EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    // The two lookup dialogs exist from then on, hidden.
    EXPECT_EQ(dialogosDaBiblioteca(), kDialogosPesquisa);
    EXPECT_FALSE(algumaJanelaVisivel());

    // LibExit twice: the second finds nothing and is no error.
    p.libExit();
    EXPECT_EQ(p.error(), "");
    EXPECT_TRUE(dialogosDaBiblioteca().isEmpty()) << "LibExit left the lookup dialogs";
    p.libExit();
    EXPECT_EQ(p.error(), "");
    // After LibExit the other exports refuse clearly instead of crashing.
    p.setEmpresa(20);
    EXPECT_NE(p.error().find("LibExit"), std::string::npos) << p.error();
    p.dbSyncXE(0, 0, "");
    EXPECT_NE(p.error().find("LibExit"), std::string::npos) << p.error();

    p.descarregar();
    EXPECT_EQ(QCoreApplication::instance(), nullptr) << "the library's own application object outlived it";
}

// With the host's application object: the library uses it, shows nothing,
// and leaves it alone when unloaded.
TEST(LibraryLoad, WithHostApplication)
{
    int argc = 1;
    char nome[] = "host";
    char* argv[] = {nome, nullptr};
    QApplication app(argc, argv);
    {
        Plugin p;
        ASSERT_NE(p.handle, nullptr) << dlerror();
        // With the host's application object the dialogs are made at load, hidden.
        EXPECT_EQ(dialogosDaBiblioteca(), kDialogosPesquisa);
        EXPECT_FALSE(algumaJanelaVisivel());
        EXPECT_FALSE(algumaConexaoAberta());
        p.dbSyncXE(0, 0, nullptr);
        EXPECT_NE(p.error(), "");
        EXPECT_EQ(QCoreApplication::instance(), &app);
        EXPECT_FALSE(algumaJanelaVisivel());
        p.libExit();
        EXPECT_EQ(p.error(), "");
        EXPECT_TRUE(dialogosDaBiblioteca().isEmpty()) << "LibExit left the lookup dialogs";
    }
    EXPECT_EQ(QCoreApplication::instance(), &app);
}

// Unloading without LibExit and loading again gives a fresh library.
TEST(LibraryLoad, ReloadAfterUnloadWithoutLibExit)
{
    for (int i = 0; i < 2; ++i) {
        Plugin p;
        ASSERT_NE(p.handle, nullptr) << dlerror();
        p.setEmpresa(1);  // closed connection with no server: fails, but the module exists
        EXPECT_EQ(p.error().find("LibExit"), std::string::npos) << p.error();
        EXPECT_NE(p.error(), "");
    }
}

}  // namespace
