#pragma once
#include <QString>

namespace chamberbench {

// The carcass list of the run (every half of the run's chambers, in lot,
// sequence and side order, with each chamber's total) written by hand for
// SQLite: the same four query blocks, joins and host routines as the
// report's Oracle text, in SQLite's own syntax and built-ins. Empty for any
// other statement. `user` is what USER gives on the connection.
QString handWrittenCarcassList(const QString& oracleSql, const QString& user);

}  // namespace chamberbench
