#include "BlockPlacement.h"

#include "Flow.h"
#include "Report.h"

namespace report {

namespace {
void putAtCursor(Flow& f, PageSequence& pages, const Block& block, double advanceBy) {
    pages.put(f.s.page, f.s.x, f.s.y, block);
    f.s.y += advanceBy;
    f.reached(f.s.y);
}

// One cell of a row that fills left to right.
void placeCell(Flow& f, PageSequence& pages, const Block& block) {
    FlowState& s = f.s;
    if (!f.fitsLeft(block.height) && !f.atTop()) f.advance();
    pages.put(s.page, s.x, s.y, block);
    s.rowBottom = std::max(s.rowBottom, s.y + block.height);
    f.reached(s.rowBottom);
    if (++s.column >= f.columnCount()) {
        s.column = 0;
        s.y = s.rowBottom;
    }
    s.x = f.columnLeft(s.column);
}

// Moves on to a frame where the block fits whole; false when none is found. A
// band at its designed height also leaves a short frame column by column.
bool moveToRoom(Flow& f, const Block& block, bool whole) {
    f.moveOnUnlessFits(block.height);
    for (int moves = 0; whole && !f.fitsLeft(block.height) && f.shortFrame() && moves < f.columnCount(); ++moves)
        f.advance();
    return f.fitsLeft(block.height);
}

// Taller than what is left even at the top of a frame: cut it, frame after frame.
void placeSplit(Flow& f, PageSequence& pages, const Block& block, const QString& what) {
    FlowState& s = f.s;
    Block rest = block;
    for (;;) {
        const double available = s.bottom - s.y;
        if (rest.height <= available + kEps) {
            putAtCursor(f, pages, rest, rest.height);
            return;
        }
        double cut = chooseCut(rest.keep, available, f.freshHeight());
        if (cut <= kEps) {
            if (!f.atTop() || f.shortFrame()) {
                f.advance();
                continue;
            }
            if (available <= kEps)
                throw ReportError(QStringLiteral("Não foi possível gerar o relatório: a seção \"%1\" "
                                                 "não cabe na área útil da página.")
                                      .arg(what));
            cut = available;
        }
        auto [head, tail] = splitBlock(rest, cut);
        putAtCursor(f, pages, head, cut);
        rest = std::move(tail);
        f.advance();
    }
}
}  // namespace

void placeBlock(Flow& f, PageSequence& pages, const Block& block, const QString& what, bool whole) {
    if (f.acrossThenDown()) {
        placeCell(f, pages, block);
        return;
    }
    if (f.fitsLeft(block.height) || (f.fitsFresh(block.height) && moveToRoom(f, block, whole))) {
        putAtCursor(f, pages, block, block.height);
        return;
    }
    placeSplit(f, pages, block, what);
}

}  // namespace report
