#include "PageRenderer.h"

#include "TextMeasurer.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace report {

PageRenderer::PageRenderer(const Document& doc) : doc_(doc) {}

void PageRenderer::render(QPainter& p, int pageIndex, double pxPerMm, QPointF origin) {
    if (pageIndex < 0 || pageIndex >= doc_.pageCount()) return;
    // A point size relative to the device's own resolution gives the glyphs
    // their size in millimetres at this scale.
    const double dpi = p.device() ? p.device()->logicalDpiY() : 96;
    const double scale = pxPerMm * 25.4 / dpi;
    // A document still being laid out gains fonts as it goes.
    if (scale != fontScale_ || fonts_.size() != doc_.fonts.size()) {
        fonts_.clear();
        for (const FontSpec& spec : doc_.fonts) {
            FontSpec s = spec;
            s.sizePt = spec.sizePt * scale;
            fonts_.push_back(TextMeasurer::qfont(s));
        }
        fontScale_ = scale;
    }
    auto px = [&](QPointF mm) { return origin + mm * pxPerMm; };
    auto rpx = [&](const QRectF& r) { return QRectF(px(r.topLeft()), r.size() * pxPerMm); };
    int currentFont = -1;
    // Pen changes are state changes in a PDF stream: set one only when it differs.
    QRgb penColor = 0;
    double penWidth = -1;
    auto usePen = [&](QRgb color, double width) {
        if (color == penColor && width == penWidth) return;
        p.setPen(QPen(QColor::fromRgba(color), width, Qt::SolidLine, Qt::FlatCap));  // explicit, never cosmetic
        penColor = color;
        penWidth = width;
    };
    p.setBrush(Qt::NoBrush);
    for (const DisplayItem& item : doc_.pages[size_t(pageIndex)].items) {
        if (auto* t = std::get_if<TextRun>(&item)) {
            if (t->font != currentFont) {
                p.setFont(fonts_[size_t(t->font)]);
                currentFont = t->font;
            }
            usePen(t->color, penWidth > 0 ? penWidth : 1);  // text keeps the pen's width
            p.drawText(px(t->baseline), t->cut() ? t->printed() : t->text);  // a cut text ends with its mark
        } else if (auto* r = std::get_if<RectItem>(&item)) {
            const QRectF rr = rpx(r->rect);
            if (qAlpha(r->fill)) p.fillRect(rr, QColor::fromRgba(r->fill));
            if (qAlpha(r->border) && r->borderWidth > 0) {
                usePen(r->border, std::max(r->borderWidth * pxPerMm, 0.01));
                p.drawRect(rr);
            }
        } else if (auto* l = std::get_if<LineItem>(&item)) {
            usePen(l->color, std::max(l->width * pxPerMm, 0.01));
            p.drawLine(px(l->from), px(l->to));
        } else if (auto* im = std::get_if<ImageItem>(&item)) {
            p.drawImage(rpx(im->rect), im->image);
        }
    }
}

}  // namespace report
