// The printable-form base: its toolbar, menu and print dialog, and the guard in
// front of the preview and print buttons, driven with real clicks and keys.
#include "forms/C_Print_Form7.h"
#include "forms/NumEdit.h"
#include "platform/report/Report.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Error.h"
#include "platform/ui/ExitEvent.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>
#include <stdexcept>

namespace {

// A report form as a concrete form builds one: a filter memo whose exit
// handler commits it, a numeric box with a range, and a line edit.
class ReportForm : public TCF_Print_Form7 {
public:
    // Children of the form, placed below the 26 px toolbar row.
    QPlainTextEdit* memo = new QPlainTextEdit(this);
    TNumEdit* number = new TNumEdit(this);
    QLineEdit* edit = new QLineEdit(this);
    // Log of handler runs, so tests can check the exit handler ran before a click handler.
    QStringList events;
    // Memo text as of the last exit handler run that did not throw.
    QString committed;

    ReportForm()
    {
        memo->setGeometry(10, 50, 120, 60);
        number->setGeometry(140, 50, 80, 22);
        edit->setGeometry(140, 80, 80, 22);
        // Runs when the memo is left: the text "erro" throws a ui::Error whose message the form is
        // expected to show; any other text is committed.
        ui::setExitHandler(memo, [this] {
            events << "exit";
            if (memo->toPlainText() == "erro")
                throw ui::Error(QStringLiteral("Lote inválido: erro"));
            committed = memo->toPlainText();
        });
        // Shown at once; tests then wait for activation before clicking.
        show();
    }
};

// A real mouse click, so the button emits and the form's guard runs as for a user.
void clickButton(QToolButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

}  // namespace

class TestPrintForm7 : public QObject {
    Q_OBJECT
private slots:
    void toolbarButtons();
    void popupMenuIsBuiltButNotAttached();
    void printDialogHasPageRange();
    void printDialogShowsTheReportsPaper();
    void focusedMemoExitRunsBeforePreviewHandler();
    void errorInExitHandlerEndsTheClick();
    void clickWhileHandlerRunsIsDroppedSilently();
    void nextClickRunsAfterHandlerError();
    void oneHandlerOnBothButtonsSeesThePressedButton();
    void numberOutOfRangeKeepsFocusAndEndsTheClick();
    void sairCloses();
    void emptyFormPicture();
};

void TestPrintForm7::toolbarButtons()
{
    TCF_Print_Form7 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Fixed caption and client size.
    QCOMPARE(form.windowTitle(), QStringLiteral("Relatorio"));
    QCOMPARE(form.size(), QSize(481, 199));
    // Neither the minimize nor the maximize button is offered.
    QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    struct Expected {
        QToolButton* b;
        const char* name;
        QString caption;
        QString hint;
        int left;
    };
    // Buttons are 65 px wide: 5, then 70 = 5 + 65; the separator sits at 135 = 70 + 65 with width
    // 8, so Sair starts at 143.
    const Expected buttons[] = {
        {form.B_Visualiza, "B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo", 5},
        {form.B_Imprime, "B_Imprime", "&Imprime", "Imprimir o relatório", 70},
        {form.B_Sair, "B_Sair", "&Sair", "Fechar a janela", 143},
    };
    for (const auto& e : buttons) {
        QCOMPARE(e.b->objectName(), QString::fromLatin1(e.name));
        QCOMPARE(e.b->parentWidget(), form.ToolBar1);
        QCOMPARE(e.b->text(), e.caption);
        QCOMPARE(e.b->toolTip(), e.hint);
        QCOMPARE(e.b->geometry(), QRect(e.left, 0, 65, 26));
        // Flat toolbar look with bold 11 px navy captions under the icon.
        QVERIFY(e.b->autoRaise());
        QCOMPARE(e.b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(e.b->font().bold());
        QCOMPARE(e.b->font().pixelSize(), 11);
        QCOMPARE(e.b->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
    }
    QCOMPARE(form.Template_Separator2->objectName(), QStringLiteral("Template_Separator2"));
    // The separator sits between Imprime and Sair.
    QCOMPARE(form.Template_Separator2->geometry(), QRect(135, 0, 8, 26));
}

void TestPrintForm7::popupMenuIsBuiltButNotAttached()
{
    ReportForm form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QList<QObject*> senders;
    // Both handlers record their sender, so each trigger path shows which button it reached.
    form.SetVisualizaClick([&](QObject* s) { senders << s; });
    form.SetImprimeClick([&](QObject* s) { senders << s; });

    const QList<QAction*> items = form.Print_PopupMenu->actions();
    // Four items; N2 is a separator with no caption and no shortcut.
    QCOMPARE(items.size(), 4);
    const QStringList names{"Visualiza1", "Imprime1", "N2", "Sair1"};
    const QStringList captions{"&Visualiza", "&Imprime", "", "&Sair"};
    const QList<QKeySequence> keys{QKeySequence("Ctrl+I"), QKeySequence("Ctrl+P"), QKeySequence(),
                                   QKeySequence("Ctrl+F4")};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(items[i]->objectName(), names[i]);
        QCOMPARE(items[i]->text(), captions[i]);
        QCOMPARE(items[i]->shortcut(), keys[i]);
    }
    QVERIFY(items[2]->isSeparator());

    // Not the form's menu: its shortcuts do nothing.
    form.edit->setFocus();
    QTRY_VERIFY(form.edit->hasFocus());
    QTest::keyClick(form.edit, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(form.edit, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(senders.isEmpty());

    // Its items click the buttons, through the guard.
    form.Imprime1->trigger();
    form.Visualiza1->trigger();
    QCOMPARE(senders, (QList<QObject*>{form.B_Imprime, form.B_Visualiza}));
    // The Sair item closes the form like the Sair button.
    form.Sair1->trigger();
    QVERIFY(!form.isVisible());
}

void TestPrintForm7::printDialogHasPageRange()
{
    TCF_Print_Form7 form;
    // findChild finds no dialog before the first call.
    QVERIFY(!form.findChild<QPrintDialog*>());  // created on first use
    QPrintDialog* dialog = form.PrintDialog1();
    QVERIFY(dialog);
    // Later calls return the same instance.
    QCOMPARE(form.PrintDialog1(), dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("PrintDialog1"));
    QVERIFY(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
    // The dialog works on the form's own printer, so accepting it changes form.printer().
    QCOMPARE(dialog->printer(), form.printer());
}

// The dialog shows the report's paper and orientation: accepted as it came
// up, it leaves them on the printer (a dialog showing "Retrato" would put
// portrait back).
void TestPrintForm7::printDialogShowsTheReportsPaper()
{
    struct Case {
        const char* what;
        QSizeF paper;
        report::Orientation orientation;
        QPageSize::PageSizeId id;
    };
    // The last case repeats the first after Letter, checking that the reused dialog follows a
    // change back.
    const QList<Case> cases{
        {"the map: A4 landscape", {210, 297}, report::Orientation::Landscape, QPageSize::A4},
        {"A4 portrait", {210, 297}, report::Orientation::Portrait, QPageSize::A4},
        {"Letter landscape", {215.9, 279.4}, report::Orientation::Landscape, QPageSize::Letter},
        {"A4 landscape again", {210, 297}, report::Orientation::Landscape, QPageSize::A4},
    };
    TCF_Print_Form7 form;
    for (const Case& c : cases) {
        report::PageSetup page;
        // The paper is given as width by height, the same for both orientations; orientation is
        // set apart.
        page.paperSize = c.paper;
        page.orientation = c.orientation;
        form.setPaper(page);
        QPrintDialog* dialog = form.PrintDialog1();
        const auto expected =
            c.orientation == report::Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        // Before the dialog is shown, its printer already carries the report's orientation and
        // size.
        QCOMPARE(dialog->printer()->pageLayout().orientation(), expected);
        QCOMPARE(dialog->printer()->pageLayout().pageSize().id(), c.id);
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Accepted unchanged, the dialog must leave both on the printer.
        dialog->accept();
        QVERIFY2(form.printer()->pageLayout().orientation() == expected, c.what);
        QVERIFY2(form.printer()->pageLayout().pageSize().id() == c.id, c.what);
    }
}

void TestPrintForm7::focusedMemoExitRunsBeforePreviewHandler()
{
    ui::MessageRecorder messages;
    ReportForm form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Logs what was committed when the preview runs and that the click guard is held meanwhile.
    form.SetVisualizaClick([&](QObject*) {
        form.events << "preview:" + form.committed;
        QVERIFY(form.clickRunning());
    });
    form.memo->setFocus();
    QTRY_VERIFY(form.memo->hasFocus());
    // Typed but not committed: the memo is still focused.
    QTest::keyClicks(form.memo, "12");  // typed, not yet committed

    clickButton(form.B_Visualiza);
    // The memo's exit handler runs first, so the preview already sees "12".
    QCOMPARE(form.events, (QStringList{"exit", "preview:12"}));
    // The click takes focus away from the memo.
    QVERIFY(!form.memo->hasFocus());
    // The guard is released once the handler returns.
    QVERIFY(!form.clickRunning());
    QVERIFY(messages.texts().isEmpty());

    // With no focused control the handler simply runs.
    clickButton(form.B_Visualiza);
    // The memo was already left, so no second "exit" appears.
    QCOMPARE(form.events, (QStringList{"exit", "preview:12", "preview:12"}));
}

void TestPrintForm7::errorInExitHandlerEndsTheClick()
{
    ui::MessageRecorder messages;
    ReportForm form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    int previews = 0;
    form.SetVisualizaClick([&](QObject*) { ++previews; });
    form.memo->setFocus();
    QTRY_VERIFY(form.memo->hasFocus());
    QTest::keyClicks(form.memo, "erro");

    // The ui::Error from the exit handler is shown once as an error message, the preview is
    // skipped and the guard released.
    clickButton(form.B_Visualiza);
    QCOMPARE(previews, 0);
    QCOMPARE(messages.texts(), QStringList{"Lote inválido: erro"});
    QCOMPARE(messages.messages().first().icon, ui::MessageIcon::Error);
    QVERIFY(!form.clickRunning());

    // With valid text the next click goes through to the preview.
    form.memo->setPlainText("7");
    clickButton(form.B_Visualiza);
    QCOMPARE(previews, 1);
}

void TestPrintForm7::clickWhileHandlerRunsIsDroppedSilently()
{
    ui::MessageRecorder messages;
    ReportForm form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Counts every clicked signal of the button, including clicks the guard drops.
    QSignalSpy pressed(form.B_Imprime, &QToolButton::clicked);
    int prints = 0;
    bool secondDelivered = false;
    form.SetImprimeClick([&](QObject*) {
        ++prints;
        // Later calls return at once, so only the first run schedules the nested clicks.
        if (prints > 1)
            return;
        // While the job is prepared the event loop runs and a second click arrives.
        QTimer::singleShot(0, [&] {
            clickButton(form.B_Imprime);
            form.Imprime1->trigger();
            secondDelivered = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return secondDelivered; }, 2000));
    });

    clickButton(form.B_Imprime);
    QVERIFY(secondDelivered);
    // Three clicks: the first, the nested one, and the menu trigger, which clicks the button.
    QCOMPARE(pressed.count(), 3);  // the button did click three times
    // Both nested clicks were dropped, with no message shown.
    QCOMPARE(prints, 1);           // but only the first click ran
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(!form.clickRunning());

    // The guard is free again, so the next click runs the handler.
    clickButton(form.B_Imprime);  // and it works again afterwards
    QCOMPARE(prints, 2);
}

void TestPrintForm7::nextClickRunsAfterHandlerError()
{
    ui::MessageRecorder messages;
    ReportForm form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    int runs = 0;
    form.SetVisualizaClick([&](QObject*) {
        if (++runs == 1)
            throw std::runtime_error("Falha ao preparar o relatório");
    });
    clickButton(form.B_Visualiza);
    QCOMPARE(messages.texts(), QStringList{"Falha ao preparar o relatório"});
    QVERIFY(!form.clickRunning());
    clickButton(form.B_Visualiza);
    QCOMPARE(runs, 2);
    // The second run succeeded and added no message.
    QCOMPARE(messages.texts().size(), 1);

    // A silent abort from the handler shows nothing either.
    form.SetVisualizaClick([&](QObject*) {
        ++runs;
        // silentAbort ends the handler without any message, and the guard is still released.
        ui::silentAbort();
    });
    clickButton(form.B_Visualiza);
    QCOMPARE(runs, 3);
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY(!form.clickRunning());
}

namespace {
// Binds its own B_VisualizaClick to both buttons, telling them apart by Sender.
class OneHandlerForm : public ReportForm {
public:
    QStringList seen;
    OneHandlerForm()
    {
        // The Imprime handler forwards to the same override, so one method serves both buttons.
        SetImprimeClick([this](QObject* s) { B_VisualizaClick(s); });
    }

protected:
    void B_VisualizaClick(QObject* Sender) override
    {
        // The base implementation runs before the sender is checked.
        TCF_Print_Form7::B_VisualizaClick(Sender);
        // Sender is the pressed button, including when a menu item clicked it.
        if (Sender == B_Visualiza)
            seen << "Screen";
        else if (Sender == B_Imprime)
            seen << "Printer";
        else
            seen << "?";
    }
};
}  // namespace

void TestPrintForm7::oneHandlerOnBothButtonsSeesThePressedButton()
{
    OneHandlerForm form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    clickButton(form.B_Visualiza);
    clickButton(form.B_Imprime);
    form.Imprime1->trigger();
    // Imprime1 reaches the handler as B_Imprime, hence "Printer" twice.
    QCOMPARE(form.seen, (QStringList{"Screen", "Printer", "Printer"}));
}

void TestPrintForm7::numberOutOfRangeKeepsFocusAndEndsTheClick()
{
    ui::MessageRecorder messages;
    ReportForm form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    int previews = 0;
    form.SetVisualizaClick([&](QObject*) { ++previews; });
    // Whole numbers from 1 to 10.
    form.number->SetDecimals(0);
    form.number->SetMinValue(1);
    form.number->SetMaxValue(10);
    form.number->setFocus();
    QTRY_VERIFY(form.number->hasFocus());
    QTest::keyClicks(form.number, "11");
    const auto beeps = ui::beepCount();

    // Leaving the box with 11 is refused: the preview does not run, one beep sounds, no message
    // shows and focus stays.
    clickButton(form.B_Visualiza);
    QCOMPARE(previews, 0);
    QCOMPARE(ui::beepCount() - beeps, quint64(1));
    QVERIFY(form.number->hasFocus());
    QVERIFY(messages.texts().isEmpty());

    // The refusal left the text selected, so "5" replaces it.
    QTest::keyClick(form.number, Qt::Key_5);  // the whole text was selected
    QCOMPARE(form.number->text(), QStringLiteral("5"));
    // Now in range, the click reaches the preview.
    clickButton(form.B_Visualiza);
    QCOMPARE(previews, 1);
}

void TestPrintForm7::sairCloses()
{
    TCF_Print_Form7 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The Sair button hides the form.
    clickButton(form.B_Sair);
    QVERIFY(!form.isVisible());
}

void TestPrintForm7::emptyFormPicture()
{
    TCF_Print_Form7 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage shot = form.grab().toImage();
    // The grab is in device pixels, so the expected size is scaled by its ratio.
    QCOMPARE(shot.size(), QSize(481, 199) * shot.devicePixelRatio());

    // The bold navy captions are drawn on the white strip.
    auto navyPixels = [&](QWidget* w) {
        // The widget's rectangle in form coordinates, where the shot's pixels are indexed.
        const QRect r(w->mapTo(&form, QPoint(0, 0)), w->size());
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Navy here means a strong blue with little red and green.
                n += c.blue() > 90 && c.red() < 90 && c.green() < 90;
            }
        return n;
    };
    QVERIFY(navyPixels(form.B_Visualiza) > 20);
    QVERIFY(navyPixels(form.B_Imprime) > 20);
    QVERIFY(navyPixels(form.B_Sair) > 20);
    // The separator has no caption, so no navy pixels.
    QCOMPARE(navyPixels(form.Template_Separator2), 0);

    // The screenshot goes to R08_ARTEFACTS, or the current directory.
    const QString dir = qEnvironmentVariable("R08_ARTEFACTS", QDir::currentPath());
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(shot.save(dir + "/print_form7_empty.png"));
}

QTEST_MAIN(TestPrintForm7)
#include "print_form7_test.moc"
