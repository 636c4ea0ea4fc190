#pragma once
#include <QLineEdit>
#include <QPoint>
#include <functional>

// A single-line edit for numbers. Focused, it shows the plain number (fixed
// decimals, no thousands separators) and filters typing: digits, one decimal
// separator ("," and "." both type the locale's), a "-" that toggles the sign,
// at most Decimals digits after the separator; refused keys beep. Unfocused, it
// paints the value itself, grouped when ShowSeparator is on, aligned left,
// right or centred. On leaving it checks MinValue..MaxValue (both 0: no check);
// out of range it calls OnOutOfRange or beeps, selects the text, keeps the
// focus and does not raise the exit event.
//
// Separators come from QLocale() (the process's default locale).
// Handlers connected to the signals below should run through ui::guard.
class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);
    ~TNumEdit() override;

    Qt::AlignmentFlag Alignment() const { return FAlignment; }
    void SetAlignment(Qt::AlignmentFlag alignment);  // Qt::AlignLeft, AlignRight or AlignHCenter
    int Decimals() const { return FDecimals; }
    void SetDecimals(int decimals);  // 0..255
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double value) { FMaxValue = value; }
    double MinValue() const { return FMinValue; }
    void SetMinValue(double value) { FMinValue = value; }
    bool ShowSeparator() const { return FShowSeparator; }
    void SetShowSeparator(bool show);
    double Value() const;
    void SetValue(double value);

    // Called, with the control as Sender, when the range check fails; when
    // empty the check beeps instead. Runs through the event guard.
    std::function<void(QObject* Sender)> OnOutOfRange;
    // Sees each typed character first and may change it or discard it (set it
    // to QChar(0)); an error discards it. Runs through the event guard.
    std::function<void(QObject* Sender, QChar& Key)> OnKeyPress;

    // The value in the number formats of the current locale.
    static QString formatFixed(double value, int decimals);
    static QString formatGrouped(double value, int decimals);

    // What the last unfocused paint drew and where (the text's top-left corner).
    QString paintedText() const { return paintedText_; }
    QPoint paintedTextPos() const { return paintedTextPos_; }

signals:
    void entered();                  // the focus came in from another control
    void exited();                   // the focus left and the range check passed
    void keyDown(QKeyEvent* event);  // before the key is typed

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double TextToValue() const;
    bool CheckKey(QChar& key);
    bool ToggleSign();
    bool HandleDecimalSeparator();
    bool LimitDecimals(QChar key);
    bool CheckRange();
    QRect textRect() const;
    int selStart() const;
    int selLength() const;
    bool wholeTextSelected() const;
    bool fitsWidth(QChar key) const;

    Qt::AlignmentFlag FAlignment = Qt::AlignRight;
    int FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;

    bool selectAllOnPress_ = false;  // focus came by a click: the press selects all
    bool lostToWindow_ = false;      // focus left with the window, not to a control
    bool refocusing_ = false;        // taking the focus back after a failed check
    QString paintedText_;
    QPoint paintedTextPos_;
};
