#include "lookup/LookupRowDelegate.h"

#include <QApplication>
#include <QPainter>

namespace lookup {

LookupRowDelegate::LookupRowDelegate(RowColour textColour, QObject* parent)
    : QStyledItemDelegate(parent), textColour_(std::move(textColour))
{
}

void LookupRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor background = selected ? selectedBackground() : opt.palette.color(QPalette::Active, QPalette::Base);
    const QColor text = selected ? QColor(Qt::white) : (textColour_ ? textColour_(index.row()) : QColor(Qt::black));

    painter->fillRect(opt.rect, background);
    // The style draws the content (text, check box) as usual, in our colours.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    opt.backgroundBrush = background;
    // A tick box is drawn white with a black tick on every row: in the row's
    // own colours it would be white on navy, and the tick lost on it.
    const bool tickBox = opt.features & QStyleOptionViewItem::HasCheckIndicator;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        opt.palette.setColor(group, QPalette::Text, tickBox ? QColor(Qt::black) : text);
        opt.palette.setColor(group, QPalette::WindowText, tickBox ? QColor(Qt::black) : text);
        if (tickBox) {
            opt.palette.setColor(group, QPalette::Base, Qt::white);
            opt.palette.setColor(group, QPalette::Window, Qt::white);
        }
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

}  // namespace lookup
