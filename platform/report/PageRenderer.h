#pragma once
#include "DisplayList.h"

#include <QFont>
#include <QPointF>
#include <vector>

class QPainter;

namespace report {

// Draws display lists with any painter: screen, printer or PDF. Positions are
// mapped from millimetres with `pxPerMm`; fonts are built once per document.
class PageRenderer {
public:
    explicit PageRenderer(const Document& doc);
    void render(QPainter& painter, int page, double pxPerMm, QPointF origin = {});

private:
    const Document& doc_;
    std::vector<QFont> fonts_;
    double fontScale_ = -1;
};

}  // namespace report
