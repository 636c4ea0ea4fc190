#include "library/LookupDialogs.h"

#include "data/U_Global_Library.h"
#include "lookup/C_PesquisaGlobal7.h"
#include "lookup/C_PesquisaGlobal7Report.h"

#include <utility>

// Widgets need the application object: createLookupDialogs runs once per
// load, when a QApplication exists (r08lib::ensureLookupDialogs in Lifecycle.cpp:
// at load when the host runs one, otherwise from DBSyncXE). The dialogs are
// created hidden, start no thread and touch no database until opened.
namespace r08lib {

void createLookupDialogs()
{
    if (!F_PesquisaGlobal7)
        F_PesquisaGlobal7 = new TF_PesquisaGlobal7(*Global_Library->DBXConnection);
    if (!F_PesquisaGlobal7Report)
        F_PesquisaGlobal7Report = new TF_PesquisaGlobal7Report(*Global_Library->DBXConnection);
}

// Each reference is cleared before its dialog goes; both go before the data
// module, whose connection they use.
void destroyLookupDialogs()
{
    delete std::exchange(F_PesquisaGlobal7, nullptr);
    delete std::exchange(F_PesquisaGlobal7Report, nullptr);
}

}  // namespace r08lib
