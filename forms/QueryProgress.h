#pragma once
#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

namespace dataset {
class Connection;
}

// What a report window shows while the statements of its report run, from
// the click on: after a moment, a box over the application with "Consultando
// o banco de dados..." and "Cancelar". Everything runs on the one UI thread:
// the connection's busy handler hands it the turn between the rows fetched
// and inside a long statement, at most every 20 ms, and it handles the
// window's events there, so "Cancelar" answers at once. A cancel interrupts
// the statement running, which throws dataset::StatementInterrupted; the run
// ends there without a message. The box is application-modal: nothing else
// of the application can start work (nor a statement) meanwhile.
class QueryProgress {
public:
    QueryProgress(QWidget* window, dataset::Connection* connection);
    ~QueryProgress();  // the handler taken off the connection, the box closed
    QueryProgress(const QueryProgress&) = delete;
    QueryProgress& operator=(const QueryProgress&) = delete;

    static constexpr int kDelayMs = 150;  // shorter work needs no box

private:
    bool stillWanted();

    QPointer<QWidget> window_;
    dataset::Connection* connection_;
    QPointer<QProgressDialog> box_;  // owned here
    QElapsedTimer clock_;
};
