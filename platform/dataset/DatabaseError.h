#pragma once
#include <QString>
#include <stdexcept>

namespace dataset {

// Every failure of the data-access layer: connect, translate, prepare, execute,
// missing field or parameter. what() is UTF-8; message() keeps the QString.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message, const QString& nativeCode = {})
        : std::runtime_error(message.toStdString()), message_(message), nativeCode_(nativeCode) {}
    const QString& message() const { return message_; }
    const QString& nativeCode() const { return nativeCode_; }  // e.g. "ORA-01924"

private:
    QString message_;
    QString nativeCode_;
};

}  // namespace dataset
