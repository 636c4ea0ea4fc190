#include "forms/PrintProgress.h"

#include "forms/ProgressBox.h"
#include "platform/report/GenerationProgress.h"
#include "platform/ui/SilentAbort.h"

#include <QCoreApplication>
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
    // The page count is known only at the end.
    box_ = showProgressBox(window_, QStringLiteral("PrintProgress"), QStringLiteral("Imprimindo"),
                           report::pagesReadyText(0), Qt::WindowModal);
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
