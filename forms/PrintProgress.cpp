#include "forms/PrintProgress.h"

#include "platform/report/GenerationProgress.h"
#include "platform/ui/SilentAbort.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressDialog>

namespace {
constexpr int kDelayMs = 500;  // shorter work needs no box
}

PrintProgress::PrintProgress(QWidget* window) : window_(window) { clock_.start(); }

PrintProgress::~PrintProgress() { delete box_; }

bool PrintProgress::show()
{
    if (box_)
        return true;
    if (clock_.elapsed() < kDelayMs)
        return false;
    box_ = new QProgressDialog(window_);
    box_->setObjectName(QStringLiteral("PrintProgress"));
    box_->setWindowTitle(QStringLiteral("Imprimindo"));
    box_->setCancelButtonText(QStringLiteral("Cancelar"));
    box_->setRange(0, 0);  // the page count is known only at the end
    box_->setWindowModality(Qt::WindowModal);
    box_->setMinimumDuration(0);
    box_->setAutoReset(false);
    box_->setAutoClose(false);
    box_->show();
    // Busy, but the Cancelar button answers.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
    return true;
}

void PrintProgress::operator()(int pagesLaidOut)
{
    if (!show())
        return;
    box_->setLabelText(report::pagesReadyText(pagesLaidOut));
    QCoreApplication::processEvents();
    if (box_->wasCanceled())
        ui::silentAbort();
}

bool PrintProgress::written(int page, int total)
{
    if (!show())
        return true;
    box_->setRange(0, total);
    box_->setValue(page);
    box_->setLabelText(QStringLiteral("Enviando as páginas...\nPágina %1 de %2").arg(page).arg(total));
    QCoreApplication::processEvents();
    return !box_->wasCanceled();
}
