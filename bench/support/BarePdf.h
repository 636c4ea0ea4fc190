#pragma once
// The floor of PDF output: a laid-out document's strings, frames, fills, rules
// and pictures, converted to device units beforehand, drawn straight onto a
// QPdfWriter with explicit pens and no layout at all.
#include "platform/report/DisplayList.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <vector>

namespace benchsupport {

class BarePdf {
public:
    explicit BarePdf(const report::Document& doc, int dpi = 1200);
    void write(const QString& file) const;
    int pageCount() const { return int(pages_.size()); }

private:
    struct Text { QPointF at; QString text; int font; QColor color; };
    struct Rect { QRectF rect; QColor fill, border; double borderWidth; };
    struct Line { QLineF line; QColor color; double width; };
    struct Picture { QRectF rect; QImage image; };
    struct Page {
        std::vector<Rect> rects;
        std::vector<Line> lines;
        std::vector<Text> texts;
        std::vector<Picture> pictures;
    };
    QSizeF pageSize_;
    int dpi_;
    std::vector<QFont> fonts_;
    std::vector<Page> pages_;
};

}  // namespace benchsupport
