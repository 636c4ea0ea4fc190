// A report window the host left open when it called LibExit: every button and
// the line list refuse with a message box that says the library was released,
// instead of reaching the destroyed data module; closing still works (and
// destroys the window). Loaded
// as a host loads the plug-in.
#include "ChamberFormDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLibrary>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cstdint>

using namespace chamberform;

namespace {

// The window is picked out of the top-level widgets by this exact title, so if the form's caption
// changes, initTestCase finds no window and fails.
const QString kTitle = QStringLiteral("R08 - Mapeamento de Câmaras de Resfriamento");
// Each refusal is compared with startsWith, so the box may carry more text after this prefix.
const QString kReleased = QStringLiteral("A biblioteca R08 já foi finalizada (LibExit)");

using FnDBSync = void (*)(std::int32_t, std::int32_t, const char*);
using FnOpen = void (*)(std::int32_t, std::uint8_t);
using FnVoid = void (*)();
using FnLastError = const char* (*)();

// The texts of the message boxes shown while `action` runs, each answered.
QStringList boxesDuring(const std::function<void()>& action)
{
    // A message box blocks in its own event loop. A 10 ms timer still fires inside that loop,
    // records the box's text and accepts it, which lets action() return.
    QStringList seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen << box->text();
            box->accept();
        }
    });
    poll.start();
    // The timer is started before action runs, because a box opened synchronously by the action
    // never returns until something answers it.
    action();
    // Boxes opened by a queued event are answered too.
    QTest::qWait(50);
    // After the 50 ms grace period, waits until no modal widget is left, so a box that opens late
    // is also answered before the list is returned.
    while (QApplication::activeModalWidget())
        QTest::qWait(10);
    return seen;
}

}  // namespace

// The tests depend on their order. initTestCase opens the window and calls LibExit, the refusal
// tests use the window that is still open, and the last test closes it and unloads the library.
class WindowAfterLibExitTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QLibrary> lib_;
    // A QPointer reads null once the widget is deleted, which is how the last test checks that
    // closing destroyed the window.
    QPointer<QWidget> window_;

private slots:
    void initTestCase()
    {
        const QString db = writeTinyDay("after_libexit.db", false);
        // The driver and role settings go into the environment before the library is loaded.
        qputenv("R08_DRIVER", "SQLiteOra");
        qputenv("R08_ROLE_PASSWORD", testRolePassword().toUtf8());
        // R08_BIN_DIR must name the directory that holds the built library; otherwise load fails
        // and its errorString is reported.
        lib_ = std::make_unique<QLibrary>(qEnvironmentVariable("R08_BIN_DIR") + "/libr08.so");
        QVERIFY2(lib_->load(), qPrintable(lib_->errorString()));
        auto dbsync = reinterpret_cast<FnDBSync>(lib_->resolve("DBSyncXE"));
        auto open = reinterpret_cast<FnOpen>(lib_->resolve("Ex_F_RMapeamentoCamaraResfriamentoV6"));
        auto libExit = reinterpret_cast<FnVoid>(lib_->resolve("LibExit"));
        auto lastError = reinterpret_cast<FnLastError>(lib_->resolve("R08_LastError"));
        // All four exports must resolve before any of them is called through its pointer.
        QVERIFY(dbsync && open && libExit && lastError);
        // Settings are key=value lines separated by CRLF and passed as Latin-1 bytes.
        const QByteArray settings = ("SERVER NAME=" + db + "\r\nDEFAULT COMPANY=1").toLatin1();
        dbsync(0, 0, settings.constData());
        // An empty last-error string after a call is taken as success.
        QCOMPARE(QString::fromUtf8(lastError()), QString());
        open(0, 0);
        QCOMPARE(QString::fromUtf8(lastError()), QString());
        // If more than one top-level widget has the title, the last one listed is kept.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == kTitle)
                window_ = w;
        QVERIFY(window_ && window_->isVisible());
        // LibExit is called while the window is still visible. The remaining tests run against
        // this released state.
        libExit();
        QCOMPARE(QString::fromUtf8(lastError()), QString());
    }

    void everyButtonRefuses_data()
    {
        QTest::addColumn<QString>("button");
        // Each name becomes one data row, so everyButtonRefuses runs once per tool button.
        for (const char* name : {"B_Visualiza", "B_Imprime", "btnCamara", "btnLote", "b_pesquisaDestino"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void everyButtonRefuses()
    {
        QFETCH(QString, button);
        auto* b = window_->findChild<QToolButton*>(button);
        QVERIFY(b);
        const QStringList boxes = boxesDuring([b] { b->click(); });
        // Exactly one box per click: the refusal must not be followed by a second box from the
        // released data module.
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(kReleased), qPrintable(boxes[0]));
        // Refusing must leave the window open.
        QVERIFY(window_->isVisible());
    }

    void theLineListRefuses()
    {
        auto* combo = window_->findChild<QComboBox*>(QStringLiteral("DBLookupComboBoxLinha"));
        QVERIFY(combo);
        // Only the close-up is expected to raise the refusal, so exactly one box is counted for
        // the open and close pair.
        const QStringList boxes = boxesDuring([combo] {
            combo->showPopup();
            combo->hidePopup();  // the close-up reads the line's company parameters
        });
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(kReleased), qPrintable(boxes[0]));
    }

    void showingItAgainRefusesAndClosingWorks()
    {
        // Hiding first means show() runs the form's show handling again.
        window_->hide();
        const QStringList boxes = boxesDuring([this] { window_->show(); });
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(kReleased), qPrintable(boxes[0]));
        auto* sair = window_->findChild<QToolButton*>(QStringLiteral("B_Sair"));
        QVERIFY(sair);
        // Exit must go through without any message box, even after LibExit.
        QVERIFY(boxesDuring([sair] { sair->click(); }).isEmpty());
        // Runs the pending deferred deletes now, so a window that closing queued for deletion is
        // gone before the QPointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window_.isNull());  // closing destroyed it
        // Unloading comes only after the window is destroyed, so no widget from the library
        // outlives it.
        QVERIFY(lib_->unload());
    }
};

// QTEST_MAIN creates the QApplication that the widgets and modal boxes need.
QTEST_MAIN(WindowAfterLibExitTest)
#include "test_window_after_libexit.moc"
