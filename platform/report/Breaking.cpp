/*
 * Finds where a block taller than the room left may be cut, and divides it there. chooseCut lifts
 * the cut above any kept range it would fall inside. splitBlock gives each item to the head, to
 * the tail (moved up through translate), or to both, and passes unfinished kept ranges to the tail
 * so it can be cut again.
 */
#include "Breaking.h"

#include <algorithm>

namespace report {

double chooseCut(const std::vector<std::pair<double, double>>& keep, double available, double limit) {
    // A limit below `available` is raised to it, so a kept range short enough for the space left
    // is always honoured; the default -1 becomes just `available`.
    if (limit < available) limit = available;
    double cut = available;
    bool moved = true;
    // Lifting the cut to one range's top can land it inside another, so passes repeat until none
    // moves it: with ranges (10,20) and (18,30) and 25 available, the first pass lifts the cut to
    // 18, the second to 10.
    while (moved && cut > 0) {
        moved = false;
        for (const auto& [top, bottom] : keep) {
            if (bottom - top > limit + kEps) continue;
            if (top < cut - kEps && bottom > cut + kEps) {
                cut = top;
                moved = true;
            }
        }
    }
    return std::max(0.0, cut);
}

void translate(DisplayItem& item, double dx, double dy) {
    std::visit([&](auto& it) {
        using T = std::decay_t<decltype(it)>;
        if constexpr (std::is_same_v<T, TextRun>) it.baseline += QPointF(dx, dy);
        else if constexpr (std::is_same_v<T, LineItem>) {
            it.from += QPointF(dx, dy);
            it.to += QPointF(dx, dy);
        } else it.rect.translate(dx, dy);
    }, item);
}

std::pair<Block, Block> splitBlock(const Block& block, double cut) {
    Block head, tail;
    head.height = cut;
    tail.height = std::max(0.0, block.height - cut);
    for (const BlockItem& bi : block.items) {
        // An unbreakable item starting at the block's top stays whole in the head even across the
        // cut; any other unbreakable item crossing the cut goes whole to the tail.
        if (bi.bottom <= cut + kEps || (bi.unbreakable && bi.top < cut - kEps && bi.top <= kEps)) {
            head.items.push_back(bi);
            continue;
        }
        if (bi.top >= cut - kEps || bi.unbreakable) {
            BlockItem t = bi;
            t.top -= cut;
            t.bottom -= cut;
            translate(t.item, 0, -cut);
            tail.items.push_back(std::move(t));
            continue;
        }
        // A frame or rule crossing the cut: one part on each side.
        BlockItem h = bi, t = bi;
        h.bottom = cut;
        t.top = 0;
        t.bottom = bi.bottom - cut;
        if (auto* r = std::get_if<RectItem>(&bi.item)) {
            RectItem hr = *r, tr = *r;
            hr.rect.setBottom(cut);
            tr.rect = QRectF(r->rect.left(), 0, r->rect.width(), r->rect.bottom() - cut);
            h.item = hr;
            t.item = tr;
        } else if (auto* l = std::get_if<LineItem>(&bi.item)) {
            LineItem hl = *l, tl = *l;
            const bool downward = l->to.y() >= l->from.y();
            QPointF& hEnd = downward ? hl.to : hl.from;
            QPointF& tStart = downward ? tl.from : tl.to;
            QPointF& tEnd = downward ? tl.to : tl.from;
            hEnd.setY(cut);
            tStart.setY(0);
            tEnd.setY(tEnd.y() - cut);
            h.item = hl;
            t.item = tl;
        } else {
            translate(t.item, 0, -cut);
        }
        head.items.push_back(std::move(h));
        tail.items.push_back(std::move(t));
    }
    for (const auto& [top, bottom] : block.keep)
        if (bottom > cut + kEps) tail.keep.emplace_back(std::max(0.0, top - cut), bottom - cut);
    return {std::move(head), std::move(tail)};
}

}  // namespace report
