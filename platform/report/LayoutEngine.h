#pragma once
#include "DisplayList.h"

#include <functional>

namespace report {

class Report;

// Lays a report out into pages of display items without drawing anything.
// Page-dependent texts are filled in after the last page, so the page count
// is known when the document is returned. Throws ReportError when content
// can never fit.
//
// `onPage`, when given, is called each time a page is left for the next one,
// with the number of pages laid out so far; an exception it throws ends the
// layout (a user cancelling).
//
// `onSettled`, when given, is called just before, with the document so far
// and how many of its first pages no later layout step can change: no
// attempt that may be taken back and no band still open begins on them. On
// those pages the page-count texts show a placeholder until the layout ends;
// everything else on them is final. `sofar` is valid only during the call
// and the call must not throw.
using PageProgress = std::function<void(int pagesLaidOut)>;
using PagesSettled = std::function<void(const Document& sofar, int settledPages)>;
Document layoutReport(Report& report, const PageProgress& onPage = {}, const PagesSettled& onSettled = {});

// What a page-count text shows on a settled page until the count is known.
inline constexpr char16_t kPageCountPlaceholder[] = u"…";

// Upper bound on pages of one generation: beyond it the content is taken as endless.
inline constexpr int kMaxPages = 20000;

}  // namespace report
