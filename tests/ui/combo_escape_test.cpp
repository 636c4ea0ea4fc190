// Esc in a combo box's open list closes the list only; the window's own Esc
// shortcut (close, cancel) stays for the next Esc.
#include "platform/ui/ComboEscape.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QSignalSpy>
#include <QtTest>

class UiComboEscape : public QObject {
    Q_OBJECT

private slots:
    void escapeInTheOpenListClosesOnlyTheList()
    {
        QDialog dialog;
        auto* combo = new QComboBox(&dialog);
        combo->addItems({QStringLiteral("Destino"), QStringLiteral("Descrição")});
        auto* cancel = new QAction(QStringLiteral("Cancela"), &dialog);
        cancel->setShortcut(Qt::Key_Escape);
        dialog.addAction(cancel);
        QObject::connect(cancel, &QAction::triggered, &dialog, &QDialog::reject);
        QSignalSpy cancelled(cancel, &QAction::triggered);
        ui::keepEscapeInList(combo);
        ui::keepEscapeInList(combo);  // a second call adds nothing
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        combo->setFocus();
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QTRY_VERIFY(!combo->view()->isVisible());
        QCOMPARE(cancelled.count(), 0);
        QVERIFY(dialog.isVisible());
        // The list is closed: Esc is the window's again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(cancelled.count(), 1);
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(UiComboEscape)
#include "combo_escape_test.moc"
