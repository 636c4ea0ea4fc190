#include "forms/PreviewSearchBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace {

QToolButton* barButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);  // the typing stays in the text box
    return b;
}

}  // namespace

PreviewSearchBar::PreviewSearchBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PreviewSearchBar"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    auto* caption = new QLabel(QStringLiteral("Localizar:"), this);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("edtLocalizar"));
    text_->setPlaceholderText(QStringLiteral("Texto a localizar em todas as páginas"));
    text_->setClearButtonEnabled(true);
    text_->setFixedWidth(260);
    caption->setBuddy(text_);
    previous_ = barButton(this, "btnAnterior", QStringLiteral("◀ Anterior"),
                          QStringLiteral("Ocorrência anterior (Shift+Enter)"));
    next_ = barButton(this, "btnProxima", QStringLiteral("Próxima ▶"),
                      QStringLiteral("Próxima ocorrência (Enter)"));
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("lblResultado"));
    result_->setMinimumWidth(160);
    close_ = barButton(this, "btnFecharBusca", QString(), QStringLiteral("Fechar a busca (Esc)"));
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    row->addWidget(caption);
    row->addWidget(text_);
    row->addWidget(previous_);
    row->addWidget(next_);
    row->addWidget(result_);
    row->addStretch();
    row->addWidget(close_);

    text_->installEventFilter(this);
    connect(text_, &QLineEdit::textEdited, this, [this](const QString& t) { emit findRequested(t, true); });
    connect(previous_, &QToolButton::clicked, this, [this] { emit findRequested(text_->text(), false); });
    connect(next_, &QToolButton::clicked, this, [this] { emit findRequested(text_->text(), true); });
    connect(close_, &QToolButton::clicked, this, &PreviewSearchBar::close);
    hide();
}

void PreviewSearchBar::open()
{
    show();
    text_->setFocus(Qt::ShortcutFocusReason);
    text_->selectAll();
}

void PreviewSearchBar::showResult(int current, int total)
{
    if (text_->text().isEmpty())
        result_->clear();
    else if (total == 0)
        result_->setText(QStringLiteral("Texto não encontrado"));
    else
        result_->setText(QStringLiteral("%1 de %2").arg(current).arg(total));
    QPalette pal = result_->palette();
    pal.setColor(QPalette::WindowText, total == 0 && !text_->text().isEmpty() ? QColor(170, 0, 0)
                                                                             : palette().color(QPalette::WindowText));
    result_->setPalette(pal);
}

void PreviewSearchBar::close()
{
    hide();
    emit closed();
}

bool PreviewSearchBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != text_)
        return QFrame::eventFilter(watched, event);
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (!keyEvent)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (key->key() != Qt::Key_Escape && !enter)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();  // Esc here closes the bar, not the window
        return true;
    }
    if (enter)
        emit findRequested(text_->text(), !(key->modifiers() & Qt::ShiftModifier));
    else
        close();
    return true;
}
