#include "TextRoom.h"

#include "Report.h"

#include <algorithm>

namespace report {

namespace {
bool shown(const Element& e) { return e.visible() && (!e.region() || e.region()->visible()); }

bool level(const Element& a, const Element& b) {
    return a.top < b.designBottom() - kEps && b.top < a.designBottom() - kEps;
}

// The ink limits found so far on either side of the box's centre.
struct Limits {
    double centre, lo, hi;
    // Ink from `a` to `b`: it bounds the side it lies on; ink across the centre
    // (a text over a picture) bounds neither.
    void ink(double a, double b) {
        if (b <= centre) lo = std::max(lo, b + kInkGap);
        else if (a >= centre) hi = std::min(hi, a - kInkGap);
    }
    // An edge drawn with a pen of `pen` mm: a frame's side, a rule.
    void edge(double x, double pen) { ink(x - pen / 2, x + pen / 2); }
    // The sides of a box from `a` to `b` that is filled or framed.
    void sides(double a, double b, const QColor& brush, const QColor& penColor, double penPt) {
        const double pen = penPt > 0 && penColor.isValid() ? ptToMm(penPt) : 0;
        if (pen <= 0 && !brush.isValid()) return;
        edge(a, pen);
        edge(b, pen);
    }
};
}  // namespace

LineBox freeRoom(const TextElement& t, const std::vector<Element*>& band, double bandWidth, const TextInk& inkOf) {
    LineBox box = LineBox::of(t);
    const double boxRight = t.left + t.width;
    Limits l{t.left + t.width / 2, bandWidth > 0 ? kInkGap : t.left,
             bandWidth > 0 ? bandWidth - kInkGap : boxRight};
    auto consider = [&](const Element& e) {
        if (&e == &t || !shown(e) || !level(e, t)) return;
        const double a = e.left, b = e.left + e.width;
        switch (e.kind()) {
        case ElementKind::Shape: {
            const auto& s = static_cast<const Shape&>(e);
            l.sides(a, b, s.brushColor, s.penColor, s.penWidthPt);
            break;
        }
        case ElementKind::Region: {
            const auto& r = static_cast<const Region&>(e);
            l.sides(a, b, r.brushColor, r.penColor, r.penWidthPt);
            break;
        }
        case ElementKind::Line: {
            const auto& ln = static_cast<const Line&>(e);
            const double pen = ptToMm(ln.penWidthPt);
            if (ln.position == LinePosition::Left) l.edge(a + pen / 2, pen);
            else if (ln.position == LinePosition::Right) l.edge(b - pen / 2, pen);
            break;
        }
        case ElementKind::Image:
        case ElementKind::SubReport: l.ink(a, b); break;
        default:
            if (e.isText())
                if (auto ink = inkOf(static_cast<const TextElement&>(e))) l.ink(ink->first, ink->second);
            break;
        }
    };
    for (const Element* e : band) {
        consider(*e);
        if (e->kind() == ElementKind::Region)
            for (const auto& c : static_cast<const Region*>(e)->children()) consider(*c);
    }
    // The aligned edge stays; the other side (both, centred) reaches its limit.
    box.spanLeft = t.alignment == Align::Left ? t.left : l.lo;
    box.spanRight = t.alignment == Align::Right ? boxRight : l.hi;
    if (box.spanRight < box.spanLeft) box.spanRight = box.spanLeft;
    return box;
}

}  // namespace report
