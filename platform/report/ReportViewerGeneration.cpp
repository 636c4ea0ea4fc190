// One generation of the viewer's report: laid out on the window's own thread,
// the window's events handled between pages, the pages shown as they settle.
#include "ReportViewer.h"

#include "GenerationProgress.h"
#include "PageRenderer.h"
#include "WindowCursor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QWindow>
#include <exception>

namespace report {

namespace {

// Thrown from the layout's page callback when the user cancels; it unwinds the
// layout and is caught by renderReport().
struct GenerationCancelled {};

// How often, at most, the events of the window are handled during a layout:
// well inside the fifth of a second in which "Cancelar" must answer.
constexpr int kPumpIntervalMs = 40;

// How long a layout waits for its new window to be exposed before it starts
// anyway (a window system that never exposes a minimised window).
constexpr int kExposeWaitMs = 1000;

}  // namespace

// The busy window, the panel, the status; whatever ends the layout, the
// window is given back and the pages being laid out are let go.
auto ReportViewer::beginGeneration() {
    generating_ = true;
    cancelRequested_ = false;
    kept_.reset();
    settled_ = offered_ = laidOut_ = 0;
    // Busy, yet the pages so far can be read: the arrow with the hourglass.
    auto cursor = std::make_shared<WindowCursor>(window(), Qt::BusyCursor);
    progress_->showRunning(0);
    placeProgress();
    progress_->show();
    progress_->raise();
    setStatus(QStringLiteral("Gerando páginas..."));
    emit generatingChanged(true);
    return qScopeGuard([self = QPointer<ReportViewer>(this), cursor]() mutable {
        cursor.reset();
        if (!self) return;
        self->live_ = nullptr;  // laid out no more: the document is gone
        self->settled_ = self->offered_ = 0;
        self->renderer_ = std::make_unique<PageRenderer>(self->doc_);
        self->generating_ = false;
        self->progress_->hide();
        emit self->generatingChanged(false);
    });
}

bool ReportViewer::renderReport() {
    if (!report_ || generating_ || writing_) return false;
    setDocument(Document{});
    const QPointer<ReportViewer> self(this);
    std::optional<Document> doc;
    std::exception_ptr failed;
    {
        const auto end = beginGeneration();
        try {
            doc = layOut();
        } catch (const GenerationCancelled&) {
        } catch (...) {
            failed = std::current_exception();
        }
    }
    if (!self) return false;
    if (failed) {
        setDocument(Document{});
        std::rethrow_exception(failed);
    }
    if (!doc) {
        showCancelled();
        return false;
    }
    adoptPages(std::move(*doc));
    return true;
}

// A viewer on screen is painted with the panel before the first page is laid
// out; one not shown yet has nothing to paint and no one to answer, so it
// lays out without turning the event loop.
Document ReportViewer::layOut() {
    const bool onScreen = isVisible();
    if (onScreen) waitUntilPainted();
    if (cancelRequested_) throw GenerationCancelled{};
    const QPointer<ReportViewer> self(this);
    QElapsedTimer pumped;
    pumped.start();
    auto onPage = [this, self, onScreen, &pumped](int pages) {
        laidOut_ = pages;
        // The first page is shown at once; later ones with the next turn of events.
        const bool firstPage = settled_ == 0 && offered_ > 0;
        if (!onScreen || (!firstPage && pumped.elapsed() < kPumpIntervalMs)) return;
        layoutStep(pages);
        // Only this window takes input meanwhile (it is modal); what needs
        // the whole report is disabled while generating.
        QCoreApplication::processEvents();
        pumped.restart();
        if (!self) throw GenerationCancelled{};
        if (cancelRequested_) {
            keepPagesOfCancelledRun();
            throw GenerationCancelled{};
        }
    };
    // Told of settled pages inside the layout: it must not throw, so the pages
    // are only noted here and taken in by the page callback that follows.
    auto onSettled = [this](const Document& sofar, int settled) {
        live_ = &sofar;
        offered_ = settled;
    };
    return report_->generate(onPage, onSettled);
}

void ReportViewer::layoutStep(int pagesLaidOut) {
    progress_->showRunning(pagesLaidOut);
    takeSettledPages();
    if (pageCount() == 0) setStatus(QStringLiteral("Gerando páginas... %1").arg(pagesLaidOut));
}

void ReportViewer::takeSettledPages() {
    if (!live_ || offered_ <= settled_) return;
    const int before = settled_;
    if (before == 0) renderer_ = std::make_unique<PageRenderer>(*live_);
    settled_ = offered_;
    if (page_ < 0) showPage(0);
    else showPageStatus();
    addHitsFrom(before);
    placeProgress();
    emit pagesArrived(settled_);
}

// The pages settled so far, copied out of the layout before it is abandoned.
// Their page-count texts keep the placeholder: the count was never known.
void ReportViewer::keepPagesOfCancelledRun() {
    takeSettledPages();
    Document kept;
    if (live_) {
        const Document& from = *live_;
        kept.pageSize = from.pageSize;
        kept.fonts = from.fonts;
        kept.title = from.title;
        kept.outputName = from.outputName;
        kept.author = from.author;
        kept.subject = from.subject;
        kept.creator = from.creator;
        kept.signingReason = from.signingReason;
        kept.pages.assign(from.pages.begin(), from.pages.begin() + settled_);
        for (const OutlineEntry& e : from.outline)
            if (e.page < settled_) kept.outline.push_back(e);
    }
    kept_ = std::move(kept);
}

// The end of a run: the user stays on the page, the place and the search
// they were at while the pages came; the page shown is no new page.
void ReportViewer::adoptPages(Document doc) {
    const int page = page_;
    const int scrolled = verticalScrollBar()->value();
    const QString searched = searchText_;
    const int hit = currentHit_;
    if (page < 0 || page >= doc.pageCount()) {
        setDocument(std::move(doc));
        return;
    }
    renderer_.reset();
    doc_ = std::move(doc);
    renderer_ = std::make_unique<PageRenderer>(doc_);
    incomplete_ = false;
    hits_.clear();
    currentHit_ = -1;
    searchText_.clear();
    emit documentChanged();
    showPage(page);
    verticalScrollBar()->setValue(scrolled);
    if (!searched.isEmpty()) {
        searchText_ = searched;
        hits_ = findText(doc_, searched);
        currentHit_ = std::min(hit, int(hits_.size()) - 1);
        pageWidget_->update();
        emit searchChanged();
    }
}

void ReportViewer::showCancelled() {
    const int pages = kept_ ? int(kept_->pages.size()) : 0;
    if (pages > 0) {
        adoptPages(std::move(*kept_));
        incomplete_ = true;
        showPageStatus();
        pageWidget_->update();
        emit documentChanged();  // the same pages, now marked incomplete
    } else {
        setStatus(QStringLiteral("Geração cancelada"));
    }
    kept_.reset();
    progress_->showCancelled(pages);
    placeProgress();
    progress_->show();
    progress_->raise();
}

void ReportViewer::cancelGeneration() {
    if (generating_) cancelRequested_ = true;
}

// A window just shown is drawn only once the window system has exposed it,
// which can come after the first events are handled.
void ReportViewer::waitUntilPainted() {
    QElapsedTimer waited;
    waited.start();
    QWidget* win = window();
    const QWindow* handle = win->windowHandle();
    // A window opened maximised may be exposed first at its normal size and
    // enlarged by the window manager a moment later: the larger window is the
    // one to paint.
    auto settled = [&] {
        if (!handle || !handle->isExposed()) return false;
        if (!(win->windowState() & Qt::WindowMaximized) || !win->screen()) return true;
        const QSize room = win->screen()->availableGeometry().size();
        return win->frameGeometry().width() >= room.width() - 16 && win->frameGeometry().height() >= room.height() - 16;
    };
    QCoreApplication::processEvents();
    while (!settled() && waited.elapsed() < kExposeWaitMs) {
        QThread::msleep(5);
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();  // the paint that follows the exposure
}

}  // namespace report
