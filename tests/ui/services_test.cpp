// The toolkit services every form relies on: the event guard, message boxes
// (recorded and real), the beep, the wait cursor and the exit event.
#include "platform/ui/Beep.h"
#include "platform/ui/Error.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/ExitEvent.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <stdexcept>

namespace {

// Answers the next real message box from the event loop, as a person would,
// after noting what it showed.
struct RealBoxAnswer {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString title;
    bool answered = false;

    void armed()
    {
        QTimer::singleShot(0, [this] { poll(); });
    }
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, [this] { poll(); });
            return;
        }
        text = box->text();
        icon = box->icon();
        title = box->windowTitle();
        for (auto* b : box->buttons())
            buttons << b->text();
        answered = true;
        QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
    }
};

}  // namespace

class TestUiServices : public QObject {
    Q_OBJECT
private slots:
    void guardSwallowsSilentAbortAndShowsOtherErrors_data();
    void guardSwallowsSilentAbortAndShowsOtherErrors();
    void guardWrapsSlotsWithArguments();
    void realMessageBoxHasIconTextAndOneOkButton_data();
    void realMessageBoxHasIconTextAndOneOkButton();
    void recorderRestoresThePreviousResponder();
    void beepIsCounted();
    void waitCursorAlwaysComesBack();
    void exitHandlerRunsWhenFocusMovesToAnotherControl();
    void releaseFocusRunsExitHandlerAndLetsItsErrorThrough();
};

void TestUiServices::guardSwallowsSilentAbortAndShowsOtherErrors_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("silent abort") << 0 << QStringList{};
    QTest::newRow("standard error") << 1 << QStringList{"Falha ao gravar"};
    QTest::newRow("ui error keeps accents") << 2 << QStringList{"Câmara não encontrada"};
    QTest::newRow("anything else") << 3 << QStringList{"Erro desconhecido."};
    QTest::newRow("no error") << 4 << QStringList{};
}

void TestUiServices::guardSwallowsSilentAbortAndShowsOtherErrors()
{
    QFETCH(int, kind);
    QFETCH(QStringList, shown);
    ui::MessageRecorder messages;
    bool after = false;
    ui::guarded([&] {
        switch (kind) {
        case 0: ui::silentAbort();
        case 1: throw std::runtime_error("Falha ao gravar");
        case 2: throw ui::Error(QStringLiteral("Câmara não encontrada"));
        case 3: throw 42;
        default: break;
        }
        after = true;
    });
    QCOMPARE(after, kind == 4);
    QCOMPARE(messages.texts(), shown);
    for (const auto& m : messages.messages()) {
        QCOMPARE(m.icon, ui::MessageIcon::Error);
        QCOMPARE(m.title, QStringLiteral("Erro"));
    }
}

void TestUiServices::guardWrapsSlotsWithArguments()
{
    ui::MessageRecorder messages;
    QSpinBox box;
    QList<int> seen;
    QObject::connect(&box, &QSpinBox::valueChanged, &box, ui::guard([&](int v) {
        seen << v;
        if (v == 3)
            throw std::runtime_error("valor 3 recusado");
    }));
    box.setValue(2);
    box.setValue(3);  // the error stops at the guard, inside Qt's signal delivery
    box.setValue(4);
    QCOMPARE(seen, (QList<int>{2, 3, 4}));
    QCOMPARE(messages.texts(), QStringList{"valor 3 recusado"});
}

void TestUiServices::realMessageBoxHasIconTextAndOneOkButton_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("expectedIcon");
    QTest::addColumn<QString>("expectedTitle");
    QTest::newRow("information") << int(ui::MessageIcon::Information) << int(QMessageBox::Information)
                                 << QStringLiteral("Informação");
    QTest::newRow("warning") << int(ui::MessageIcon::Warning) << int(QMessageBox::Warning)
                             << QStringLiteral("Atenção");
    QTest::newRow("error") << int(ui::MessageIcon::Error) << int(QMessageBox::Critical)
                           << QStringLiteral("Erro");
}

void TestUiServices::realMessageBoxHasIconTextAndOneOkButton()
{
    QFETCH(int, icon);
    QFETCH(int, expectedIcon);
    QFETCH(QString, expectedTitle);
    RealBoxAnswer answer;
    answer.armed();
    const QString text = QStringLiteral("Atenção! Informe a Data do Abate antes de informar o Lote. ");
    ui::showMessage(text, ui::MessageIcon(icon));  // returns only once the box is answered
    QVERIFY(answer.answered);
    QCOMPARE(answer.text, text);
    QCOMPARE(int(answer.icon), expectedIcon);
    QCOMPARE(answer.title, expectedTitle);
    QCOMPARE(answer.buttons, QStringList{"OK"});
}

void TestUiServices::recorderRestoresThePreviousResponder()
{
    QStringList outer;
    auto previous = ui::setMessageResponder([&](const ui::Message& m) { outer << m.text; });
    {
        ui::MessageRecorder inner;
        ui::information(QStringLiteral("dentro"));
        QCOMPARE(inner.texts(), QStringList{"dentro"});
        QCOMPARE(inner.messages().first().icon, ui::MessageIcon::Information);
    }
    ui::warning(QStringLiteral("fora"));
    QCOMPARE(outer, QStringList{"fora"});
    ui::setMessageResponder(std::move(previous));
}

void TestUiServices::beepIsCounted()
{
    const auto before = ui::beepCount();
    ui::beep();
    ui::beep();
    QCOMPARE(ui::beepCount() - before, quint64(2));
}

void TestUiServices::waitCursorAlwaysComesBack()
{
    QVERIFY(!QGuiApplication::overrideCursor());
    try {
        ui::WaitCursor outer;
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            ui::WaitCursor nested;
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QVERIFY(QGuiApplication::overrideCursor());
        throw std::runtime_error("interrompido");
    } catch (const std::runtime_error&) {
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestUiServices::exitHandlerRunsWhenFocusMovesToAnotherControl()
{
    ui::MessageRecorder messages;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    int exits = 0;
    ui::setExitHandler(first, [&] {
        ++exits;
        throw std::runtime_error("saída recusada");
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());

    QTest::keyClick(first, Qt::Key_Tab);
    QTRY_VERIFY(second->hasFocus());
    QCOMPARE(exits, 1);
    QCOMPARE(messages.texts(), QStringList{"saída recusada"});  // shown by the guard

    // Entering and leaving another control does not run it.
    QTest::keyClick(second, Qt::Key_Tab);
    QCOMPARE(exits, 1);

    // Losing the window's activation is not an exit.
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(exits, 1);
}

void TestUiServices::releaseFocusRunsExitHandlerAndLetsItsErrorThrough()
{
    ui::MessageRecorder messages;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(new QLineEdit(&window));
    QStringList events;
    ui::setExitHandler(edit, [&] {
        events << "exit";
        if (edit->text() == "x")
            throw std::runtime_error("texto inválido");
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());

    ui::releaseFocus(edit);
    QCOMPARE(events, QStringList{"exit"});  // once, not again through the focus event
    QVERIFY(!edit->hasFocus());

    edit->setText("x");
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    bool threw = false;
    try {
        ui::releaseFocus(edit);
    } catch (const std::runtime_error& e) {
        threw = QString::fromUtf8(e.what()) == QStringLiteral("texto inválido");
    }
    QVERIFY(threw);
    QVERIFY(messages.texts().isEmpty());  // the caller decides what to do with it
    ui::releaseFocus(nullptr);            // no focused control: nothing happens
}

QTEST_MAIN(TestUiServices)
#include "services_test.moc"
