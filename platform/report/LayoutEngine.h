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
// layout (a user cancelling). Pages are final only when layout returns.
using PageProgress = std::function<void(int pagesLaidOut)>;
Document layoutReport(Report& report, const PageProgress& onPage = {});

// Upper bound on pages of one generation: beyond it the content is taken as endless.
inline constexpr int kMaxPages = 20000;

}  // namespace report
