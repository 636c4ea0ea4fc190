#pragma once
#include <QtGlobal>

namespace oraclesqlite {

// Oracle's sizes the translator and the run-time functions both hold to: a SQL
// VARCHAR2 (and a text literal) holds at most 4,000 bytes, a CHAR 2,000.
constexpr qsizetype kVarcharBytes = 4000;
constexpr qsizetype kCharBytes = 2000;

}  // namespace oraclesqlite
