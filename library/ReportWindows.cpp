#include "library/ReportWindows.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace r08lib {
namespace {

std::vector<QPointer<QWidget>>& windows()
{
    static std::vector<QPointer<QWidget>> list;
    return list;
}

}  // namespace

void keepReportWindow(QWidget* window)
{
    if (!window)
        return;
    // Windows closed since the last open are gone: their entries go too, so the
    // list never grows with the number of opens.
    std::erase_if(windows(), [](const QPointer<QWidget>& j) { return j.isNull(); });
    windows().emplace_back(window);
}

void destroyReportWindows()
{
    std::vector<QPointer<QWidget>> list;
    list.swap(windows());
    // Widgets can only go while an application object exists; at process exit
    // after the host destroyed its own, the operating system reclaims them.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QPointer<QWidget>& j : list)
        delete j.data();
}

int liveReportWindows()
{
    int alive = 0;
    for (const QPointer<QWidget>& j : windows())
        alive += !j.isNull();
    return alive;
}

}  // namespace r08lib
