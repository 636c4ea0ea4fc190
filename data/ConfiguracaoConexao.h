#pragma once
#include "data/SettingsText.h"

namespace dataset { class Connection; }

// DBSyncXE's steps 3 and 4, also used by r08-report: server, user and password
// of the main connection, and its "DEFAULT COMPANY" parameter (absent: the
// entry is removed and the session's company is 0). The connection is closed
// first, so the next open runs the session set-up again. Settings that cannot
// work are refused before anything changes: no SERVER NAME, or a DEFAULT
// COMPANY that is not a company code (see CompanyCode.h).
void AplicarConfiguracoesDBSync(dataset::Connection& conexao, const TSettingsText& texto);

// DBSyncXE's step 5, also used by r08-report: opens the main connection. A
// SERVER NAME that names a file which is no database (empty, or some other
// kind of file) is told as such, in place of the driver's own text.
void AbrirConexaoConfigurada(dataset::Connection& conexao);
