/*
 * Answers a connection's busy callback on whether to keep going: yes until kDelayMs, then it shows
 * the box once, handles pending events and answers no after a cancel.
 */
#include "forms/QueryProgress.h"

#include "forms/ProgressBox.h"
#include "platform/dataset/Connection.h"

#include <QCoreApplication>
#include <QProgressDialog>

QueryProgress::QueryProgress(QWidget* window, dataset::Connection* connection)
    : window_(window), connection_(connection)
{
    clock_.start();
    if (connection_)
        connection_->setBusyHandler([this] { return stillWanted(); });
}

QueryProgress::~QueryProgress()
{
    // The handler captures this, so it must be off the connection before the object goes.
    if (connection_)
        connection_->setBusyHandler({});
    delete box_;
}

bool QueryProgress::stillWanted()
{
    if (!box_) {
        if (clock_.elapsed() < kDelayMs)
            return true;
        // How long a statement takes is not known; nothing else of the
        // application may start a statement meanwhile.
        box_ = showProgressBox(window_, QStringLiteral("QueryProgress"), QStringLiteral("Consultando"),
                               QStringLiteral("Consultando o banco de dados..."), Qt::ApplicationModal);
    }
    QCoreApplication::processEvents();
    // A box destroyed while events ran reads as null through the QPointer and also stops the
    // statement.
    return box_ && !box_->wasCanceled();
}
