#include "ElementText.h"

#include "Pipeline.h"
#include "TextMeasurer.h"

namespace report {

namespace {
constexpr double kEps = 1e-6;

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

PlacedLine placeLine(TextMeasurer& measurer, int font, const QString& text, double left, double width, Align align) {
    auto [shared, w] = measurer.measure(font, text);
    if (width > 0 && w > width + kEps) {
        // Too wide for its box: it starts at the box's left and is cut, in whole
        // characters, at the box's right edge, so it never prints over a neighbour.
        auto cut = measurer.measure(font, measurer.fit(font, text, width));
        return {std::move(cut.text), left, cut.width};
    }
    double x = left;
    if (align == Align::Right) x = left + width - w;
    else if (align == Align::Center) x = left + (width - w) / 2;
    return {std::move(shared), x, w};
}

}  // namespace report
