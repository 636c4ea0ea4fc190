#include "platform/ui/Beep.h"

#include <QApplication>
#include <atomic>

namespace ui {
namespace {
std::atomic<quint64> beeps{0};
}

void beep()
{
    ++beeps;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

quint64 beepCount() { return beeps.load(); }

}  // namespace ui
