#pragma once
#include "platform/UserError.h"

namespace dataset {

// Every failure of the data-access layer: connect, translate, prepare, execute,
// missing field or parameter.
class DatabaseError : public platform::UserError {
public:
    explicit DatabaseError(const QString& message, const QString& nativeCode = {})
        : platform::UserError(message), nativeCode_(nativeCode) {}
    const QString& nativeCode() const { return nativeCode_; }  // e.g. "ORA-01924"

private:
    QString nativeCode_;
};

// A statement stopped because the connection's busy handler asked it to (a
// user cancelling): nothing went wrong in the database.
class StatementInterrupted : public DatabaseError {
public:
    StatementInterrupted() : DatabaseError(QStringLiteral("A consulta foi cancelada.")) {}
};

}  // namespace dataset
