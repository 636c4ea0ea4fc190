#include "platform/ui/Application.h"

#include "platform/ui/Error.h"

#include <QApplication>

namespace ui {
namespace {

// QApplication keeps references to argc and argv for its whole life. The
// object is held by a plain pointer and destroyed only by releaseApplication():
// an owner with a static destructor would destroy it at process exit after
// Qt's own global clean-up, which crashes the host on its way out.
struct OwnedApplication {
    int argc = 0;
    char* argv[4] = {};
    QApplication* app = nullptr;
};

OwnedApplication& owned()
{
    static OwnedApplication instance;
    return instance;
}

}  // namespace

QByteArray platformList()
{
    QByteArray requested = qgetenv("QT_QPA_PLATFORM");
    if (requested.isEmpty()) {
        if (!qgetenv("WAYLAND_DISPLAY").isEmpty())
            requested = "wayland;xcb";
        else if (!qgetenv("DISPLAY").isEmpty())
            requested = "xcb";
    }
    if (requested.isEmpty())
        return "offscreen";
    if (!requested.split(';').contains("offscreen"))
        requested += ";offscreen";
    return requested;
}

QApplication* application(const QByteArray& programName)
{
    if (auto* existing = QCoreApplication::instance()) {
        if (auto* app = qobject_cast<QApplication*>(existing))
            return app;
        throw Error(QStringLiteral("A aplicação hospedeira não tem interface gráfica."));
    }
    auto& o = owned();
    static QByteArray name;  // argv must outlive the application object
    name = programName;
    static char platformArg[] = "-platform";
    static QByteArray platforms;
    platforms = platformList();
    o.argc = 3;
    o.argv[0] = name.data();
    o.argv[1] = platformArg;
    o.argv[2] = platforms.data();
    o.argv[3] = nullptr;
    o.app = new QApplication(o.argc, o.argv);
    return o.app;
}

bool ownsApplication() { return owned().app != nullptr; }

void releaseApplication()
{
    delete owned().app;
    owned().app = nullptr;
}

}  // namespace ui
