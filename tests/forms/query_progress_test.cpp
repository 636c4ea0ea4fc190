// The box over a report's statements: it comes up while a long statement
// runs on the one UI thread, its "Cancelar" is answered inside the statement,
// which ends with StatementInterrupted; a statement that ends first shows no
// box, and the connection is left without the handler.
#include "data/HostSchemas.h"
#include "forms/QueryProgress.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

namespace {

// A statement SQLite works on for a long time before its one row: a count
// over a billion joined rows (minutes, far more than any check here waits).
const QString kLongStatement = QStringLiteral("SELECT COUNT(*) FROM T A, T B, T C WHERE A.I + B.I <> C.I");

// Clicks "Cancelar" of the statements' box as soon as it is shown.
struct CancelWhenShown : QObject {
    bool shown = false;
    QString label;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QProgressDialog*>(watched);
        if (event->type() == QEvent::Show && box && box->objectName() == QLatin1String("QueryProgress") && !shown) {
            shown = true;
            label = box->labelText();
            if (auto* cancel = box->findChild<QPushButton*>())
                QTest::mouseClick(cancel, Qt::LeftButton);
        }
        return false;
    }
};

}  // namespace

class TestQueryProgress : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<dataset::Connection> connection;

private slots:
    void init()
    {
        const QString path = dir.filePath(QStringLiteral("mil.db"));
        QFile::remove(path);
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db,
                              "CREATE TABLE T (I NUMBER);"
                              "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 1000) "
                              "INSERT INTO T SELECT I FROM N;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        static const bool registered = [] {
            oraclesqlite::registerDriver(QStringLiteral("SQLiteOra"), hostSchemaNames());
            return true;
        }();
        Q_UNUSED(registered);
        connection = std::make_unique<dataset::Connection>();
        connection->setDriverName(QStringLiteral("SQLiteOra"));
        connection->setDatabase(path);
        connection->open();
    }
    void cleanup() { connection.reset(); }

    void cancelInterruptsTheStatementRunning()
    {
        QWidget window;
        window.show();
        CancelWhenShown canceller;
        qApp->installEventFilter(&canceller);
        bool interrupted = false;
        try {
            QueryProgress progress(&window, connection.get());
            connection->select(kLongStatement, {});
        } catch (const dataset::StatementInterrupted&) {
            interrupted = true;
        }
        qApp->removeEventFilter(&canceller);
        QVERIFY(canceller.shown);
        QCOMPARE(canceller.label, QStringLiteral("Consultando o banco de dados..."));
        QVERIFY(interrupted);
        QVERIFY(!window.findChild<QProgressDialog*>(QStringLiteral("QueryProgress")));
        // The handler went with the box: the next statement runs to its end.
        const dataset::ResultSet r = connection->select(QStringLiteral("SELECT 41 + 1 FROM DUAL"), {});
        QCOMPARE(r.rows.at(0).at(0).toInt(), 42);
    }

    void aShortStatementShowsNoBox()
    {
        QWidget window;
        CancelWhenShown canceller;
        qApp->installEventFilter(&canceller);
        {
            QueryProgress progress(&window, connection.get());
            const dataset::ResultSet r = connection->select(QStringLiteral("SELECT 7 FROM DUAL"), {});
            QCOMPARE(r.rows.at(0).at(0).toInt(), 7);
        }
        qApp->removeEventFilter(&canceller);
        QVERIFY(!canceller.shown);
    }
};

QTEST_MAIN(TestQueryProgress)
#include "query_progress_test.moc"
