#pragma once
#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

// What a window shows while its report is laid out for paper or a file: after
// half a second, a box over the window with the pages laid out so far and
// "Cancelar". Called with the page count after every page; a cancel ends the
// print with a silent abort, and the window is the user's again.
class PrintProgress {
public:
    explicit PrintProgress(QWidget* window);
    ~PrintProgress();
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    void operator()(int pagesLaidOut);

private:
    QPointer<QWidget> window_;
    QPointer<QProgressDialog> box_;  // owned here; built on the first page after the delay
    QElapsedTimer clock_;
};
