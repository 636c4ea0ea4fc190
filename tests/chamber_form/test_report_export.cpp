// The report-opening export of the plug-in, loaded as a host loads it: the
// modal open behind the server-clock check (three hours either way shows the
// report, one second more shows the warning), refused where nobody can close
// the window, and non-modal windows that live until closed or unloaded, with
// memory back to its level after any number of open/close cycles.
#include "ChamberFormDatabase.h"

#include <QApplication>
#include <QLibrary>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cstdint>
#include <malloc.h>

using namespace chamberform;

namespace {

const QString kTitle = QStringLiteral("R08 - Mapeamento de Câmaras de Resfriamento");

using FnDBSync = void (*)(std::int32_t, std::int32_t, const char*);
using FnOpen = void (*)(std::int32_t, std::uint8_t);
using FnVoid = void (*)();
using FnLastError = const char* (*)();

QList<QWidget*> reportWindows()
{
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == kTitle)
            out << w;
    return out;
}

// What the process holds after a number of opens. The live heap (bytes the
// program has allocated and not freed) is the measure: resident memory also
// counts file-backed pages (fonts, libraries) and whatever the kernel and the
// allocator decide to keep, which differs from machine to machine for the same
// program. Resident figures are kept for the message.
struct MemoryLevel {
    qint64 heapInUse = -1;
    int widgets = -1;
    QByteArray resident;  // the VmRSS/RssAnon/RssFile lines of /proc/self/status

    QString describe() const
    {
        return QStringLiteral("heap %1 KB, %2 widgets, %3")
            .arg(heapInUse / 1024)
            .arg(widgets)
            .arg(QString::fromLatin1(resident).simplified());
    }
};

// AddressSanitizer's allocator keeps freed blocks in quarantine and reports no
// heap figures: there, only the widgets are counted.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapMeasured = false;
#else
constexpr bool kHeapMeasured = true;
#endif

MemoryLevel memoryLevel()
{
    // Deferred deletions first: a closed window goes at the next turn of events.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    malloc_trim(0);
    MemoryLevel level;
    const struct mallinfo2 info = mallinfo2();
    level.heapInUse = static_cast<qint64>(info.uordblks + info.hblkhd);
    level.widgets = static_cast<int>(QApplication::allWidgets().size());
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS") || line.startsWith("RssAnon") || line.startsWith("RssFile"))
                level.resident += line + ' ';
    return level;
}

}  // namespace

class ReportExportTest : public QObject {
    Q_OBJECT
    QString db_;
    std::unique_ptr<QLibrary> lib_;
    FnOpen open_ = nullptr;
    FnLastError lastError_ = nullptr;

    void load()
    {
        lib_ = std::make_unique<QLibrary>(qEnvironmentVariable("R08_BIN_DIR") + "/libr08.so");
        QVERIFY2(lib_->load(), qPrintable(lib_->errorString()));
        auto dbsync = reinterpret_cast<FnDBSync>(lib_->resolve("DBSyncXE"));
        open_ = reinterpret_cast<FnOpen>(lib_->resolve("Ex_F_RMapeamentoCamaraResfriamentoV6"));
        lastError_ = reinterpret_cast<FnLastError>(lib_->resolve("R08_LastError"));
        QVERIFY(dbsync && open_ && lastError_);
        const QByteArray settings = ("SERVER NAME=" + db_ + "\r\nDEFAULT COMPANY=1").toLatin1();
        dbsync(0, 0, settings.constData());
        QCOMPARE(QString::fromUtf8(lastError_()), QString());
    }

