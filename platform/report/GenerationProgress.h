#pragma once
#include <QFrame>

class QLabel;
class QPushButton;

namespace report {

// "Gerando o relatório..." with the pages laid out so far, as every progress display says it.
QString pagesReadyText(int pagesReady);

// The panel a viewer shows while its report is being laid out, printed or
// saved: how far it got and a button to cancel; after a cancelled layout, a
// button to start again.
class GenerationProgress : public QFrame {
    Q_OBJECT
public:
    explicit GenerationProgress(QWidget* parent = nullptr);

    void showRunning(int pagesReady);
    // After a cancel: how many pages stay on screen, incomplete.
    void showCancelled(int pagesKept = 0);
    // A print or save under way: "Gravando o PDF..." with the page written.
    void showWriting(const QString& what, int page, int total);

    QString text() const;
    QPushButton* button() const { return button_; }

signals:
    void cancelRequested();
    void restartRequested();

private:
    QLabel* label_;
    QPushButton* button_;
    bool running_ = false;
};

}  // namespace report
