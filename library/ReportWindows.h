#pragma once
class QWidget;

// Report windows shown non-modally live until they are closed (closing destroys
// them) or the library is unloaded: the opening export hands each one over
// here, and unloading destroys those still alive. A window destroyed earlier is
// simply forgotten.
namespace r08lib {

void keepReportWindow(QWidget* window);  // takes ownership
void destroyReportWindows();
int liveReportWindows();

}  // namespace r08lib
