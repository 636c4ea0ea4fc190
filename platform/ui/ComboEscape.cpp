#include "platform/ui/ComboEscape.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>

namespace ui {
namespace {

class ListEscape : public QObject {
public:
    explicit ListEscape(QComboBox* combo) : QObject(combo), combo_(combo) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && watched == combo_->view() &&
            combo_->view()->isVisible() && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
            // Claimed as an ordinary key: no shortcut sees it, and the list's
            // own key handling closes it.
            event->accept();
            return true;
        }
        return false;
    }

private:
    QComboBox* combo_;
};

}  // namespace

void keepEscapeInList(QComboBox* combo)
{
    if (combo->view()->property("r08KeepsEscape").toBool())
        return;
    combo->view()->setProperty("r08KeepsEscape", true);
    combo->view()->installEventFilter(new ListEscape(combo));  // owned by the combo
}

}  // namespace ui
