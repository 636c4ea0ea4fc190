#include "forms/NumEdit.h"

#include "platform/ui/Beep.h"
#include "platform/ui/EventGuard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace {

constexpr char16_t kCtrlC = 3;
constexpr char16_t kBackspace = 8;
constexpr char16_t kCtrlV = 22;
constexpr char16_t kCtrlX = 24;

// QLineEdit's own gap between the frame's contents and the text; the painted
// value keeps the same place as the edited text.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

QChar decimalSeparator() { return QLocale().decimalPoint().at(0); }
QChar thousandsSeparator()
{
    const QString g = QLocale().groupSeparator();
    return g.isEmpty() ? QChar() : g.at(0);
}

// The character a key types, as a code (control characters included), or null
// for keys that type nothing (arrows, Delete, function keys, Alt chords).
QChar typedChar(const QKeyEvent* e)
{
    const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return {};
    if (e->key() == Qt::Key_Backspace)
        return QChar(kBackspace);
    if (mods == Qt::ControlModifier) {
        if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
            return QChar(char16_t(e->key() - Qt::Key_A + 1));
        return {};
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return QChar(13);
    if (e->key() == Qt::Key_Escape)
        return QChar(27);
    const QString t = e->text();
    if (t.isEmpty() || !t.at(0).isPrint())
        return {};
    return t.at(0);
}

QString formatNumber(double value, int decimals, bool grouped)
{
    QString s = QString::number(value, 'f', decimals);  // C locale: '-' and '.'
    bool negative = s.startsWith(u'-');
    if (negative)
        s.remove(0, 1);
    if (negative && std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c == u'0' || c == u'.'; }))
        negative = false;  // -0,00 is shown as 0,00
    const qsizetype dot = s.indexOf(u'.');
    QString integer = dot < 0 ? s : s.left(dot);
    const QString fraction = dot < 0 ? QString() : s.mid(dot + 1);
    if (grouped) {
        const QChar sep = thousandsSeparator();
        if (!sep.isNull())
            for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
                integer.insert(i, sep);
    }
    QString out = negative ? QStringLiteral("-") : QString();
    out += integer;
    if (decimals > 0)
        out += decimalSeparator() + fraction;
    return out;
}

}  // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    // Fields set directly: the text stays empty (value 0) until a value is set.
    QLineEdit::setAlignment(FAlignment | Qt::AlignVCenter);
}

TNumEdit::~TNumEdit() = default;

QString TNumEdit::formatFixed(double value, int decimals) { return formatNumber(value, decimals, false); }

QString TNumEdit::formatGrouped(double value, int decimals) { return formatNumber(value, decimals, true); }

double TNumEdit::TextToValue() const
{
    const QString t = text();
    if (!objectName().isEmpty() && t == objectName())
        return 0;
    const QChar sep = decimalSeparator();
    QString digits = QStringLiteral("0");
    bool hasSeparator = false;
    for (QChar c : t) {
        if (c >= u'0' && c <= u'9') {
            digits += c;
        } else if (c == sep && !hasSeparator) {
            digits += u'.';
            hasSeparator = true;
        }
    }
    double v = digits.toDouble();
    if (digits != QStringLiteral("0") && t.startsWith(u'-'))
        v = -v;
    return v;
}

double TNumEdit::Value() const { return TextToValue(); }

