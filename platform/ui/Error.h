#pragma once
#include <QString>
#include <stdexcept>

namespace ui {

// An error meant for the user: the event guard shows message() as it is.
// what() carries the same text in UTF-8.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace ui
