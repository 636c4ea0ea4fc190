#pragma once
#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

// The preview's search bar: a text box, find previous/next and how many hits
// there are. Enter finds the next hit, Shift+Enter the previous, Esc closes
// the bar (and only the bar).
class PreviewSearchBar : public QFrame {
    Q_OBJECT
public:
    explicit PreviewSearchBar(QWidget* parent = nullptr);

    // Shows the bar with the focus in its text box, the text selected.
    void open();
    // What the last search found: the hit on display (1-based) of `total`.
    void showResult(int current, int total);

    QLineEdit* textBox() const { return text_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QLabel* resultLabel() const { return result_; }

signals:
    void findRequested(const QString& text, bool forward);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void close();

    QLineEdit* text_;
    QToolButton* previous_;
    QToolButton* next_;
    QLabel* result_;
    QToolButton* close_;
};
