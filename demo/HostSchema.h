#pragma once
#include <sqlite3.h>

namespace demo {

// Creates the host database's tables, indexes and views in the main schema of
// `db`. Table names are unique across the host's Oracle schemas (ZOLTA_FIS,
// ZOLTA_PCP, ZOLTA_PEC, ZOLTA_MAT), so the file can be attached under each of
// them and every qualified name still resolves. Column types follow Oracle's
// declarations: DATE columns hold 'YYYY-MM-DD HH:MM:SS' text. Throws SqlError.
void createSchema(sqlite3* db);

}  // namespace demo