void TNumEdit::SetValue(double value)
{
    setText(formatFixed(value, FDecimals));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetDecimals(int decimals)
{
    const double v = Value();
    FDecimals = qBound(0, decimals, 255);
    setText(formatFixed(v, FDecimals));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::SetShowSeparator(bool show)
{
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

void TNumEdit::SetAlignment(Qt::AlignmentFlag alignment)
{
    if (alignment != Qt::AlignLeft && alignment != Qt::AlignHCenter)
        alignment = Qt::AlignRight;
    if (alignment == FAlignment)
        return;
    FAlignment = alignment;
    QLineEdit::setAlignment(FAlignment | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

int TNumEdit::selStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

int TNumEdit::selLength() const { return hasSelectedText() ? int(selectedText().size()) : 0; }

bool TNumEdit::wholeTextSelected() const { return selLength() == text().size(); }

// ---- focus -----------------------------------------------------------------

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    const auto reason = event->reason();
    const bool windowCameBack =
        lostToWindow_ && (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason);
    lostToWindow_ = false;
    if (windowCameBack || refocusing_) {
        update();
        return;
    }
    setText(formatFixed(Value(), FDecimals));
    ui::guarded([this] { emit entered(); });
    selectAll();
    selectAllOnPress_ = (reason == Qt::MouseFocusReason);
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    selectAllOnPress_ = false;
    const auto reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        // The window lost activation; the control keeps its place as the
        // window's focused control and no exit happens.
        lostToWindow_ = true;
        QLineEdit::focusOutEvent(event);
        return;
    }
    if (CheckRange()) {
        QLineEdit::focusOutEvent(event);
        update();
        ui::guarded([this] { emit exited(); });
        return;
    }
    {
        const QSignalBlocker quiet(this);  // no editingFinished for a refused exit
        QLineEdit::focusOutEvent(event);
    }
    selectAll();
    refocusing_ = true;
    setFocus(Qt::OtherFocusReason);
    refocusing_ = false;
    selectAll();
}

bool TNumEdit::CheckRange()
{
    if (FMinValue == 0 && FMaxValue == 0)
        return true;
    const double v = Value();
    if (FMinValue <= v && v <= FMaxValue)
        return true;
    if (OnOutOfRange) {
        auto handler = OnOutOfRange;
        ui::guarded([&] { handler(this); });
    } else {
        ui::beep();
    }
    return false;
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    const bool selectAllNow = selectAllOnPress_ && event->button() == Qt::LeftButton;
    selectAllOnPress_ = false;
    QLineEdit::mousePressEvent(event);
    if (selectAllNow)
        selectAll();
}

// ---- typing ----------------------------------------------------------------

bool TNumEdit::CheckKey(QChar& key)
{
    const QChar sep = decimalSeparator();
    if (key == u',' || key == u'.')
        key = sep;
    const char16_t c = key.unicode();
    const bool allowed = c == kCtrlC || c == kBackspace || c == kCtrlV || c == kCtrlX || c == u',' ||
                         c == u'-' || c == u'.' || (c >= u'0' && c <= u'9');
    if (!allowed || c > 63)
        return false;
    // Nothing can be typed in front of the minus sign.
    if (Value() < 0 && selStart() == 0 && selLength() == 0 && key != u'-')
        return false;
    if (key == sep && FDecimals == 0)
        return false;
    return true;
}

bool TNumEdit::ToggleSign()
{
    if (wholeTextSelected())
        return false;  // the "-" replaces the text as typed
    const int position = selStart();
    const QString before = text();
    QString after = before;
    const double v = Value();
    if (v > 0)
        after.prepend(u'-');
    else if (v < 0)
        after.remove(0, 1);
    setText(after);
    setCursorPosition(position + int(after.size() - before.size()));
    return true;
}

bool TNumEdit::HandleDecimalSeparator()
{
    const QString t = text();
    const int n = int(t.size());
    const int p = int(t.indexOf(decimalSeparator())) + 1;
    const int start = selStart();
    if (p > 0 && !wholeTextSelected()) {
        setCursorPosition(p);  // right after the separator already there
        return true;
    }
    if (!wholeTextSelected() && start + FDecimals < n) {
        setText(t.left(start + FDecimals));  // at most Decimals digits follow the new separator
        setCursorPosition(start);
    }
    return false;
}

bool TNumEdit::LimitDecimals(QChar key)
{
    const QString t = text();
    const int n = int(t.size());
    const int p = int(t.indexOf(decimalSeparator())) + 1;
    const int start = selStart();
    if (p == 0 || start < p || n - p < FDecimals || selLength() != 0)
        return false;
    if (start < n) {
        // The character typed takes the place of the last decimal.
        setText(t.left(n - 1));
        setCursorPosition(start);
        return false;
    }
    if (key == QChar(kBackspace))
        return false;
    ui::beep();
    return true;
}

bool TNumEdit::fitsWidth(QChar key) const
{
    if (!key.isPrint())
        return true;
    QString t = text();
    t.replace(selStart(), selLength(), key);
    return fontMetrics().horizontalAdvance(t) <= textRect().width() - 2 * kHorizontalMargin;
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    ui::guarded([&] { emit keyDown(event); });
    QChar key = typedChar(event);
    if (key.isNull() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    selectAllOnPress_ = false;
    const QChar typed = key;
    if (OnKeyPress) {
        auto handler = OnKeyPress;
        bool failed = true;
        ui::guarded([&] {
            handler(this, key);
            failed = false;
        });
        if (failed)
            key = QChar();
    }

    auto refuse = [&] {
        ui::beep();
        key = QChar();
    };
    if (!key.isNull() && !CheckKey(key))
        refuse();
    if (key == u'-' && ToggleSign())
        key = QChar();
    if (!key.isNull() && key == decimalSeparator() && FDecimals > 0 && HandleDecimalSeparator())
        key = QChar();
    // Copy and cut never change the text, so they are not limited here.
    if (!key.isNull() && key != QChar(kCtrlC) && key != QChar(kCtrlX) && LimitDecimals(key))
        key = QChar();
    // Like the classic edit control without horizontal scrolling: no more
    // characters than fit in the visible width.
    if (!key.isNull() && !fitsWidth(key))
        key = QChar();

    event->accept();
    if (key.isNull())
        return;
    if (key == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int code = key == u',' ? int(Qt::Key_Comma) : key == u'.' ? int(Qt::Key_Period) : int(key.unicode());
    QKeyEvent retyped(QEvent::KeyPress, code, Qt::NoModifier, QString(key));
    QLineEdit::keyPressEvent(&retyped);
}

// ---- painting --------------------------------------------------------------

QRect TNumEdit::textRect() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this)
        .marginsRemoved(textMargins());
}

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    const QString text = FShowSeparator ? formatGrouped(Value(), FDecimals)
                                        : formatFixed(Value(), FDecimals);
    QPainter p(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);  // frame, filled with the base colour

    const QRect r = textRect();
    const QFontMetrics fm(font());
    const int w = fm.horizontalAdvance(text);
    int x = r.left() + kHorizontalMargin;
    if (FAlignment == Qt::AlignRight)
        x = r.right() + 1 - kHorizontalMargin - w;
    else if (FAlignment == Qt::AlignHCenter)
        x = r.left() + (r.width() - w) / 2;
    const QRect line = r.adjusted(0, kVerticalMargin, 0, -kVerticalMargin);
    const int y = line.top() + (line.height() - fm.height() + 1) / 2;

    p.setClipRect(r);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(QPoint(x, y + fm.ascent()), text);
    paintedText_ = text;
    paintedTextPos_ = QPoint(x, y);
}
