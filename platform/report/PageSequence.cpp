#include "PageSequence.h"

#include "ElementText.h"
#include "Report.h"

#include <algorithm>
#include <utility>

namespace report {

PageSequence::PageSequence(Report& root, BandMeasurer& measurer, const PageProgress& onPage,
                           const PagesSettled& onSettled)
    : root_(root), measurer_(measurer), onPage_(onPage), onSettled_(onSettled) {
    doc_.pageSize = root_.page.pageSize();
    const Report::DocumentInfo& info = root_.info;
    doc_.title = info.title.isEmpty() ? root_.page.documentName : info.title;
    doc_.outputName = root_.page.outputName;
    doc_.author = info.author;
    doc_.subject = info.subject;
    doc_.creator = info.creator;
    doc_.signingReason = info.signingReason.isEmpty() ? doc_.title : info.signingReason;
}

PageSequence::Mark PageSequence::mark() const {
    return {int(doc_.pages.size()), doc_.pages.empty() ? 0 : doc_.pages.back().items.size(),
            fixups_.size(), doc_.outline.size(), bodyMark_, bodyTop_, bodyBottom_};
}

void PageSequence::restore(const Mark& m) {
    doc_.pages.resize(size_t(m.pageCount));
    if (!doc_.pages.empty()) doc_.pages.back().items.resize(m.items);
    fixups_.resize(m.fixups);
    doc_.outline.resize(m.outline);
    pendingOutline_.reset();
    bodyTop_ = m.bodyTop;
    bodyBottom_ = m.bodyBottom;
    bodyMark_ = m.bodyMark;
}

void PageSequence::put(int page, double x, double y, const Block& block) {
    ++puts_;
    if (pendingOutline_) {
        doc_.outline.push_back({*pendingOutline_, page, y});
        pendingOutline_.reset();
    }
    auto& list = items(page);
    for (const BlockItem& bi : block.items) {
        DisplayItem item = bi.item;
        translate(item, x, y);
        if (bi.deferred >= 0) {
            LineBox box = bi.box;
            box.moveBy(x);
            fixups_.push_back({page, list.size(), box, SystemVariableType(bi.deferred)});
        }
        list.push_back(std::move(item));
    }
}

void PageSequence::newPage() {
    if (!doc_.pages.empty()) {
        checkNotEndless();
        runLeaveHooks();
        finishPage();
        // A finished page keeps what it holds and no spare room: long maps
        // hold a thousand pages or more until they are written.
        doc_.pages.back().items.shrink_to_fit();
        if (onSettled_) handOnSettled();
        if (onPage_) onPage_(int(doc_.pages.size()));
    }
    if (int(doc_.pages.size()) >= kMaxPages)
        throw ReportError(QStringLiteral("Não foi possível gerar o relatório: mais de %1 páginas "
                                         "foram geradas sem chegar ao fim do relatório.")
                              .arg(kMaxPages));
    doc_.pages.emplace_back();
    placeHeader();
    const PageSetup& ps = root_.page;
    Band* footer = root_.band(BandType::PageFooter);
    const double footerHeight = footer && footer->visible() ? footer->height : 0;
    bodyBottom_ = ps.pageSize().height() - ps.margins.bottom() - footerHeight;
    bodyMark_ = puts_;
    if (bodyBottom_ - bodyTop_ <= kEps)
        throw ReportError(QStringLiteral("Não foi possível gerar o relatório: o cabeçalho e o rodapé "
                                         "da página não deixam espaço para o conteúdo."));
}

// A page on which nothing was placed after its header: blank bands count as
// placed, so only content that never fits makes such pages.
void PageSequence::checkNotEndless() {
    emptyStreak_ = puts_ == bodyMark_ ? emptyStreak_ + 1 : 0;
    if (emptyStreak_ >= 3)
        throw ReportError(QStringLiteral("Não foi possível gerar o relatório: páginas seguidas ficaram vazias "
                                         "porque o conteúdo nunca cabe na página."));
}

// The page header, growing with its content; the body begins below it.
void PageSequence::placeHeader() {
    const PageSetup& ps = root_.page;
    bodyTop_ = ps.margins.top();
    Band* header = root_.band(BandType::PageHeader);
    if (!header) return;
    if (header->beforePrint) header->beforePrint();
    if (!header->visible()) return;
    const Block block = measurer_.measureBand(*header, root_.formats, ps.printableWidth());
    put(page(), ps.margins.left(), bodyTop_, block);
    bodyTop_ += block.height;
}

void PageSequence::finishPage() {
    Band* footer = root_.band(BandType::PageFooter);
    if (!footer) return;
    const PageSetup& ps = root_.page;
    placeFixed(footer, ps.pageSize().height() - ps.margins.bottom() - footer->height);
}

void PageSequence::placeFixed(Band* band, double y) {
    if (band->beforePrint) band->beforePrint();
    if (!band->visible()) return;
    std::vector<Element*> elements;
    for (const auto& e : band->elements()) elements.push_back(e.get());
    put(page(), root_.page.margins.left(), y, measurer_.measure(elements, band->height, false, root_.formats,
                                                                   nullptr, nullptr, root_.page.printableWidth()));
}

Document PageSequence::finish() {
    finishPage();
    fillPageNumbers();
    doc_.fonts = measurer_.text.fonts();
    return std::move(doc_);
}

void PageSequence::fillPageNumbers() {
    const int pages = int(doc_.pages.size());
    for (const Fixup& f : fixups_) setFixupText(f, systemText(f.var, f.page + 1, pages));
}

void PageSequence::setFixupText(const Fixup& f, const QString& text) {
    auto* run = std::get_if<TextRun>(&doc_.pages[size_t(f.page)].items[f.item]);
    if (!run) return;
    const PlacedLine line = placeLine(measurer_.text, run->font, text, f.box);
    run->text = line.text;
    run->width = float(line.width);
    run->shown = line.shown;
    run->font = line.font;
    run->baseline.setX(line.x);
}

// ---- pages handed on as they settle

PageSequence::Hold::Hold(PageSequence& pages)
    : pages_(&pages), at_(pages.held_.insert(std::max(0, pages.page()))) {}

void PageSequence::Hold::release() {
    if (!pages_) return;
    pages_->held_.erase(at_);
    pages_ = nullptr;
}

PageSequence::LeaveHook::LeaveHook(PageSequence& pages, int page, std::function<void()> work)
    : pages_(&pages), at_(pages.leaveHooks_.insert(pages.leaveHooks_.end(), {page, std::move(work)})) {}

PageSequence::LeaveHook::~LeaveHook() { pages_->leaveHooks_.erase(at_); }

void PageSequence::runLeaveHooks() {
    for (auto& hook : leaveHooks_)
        if (hook.page == page() && hook.work) std::exchange(hook.work, nullptr)();
}

// Called as a page is left: it and those before it are settled unless a
// hold keeps them open. Their page-count texts show the placeholder meanwhile:
// the count is not known, and a plausible number would be a wrong one.
void PageSequence::handOnSettled() {
    int settled = int(doc_.pages.size());
    if (!held_.empty()) settled = std::min(settled, *held_.begin());
    if (settled <= settled_) return;
    firstUnsettledFixup_ = std::min(firstUnsettledFixup_, fixups_.size());
    for (size_t i = firstUnsettledFixup_; i < fixups_.size(); ++i) {
        const Fixup& f = fixups_[i];
        if (f.page < settled_ || f.page >= settled) continue;
        const QString number = QString::number(f.page + 1);
        const QString placeholder = QString::fromUtf16(kPageCountPlaceholder);
        switch (f.var) {
        case SystemVariableType::PageNumber: setFixupText(f, number); break;
        case SystemVariableType::PageCount: setFixupText(f, placeholder); break;
        default: setFixupText(f, QStringLiteral("Página %1 de %2").arg(number, placeholder)); break;
        }
    }
    while (firstUnsettledFixup_ < fixups_.size() && fixups_[firstUnsettledFixup_].page < settled)
        ++firstUnsettledFixup_;
    settled_ = settled;
    doc_.fonts = measurer_.text.fonts();
    onSettled_(doc_, settled_);
}

}  // namespace report
