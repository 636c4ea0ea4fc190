#include "library/DialogosPesquisa.h"

// The lookup dialogs are not part of the library yet. When they are, this file
// creates and destroys them:
//   CriarDialogosPesquisa:    F_PesquisaGlobal7 = <new TF_PesquisaGlobal7>;
//                             F_PesquisaGlobal7Report = <new TF_PesquisaGlobal7Report>;
//   DestruirDialogosPesquisa: take F_PesquisaGlobal7, clear the reference, delete it;
//                             the same for F_PesquisaGlobal7Report.
// Widgets need the application object: the load sequence calls
// CriarDialogosPesquisa only once r08lib::GarantirAplicacao() can be called
// safely, see Carga.cpp.
namespace r08lib {

void CriarDialogosPesquisa() {}

void DestruirDialogosPesquisa() {}

}  // namespace r08lib
