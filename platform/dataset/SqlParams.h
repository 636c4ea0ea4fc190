#pragma once
#include <QString>
#include <QStringList>

namespace dataset {

// Named parameters (:NAME) of a statement. Text inside string literals,
// quoted identifiers, /* */ and -- comments is never a parameter, nor are
// "::" and ":=".
QStringList scanParamNames(const QString& sql);  // distinct (ignoring case), in order of first appearance

// The statement with every parameter replaced by a positional "?", and the
// name of each placeholder in order (a name used twice appears twice).
struct PositionalSql {
    QString text;
    QStringList names;
};
PositionalSql toPositional(const QString& sql);

}  // namespace dataset
