#pragma once
#include "library/SettingsText.h"

namespace dataset { class Connection; }

// DBSyncXE's steps 3 and 4: server, user and password of the main connection,
// and its "DEFAULT COMPANY" parameter (an empty value removes it). The
// connection is closed first, so the next open runs the session set-up again.
void AplicarConfiguracoesDBSync(dataset::Connection& conexao, const TSettingsText& texto);
