#pragma once
#include "Rewriter.h"

struct sqlite3;

namespace oraclesqlite {

// rewrite(), then the SQLite text prepared once on `db` (nothing is run): SQLite
// refuses nesting past its parser stack, trees past 1,000 levels and the like
// with messages that name neither the statement nor the reason, so such a
// translation is refused here, in the dialect's words. Any other prepare error
// is left for the run itself to report.
Translation rewriteFor(sqlite3* db, const QString& oracleSql, const SchemaInfo* schema, const BindTypes& binds = {});

}  // namespace oraclesqlite
