#pragma once
#include <QFrame>

class QLabel;
class QPushButton;

namespace report {

// "Gerando o relatório..." with the pages laid out so far, as every progress display says it.
QString pagesReadyText(int pagesReady);

// The panel a viewer shows while its report is being laid out: how many pages
// are ready and a button to cancel; after a cancel, a button to start again.
class GenerationProgress : public QFrame {
    Q_OBJECT
public:
    explicit GenerationProgress(QWidget* parent = nullptr);

    void showRunning(int pagesReady);
    void showCancelled();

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
