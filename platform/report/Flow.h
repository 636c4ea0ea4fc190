#pragma once
#include "LayoutContext.h"

#include <algorithm>
#include <functional>

namespace report {

// Where content goes next: a frame (the page body, or one column of it) and a
// cursor in it. The flow alone changes its cursor, through the calls below,
// which keep it inside the frame's reach: never above the frame's top, the
// lowest point reached never above the cursor, a column always one of the
// flow's. A flow registers itself in the layout's open flows for as long as
// it lives, so that an attempt taken back restores every cursor.
class Flow {
public:
    Flow(LayoutContext& c, Flow* parent);
    virtual ~Flow();
    Flow(const Flow&) = delete;
    Flow& operator=(const Flow&) = delete;

    // Where the flow stands.
    int page() const { return s_.page; }
    double x() const { return s_.x; }
    double width() const { return s_.width; }
    double top() const { return s_.top; }
    double bottom() const { return s_.bottom; }
    double y() const { return s_.y; }
    double room() const { return s_.bottom - s_.y; }  // between the cursor and the frame's bottom
    int column() const { return s_.column; }
    int breaks() const { return s_.breaks; }  // frames begun after the first
    double lowest() const { return s_.maxY; }  // lowest point reached on the current page
    // Across-then-down cells: the bottom of the row being filled.
    double rowBottom() const { return s_.rowBottom; }
    // Where the frame's content begins, below its own headings.
    double contentTop() const { return std::max(s_.top, s_.headed); }
    // Height of the content laid out so far, over every frame, not counting the
    // frames' own headings and footers: what a block laid out between two
    // readings would need in one frame.
    double laid() const { return s_.laidBefore + std::max(0.0, s_.y - contentTop()); }

    // Next column or next page: the frame's footer calls, the move, its header calls.
    void advance();
    virtual double freshHeight() const = 0;  // height of a frame begun afresh
    virtual bool acrossThenDown() const { return false; }
    virtual int columnCount() const { return 1; }
    // Left edge of a column of this flow's frames.
    virtual double columnLeft(int) const { return s_.x; }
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

    // Puts a block at the cursor and moves the cursor `advanceBy` below it.
    void put(const Block& block, double advanceBy);
    // Puts a block as the next cell of a row filled across then down: on the
    // next frame when the frame has no room for it and holds something already.
    void putCell(const Block& block);
    // The cursor goes to `y` on the current page (a band laying out its own
    // parts: a sub-report's start, its end). Never above the frame's top.
    void moveTo(double y);
    // The cursor goes down to `y`; a cursor already lower stays.
    void moveDownTo(double y) { moveTo(std::max(y, s_.y)); }
    // Something reaches down to `y` on the current page without moving the cursor.
    void reached(double y) { s_.maxY = std::max(s_.maxY, y); }
    // The frame's own headings end at the cursor: its content begins here.
    void headingsEnd() { s_.headed = s_.y; }

    // The whole cursor, to go back to (a layout attempt taken back).
    class Mark {
        friend class Flow;
        struct State {
            int page = 0;
            double x = 0, width = 0, top = 0, bottom = 0, y = 0;
            int column = 0;
            double rowBottom = 0;
            double maxY = 0;
            int breaks = 0;
            double headed = 0;
            double laidBefore = 0;  // content of the frames left before this one
        } s;
    };
    Mark mark() const;
    void restore(const Mark& m);

    Flow* parent;
    std::function<void()> onNewFrame;  // column headers
    std::function<void()> onEndFrame;  // column footers

protected:
    // A new frame on `page`, `top` to `bottom`, its first column at `x`.
    void enterFrame(int page, double x, double width, double top, double bottom);
    // The next column of the same page, its cursor back at the frame's top.
    void enterColumn(int column);

    LayoutContext& c_;

private:
    virtual void nextFrame() = 0;  // the move itself
    Mark::State s_;
};

// The body of the root report's pages.
class PageFlow : public Flow {
public:
    PageFlow(LayoutContext& c, const Report& root);
    double freshHeight() const override;
    int columnCount() const override;

private:
    void nextFrame() override;
    void sync();
    const Report& root_;
};

// The frames of a sub-report: its columns inside the parent's frame, page after page.
class ColumnFlow : public Flow {
public:
    ColumnFlow(LayoutContext& c, Flow& parent, double offset, double startY, double width, const Report& r);
    bool shortFrame() const override { return page() == startPage_; }
    double columnLeft(int c) const override;
    int columnCount() const override;
    bool acrossThenDown() const override;
    double freshHeight() const override { return parent->freshHeight(); }
    // Where the parent continues once the sub-report is done.
    double end() const;

private:
    void nextFrame() override;
    const Report& report_;
    double offset_;
    int startPage_ = 0;
};

}  // namespace report
