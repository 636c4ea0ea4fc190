#pragma once
#include <QString>
#include <stdexcept>

namespace platform {

// The base of every error whose text is written for the user (in Portuguese):
// the boundaries (the library's exports, the event guard, the programs' mains)
// catch this one type and show or print message() as it is. what() carries the
// same text in UTF-8.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace platform
