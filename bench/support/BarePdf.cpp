#include "bench/support/BarePdf.h"

#include "platform/report/TextMeasurer.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace benchsupport {

using namespace report;

namespace {
QColor paintedColor(QRgb c) { return qAlpha(c) ? QColor::fromRgba(c) : QColor(); }
}  // namespace

BarePdf::BarePdf(const Document& doc, int dpi) : pageSize_(doc.pageSize), dpi_(dpi) {
    const double pxPerMm = dpi / 25.4;
    for (const FontSpec& f : doc.fonts) fonts_.push_back(TextMeasurer::qfont(f));
    for (const report::Page& p : doc.pages) {
        Page page;
        for (const DisplayItem& item : p.items) {
            if (auto* t = std::get_if<TextRun>(&item)) {
                page.texts.push_back({t->baseline * pxPerMm, t->printed(), t->font, QColor::fromRgba(t->color)});
            } else if (auto* r = std::get_if<RectItem>(&item)) {
                page.rects.push_back({QRectF(r->rect.topLeft() * pxPerMm, r->rect.size() * pxPerMm), paintedColor(r->fill),
                                      r->borderWidth > 0 ? paintedColor(r->border) : QColor(), r->borderWidth * pxPerMm});
            } else if (auto* l = std::get_if<LineItem>(&item)) {
                page.lines.push_back({QLineF(l->from * pxPerMm, l->to * pxPerMm), QColor::fromRgba(l->color), l->width * pxPerMm});
            } else if (auto* im = std::get_if<ImageItem>(&item)) {
                page.pictures.push_back({QRectF(im->rect.topLeft() * pxPerMm, im->rect.size() * pxPerMm), im->image});
            }
        }
        pages_.push_back(std::move(page));
    }
}

void BarePdf::write(const QString& file) const {
    QPdfWriter writer(file);
    writer.setResolution(dpi_);
    const bool landscape = pageSize_.width() > pageSize_.height();
    writer.setPageLayout(QPageLayout(QPageSize(landscape ? pageSize_.transposed() : pageSize_, QPageSize::Millimeter),
                                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    bool first = true;
    for (const Page& page : pages_) {
        if (!first) writer.newPage();
        first = false;
        for (const Picture& pic : page.pictures) p.drawImage(pic.rect, pic.image);
        for (const Rect& r : page.rects)
            if (r.fill.isValid()) p.fillRect(r.rect, r.fill);
        p.setBrush(Qt::NoBrush);
        for (const Rect& r : page.rects) {
            if (!r.border.isValid()) continue;
            p.setPen(QPen(r.border, r.borderWidth));
            p.drawRect(r.rect);
        }
        for (const Line& l : page.lines) {
            p.setPen(QPen(l.color, l.width));
            p.drawLine(l.line);
        }
        int font = -1;
        for (const Text& t : page.texts) {
            if (t.font != font) p.setFont(fonts_[size_t(font = t.font)]);
            p.setPen(t.color);
            p.drawText(t.at, t.text);
        }
    }
}

}  // namespace benchsupport