    // What the modal open showed: the report window or a message box's text.
    QString openModal()
    {
        QString seen;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen = box->text();
                box->accept();
            } else if (modal->windowTitle() == kTitle) {
                seen = kTitle;
                modal->close();
            }
        });
        poll.start();
        // This test answers every window itself, offscreen.
        qputenv("R08_UNATTENDED", "0");
        open_(0, 1);
        qunsetenv("R08_UNATTENDED");
        return seen;
    }

    // One non-modal open closed with its "&Sair" button, as a user closes it.
    void openAndLeave()
    {
        open_(0, 0);
        QCOMPARE(QString::fromUtf8(lastError_()), QString());
        const QList<QWidget*> windows = reportWindows();
        QCOMPARE(windows.size(), 1);
        auto* sair = windows[0]->findChild<QToolButton*>(QStringLiteral("B_Sair"));
        QVERIFY(sair);
        QTest::mouseClick(sair, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(reportWindows().isEmpty());
    }

private slots:
    void initTestCase()
    {
        db_ = writeTinyDay("export.db", false);
        qputenv("R08_DRIVER", "SQLiteOra");
        qputenv("R08_ROLE_PASSWORD", testRolePassword().toUtf8());
        load();
    }

    void modalOpenChecksTheServerClock_data()
    {
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server three hours ahead") << 10800 << kTitle;
        QTest::newRow("server three hours and a second ahead")
            << 10801 << "Data/hora do servidor é muito diferente do computador local.";
        QTest::newRow("workstation three hours ahead") << -10800 << kTitle;
        QTest::newRow("workstation three hours and a second ahead")
            << -10801 << "Data/hora do servidor é muito diferente do computador local.";
        QTest::newRow("same clock") << 0 << kTitle;
    }

    void modalOpenChecksTheServerClock()
    {
        QFETCH(int, offsetSeconds);
        QFETCH(QString, shown);
        execFile(db_, QStringLiteral("DELETE FROM ORA_CLOCK; INSERT INTO ORA_CLOCK VALUES (%1)").arg(offsetSeconds));
        QCOMPARE(openModal(), shown);
        QCOMPARE(QString::fromUtf8(lastError_()), QString());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(reportWindows().isEmpty());  // destroyed in both cases
    }

    // Nobody can close a modal window on a host without a screen or one that
    // declared itself unattended: the open fails at once with a message saying
    // so, and shows nothing (not even the clock warning).
    void modalOpenWithoutScreenReturnsAnError_data()
    {
        QTest::addColumn<QByteArray>("unattended");
        QTest::addColumn<int>("offsetSeconds");
        QTest::newRow("offscreen, clocks agree") << QByteArray() << 0;
        QTest::newRow("offscreen, clocks disagree") << QByteArray() << 20000;
        QTest::newRow("R08_UNATTENDED=1") << QByteArray("1") << 0;
    }

    void modalOpenWithoutScreenReturnsAnError()
    {
        QFETCH(QByteArray, unattended);
        QFETCH(int, offsetSeconds);
        execFile(db_, QStringLiteral("DELETE FROM ORA_CLOCK; INSERT INTO ORA_CLOCK VALUES (%1)").arg(offsetSeconds));
        if (!unattended.isEmpty())
            qputenv("R08_UNATTENDED", unattended);
        const auto restore = qScopeGuard([] { qunsetenv("R08_UNATTENDED"); });
        bool sawModal = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                sawModal = true;
                modal->close();
            }
        });
        poll.start();
        open_(0, 1);
        QVERIFY(!sawModal);
        const QString error = QString::fromUtf8(lastError_());
        QVERIFY2(error.startsWith(QStringLiteral("A janela do relatório precisa de uma tela")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("r08-report")), qPrintable(error));  // what to do instead
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(reportWindows().isEmpty());
    }

    // A host that keeps the library loaded all day: memory after 50 non-modal
    // open/"&Sair" cycles stays within a few MB of the level after 5 (a window
    // kept alive holds about 600 KB of heap and 54 widgets, so 45 of them show).
    void nonModalOpenCloseCyclesGiveMemoryBack()
    {
        execFile(db_, QStringLiteral("DELETE FROM ORA_CLOCK"));
        for (int i = 0; i < 5; ++i) {
            openAndLeave();
            if (QTest::currentTestFailed())
                return;
        }
        const MemoryLevel afterFive = memoryLevel();
        QVERIFY(afterFive.widgets > 0);
        if (kHeapMeasured)
            QVERIFY(afterFive.heapInUse > 0);
        for (int i = 5; i < 50; ++i) {
            openAndLeave();
            if (QTest::currentTestFailed())
                return;
        }
        const MemoryLevel afterFifty = memoryLevel();
        const QString figures = QStringLiteral("after 5 cycles: %1; after 50: %2")
                                    .arg(afterFive.describe(), afterFifty.describe());
        qInfo("%s", qPrintable(figures));
        // No widget of a closed window is left behind...
        QVERIFY2(afterFifty.widgets == afterFive.widgets, qPrintable(figures));
        // ...and nothing else it allocated.
        if (kHeapMeasured)
            QVERIFY2(afterFifty.heapInUse - afterFive.heapInUse < 8 * 1024 * 1024, qPrintable(figures));
    }

    void nonModalWindowsLiveUntilClosedOrUnload()
    {
        execFile(db_, QStringLiteral("DELETE FROM ORA_CLOCK"));
        open_(0, 0);
        open_(0, 0);
        open_(0, 0);
        QCOMPARE(QString::fromUtf8(lastError_()), QString());
        QList<QWidget*> windows = reportWindows();
        QCOMPARE(windows.size(), 3);
        QVERIFY(windows[0] != windows[1]);
        QVERIFY(windows[0]->isVisible() && windows[1]->isVisible());
        QVERIFY(!windows[0]->isModal());
        QPointer<QWidget> closed = windows[0];
        QPointer<QWidget> hidden = windows[1];
        closed->close();  // closing destroys it
        hidden->hide();   // hidden by the host, not closed: it stays
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());
        QVERIFY(!hidden.isNull());
        QCOMPARE(reportWindows().size(), 2);
        QVERIFY(lib_->unload());
        QCOMPARE(reportWindows().size(), 0);
        QVERIFY(hidden.isNull());
    }
};

QTEST_MAIN(ReportExportTest)
#include "test_report_export.moc"
