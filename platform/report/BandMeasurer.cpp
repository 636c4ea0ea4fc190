#include "BandMeasurer.h"

#include "ElementItems.h"
#include "ElementText.h"
#include "Report.h"

#include <algorithm>

namespace report {

namespace {

// Beyond this depth a chain of elements placed relative to one another is
// taken as a cycle and its remaining links stay at their designed place.
constexpr int kMaxChain = 64;

// One element taking part in a measurement, region children after their region.
struct Part {
    explicit Part(Element* element) : e(element) {}
    Element* e;
    ElementGeometry g;
    bool done = false;
    bool shown = false;
    int deferred = -1;
    QStringList lines;
};

// Final top and bottom of every part. A hidden element collapses to its top
// so that whatever follows it moves up into its place; a text that stretches
// grows with its lines; a region grows with its children.
class ElementPositions {
public:
    ElementPositions(BandMeasurer& m, const std::vector<Element*>& elements, const FormatSettings& fs,
                     const GeometryMap* external)
        : m_(m), fs_(fs), external_(external) {
        parts_.reserve(elements.size() * 2);
        for (Element* e : elements) {
            parts_.push_back(Part(e));
            if (e->kind() == ElementKind::Region)
                for (const auto& c : static_cast<Region*>(e)->children()) parts_.push_back(Part(c.get()));
        }
        index_.reserve(parts_.size());
        for (size_t i = 0; i < parts_.size(); ++i) index_.emplace_back(parts_[i].e, i);
        std::sort(index_.begin(), index_.end());
    }

    std::vector<Part>& resolveAll() {
        for (size_t i = 0; i < parts_.size(); ++i) resolve(parts_[i].e, 0);
        return parts_;
    }

private:
    // The first part measuring `e`, or none.
    Part* find(const Element* e) {
        const auto it = std::lower_bound(index_.begin(), index_.end(), std::pair<const Element*, size_t>(e, 0));
        return it != index_.end() && it->first == e ? &parts_[it->second] : nullptr;
    }

    ElementGeometry resolve(const Element* e, int depth) {
        Part* part = find(e);
        if (!part || depth > kMaxChain) {
            if (external_)
                if (auto it = external_->find(e); it != external_->end()) return it->second;
            return ElementGeometry{e->top, e->designBottom()};
        }
        if (part->done) return part->g;
        const double shift = shiftOf(*e, depth);
        ElementGeometry g{e->top + shift, e->designBottom() + shift};
        part->shown = e->visible() && (!e->region() || e->region()->visible());
        if (!part->shown) {
            g.bottom = g.top;
        } else if (e->isText()) {
            measureLines(*part, g);
        } else if (e->kind() == ElementKind::Region) {
            part->g = g;
            part->done = true;  // children resolve against the region's top
            for (const auto& c : static_cast<const Region*>(e)->children())
                if (c->visible() && !c->anchorBottom && !c->stretchWithParent)
                    g.bottom = std::max(g.bottom, resolve(c.get(), depth + 1).bottom);
        }
        part->g = g;
        part->done = true;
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

    void measureLines(Part& part, ElementGeometry& g) {
        auto& t = static_cast<const TextElement&>(*part.e);
        const QString text = elementText(t, fs_, m_.printTime, part.deferred);
        if (text.isEmpty()) return;
        const int font = m_.text.fontId(t.font);
        part.lines = t.wrap == WrapMode::None ? QStringList{text} : m_.text.wrap(font, text, t.width, t.wrap);
        if (t.stretch) g.bottom = std::max(g.bottom, g.top + part.lines.size() * m_.text.lineHeight(font));
    }

    BandMeasurer& m_;
    const FormatSettings& fs_;
    const GeometryMap* external_;
    std::vector<Part> parts_;
    std::vector<std::pair<const Element*, size_t>> index_;  // sorted, for lookups by element
};

// A band that can grow reaches down to its lowest element that takes part in its height.
double grownHeight(const std::vector<Part>& parts, double designHeight) {
    double height = designHeight;
    for (const Part& p : parts)
        if (p.shown && !p.e->anchorBottom && !p.e->stretchWithParent && p.e->kind() != ElementKind::SubReport)
            height = std::max(height, p.g.bottom);
    return height;
}

// Where an element prints once the band's height is known: anchored to the
// bottom it moves down with the band's growth; stretched, it reaches the bottom.
ElementGeometry finalGeometry(const Part& p, double height, double designHeight) {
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
                            const FormatSettings& fs, const GeometryMap* external, GeometryMap* geometry) {
    ElementPositions positions(*this, elements, fs, external);
    std::vector<Part>& parts = positions.resolveAll();
    Block block;
    block.height = canGrow ? grownHeight(parts, designHeight) : designHeight;
    block.items.reserve(parts.size() + 4);
    for (const Part& p : parts) {
        if (!p.shown || p.e->kind() == ElementKind::SubReport) continue;
        const ElementGeometry g = finalGeometry(p, block.height, designHeight);
        if (geometry) (*geometry)[p.e] = g;
        const size_t first = block.items.size();
        addElementItems(text, *p.e, g, p.lines, p.deferred, block);
        for (size_t i = first; i < block.items.size(); ++i) block.items[i].source = p.e;
    }
    return block;
}

Block BandMeasurer::measureBand(const Band& band, const FormatSettings& fs) {
    std::vector<Element*> elements;
    elements.reserve(band.elements().size());
    for (const auto& e : band.elements()) elements.push_back(e.get());
    return measure(elements, band.height, band.canGrow, fs);
}

}  // namespace report
