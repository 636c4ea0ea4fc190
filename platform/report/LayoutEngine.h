#pragma once
#include "DisplayList.h"

namespace report {

class Report;

// Lays a report out into pages of display items without drawing anything.
// Page-dependent texts are filled in after the last page, so the page count
// is known when the document is returned. Throws ReportError when content
// can never fit.
Document layoutReport(Report& report);

// Upper bound on pages of one generation: beyond it the content is taken as endless.
inline constexpr int kMaxPages = 20000;

}  // namespace report
