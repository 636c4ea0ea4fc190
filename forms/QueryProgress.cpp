#include "forms/QueryProgress.h"

#include "platform/dataset/Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>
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
    if (connection_)
        connection_->setBusyHandler({});
    delete box_;
}

bool QueryProgress::stillWanted()
{
    if (!box_) {
        if (clock_.elapsed() < kDelayMs)
            return true;
        box_ = new QProgressDialog(window_);
        box_->setObjectName(QStringLiteral("QueryProgress"));
        box_->setWindowTitle(QStringLiteral("Consultando"));
        box_->setLabelText(QStringLiteral("Consultando o banco de dados..."));
        box_->setCancelButtonText(QStringLiteral("Cancelar"));
        box_->setRange(0, 0);  // how long a statement takes is not known
        box_->setWindowModality(Qt::ApplicationModal);
        box_->setMinimumDuration(0);
        box_->setAutoReset(false);
        box_->setAutoClose(false);
        box_->show();
        // Busy, but the Cancelar button answers.
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
    }
    QCoreApplication::processEvents();
    return box_ && !box_->wasCanceled();
}
