#include "platform/ui/ExitEvent.h"

#include "platform/ui/EventGuard.h"

#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace ui {
namespace {

class ExitWatcher : public QObject {
public:
    explicit ExitWatcher(QWidget* control) : QObject(control)
    {
        setObjectName(QStringLiteral("ui_exit_watcher"));
        control->installEventFilter(this);
    }

    std::function<void()> handler;
    bool suppressed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::FocusOut && !suppressed && handler) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                auto h = handler;  // the handler may replace itself
                guarded(h);
            }
        }
        return false;
    }
};

ExitWatcher* watcherOf(QWidget* control)
{
    return control->findChild<ExitWatcher*>(QStringLiteral("ui_exit_watcher"),
                                            Qt::FindDirectChildrenOnly);
}

}  // namespace

void setExitHandler(QWidget* control, std::function<void()> handler)
{
    auto* w = watcherOf(control);
    if (!w)
        w = new ExitWatcher(control);  // owned by the control
    w->handler = std::move(handler);
}

void releaseFocus(QWidget* control)
{
    if (!control)
        return;
    auto* w = watcherOf(control);
    if (w)
        w->suppressed = true;
    control->clearFocus();
    if (w)
        w->suppressed = false;
    if (control->hasFocus())
        silentAbort();
    if (w && w->handler) {
        auto h = w->handler;
        h();
    }
}

}  // namespace ui
