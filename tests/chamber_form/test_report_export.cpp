// The report-opening export of the plug-in, loaded as a host loads it: the
// modal open behind the server-clock check (three hours either way shows the
// report, one second more shows the warning) and non-modal windows that live
// until the library is unloaded.
#include "ChamberFormDatabase.h"

#include <QApplication>
#include <QLibrary>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <cstdint>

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
        open_(0, 1);
        return seen;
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

    void nonModalWindowsLiveUntilUnload()
    {
        execFile(db_, QStringLiteral("DELETE FROM ORA_CLOCK"));
        open_(0, 0);
        open_(0, 0);
        QCOMPARE(QString::fromUtf8(lastError_()), QString());
        QList<QWidget*> windows = reportWindows();
        QCOMPARE(windows.size(), 2);
        QVERIFY(windows[0] != windows[1]);
        QVERIFY(windows[0]->isVisible() && windows[1]->isVisible());
        QVERIFY(!windows[0]->isModal());
        windows[0]->close();  // closing only hides it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(reportWindows().size(), 2);
        QVERIFY(!reportWindows().contains(nullptr));
        QVERIFY(lib_->unload());
        QCOMPARE(reportWindows().size(), 0);
    }
};

QTEST_MAIN(ReportExportTest)
#include "test_report_export.moc"
