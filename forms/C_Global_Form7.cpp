#include "forms/C_Global_Form7.h"

#include "platform/ui/ClassicLook.h"
#include "platform/ui/EventGuard.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTableView>

namespace {

constexpr int kClientWidth = 615;
constexpr int kClientHeight = 335;
constexpr int kStripHeight = 37;
constexpr int kTopMargin = 5;
constexpr int kToolBarHeight = 30;
constexpr int kBevelHeight = 3;
constexpr int kToolButtonWidth = 70;
constexpr int kToolButtonHeight = 26;

// A line along the bottom edge: the button-shadow line over a highlight line.
class BottomLineBevel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int y = height() - 2;
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(0, y, width() - 1, y);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(0, y + 1, width() - 1, y + 1);
    }
};

void paintWhite(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The grid that owns the focused widget: the grid itself or its cell editor.
QTableView* gridOf(QWidget* focused)
{
    for (QWidget* w = focused; w; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<QTableView*>(w))
            return grid;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void moveToNextColumn(QTableView* grid)
{
    QAbstractItemModel* model = grid->model();
    if (!model)
        return;
    const QModelIndex root = grid->rootIndex();
    const int columns = model->columnCount(root);
    if (columns == 0 || model->rowCount(root) == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() : -1;
    for (int step = 0; step < columns; ++step) {  // skip hidden columns
        column = (column + 1) % columns;
        if (!grid->isColumnHidden(column))
            break;
    }
    grid->setCurrentIndex(model->index(row, column, root));
}

}  // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFixedSize(kClientWidth, kClientHeight);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);

    setFont(ui::classicFont());

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFrameShape(QFrame::NoFrame);
    paintWhite(Panel_ToolBar);

    Bevel_Panel = new BottomLineBevel(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));

    Panel_TopToolBar = new QFrame(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFrameShape(QFrame::NoFrame);
    paintWhite(Panel_TopToolBar);

    ToolBar1 = new QFrame(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFrameShape(QFrame::NoFrame);
    ToolBar1->setProperty("buttonWidth", kToolButtonWidth);
    ToolBar1->setProperty("buttonHeight", kToolButtonHeight);
    paintWhite(ToolBar1);
    toolBarLayout_ = new QHBoxLayout(ToolBar1);
    toolBarLayout_->setContentsMargins(0, 0, 0, 0);
    toolBarLayout_->setSpacing(0);
    toolBarLayout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Template_Separator1 = new QWidget(ToolBar1);
    Template_Separator1->setObjectName(QStringLiteral("Template_Separator1"));
    Template_Separator1->setFixedSize(4, kToolButtonHeight);
    toolBarLayout_->addWidget(Template_Separator1);

    Panel_Separator_1 = new QFrame(ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFrameShape(QFrame::NoFrame);
    Panel_Separator_1->setFixedSize(1, kToolButtonHeight);
    paintWhite(Panel_Separator_1);
    toolBarLayout_->addWidget(Panel_Separator_1, 0, Qt::AlignBottom);
    toolBarLayout_->addStretch(1);

    layoutToolBarStrip();

    // Key preview: the form sees keys before its controls do.
    qApp->installEventFilter(this);
}

TCF_Global_Form7::~TCF_Global_Form7()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void TCF_Global_Form7::addToolBarItem(QWidget* item)
{
    item->setParent(ToolBar1);
    toolBarLayout_->insertWidget(toolBarLayout_->count() - 1, item, 0, Qt::AlignTop);
}

void TCF_Global_Form7::layoutToolBarStrip()
{
    const int w = width();
    Panel_ToolBar->setGeometry(0, 0, w, kStripHeight);
    Panel_TopToolBar->setGeometry(0, 0, w, kTopMargin);
    ToolBar1->setGeometry(0, kTopMargin, w, kToolBarHeight);
    Bevel_Panel->setGeometry(0, kStripHeight - kBevelHeight, w, kBevelHeight);
}

void TCF_Global_Form7::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutToolBarStrip();
}

void TCF_Global_Form7::showEvent(QShowEvent* event)
{
    if (!centred_ && !event->spontaneous()) {
        centred_ = true;
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent* event)
{
    // QDialog would close on Escape and press the default button on Enter;
    // neither has a meaning on these forms.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TCF_Global_Form7::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    if (target->window() != this)
        return false;
    // Only the first delivery, to the focused control (or to the form when
    // nothing has the focus); the same event bubbling up to parents is not a
    // new key.
    QWidget* focused = QApplication::focusWidget();
    if (target != (focused ? focused : this))
        return false;

    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!enter)
        return false;
    QChar ch(13);
    ui::guarded([&] { FormKeyPress(this, ch); });
    return ch.isNull();
}

void TCF_Global_Form7::FormKeyPress(QObject* /*Sender*/, QChar& Key)
{
    if (Key != QChar(13))
        return;
    if (QTableView* grid = gridOf(focusWidget())) {
        moveToNextColumn(grid);
        return;
    }
    Key = QChar(0);
    // Qt marks a keyboard focus change (the focus frame) only for Tab itself.
    setAttribute(Qt::WA_KeyboardFocusChange);
    focusNextPrevChild(true);
}
