#pragma once
// Loading steps 4 and 5 and the first part of LibExit: the two lookup dialogs.
namespace r08lib {

// Step 4 creates F_PesquisaGlobal7, step 5 F_PesquisaGlobal7Report, both owned by
// the library for its whole life.
void createLookupDialogs();

// LibExit: destroys F_PesquisaGlobal7, then F_PesquisaGlobal7Report, clearing
// each reference before its object goes. Does nothing when they are gone.
void destroyLookupDialogs();

}  // namespace r08lib
