/*
 * Turns one measured element into display items of a block. Text becomes an optional background
 * rectangle and one run per line; shapes and regions become rectangles, a line a single rule along
 * one side of its box, a picture an image. addElementItems picks the builder by kind, and each
 * builder records the vertical extent used for breaking. Text lines, pictures and keep-together
 * regions also add kept ranges that chooseCut will not cut through.
 */
#include "ElementItems.h"

#include "ElementText.h"

namespace report {

namespace {
// Lines below a fixed box's foot do not print; the last that does then ends
// with the cut mark and its run keeps the rest of the text, for searching.
// Every line keeps the baseline of the element's own font, also when a
// never-cut line takes a smaller one, so that it stays level with its row.
void addText(TextMeasurer& measurer, const TextElement& t, const QStringList& lines, const LineBox& box, double top,
             double height, int deferred, Block& out) {
    const int font = measurer.fontId(t.font);
    if (t.background.isValid())
        out.items.push_back({RectItem{QRectF(t.left, top, t.width, height), optionalColor(t.background), 0, 0}, top, top + height});
    const double lh = measurer.lineHeight(font);
    const double ascent = measurer.ascent(font);
    qsizetype count = lines.size();
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (top + (i + 1) * lh > top + height + kEps) {
            count = i;
            break;
        }
    for (qsizetype i = 0; i < count; ++i) {
        const double lineTop = top + i * lh;
        // An empty line prints nothing but still takes its height, since lineTop counts from i.
        if (lines[i].isEmpty()) continue;
        PlacedLine line = placeLine(measurer, font, lines[i], box);
        // On the last printed line of a text that did not fit, the run holds this and every later
        // line joined by spaces. It shows only as many characters as leave room for the cut mark
        // in the element's width, and it is re-aligned in the element's own box.
        if (i + 1 == count && count < lines.size()) {
            line.shown = std::min(int(lines[i].size()), cutWithMark(measurer, font, lines[i], t.width));
            line.text = lines.mid(i).join(u' ');
            line.width = measurer.width(font, line.text.left(line.shown) + QChar(kCutMark));
            line.x = t.alignment == Align::Right    ? t.left + t.width - line.width
                     : t.alignment == Align::Center ? t.left + (t.width - line.width) / 2
                                                    : t.left;
        }
        // The run is unbreakable and its line also becomes a kept range, so a cut never falls
        // through a printed line.
        BlockItem bi{TextRun{QPointF(line.x, lineTop + ascent), std::move(line.text), line.font, t.color.rgba(),
                             float(line.width), line.shown},
                     lineTop, lineTop + lh, true};
        if (deferred >= 0) {
            bi.deferred = deferred;
            bi.box = box;
        }
        out.keep.emplace_back(lineTop, lineTop + lh);
        out.items.push_back(std::move(bi));
    }
}

void addShape(const Shape& s, const ElementGeometry& g, Block& out) {
    const bool border = s.penWidthPt > 0 && s.penColor.isValid();
    out.items.push_back({RectItem{QRectF(s.left, g.top, s.width, g.bottom - g.top), optionalColor(s.brushColor),
                                  border ? optionalColor(s.penColor) : 0, border ? ptToMm(s.penWidthPt) : 0},
                         g.top, g.bottom});
}

void addLine(const Line& l, const ElementGeometry& g, Block& out) {
    // Each rule moves inward by half its pen width so its stroke stays inside the box: a 1 pt pen
    // is about 0.353 mm, so a top rule runs about 0.176 mm below g.top.
    const double pw = ptToMm(l.penWidthPt);
    const double left = l.left, right = l.left + l.width;
    QPointF a, b;
    switch (l.position) {
    case LinePosition::Top: a = {left, g.top + pw / 2}; b = {right, g.top + pw / 2}; break;
    case LinePosition::Bottom: a = {left, g.bottom - pw / 2}; b = {right, g.bottom - pw / 2}; break;
    case LinePosition::Left: a = {left + pw / 2, g.top}; b = {left + pw / 2, g.bottom}; break;
    case LinePosition::Right: a = {right - pw / 2, g.top}; b = {right - pw / 2, g.bottom}; break;
    }
    out.items.push_back({LineItem{a, b, l.color.rgba(), pw}, g.top, g.bottom});
}

// A picture at its own resolution, or stretched to its box (keeping its shape
// when asked), centred in the box when asked.
void addImage(const Image& im, const ElementGeometry& g, Block& out) {
    if (im.picture.isNull()) return;
    const QRectF box(im.left, g.top, im.width, g.bottom - g.top);
    QRectF r = box;
    if (!im.stretch || im.maintainAspectRatio) {
        QSizeF size = im.picture.size();
        if (!im.stretch) {
            // An unstretched picture prints at its own resolution, its pixels divided by dots per
            // millimetre: at 11811 dots per metre, 300 pixels are 25.4 mm wide. With no resolution
            // stored, 96 dpi is assumed.
            const double dpmm = im.picture.dotsPerMeterX() > 0 ? im.picture.dotsPerMeterX() / 1000.0 : 96 / 25.4;
            size /= dpmm;
        } else {
            size.scale(box.size(), Qt::KeepAspectRatio);
        }
        r = QRectF(box.topLeft(), size);
        if (im.center) r.moveCenter(box.center());
    }
    // The item's extent and kept range span the whole box even when the picture is drawn smaller
    // inside it.
    out.items.push_back({ImageItem{r, im.picture}, g.top, g.bottom, true});
    out.keep.emplace_back(g.top, g.bottom);
}

void addRegion(const Region& rg, const ElementGeometry& g, Block& out) {
    if (rg.brushColor.isValid() || (rg.penWidthPt > 0 && rg.penColor.isValid()))
        out.items.push_back({RectItem{QRectF(rg.left, g.top, rg.width, g.bottom - g.top), optionalColor(rg.brushColor),
                                      rg.penWidthPt > 0 ? optionalColor(rg.penColor) : 0, ptToMm(rg.penWidthPt)},
                             g.top, g.bottom});
    if (rg.keepTogether) out.keep.emplace_back(g.top, g.bottom);
}
}  // namespace

void addElementItems(TextMeasurer& measurer, const Element& e, const ElementGeometry& g, const QStringList& lines,
                     const LineBox& box, int deferred, Block& out) {
    if (e.isText()) {
        addText(measurer, static_cast<const TextElement&>(e), lines, box, g.top, g.bottom - g.top, deferred, out);
        return;
    }
    switch (e.kind()) {
    case ElementKind::Shape: addShape(static_cast<const Shape&>(e), g, out); break;
    case ElementKind::Line: addLine(static_cast<const Line&>(e), g, out); break;
    case ElementKind::Image: addImage(static_cast<const Image&>(e), g, out); break;
    case ElementKind::Region: addRegion(static_cast<const Region&>(e), g, out); break;
    default: break;
    }
}

}  // namespace report
