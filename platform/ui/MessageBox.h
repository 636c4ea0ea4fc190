#pragma once
#include <QList>
#include <QString>
#include <functional>

namespace ui {

enum class MessageIcon { Information, Warning, Error };

// One message as the user would see it.
struct Message {
    QString title;
    QString text;
    MessageIcon icon;
};

// Shows a modal message box with the icon and one "OK" button and returns when
// the user closes it. Titles: "Informação", "Atenção", "Erro".
void showMessage(const QString& text, MessageIcon icon);
inline void information(const QString& text) { showMessage(text, MessageIcon::Information); }
inline void warning(const QString& text) { showMessage(text, MessageIcon::Warning); }
// The application's standard error message (what an event's error shows).
inline void showError(const QString& text) { showMessage(text, MessageIcon::Error); }

QString messageTitle(MessageIcon icon);

// Who answers the message boxes. Empty: the real QMessageBox (the default).
// A responder replaces the box, for tests that must run without a person.
using MessageResponder = std::function<void(const Message&)>;
MessageResponder setMessageResponder(MessageResponder responder);  // returns the previous one

// Records every message shown while it lives instead of showing it; restores
// the previous responder when destroyed.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const QList<Message>& messages() const { return messages_; }
    QStringList texts() const;
    void clear() { messages_.clear(); }

private:
    QList<Message> messages_;
    MessageResponder previous_;
};

}  // namespace ui
