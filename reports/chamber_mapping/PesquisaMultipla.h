#pragma once
#include "reports/chamber_mapping/U_RMapeamentoCamaraResfriamentoV6.h"

class TF_PesquisaGlobal7Report;

// The report window's lookups through the shared multi-select dialog: the
// caller's SELECT goes into parametrosPesquisa.Sql with multiple selection on,
// and Open() answers. The dialog must outlive the window that uses it.
TF_RMapeamentoCamaraResfriamentoV6::PesquisaMultipla pesquisaMultipla(TF_PesquisaGlobal7Report& dialogo);
