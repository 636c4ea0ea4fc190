#include "library/StandardError.h"

#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <string>

namespace r08lib {
namespace {

std::string& lastError()
{
    static std::string text;
    return text;
}

}  // namespace

bool canShowDialogs()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // A service archiving maps declares itself unattended (R08_UNATTENDED=1).
    bool isSet = false;
    const int unattended = qEnvironmentVariableIntValue("R08_UNATTENDED", &isSet);
    if (isSet)
        return unattended == 0;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void showStandardError(const QString& message)
{
    if (canShowDialogs()) {
        ui::showError(message);
        return;
    }
    std::fprintf(stderr, "r08: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

void setLastError(const QString& message) { lastError() = message.toStdString(); }

const char* lastErrorUtf8() { return lastError().c_str(); }

}  // namespace r08lib
