#include "BandMeasurer.h"

#include "ElementItems.h"
#include "ElementText.h"
#include "Report.h"
#include "TextRoom.h"

#include <algorithm>
#include <optional>

namespace report {

namespace {

// Beyond this depth a chain of elements placed relative to one another is
// taken as a cycle and its remaining links stay at their designed place.
constexpr int kMaxChain = 64;

// One element taking part in a measurement, region children after their region.
struct Measured {
    explicit Measured(Element* element) : e(element) {}
    Element* e;
    ElementGeometry g;
    bool done = false;
    bool shown = false;
    int deferred = -1;
    QStringList lines;
    LineBox box;        // a text's box, widened where a never-cut text takes the room beside it
    bool grew = false;  // a never-cut text wrapped: its band grows even when it cannot otherwise
};

// Final top and bottom of every element measured. A hidden element collapses to its top
// so that whatever follows it moves up into its place; a text that stretches
// grows with its lines; a region grows with its children.
class ElementPositions {
public:
    ElementPositions(BandMeasurer& measurer, const std::vector<Element*>& elements, const FormatSettings& fs,
                     const GeometryMap* external, double bandWidth)
        : measurer_(measurer), fs_(fs), external_(external), elements_(elements), bandWidth_(bandWidth) {
        measured_.reserve(elements.size() * 2);
        for (Element* e : elements) {
            measured_.push_back(Measured(e));
            if (e->kind() == ElementKind::Region)
                for (const auto& c : static_cast<Region*>(e)->children()) measured_.push_back(Measured(c.get()));
        }
        index_.reserve(measured_.size());
        for (size_t i = 0; i < measured_.size(); ++i) index_.emplace_back(measured_[i].e, i);
        std::sort(index_.begin(), index_.end());
    }

    std::vector<Measured>& resolveAll() {
        for (size_t i = 0; i < measured_.size(); ++i) resolve(measured_[i].e, 0);
        return measured_;
    }

private:
    // The first entry measuring `e`, or none.
    Measured* find(const Element* e) {
        const auto it = std::lower_bound(index_.begin(), index_.end(), std::pair<const Element*, size_t>(e, 0));
        return it != index_.end() && it->first == e ? &measured_[it->second] : nullptr;
    }

    ElementGeometry resolve(const Element* e, int depth) {
        Measured* entry = find(e);
        if (!entry || depth > kMaxChain) {
            if (external_)
                if (auto it = external_->find(e); it != external_->end()) return it->second;
            return ElementGeometry{e->top, e->designBottom()};
        }
        if (entry->done) return entry->g;
        const double shift = shiftOf(*e, depth);
        ElementGeometry g{e->top + shift, e->designBottom() + shift};
        entry->shown = e->visible() && (!e->region() || e->region()->visible());
        if (!entry->shown) {
            g.bottom = g.top;
        } else if (e->isText()) {
            measureLines(*entry, g);
        } else if (e->kind() == ElementKind::Region) {
            entry->g = g;
            entry->done = true;  // children resolve against the region's top
            for (const auto& c : static_cast<const Region*>(e)->children())
                if (c->visible() && !c->anchorBottom && !c->stretchWithParent)
                    g.bottom = std::max(g.bottom, resolve(c.get(), depth + 1).bottom);
        }
        entry->g = g;
        entry->done = true;
        return g;
    }

    // How far an element moves: with the bottom of the element it follows, or
    // with the top of its region.
    double shiftOf(const Element& e, int depth) {
        if (const Element* anchor = e.shiftRelativeTo)
            return resolve(anchor, depth + 1).bottom - anchor->designBottom();
        if (const Region* r = e.region()) return resolve(r, depth + 1).top - r->top;
        return 0;
    }

