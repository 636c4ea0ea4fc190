#include "ElementText.h"

#include "Pipeline.h"
#include "TextMeasurer.h"

#include <cmath>

namespace report {

namespace {
QString printDateText(const SystemVariable& s, const FormatSettings& fs, const QDateTime& printTime) {
    QString format = s.displayFormat;
    if (format.isEmpty()) {
        switch (s.variable) {
        case SystemVariableType::PrintDate: format = fs.shortDateFormat; break;
        case SystemVariableType::PrintTime: format = fs.longTimeFormat; break;
        default: format = fs.shortDateFormat + u' ' + fs.longTimeFormat; break;
        }
    }
    return formatDateTime(printTime, format, fs);
}
}  // namespace

QString systemText(SystemVariableType v, int page, int pages) {
    switch (v) {
    case SystemVariableType::PageNumber: return QString::number(page);
    case SystemVariableType::PageCount: return QString::number(pages);
    case SystemVariableType::PageDescription: return QStringLiteral("Página %1 de %2").arg(page).arg(pages);
    default: return {};
    }
}

QString elementText(const TextElement& t, const FormatSettings& fs, const QDateTime& printTime, int& deferred) {
    deferred = -1;
    switch (t.kind()) {
    case ElementKind::Label: return static_cast<const Label&>(t).caption();
    case ElementKind::DBText: {
        auto* d = static_cast<const DBText*>(&t);
        if (!d->pipeline || d->pipeline->currentRow() < 0) return {};
        return formatValue(d->pipeline->currentValue(d->field), d->displayFormat, d->blankWhenZero, fs);
    }
    case ElementKind::DBCalc: {
        auto* c = static_cast<const DBCalc*>(&t);
        if (c->blankWhenZero && c->value() == 0) return {};
        return c->displayFormat.isEmpty() ? formatValue(c->value(), {}, false, fs)
                                          : formatNumber(c->value(), c->displayFormat, fs);
    }
    case ElementKind::SystemVariable: {
        auto* s = static_cast<const SystemVariable*>(&t);
        switch (s->variable) {
        case SystemVariableType::PrintDateTime:
        case SystemVariableType::PrintDate:
        case SystemVariableType::PrintTime: return printDateText(*s, fs, printTime);
        default:
            deferred = int(s->variable);
            return systemText(s->variable, 888, 888);  // sized like a real value
        }
    }
    default: return {};
    }
}

LineBox LineBox::of(const TextElement& t) {
    return {t.left, t.width, t.alignment, t.overflow, t.left, t.left + t.width};
}

namespace {
// Where a line of width `w` starts in its box by its alignment, then kept inside
// [lo, hi] where it can be.
double alignedX(double w, double left, double width, Align align, double lo, double hi) {
    double x = left;
    if (align == Align::Right) x = left + width - w;
    else if (align == Align::Center) x = left + (width - w) / 2;
    if (x + w > hi) x = hi - w;
    if (x < lo) x = lo;
    return x;
}

// The font of `font`'s family and style at `sizePt`.
int resized(TextMeasurer& measurer, int font, double sizePt) {
    FontSpec spec = measurer.fonts().at(size_t(font));
    spec.sizePt = sizePt;
    return measurer.fontId(spec);
}

// The largest size, in tenths of a point from the font's own size down to the floor,
// at which `text` is no wider than `room`; -1 when none is.
int shrunkFont(TextMeasurer& measurer, int font, const QString& text, double room) {
    const double size = measurer.fonts().at(size_t(font)).sizePt;
    const double w = measurer.width(font, text);
    if (w <= kEps || room <= kEps) return -1;
    // Widths scale with the size; the estimate is checked and stepped down by measuring.
    double tenths = std::floor(size * room / w * 10);
    for (; tenths >= kSmallestShrinkPt * 10 - kEps; tenths -= 1) {
        const int f = resized(measurer, font, tenths / 10);
        if (measurer.width(f, text) <= room + kEps) return f;
    }
    return -1;
}
}  // namespace

int cutWithMark(TextMeasurer& measurer, int font, const QString& text, double width) {
    const double room = width - measurer.width(font, QString(QChar(kCutMark)));
    return int(measurer.fit(font, text, std::max(0.0, room)).size());
}

bool fitsOnOneLine(TextMeasurer& measurer, int font, const QString& text, const LineBox& box) {
    const double room = box.spanRight - box.spanLeft;
    return measurer.width(font, text) <= room + kEps || shrunkFont(measurer, font, text, room) >= 0;
}

PlacedLine placeLine(TextMeasurer& measurer, int font, const QString& text, const LineBox& box) {
    auto [shared, w] = measurer.measure(font, text);
    if (box.width <= 0 || w <= box.width + kEps) {
        const double x = alignedX(w, box.left, box.width, box.align, -1e9, 1e9);
        return {std::move(shared), x, w, font};
    }
    if (box.overflow == Overflow::CutWithMark) {
        // Too wide for its box: it starts at the box's left and is cut, in whole
        // characters, so that it and the mark end inside the box.
        const int shown = cutWithMark(measurer, font, text, box.width);
        const double printed = measurer.width(font, text.left(shown) + QChar(kCutMark));
        return {std::move(shared), box.left, printed, font, shown};
    }
    // Never cut: beside its box where the room is free, else smaller. A line that
    // holds at no size (measuring wrapped such texts) prints whole at the floor.
    const double lo = box.spanLeft, hi = box.spanRight;
    if (w > hi - lo + kEps) {
        int smaller = shrunkFont(measurer, font, text, hi - lo);
        if (smaller < 0) smaller = resized(measurer, font, kSmallestShrinkPt);
        font = smaller;
        w = measurer.width(font, text);
    }
    return {std::move(shared), alignedX(w, box.left, box.width, box.align, lo, hi), w, font};
}

}  // namespace report
