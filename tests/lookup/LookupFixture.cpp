/*
 * Builds a temporary SQLite database of items and a dataset connection that reaches it through the
 * Oracle dialect driver, and provides helpers that act on modal dialogs from inside their own
 * event loops. whenModal polls every 5 ms for the active modal widget. On the first match it stops
 * polling, arms a watchdog for that modal session and runs the action. The widget overload and
 * answerNextMessageBox are thin matchers built on it. typeText sends one key event per character,
 * so accented letters reach the widget with their text.
 */
#include "LookupFixture.h"

#include "data/HostSchemas.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <sqlite3.h>
#include <stdexcept>

namespace lookuptest {

namespace {

// Runs a whole batch of statements in one call. On failure, sqlite's message is copied into a
// std::string before sqlite3_free releases it, and then thrown. A generic text is used when sqlite
// gave no message.
void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

}  // namespace

// The rows are written through raw sqlite3 and the handle is closed before the connection is
// pointed at the file. This keeps the two handles from having the file open at the same time
// during setup.
ItemDatabase::ItemDatabase()
{
    // dir is a member, so it is constructed before this body runs; the file is removed only when
    // the ItemDatabase is destroyed.
    path = dir.filePath(QStringLiteral("itens.db"));
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot create the test database");
    exec(db,
         "CREATE TABLE ITEM (SIGLA VARCHAR2(2), DESCRICAO VARCHAR2(60), ATIVO NUMBER(1));"
         "INSERT INTO ITEM VALUES ('A', 'Câmara Fria Ação', 1);"
         "INSERT INTO ITEM VALUES ('B', 'CÂMARA QUENTE', 1);"
         "INSERT INTO ITEM VALUES ('C', 'câmara de espera', 0);"
         "INSERT INTO ITEM VALUES ('D', 'Túnel de Congelamento', 1);"
         "INSERT INTO ITEM VALUES ('E', 'Pulmão D''Água', 1);"
         "INSERT INTO ITEM VALUES ('F', 'Desconto 10% Especial', 0);"
         "INSERT INTO ITEM VALUES ('G', 'Sala 100 Especial', 1);"
         "INSERT INTO ITEM VALUES ('H', 'Expedição', 1);"
         "INSERT INTO ITEM VALUES ('I', NULL, 1);");
    sqlite3_close(db);

    // The dialog's statements are Oracle SQL: they run on the Oracle dialect.
    static const bool registrado = [] {
        // The function-local static runs this registration once per process, however many
        // ItemDatabase objects the tests create.
        oraclesqlite::registerDriver(QStringLiteral("SQLiteOra"), hostSchemaNames());
        return true;
    }();
    (void)registrado;
    // Only the driver name and file are set here; no statement runs until the dialog uses the
    // connection.
    connection = std::make_unique<dataset::Connection>();
    connection->setDriverName(QStringLiteral("SQLiteOra"));
    connection->setDatabase(path);
}

// whenModal returns at once, and the work happens later from the event loop that the dialog's own
// modal session runs.
void whenModal(std::function<bool(QWidget*)> match, std::function<void(QWidget*)> action, int timeoutMs)
{
    // The timer is parented to qApp so it outlives this call. Once it has fired for a match, it is
    // deleted with deleteLater.
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    // Everything is captured by value because the lambda runs long after whenModal has returned.
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, match, action, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !match(modal))
            return;
        // Polling stops before the action runs, so a nested event loop started by the action
        // cannot fire this handler a second time.
        poll->stop();
        poll->deleteLater();
        // Watchdog for this modal session only (the same dialog may open again).
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            // The shared flag ties the watchdog to this session only. A dialog that finished and
            // was opened again within the timeout is not rejected by the old watchdog.
            auto ended = std::make_shared<bool>(false);
            // SingleShotConnection drops this handler after the first finished signal, so a later
            // session of the same dialog does not touch this flag.
            QObject::connect(dialog, &QDialog::finished, qApp, [ended] { *ended = true; },
                             Qt::SingleShotConnection);
            // QPointer becomes null if the dialog is deleted before the timeout. The watchdog then
            // does nothing.
            QPointer<QDialog> guard(dialog);
            QTimer::singleShot(timeoutMs, qApp, [guard, ended] {
                if (guard && !*ended && guard->isVisible())
                    guard->reject();
            });
        }
        // The action runs after the watchdog is armed. A failed check that returns early from the
        // action still leaves the dialog to be rejected after timeoutMs.
        action(modal);
    });
    poll->start();
}

void whenModal(QWidget* widget, std::function<void(QWidget*)> action, int timeoutMs)
{
    // A QPointer is used so that, if the widget has been destroyed, the comparison is against null
    // and cannot match a new widget at the same address.
    QPointer<QWidget> target(widget);
    whenModal([target](QWidget* w) { return w == target; }, std::move(action), timeoutMs);
}

void answerNextMessageBox(QString* text)
{
    whenModal([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
              [text](QWidget* w) {
                  // The match predicate already checked that this is a QMessageBox.
                  auto* box = static_cast<QMessageBox*>(w);
                  if (text)
                      *text = box->text();
                  // Clicks Ok when the box has that button; otherwise the box is accepted
                  // directly.
                  box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
              });
}

}  // namespace lookuptest

#include <QTest>

namespace lookuptest {

// Each character goes out as one press and release pair, carrying its own text, to the given
// widget.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        // QTest's own typing only knows ASCII; the key code of a Latin-1
        // letter is its upper-case code point.
        const auto key = Qt::Key(ch.toUpper().unicode());
        // The text argument carries the real character, so 'ç' arrives as 'ç' even though the key
        // code is that of 'Ç'.
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), Qt::NoModifier);
    }
}

}  // namespace lookuptest
