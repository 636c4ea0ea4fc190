#pragma once
// A small database of named items for the lookup dialog tests, and a helper
// that acts on a modal dialog from inside its own event loop.
#include "platform/dataset/Connection.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

namespace lookuptest {

// ITEM(SIGLA, DESCRICAO, ATIVO): A..I with Portuguese descriptions, a quote, a
// percent sign and a null description (I); C and F are inactive.
struct ItemDatabase {
    ItemDatabase();
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<dataset::Connection> connection;
};

// Runs `action` as soon as a modal widget for which `match` holds is the
// active modal widget (so from inside that widget's event loop). If the widget
// is still open `timeoutMs` after the action (a failed check inside it), it is
// closed so the test ends instead of hanging.
void whenModal(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> action, int timeoutMs = 10000);

// Same, for the given widget.
void whenModal(QWidget* widget, std::function<void(QWidget*)> action, int timeoutMs = 10000);

// Answers the next message box with OK and keeps its text in `text`.
void answerNextMessageBox(QString* text);

}  // namespace lookuptest

namespace lookuptest {
// Types text into a widget key by key, accented letters included.
void typeText(QWidget* widget, const QString& text);
}  // namespace lookuptest
