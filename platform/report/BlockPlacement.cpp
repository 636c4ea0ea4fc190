#include "BlockPlacement.h"

#include "Flow.h"
#include "Report.h"

namespace report {

namespace {
// Moves on to a frame where the block fits whole; false when none is found. A
// band at its designed height also leaves a short frame column by column.
bool moveToRoom(Flow& f, const Block& block, bool whole) {
    f.moveOnUnlessFits(block.height);
    for (int moves = 0; whole && !f.fitsLeft(block.height) && f.shortFrame() && moves < f.columnCount(); ++moves)
        f.advance();
    return f.fitsLeft(block.height);
}

// Taller than what is left even at the top of a frame: cut it, frame after frame.
void placeSplit(Flow& f, const Block& block, const QString& what) {
    Block rest = block;
    for (;;) {
        const double available = f.room();
        if (rest.height <= available + kEps) {
            f.put(rest, rest.height);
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
        f.put(head, cut);
        rest = std::move(tail);
        f.advance();
    }
}
}  // namespace

void placeBlock(Flow& f, const Block& block, const QString& what, bool whole) {
    if (f.acrossThenDown()) {
        f.putCell(block);
        return;
    }
    if (f.fitsLeft(block.height) || (f.fitsFresh(block.height) && moveToRoom(f, block, whole))) {
        f.put(block, block.height);
        return;
    }
    placeSplit(f, block, what);
}

}  // namespace report
