#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {
namespace {

MessageResponder& responder()
{
    static MessageResponder current;
    return current;
}

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

void showBox(const Message& message)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;  // nobody to show it to
    QMessageBox box(boxIcon(message.icon), message.title, message.text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace

QString messageTitle(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QStringLiteral("Informação");
    case MessageIcon::Warning: return QStringLiteral("Atenção");
    case MessageIcon::Error: return QStringLiteral("Erro");
    }
    return {};
}

void showMessage(const QString& text, MessageIcon icon)
{
    const Message message{messageTitle(icon), text, icon};
    if (const auto& r = responder())
        r(message);
    else
        showBox(message);
}

MessageResponder setMessageResponder(MessageResponder r)
{
    std::swap(responder(), r);
    return r;
}

MessageRecorder::MessageRecorder()
    : previous_(setMessageResponder([this](const Message& m) { messages_.append(m); }))
{
}

MessageRecorder::~MessageRecorder() { setMessageResponder(std::move(previous_)); }

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const auto& m : messages_)
        out << m.text;
    return out;
}

}  // namespace ui
