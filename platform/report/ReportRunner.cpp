#include "ReportRunner.h"

#include "BlockPlacement.h"
#include "CompositeBand.h"
#include "Flow.h"
#include "Pipeline.h"
#include "Report.h"
#include "ReportError.h"

#include <QScopeGuard>
#include <algorithm>

namespace report {

namespace {
// The band's name, or what it is, for messages.
QString bandDescription(const Band& b) {
    if (!b.name().isEmpty()) return b.name();
    switch (b.type()) {
    case BandType::Title: return QStringLiteral("título");
    case BandType::PageHeader: return QStringLiteral("cabeçalho de página");
    case BandType::ColumnHeader: return QStringLiteral("cabeçalho de coluna");
    case BandType::GroupHeader: return QStringLiteral("cabeçalho de grupo");
    case BandType::Detail: return QStringLiteral("detalhe");
    case BandType::GroupFooter: return QStringLiteral("rodapé de grupo");
    case BandType::ColumnFooter: return QStringLiteral("rodapé de coluna");
    case BandType::Summary: return QStringLiteral("sumário");
    case BandType::PageFooter: return QStringLiteral("rodapé de página");
    }
    return {};
}

// A band with a visible sub-report flows over frames instead of printing as one block.
bool holdsSubReport(const Band& b) {
    return std::any_of(b.elements().begin(), b.elements().end(),
                       [](const auto& e) { return e->kind() == ElementKind::SubReport && e->visible(); });
}
}  // namespace

ReportRunner::ReportRunner(LayoutContext& c, Report& r, Flow& f)
    : c_(c), r_(r), f_(f), totals_(c, r), breaks_(r), keep_(c, f, r, breaks_) {}

// The frame's own header and footer calls come back whatever this report throws.
auto ReportRunner::takeOverFrameCalls() {
    return qScopeGuard([this, newFrame = std::exchange(f_.onNewFrame, nullptr),
                        endFrame = std::exchange(f_.onEndFrame, nullptr)]() mutable {
        f_.onNewFrame = std::move(newFrame);
        f_.onEndFrame = std::move(endFrame);
    });
}

void ReportRunner::run() {
    if (f_.parent && r_.beforePrint) r_.beforePrint();
    const auto restoreFrameCalls = takeOverFrameCalls();
    setUpFrameBands();
    printTitle();
    traverseRows();
    printClosingBands();
}

// Column headers and footers on every frame: each column of a sub-report,
// each page of the root report; with them, the headers of open groups that
// print again on each further page.
void ReportRunner::setUpFrameBands() {
    Band* ch = r_.band(BandType::ColumnHeader);
    const Band* title = r_.band(BandType::Title);
    const bool reprints = std::any_of(r_.groups().begin(), r_.groups().end(),
                                      [](const auto& g) { return g->reprintOnSubsequentPages; }) ||
                          (title && title->repeatOnFurtherPages);
    if (ch || reprints) {
        f_.onNewFrame = [this, ch] {
            // Headings that overflow a fresh frame would start another, and
            // another: the report cannot be laid out at all.
            if (framing_)
                throw ReportError(QStringLiteral(
                    "Não foi possível gerar o relatório: os cabeçalhos que se repetem em cada página não cabem "
                    "numa página inteira. Reduza o texto dos filtros (por exemplo, a lista de lotes) e gere de novo."));
            framing_ = true;
            const auto framed = qScopeGuard([this] { framing_ = false; });
            repeatTitle();
            if (ch) printBand(*ch);
            reprintOpenHeaders();
            f_.headingsEnd();
        };
    }
    if (ch) {
        printBand(*ch);
        f_.headingsEnd();
    }
    if (Band* cf = r_.band(BandType::ColumnFooter)) f_.onEndFrame = [this, cf] { printBand(*cf); };
}

// The title is measured after its handler, as it will print.
void ReportRunner::printTitle() {
    Band* title = r_.band(BandType::Title);
    if (!title) return;
    if (title->newPage && !f_.atTop()) f_.advance();
    const std::optional<Block> block = measureAfterHandler(*title);
    if (!block) return;
    keepTitleWithFirstRow(*block);
    placeMeasured(*title, *block);
    titlePrinted_ = true;
}

// A title that repeats, atop a further frame once it has printed (not while it
// moves on to its own first frame).
void ReportRunner::repeatTitle() {
    Band* title = r_.band(BandType::Title);
    if (!title || !title->repeatOnFurtherPages || !titlePrinted_ || reprinting_) return;
    reprinting_ = true;
    const auto done = qScopeGuard([this] { reprinting_ = false; });
    printBand(*title);
}

// A title never stays alone at the foot of a frame: it moves on with the first row.
void ReportRunner::keepTitleWithFirstRow(const Block& title) {
    Band* detail = r_.band(BandType::Detail);
    Pipeline* p = r_.pipeline;
    if (!detail || !detail->visible() || holdsSubReport(*detail) || (p && p->rowCount() == 0)) return;
    if (p) p->setCurrentRow(0);
    f_.moveOnUnlessFits(title.height + measureBand(*detail).height);
}

int ReportRunner::rowCount() const { return r_.pipeline ? r_.pipeline->rowCount() : 1; }

// Row by row; a group kept together that broke over a frame's end starts
// again from its first row.
void ReportRunner::traverseRows() {
    Pipeline* p = r_.pipeline;
    int restartLevel = -1;
    for (int i = 0; i < rowCount();) {
        if (p) p->setCurrentRow(i);
        const int level = restartLevel >= 0 ? restartLevel : i == 0 ? 0 : breaks_.changedLevel(i, i - 1);
        restartLevel = -1;
        openGroups(i, level);
        totals_.accumulate();
        const int next = i + 1;
        const int footerLevel = next >= rowCount() ? 0 : breaks_.changedLevel(next, i);
        printDetail(footerLevel);
        const int restartRow = closeGroups(footerLevel, restartLevel);
        if (restartRow >= 0) {
            if (p) p->setCurrentRow(restartRow);
            i = restartRow;
            continue;
        }
        i = next;
    }
}

// Headers of the groups that begin with this row, from `level` inwards.
void ReportRunner::openGroups(int row, int level) {
    for (int g = level; g < breaks_.levels(); ++g) {
        Group& group = *r_.groups()[size_t(g)];
        openLevel_ = g - 1;
        if (group.newPage && !f_.atTop()) f_.advance();
        if (group.keepTogether) keep_.begin(g, row, rowCount());
        totals_.reset(&group);
        Band& header = group.header();
        if (header.beforePrint) header.beforePrint();
        openLevel_ = g;
        if (header.visible()) printGroupHeader(header);
    }
}

// Its handler has run. A header holding sub-reports is laid out directly
// rather than through printBand, which would run the handler again.
void ReportRunner::printGroupHeader(Band& header) {
    if (holdsSubReport(header)) {
        if (header.outlineTitle && !reprinting_) c_.pages.outlineNext(header.outlineTitle());
        CompositeBand(c_, f_, r_, header).print();
        headersPage_ = f_.page();
        return;
    }
    // A header never stays alone at the foot of a frame: it goes with the first row.
    const Block hb = measureBand(header);
    Band* detail = r_.band(BandType::Detail);
    f_.moveOnUnlessFits(hb.height + (detail && detail->visible() ? measureBand(*detail).height : 0));
    placeMeasured(header, hb);
    headersPage_ = f_.page();
}

// A footer never stands alone at the top of a frame: the group's last row,
// measured after its handler as it will print, goes on with it.
void ReportRunner::printDetail(int footerLevel) {
    Band* detail = r_.band(BandType::Detail);
    if (!detail) return;
    const std::optional<Block> block = measureAfterHandler(*detail);
    if (!block) return;
    double footers = 0;
    for (int g = footerLevel; g < breaks_.levels(); ++g)
        if (Band& footer = r_.groups()[size_t(g)]->footer(); footer.visible()) footers += measureBand(footer).height;
    if (footers > 0) f_.moveOnUnlessFits(block->height + footers);
    placeMeasured(*detail, *block);
}

// Footers of the groups that end with this row, innermost first. Returns the
// row to go back to when a group kept together starts again (its level in
// `restartLevel`), else -1.
int ReportRunner::closeGroups(int footerLevel, int& restartLevel) {
    for (int g = breaks_.levels() - 1; g >= footerLevel; --g) {
        printBand(r_.groups()[size_t(g)]->footer());
        openLevel_ = g - 1;
        if (const int row = keep_.end(g); row >= 0) {
            restartLevel = g;
            return row;
        }
    }
    return -1;
}

void ReportRunner::printClosingBands() {
    if (Band* summary = r_.band(BandType::Summary)) {
        if (summary->newPage && !f_.atTop()) f_.advance();
        printBand(*summary);
    }
    if (Band* cf = r_.band(BandType::ColumnFooter)) printBand(*cf);
}

// Headers of the groups still open, again at the top of a further page
// (not of a further column on the same page).
void ReportRunner::reprintOpenHeaders() {
    if (reprinting_ || openLevel_ < 0 || f_.page() == headersPage_) return;
    reprinting_ = true;
    const auto done = qScopeGuard([this] { reprinting_ = false; });
    headersPage_ = f_.page();
    for (int g = 0; g <= openLevel_ && g < breaks_.levels(); ++g) {
        Group& group = *r_.groups()[size_t(g)];
        if (group.reprintOnSubsequentPages) printBand(group.header());
    }
}

// Runs the band's handler, then measures the band as it will print. A band left
// hidden, or one holding sub-reports (laid out at once over frames), gives none.
std::optional<Block> ReportRunner::measureAfterHandler(Band& band) {
    if (band.beforePrint) band.beforePrint();
    if (!band.visible()) return std::nullopt;
    if (holdsSubReport(band)) {
        placeBand(band);
        return std::nullopt;
    }
    return measureBand(band);
}

Block ReportRunner::measureBand(Band& band) { return c_.measurer.measureBand(band, r_.formats, f_.width()); }

void ReportRunner::printBand(Band& band) {
    if (band.beforePrint) band.beforePrint();
    placeBand(band);
}

void ReportRunner::placeBand(Band& band) {
    if (!band.visible()) return;
    if (holdsSubReport(band)) {
        if (band.outlineTitle && !reprinting_) c_.pages.outlineNext(band.outlineTitle());
        CompositeBand(c_, f_, r_, band).print();
        return;
    }
    placeMeasured(band, measureBand(band));
}

// A band at its designed height moves on whole; one grown taller may be cut.
void ReportRunner::placeMeasured(Band& band, const Block& block) {
    if (band.outlineTitle && !reprinting_) c_.pages.outlineNext(band.outlineTitle());
    placeBlock(f_, block, bandDescription(band), block.height <= band.height + kEps);
}

}  // namespace report
