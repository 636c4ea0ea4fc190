#include "library/DialogosPesquisa.h"

// The lookup dialogs are not part of the library yet. When they are, this file
// creates and destroys them:
//   CriarDialogosPesquisa:    F_PesquisaGlobal7 = <new TF_PesquisaGlobal7>;
//                             F_PesquisaGlobal7Report = <new TF_PesquisaGlobal7Report>;
//   DestruirDialogosPesquisa: take F_PesquisaGlobal7, clear the reference, delete it;
//                             the same for F_PesquisaGlobal7Report.
// Widgets need the application object: CriarDialogosPesquisa runs once per
// load, when a QApplication exists (r08lib::GarantirDialogosPesquisa in Carga.cpp:
// at load when the host runs one, otherwise from DBSyncXE). It must create the
// dialogs hidden and start no thread.
namespace r08lib {

void CriarDialogosPesquisa() {}

void DestruirDialogosPesquisa() {}

}  // namespace r08lib
