#pragma once
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <variant>
#include <vector>

namespace report {

// Everything here is in millimetres, measured from the paper's top-left corner.
// Colours are QRgb, four bytes instead of QColor's sixteen: a long report holds
// about a million display items.

// A fill's or a border's colour: an invalid colour (none) becomes alpha 0,
// which paints nothing.
inline QRgb optionalColor(const QColor& c) { return c.isValid() ? c.rgba() : 0; }

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double sizePt = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

// Ends a free text cut at its box's edge.
inline constexpr char16_t kCutMark = u'\u2026';

struct TextRun {
    QPointF baseline;  // left end of the baseline
    QString text;      // the whole text, also where it is cut: searching finds it whole
    int font = 0;      // index into Document::fonts
    QRgb color = 0xff000000;  // opaque black, as an invalid QColor paints
    float width = 0;   // measured advance of what prints, for consumers that clip or hit-test
    qint32 shown = -1; // cut: the characters of `text` printed before kCutMark; -1: all of it
    bool cut() const { return shown >= 0; }
    // What prints: the text, or its beginning and the cut mark.
    QString printed() const { return shown < 0 ? text : text.left(shown) + QChar(kCutMark); }
};

struct RectItem {
    QRectF rect;
    QRgb fill = 0;           // alpha 0: not filled
    QRgb border = 0;         // alpha 0: no border
    double borderWidth = 0;  // mm
};

struct LineItem {
    QPointF from, to;
    QRgb color = 0xff000000;
    double width = 0.2646;  // mm (0.75 pt)
};

struct ImageItem {
    QRectF rect;
    QImage image;
};

using DisplayItem = std::variant<TextRun, RectItem, LineItem, ImageItem>;
static_assert(sizeof(DisplayItem) <= 64, "a long report holds about a million display items");

struct Page {
    std::vector<DisplayItem> items;
};

// A bookmark: where a band that names itself in the outline begins.
struct OutlineEntry {
    QString title;
    int page = 0;      // 0-based
    double top = 0;    // mm from the paper's top
};

// The laid-out report: what every output (screen, printer, PDF) consumes.
struct Document {
    QSizeF pageSize{210, 297};
    std::vector<FontSpec> fonts;
    std::vector<Page> pages;
    QString title = QStringLiteral("Report");
    QString outputName;  // offered for file output; the title when empty
    QString fileBaseName() const { return outputName.isEmpty() ? title : outputName; }
    QString author, subject, creator;  // document information of a file output
    QString signingReason;             // the reason a signature of a saved file states
    std::vector<OutlineEntry> outline;
    int pageCount() const { return int(pages.size()); }
};

inline constexpr double kMmPerPt = 25.4 / 72.0;
// How far apart two lengths (mm) may be and still count as equal: rounding in
// sums of heights must not send a band that fits to the next page.
inline constexpr double kEps = 1e-6;
inline double ptToMm(double pt) { return pt * kMmPerPt; }

}  // namespace report
