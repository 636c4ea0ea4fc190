// The base form: its look and the Enter-key convention, driven with real keys.
#include "forms/C_Global_Form7.h"
#include "platform/ui/ExitEvent.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStyleOption>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

// A form with a line edit, a memo, a grid and a last line edit, in tab order.
struct FormWithFields {
    // The form owns the widgets parented to it and deletes them when it is destroyed.
    TCF_Global_Form7 form;
    QLineEdit* edit = new QLineEdit(&form);
    QPlainTextEdit* memo = new QPlainTextEdit(&form);
    QTableView* grid = new QTableView(&form);
    QLineEdit* last = new QLineEdit(&form);
    // Two rows and three columns, used by the grid's Enter test.
    QStandardItemModel model{2, 3};

    FormWithFields()
    {
        edit->setGeometry(10, 50, 100, 22);
        memo->setGeometry(10, 80, 100, 60);
        grid->setGeometry(120, 50, 300, 120);
        last->setGeometry(10, 180, 100, 22);
        grid->setModel(&model);
        // Tab order edit, memo, grid, last: the order that Enter is expected to follow.
        QWidget::setTabOrder(edit, memo);
        QWidget::setTabOrder(memo, grid);
        QWidget::setTabOrder(grid, last);
        form.show();
    }
};

}  // namespace

class TestGlobalForm7 : public QObject {
    Q_OBJECT
private slots:
    void formSettingsAndToolbarStrip();
    void enterInLineEditMovesOnAndNothingReachesIt_data();
    void enterInLineEditMovesOnAndNothingReachesIt();
    void enterInMemoMovesOnWithoutNewLine();
    void enterShowsTheFocusAsTabDoes_data();
    void enterShowsTheFocusAsTabDoes();
    void enterInGridMovesColumnRightAndWraps();
    void otherKeysPass();
    void enterInAnotherWindowIsLeftAlone();
};

void TestGlobalForm7::formSettingsAndToolbarStrip()
{
    TCF_Global_Form7 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The form opens with its default title and a fixed 615×335 size. Equal minimum and maximum
    // sizes mean it cannot be resized.
    QCOMPARE(form.windowTitle(), QStringLiteral("<Inserir um Título>"));
    QCOMPARE(form.size(), QSize(615, 335));
    QCOMPARE(form.minimumSize(), form.maximumSize());  // not sizeable
    QCOMPARE(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));

    struct Expected {
        QWidget* w;
        const char* name;
        QRect geometry;  // relative to its parent
    };
    // Each geometry is relative to the widget's parent. The bevel lies inside Panel_ToolBar at y
    // 34, and the separator line sits inside ToolBar1.
    const Expected parts[] = {
        {form.Panel_ToolBar, "Panel_ToolBar", QRect(0, 0, 615, 37)},
        {form.Bevel_Panel, "Bevel_Panel", QRect(0, 34, 615, 3)},
        {form.Panel_TopToolBar, "Panel_TopToolBar", QRect(0, 0, 615, 5)},
        {form.ToolBar1, "ToolBar1", QRect(0, 5, 615, 30)},
        {form.Template_Separator1, "Template_Separator1", QRect(0, 0, 4, 26)},
        {form.Panel_Separator_1, "Panel_Separator_1", QRect(4, 0, 1, 26)},
    };
    for (const auto& p : parts) {
        QCOMPARE(p.w->objectName(), QString::fromLatin1(p.name));
        // findChild by object name must return the same widget, so lookups by name reach the
        // fields.
        QCOMPARE(form.findChild<QWidget*>(p.name), p.w);
        QCOMPARE(p.w->geometry(), p.geometry);
    }
    QCOMPARE(form.Bevel_Panel->parentWidget(), form.Panel_ToolBar);
    QCOMPARE(form.Panel_Separator_1->parentWidget(), form.ToolBar1);

    // The strip is white behind the buttons; the form below it is button face.
    const QImage shot = form.grab().toImage();
    // y 15 falls inside the 37-pixel toolbar strip, and y 200 falls in the form below it.
    QCOMPARE(QColor(shot.pixel(300, 15)), QColor(Qt::white));
    QCOMPARE(QColor(shot.pixel(300, 200)), form.palette().color(QPalette::Button));
}

void TestGlobalForm7::enterInLineEditMovesOnAndNothingReachesIt_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestGlobalForm7::enterInLineEditMovesOnAndNothingReachesIt()
{
    QFETCH(int, key);
    FormWithFields f;
    // Waits until the window is active, so key clicks reach the focus widget.
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    f.edit->setFocus();
    QTRY_VERIFY(f.edit->hasFocus());
    QSignalSpy returned(f.edit, &QLineEdit::returnPressed);
    QTest::keyClicks(f.edit, "ab");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(f.memo->hasFocus());
    QCOMPARE(f.edit->text(), QStringLiteral("ab"));
    // No returnPressed signal means Enter was handled before the line edit saw it.
    QCOMPARE(returned.count(), 0);
    QVERIFY(f.form.isVisible());  // no default-button or accept behaviour
}

