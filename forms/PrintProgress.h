#pragma once
#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

// What a window shows while its report is laid out for paper or a file and
// then sent: after half a second, a box over the window with the pages laid
// out (then written) so far and "Cancelar". The box is window-modal: what the
// user types meanwhile goes nowhere. A cancel while laying out ends the print
// with a silent abort; while writing, written() answers false. Either way the
// window is the user's again.
class PrintProgress {
public:
    explicit PrintProgress(QWidget* window);
    ~PrintProgress();
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    void operator()(int pagesLaidOut);
    // After each page sent to the printer or the file: the box counts them;
    // false once the user cancelled (the output then leaves no file).
    bool written(int page, int total);

private:
    bool show();  // false while the delay has not passed

    QPointer<QWidget> window_;
    QPointer<QProgressDialog> box_;  // owned here; built on the first page after the delay
    QElapsedTimer clock_;
};
