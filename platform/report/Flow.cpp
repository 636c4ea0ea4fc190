/*
 * Moves a layout cursor through frames. PageFlow's frames are the root report's page bodies;
 * ColumnFlow's are a sub-report's columns inside a parent flow, which it pushes on to a new frame
 * once its columns run out. A band asks moveOnUnlessFits before placing a block, then places it
 * with put or putCell. advance runs onEndFrame, the virtual nextFrame and onNewFrame in that
 * order. Each flow stays in the context's list of open flows while it lives.
 */
#include "Flow.h"

#include "Report.h"

#include <algorithm>

namespace report {

Flow::Flow(LayoutContext& c, Flow* p) : parent(p), c_(c) { c_.flows.push_back(this); }
// Pops the last entry, so flows must be destroyed in reverse order of creation, a child before its
// parent.
Flow::~Flow() { c_.flows.pop_back(); }

bool Flow::atTop() const { return s_.y <= s_.top + kEps; }
bool Flow::onlyHeadings() const { return s_.y <= std::max(s_.top, s_.headed) + kEps; }
bool Flow::fitsLeft(double height) const { return s_.y + height <= s_.bottom + kEps; }
bool Flow::fitsFresh(double height) const { return height <= freshHeight() + kEps; }

bool Flow::moveOnUnlessFits(double height) {
    // No move when the block fits here, when even a fresh frame could not hold it, or when cells
    // place themselves across then down.
    if (acrossThenDown() || fitsLeft(height) || !fitsFresh(height)) return false;
    // With only headings above the cursor, moving on would just repeat them. The exception is a
    // short first frame in its last column, where the next frame is a full fresh page.
    if (onlyHeadings() && !(shortFrame() && s_.column + 1 >= columnCount())) return false;
    advance();
    return true;
}

void Flow::advance() {
    // Read before nextFrame, because enterFrame resets maxY and headed to the new frame's top.
    const double content = std::max(0.0, s_.maxY - contentTop());
    if (onEndFrame) onEndFrame();
    nextFrame();
    ++s_.breaks;
    s_.laidBefore += content;
    if (onNewFrame) onNewFrame();
}

void Flow::put(const Block& block, double advanceBy) {
    c_.pages.put(s_.page, s_.x, s_.y, block);
    moveTo(s_.y + advanceBy);
}

void Flow::putCell(const Block& block) {
    if (!fitsLeft(block.height) && !atTop()) advance();
    c_.pages.put(s_.page, s_.x, s_.y, block);
    s_.rowBottom = std::max(s_.rowBottom, s_.y + block.height);
    reached(s_.rowBottom);
    // With 3 columns the cells go into columns 0, 1 and 2; the fourth starts again at column 0, on
    // the y below the row's tallest cell.
    if (++s_.column >= columnCount()) {
        s_.column = 0;
        s_.y = s_.rowBottom;
    }
    s_.x = columnLeft(s_.column);
}

void Flow::moveTo(double y) {
    s_.y = std::max(y, s_.top);
    reached(s_.y);
}

Flow::Mark Flow::mark() const {
    Mark m;
    m.s = s_;
    return m;
}

void Flow::restore(const Mark& m) { s_ = m.s; }

void Flow::enterFrame(int page, double x, double width, double top, double bottom) {
    s_.page = page;
    s_.x = x;
    s_.width = width;
    // breaks and laidBefore are left alone here, because they add up across frames.
    s_.top = s_.y = s_.maxY = s_.rowBottom = s_.headed = top;
    s_.bottom = bottom;
    s_.column = 0;
}

void Flow::enterColumn(int column) {
    s_.column = column;
    s_.x = columnLeft(column);
    // maxY and rowBottom are kept, so the lowest point on the page stays known when columns
    // change.
    s_.y = s_.headed = s_.top;
}

PageFlow::PageFlow(LayoutContext& c, const Report& root) : Flow(c, nullptr), root_(root) { sync(); }

void PageFlow::sync() {
    enterFrame(c_.pages.page(), root_.page.margins.left(), root_.page.printableWidth(), c_.pages.bodyTop(),
               c_.pages.bodyBottom());
}

void PageFlow::nextFrame() {
    c_.pages.newPage();
    sync();
}

double PageFlow::freshHeight() const { return c_.pages.bodyBottom() - c_.pages.bodyTop(); }
int PageFlow::columnCount() const { return root_.columnCount(); }

ColumnFlow::ColumnFlow(LayoutContext& c, Flow& p, double offset, double startY, double width, const Report& r)
    : Flow(c, &p), report_(r), offset_(offset) {
    // A multi-column report with a positive columnWidth uses that width; otherwise it uses the
    // width the caller passed. startPage_ is read after enterFrame, so shortFrame holds on the
    // first page only.
    enterFrame(p.page(), columnLeft(0), r.columnCount() > 1 && r.columnWidth > 0 ? r.columnWidth : width, startY,
               p.bottom());
    startPage_ = page();
}

double ColumnFlow::columnLeft(int c) const { return parent->x() + offset_ + report_.columnX(c); }
int ColumnFlow::columnCount() const { return report_.columnCount(); }

bool ColumnFlow::acrossThenDown() const {
    return report_.columnCount() > 1 && report_.traversal == ColumnTraversal::AcrossThenDown;
}

// Down then across: the next column of the page, then the parent's next frame,
// which goes on below everything the sub-report reached.
void ColumnFlow::nextFrame() {
    if (!acrossThenDown() && column() + 1 < report_.columnCount()) {
        enterColumn(column() + 1);
        return;
    }
    // Moving the parent down to the lowest point the sub-report reached comes first, so the
    // parent's advance counts that height as its content.
    parent->moveDownTo(lowest());
    parent->advance();
    enterFrame(parent->page(), columnLeft(0), width(), parent->y(), parent->bottom());
}

// Across then down, a row still being filled reaches rowBottom, which can lie below the cursor.
double ColumnFlow::end() const { return std::max({lowest(), y(), acrossThenDown() ? rowBottom() : y()}); }

}  // namespace report
