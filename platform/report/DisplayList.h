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

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double sizePt = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

struct TextRun {
    QPointF baseline;  // left end of the baseline
    QString text;
    int font = 0;      // index into Document::fonts
    QColor color = Qt::black;
    double width = 0;  // measured advance, for consumers that clip or hit-test
};

struct RectItem {
    QRectF rect;
    QColor fill;             // invalid: not filled
    QColor border;           // invalid: no border
    double borderWidth = 0;  // mm
};

struct LineItem {
    QPointF from, to;
    QColor color = Qt::black;
    double width = 0.2646;  // mm (0.75 pt)
};

struct ImageItem {
    QRectF rect;
    QImage image;
};

using DisplayItem = std::variant<TextRun, RectItem, LineItem, ImageItem>;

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
    QString author, subject, creator;  // document information of a file output
    std::vector<OutlineEntry> outline;
    QString outputName;  // offered for file output; the title when empty
    QString fileBaseName() const { return outputName.isEmpty() ? title : outputName; }
    int pageCount() const { return int(pages.size()); }
};

inline constexpr double kMmPerPt = 25.4 / 72.0;
inline double ptToMm(double pt) { return pt * kMmPerPt; }

}  // namespace report
