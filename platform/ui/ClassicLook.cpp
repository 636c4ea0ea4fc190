#include "platform/ui/ClassicLook.h"

namespace ui {

QFont classicFont()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    return f;
}

QColor navy() { return QColor(0, 0, 128); }

}  // namespace ui
