#pragma once
#include <QColor>
#include <QStyledItemDelegate>
#include <functional>

namespace lookup {

// Paints the selected row white on navy and every other row in the colour the
// dialog gives for it (black or red), over a background filled first.
class LookupRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static QColor selectedBackground() { return QColor(10, 36, 106); }

    using RowColour = std::function<QColor(int row)>;
    explicit LookupRowDelegate(RowColour textColour, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    RowColour textColour_;
};

}  // namespace lookup
