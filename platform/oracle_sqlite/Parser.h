#pragma once
#include "Ast.h"

#include <QString>

namespace oraclesqlite {

// Parses one Oracle statement (SELECT, INSERT, UPDATE, DELETE, an anonymous
// block of routine calls, SET ROLE). Throws dataset::DatabaseError naming the
// first construct it does not understand.
ast::Statement parseStatement(const QString& sql);

}  // namespace oraclesqlite