    // A text's lines. One that must not be cut and is wider than its box takes the
    // room beside it or a smaller size when that holds it on one line (placing it
    // decides which), else wraps in its box and grows with its lines.
    void measureLines(Measured& entry, ElementGeometry& g) {
        auto& t = static_cast<const TextElement&>(*entry.e);
        entry.box = LineBox::of(t);
        const QString text = elementText(t, fs_, measurer_.printTime, entry.deferred);
        if (text.isEmpty()) return;
        TextMeasurer& m = measurer_.text;
        const int font = m.fontId(t.font);
        const bool neverCut = t.overflow == Overflow::NeverCut;
        if (t.wrap != WrapMode::None) {
            entry.lines = m.wrap(font, text, t.width, t.wrap);
        } else if (neverCut && m.width(font, text) > t.width + kEps) {
            entry.box = freeRoom(t, elements_, bandWidth_, [&](const TextElement& o) { return inkOf(o); });
            entry.lines = QStringList{text};
            if (!fitsOnOneLine(m, font, text, entry.box)) {
                entry.box = LineBox::of(t);
                entry.lines = m.wrap(font, text, t.width, WrapMode::Word);
            }
        } else {
            entry.lines = QStringList{text};
        }
        const double needed = g.top + entry.lines.size() * m.lineHeight(font);
        if (t.stretch) g.bottom = std::max(g.bottom, needed);
        if (neverCut && needed > g.bottom + kEps) {
            g.bottom = needed;
            entry.grew = true;
        }
    }

    // Where another text of the band prints, as far as it can be told before placing it.
    std::optional<std::pair<double, double>> inkOf(const TextElement& o) {
        int deferred = -1;
        const QString text = elementText(o, fs_, measurer_.printTime, deferred);
        if (text.isEmpty()) return std::nullopt;
        const double w = measurer_.text.width(measurer_.text.fontId(o.font), text);
        if (o.wrap != WrapMode::None || w > o.width) return std::pair{o.left, o.left + std::max(o.width, 0.0)};
        double x = o.left;
        if (o.alignment == Align::Right) x = o.left + o.width - w;
        else if (o.alignment == Align::Center) x = o.left + (o.width - w) / 2;
        return std::pair{x, x + w};
    }

    BandMeasurer& measurer_;
    const FormatSettings& fs_;
    const GeometryMap* external_;
    const std::vector<Element*>& elements_;
    double bandWidth_;
    std::vector<Measured> measured_;
    std::vector<std::pair<const Element*, size_t>> index_;  // sorted, for lookups by element
};

// A band that can grow reaches down to its lowest element that takes part in its height.
double grownHeight(const std::vector<Measured>& measured, double designHeight) {
    double height = designHeight;
    for (const Measured& p : measured)
        if (p.shown && !p.e->anchorBottom && !p.e->stretchWithParent && p.e->kind() != ElementKind::SubReport)
            height = std::max(height, p.g.bottom);
    return height;
}

// Where an element prints once the band's height is known: anchored to the
// bottom it moves down with the band's growth; stretched, it reaches the bottom.
ElementGeometry finalGeometry(const Measured& p, double height, double designHeight) {
    const Element& e = *p.e;
    ElementGeometry g = p.g;
    if (e.anchorBottom || (e.region() && e.region()->anchorBottom)) {
        const double d = height - designHeight;
        g.top += d;
        g.bottom += d;
    }
    if (e.stretchWithParent) g.bottom = std::max(g.bottom, height);
    return g;
}

}  // namespace

Block BandMeasurer::measure(const std::vector<Element*>& elements, double designHeight, bool canGrow,
                            const FormatSettings& fs, const GeometryMap* external, GeometryMap* geometry,
                            double bandWidth) {
    ElementPositions positions(*this, elements, fs, external, bandWidth);
    std::vector<Measured>& measured = positions.resolveAll();
    Block block;
    block.height = canGrow ? grownHeight(measured, designHeight) : designHeight;
    // A text that must print whole grows even a band that cannot grow otherwise.
    for (const Measured& p : measured)
        if (p.grew && p.shown) block.height = std::max(block.height, p.g.bottom);
    block.items.reserve(measured.size() + 4);
    for (const Measured& p : measured) {
        if (!p.shown || p.e->kind() == ElementKind::SubReport) continue;
        const ElementGeometry g = finalGeometry(p, block.height, designHeight);
        if (geometry) (*geometry)[p.e] = g;
        const size_t first = block.items.size();
        addElementItems(text, *p.e, g, p.lines, p.box, p.deferred, block);
        for (size_t i = first; i < block.items.size(); ++i) block.items[i].source = p.e;
    }
    return block;
}

Block BandMeasurer::measureBand(const Band& band, const FormatSettings& fs, double bandWidth) {
    std::vector<Element*> elements;
    elements.reserve(band.elements().size());
    for (const auto& e : band.elements()) elements.push_back(e.get());
    return measure(elements, band.height, band.canGrow, fs, nullptr, nullptr, bandWidth);
}

}  // namespace report
