#pragma once
#include "LayoutContext.h"

#include <functional>

namespace report {

// The cursor of a flow: its frame (page body or one column) and where the
// next content goes in it.
struct FlowState {
    int page = 0;
    double x = 0, width = 0, top = 0, bottom = 0, y = 0;
    int column = 0;
    double rowBottom = 0;  // across-then-down: bottom of the row of cells being filled
    double maxY = 0;       // lowest point reached on the current page
    int breaks = 0;        // frames begun after the first
    double headed = 0;     // below the frame's own headings (column headers): where its content starts
};

// Where content goes next: a frame and a cursor in it. A flow registers itself
// in the layout's open flows for as long as it lives, so that an attempt taken
// back restores every cursor.
class Flow {
public:
    Flow(LayoutContext& c, Flow* parent);
    virtual ~Flow();
    Flow(const Flow&) = delete;
    Flow& operator=(const Flow&) = delete;

    virtual void advance() = 0;              // next column or next page
    virtual double freshHeight() const = 0;  // height of a frame begun afresh
    virtual bool acrossThenDown() const { return false; }
    virtual int columnCount() const { return 1; }
    // Left edge of a column of this flow's frames.
    virtual double columnLeft(int) const { return s.x; }
    // A frame that starts lower than a fresh one would (a sub-report's first page):
    // moving on from its top still gains room.
    virtual bool shortFrame() const { return false; }
    bool atTop() const;
    // Nothing but the frame's headings so far: moving on would only repeat them.
    bool onlyHeadings() const;
    bool fitsLeft(double height) const;  // fits between the cursor and the frame's bottom
    bool fitsFresh(double height) const;  // fits a frame begun afresh
    // Fits in what is left, else in a fresh frame: moves on to the next frame when
    // `height`, measured as it will print, does not fit what is left of this one
    // but fits a fresh one, and moving on gains room: more than the frame's
    // headings stand above the cursor, or the frame starts short and the next
    // one is a fresh page (the next column of a short page is as short). Cells
    // filled across then down move on by themselves. True when it moved on.
    bool moveOnUnlessFits(double height);
    void reached(double y) { s.maxY = std::max(s.maxY, y); }

    FlowState s;
    Flow* parent;
    std::function<void()> onNewFrame;  // column headers
    std::function<void()> onEndFrame;  // column footers

protected:
    LayoutContext& c_;
};

// The body of the root report's pages.
class PageFlow : public Flow {
public:
    PageFlow(LayoutContext& c, const Report& root);
    void advance() override;
    double freshHeight() const override;
    int columnCount() const override;

private:
    void sync();
    const Report& root_;
};

// The frames of a sub-report: its columns inside the parent's frame, page after page.
class ColumnFlow : public Flow {
public:
    ColumnFlow(LayoutContext& c, Flow& parent, double offset, double startY, double width, const Report& r);
    bool shortFrame() const override { return s.page == startPage_; }
    double columnLeft(int c) const override;
    int columnCount() const override;
    bool acrossThenDown() const override;
    void advance() override;
    double freshHeight() const override { return parent->freshHeight(); }
    // Where the parent continues once the sub-report is done.
    double end() const;

private:
    const Report& report_;
    double offset_;
    int startPage_ = 0;
};

}  // namespace report
