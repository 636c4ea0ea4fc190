#pragma once
#include "BandMeasurer.h"
#include "LayoutEngine.h"

#include <optional>

namespace report {

class Band;
class Report;

// The pages of the document being laid out: each begins with the root report's
// page header and ends with its page footer; content is put on them as blocks.
// Page-dependent texts are remembered where they were put and filled in by
// finish(), once the page count is known.
class PageSequence {
public:
    PageSequence(Report& root, BandMeasurer& measurer, const PageProgress& onPage);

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

    Report& root_;
    BandMeasurer& measurer_;
    PageProgress onPage_;
    Document doc_;
    double bodyTop_ = 0, bodyBottom_ = 0;
    size_t bodyMark_ = 0;  // blocks put when the page's body began
    size_t puts_ = 0;
    int emptyStreak_ = 0;
    std::vector<Fixup> fixups_;
    std::optional<QString> pendingOutline_;
};

}  // namespace report
