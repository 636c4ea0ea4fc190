#include "Flow.h"

#include "Report.h"

#include <algorithm>

namespace report {

Flow::Flow(LayoutContext& c, Flow* p) : parent(p), c_(c) { c_.flows.push_back(this); }
Flow::~Flow() { c_.flows.pop_back(); }

bool Flow::atTop() const { return s.y <= s.top + kEps; }
bool Flow::onlyHeadings() const { return s.y <= std::max(s.top, s.headed) + kEps; }
bool Flow::fitsLeft(double height) const { return s.y + height <= s.bottom + kEps; }
bool Flow::fitsFresh(double height) const { return height <= freshHeight() + kEps; }

bool Flow::moveOnUnlessFits(double height) {
    if (acrossThenDown() || fitsLeft(height) || !fitsFresh(height)) return false;
    if (onlyHeadings() && !(shortFrame() && s.column + 1 >= columnCount())) return false;
    advance();
    return true;
}

PageFlow::PageFlow(LayoutContext& c, const Report& root) : Flow(c, nullptr), root_(root) { sync(); }

void PageFlow::sync() {
    s.page = c_.pages.page();
    s.x = root_.page.margins.left();
    s.width = root_.page.printableWidth();
    s.top = s.y = s.maxY = s.headed = c_.pages.bodyTop();
    s.bottom = c_.pages.bodyBottom();
}

void PageFlow::advance() {
    if (onEndFrame) onEndFrame();
    c_.pages.newPage();
    sync();
    ++s.breaks;
    if (onNewFrame) onNewFrame();
}

double PageFlow::freshHeight() const { return c_.pages.bodyBottom() - c_.pages.bodyTop(); }
int PageFlow::columnCount() const { return root_.columnCount(); }

ColumnFlow::ColumnFlow(LayoutContext& c, Flow& p, double offset, double startY, double width, const Report& r)
    : Flow(c, &p), report_(r), offset_(offset) {
    s.page = p.s.page;
    s.top = s.y = s.maxY = s.rowBottom = s.headed = startY;
    s.bottom = p.s.bottom;
    s.width = r.columnCount() > 1 && r.columnWidth > 0 ? r.columnWidth : width;
    s.x = columnLeft(0);
    startPage_ = s.page;
}

double ColumnFlow::columnLeft(int c) const { return parent->s.x + offset_ + report_.columnX(c); }
int ColumnFlow::columnCount() const { return report_.columnCount(); }

bool ColumnFlow::acrossThenDown() const {
    return report_.columnCount() > 1 && report_.traversal == ColumnTraversal::AcrossThenDown;
}

// Down then across: the next column of the page, then the parent's next frame.
void ColumnFlow::advance() {
    if (onEndFrame) onEndFrame();
    if (!acrossThenDown() && s.column + 1 < report_.columnCount()) {
        ++s.column;
        s.x = columnLeft(s.column);
        s.y = s.headed = s.top;
    } else {
        parent->reached(s.maxY);
        parent->s.y = std::max(parent->s.y, s.maxY);
        parent->advance();
        s.page = parent->s.page;
        s.top = s.y = s.maxY = s.rowBottom = s.headed = parent->s.y;
        s.bottom = parent->s.bottom;
        s.column = 0;
        s.x = columnLeft(0);
    }
    ++s.breaks;
    if (onNewFrame) onNewFrame();
}

double ColumnFlow::end() const { return std::max({s.maxY, s.y, acrossThenDown() ? s.rowBottom : s.y}); }

}  // namespace report
