#include "platform/ui/CaptionColour.h"

#include <QPalette>
#include <QWidget>

namespace ui {

void setCaptionColour(QWidget* button, const QColor& colour)
{
    QPalette p = button->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::ButtonText, colour);
    button->setPalette(p);
}

}  // namespace ui