void TestGlobalForm7::enterInMemoMovesOnWithoutNewLine()
{
    FormWithFields f;
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    QStringList exits;
    // Records the memo's text each time its exit handler runs, to show that leaving the memo with
    // Enter triggers the handler.
    ui::setExitHandler(f.memo, [&] { exits << f.memo->toPlainText(); });
    f.memo->setFocus();
    QTRY_VERIFY(f.memo->hasFocus());
    QTest::keyClicks(f.memo, "12");
    QTest::keyClick(f.memo, Qt::Key_Return);
    QVERIFY(f.grid->hasFocus());
    QCOMPARE(exits, QStringList{"12"});  // leaving by Enter is an exit like any other
    QCOMPARE(f.memo->toPlainText(), QStringLiteral("12"));
    // One block means Enter inserted no new line.
    QCOMPARE(f.memo->document()->blockCount(), 1);
}

void TestGlobalForm7::enterShowsTheFocusAsTabDoes_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

// A control reached from the keyboard draws its focus frame (the style reads
// the window's keyboard-focus state); Enter moves on as Tab does, so it must
// show the frame as Tab does, on a combo box and a check box too.
void TestGlobalForm7::enterShowsTheFocusAsTabDoes()
{
    QFETCH(int, key);
    TCF_Global_Form7 form;
    auto* edit = new QLineEdit(&form);
    auto* combo = new QComboBox(&form);
    auto* check = new QCheckBox(QStringLiteral("Exibir"), &form);
    edit->setGeometry(10, 50, 100, 22);
    combo->setGeometry(10, 80, 100, 22);
    check->setGeometry(10, 110, 100, 22);
    combo->addItem(QStringLiteral("Abate Bovinos"));
    QWidget::setTabOrder(edit, combo);
    QWidget::setTabOrder(combo, check);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Focus is set as a mouse click would set it, and the keyboard-focus flag is then cleared.
    // After that, only Enter or Tab can turn the focus frame on.
    edit->setFocus(Qt::MouseFocusReason);  // as a click leaves it: no focus frame
    QTRY_VERIFY(edit->hasFocus());
    form.setAttribute(Qt::WA_KeyboardFocusChange, false);
    for (QWidget* next : {static_cast<QWidget*>(combo), static_cast<QWidget*>(check)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), next);
        QStyleOption option;
        // initFrom copies the widget's focus state and the window's keyboard-focus-change flag
        // into option.state.
        option.initFrom(next);
        QVERIFY(option.state & QStyle::State_HasFocus);
        QVERIFY(option.state & QStyle::State_KeyboardFocusChange);
    }
}

void TestGlobalForm7::enterInGridMovesColumnRightAndWraps()
{
    FormWithFields f;
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    f.grid->setFocus();
    QTRY_VERIFY(f.grid->hasFocus());
    // Starts at row 1, column 0.
    f.grid->setCurrentIndex(f.model.index(1, 0));

    QTest::keyClick(f.grid, Qt::Key_Return);
    QCOMPARE(f.grid->currentIndex(), f.model.index(1, 1));
    QTest::keyClick(f.grid, Qt::Key_Return);
    QCOMPARE(f.grid->currentIndex(), f.model.index(1, 2));
    // From the last column, Enter wraps to the first column of the same row.
    QTest::keyClick(f.grid, Qt::Key_Return);  // last column: back to the first
    QCOMPARE(f.grid->currentIndex(), f.model.index(1, 0));
    QVERIFY(f.grid->hasFocus());

    // Hidden columns are skipped.
    f.grid->setColumnHidden(1, true);
    // From column 0 with column 1 hidden, Enter goes straight to column 2.
    QTest::keyClick(f.grid, Qt::Key_Return);
    QCOMPARE(f.grid->currentIndex(), f.model.index(1, 2));
}

void TestGlobalForm7::otherKeysPass()
{
    FormWithFields f;
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    f.edit->setFocus();
    QTRY_VERIFY(f.edit->hasFocus());
    QTest::keyClicks(f.edit, "x9");
    QCOMPARE(f.edit->text(), QStringLiteral("x9"));
    QTest::keyClick(f.edit, Qt::Key_Backspace);
    QCOMPARE(f.edit->text(), QStringLiteral("x"));
    // Escape has no meaning on this form and must not close it.
    QTest::keyClick(f.edit, Qt::Key_Escape);  // no meaning here: the form stays open
    QVERIFY(f.form.isVisible());
    QTest::keyClick(f.edit, Qt::Key_Tab);
    QVERIFY(f.memo->hasFocus());
    // Ctrl+Return is not treated as a plain Enter, so the memo keeps focus.
    QTest::keyClick(f.memo, Qt::Key_Return, Qt::ControlModifier);  // not a plain Enter
    QVERIFY(f.memo->hasFocus());
}

void TestGlobalForm7::enterInAnotherWindowIsLeftAlone()
{
    FormWithFields f;
    // A separate top-level line edit, not a child of the form, while the form stays shown. Its
    // returnPressed firing once shows the form's Enter handling stays within its own window.
    QLineEdit other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    QSignalSpy returned(&other, &QLineEdit::returnPressed);
    QTest::keyClick(&other, Qt::Key_Return);
    QCOMPARE(returned.count(), 1);
}

QTEST_MAIN(TestGlobalForm7)
#include "global_form7_test.moc"
