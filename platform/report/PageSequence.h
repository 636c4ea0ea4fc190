#pragma once
#include "BandMeasurer.h"
#include "LayoutEngine.h"

#include <functional>
#include <list>
#include <optional>
#include <set>

namespace report {

class Band;
class Report;

// The pages of the document being laid out: each begins with the root report's
// page header and ends with its page footer; content is put on them as blocks.
// Page-dependent texts are remembered where they were put and filled in by
// finish(), once the page count is known.
class PageSequence {
public:
    PageSequence(Report& root, BandMeasurer& measurer, const PageProgress& onPage,
                 const PagesSettled& onSettled = {});

    void newPage();
    int page() const { return int(doc_.pages.size()) - 1; }
    double bodyTop() const { return bodyTop_; }
    double bodyBottom() const { return bodyBottom_; }
    std::vector<DisplayItem>& items(int page) { return doc_.pages[size_t(page)].items; }
    void put(int page, double x, double y, const Block& block);
    // The next block put begins a band that names itself in the outline.
    void outlineNext(const QString& title) { pendingOutline_ = title; }
    // The last page's footer, the page-dependent texts, the fonts used.
    Document finish();

    // How far the pages had gone, to go back to.
    struct Mark {
        int pageCount = 0;
        size_t items = 0, fixups = 0, outline = 0, bodyMark = 0;
        double bodyTop = 0, bodyBottom = 0;
    };
    Mark mark() const;
    void restore(const Mark& m);

    // While a hold lives, the page that was the last when it was taken, and
    // every page after it, may still change: they are not handed on as settled.
    class Hold {
    public:
        explicit Hold(PageSequence& pages);
        ~Hold() { release(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        void release();

    private:
        PageSequence* pages_;
        std::multiset<int>::iterator at_;
    };

    // Work that must be done on `page` before it is left for the next, so that
    // the page is final when it is left; dropped, undone, when the hook dies first.
    class LeaveHook {
    public:
        LeaveHook(PageSequence& pages, int page, std::function<void()> work);
        ~LeaveHook();
        LeaveHook(const LeaveHook&) = delete;
        LeaveHook& operator=(const LeaveHook&) = delete;

    private:
        struct Entry {
            int page;
            std::function<void()> work;
        };
        PageSequence* pages_;
        std::list<Entry>::iterator at_;
        friend class PageSequence;
    };

private:
    struct Fixup {
        int page;
        size_t item;
        LineBox box;
        SystemVariableType var;
    };
    void finishPage();
    void checkNotEndless();
    void placeHeader();
    void placeFixed(Band* band, double y);
    void fillPageNumbers();
    void runLeaveHooks();
    void handOnSettled();
    void setFixupText(const Fixup& f, const QString& text);

    Report& root_;
    BandMeasurer& measurer_;
    PageProgress onPage_;
    PagesSettled onSettled_;
    std::multiset<int> held_;
    std::list<LeaveHook::Entry> leaveHooks_;
    int settled_ = 0;
    size_t firstUnsettledFixup_ = 0;
    Document doc_;
    double bodyTop_ = 0, bodyBottom_ = 0;
    size_t bodyMark_ = 0;  // blocks put when the page's body began
    size_t puts_ = 0;
    int emptyStreak_ = 0;
    std::vector<Fixup> fixups_;
    std::optional<QString> pendingOutline_;
};

}  // namespace report
