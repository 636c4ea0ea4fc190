// Qt's own dialogs and menus in Portuguese: the library's translator is
// installed once per application, and never over a host's own translation.
#include "platform/ui/Translations.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// A host that translates Qt's texts its own way.
class HostTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QLatin1String(context) == QLatin1String("QPrintDialog") && QLatin1String(source) == QLatin1String("Print"))
            return QStringLiteral("Stampa");
        return {};
    }
    bool isEmpty() const override { return false; }
};

QString firstEditAction()
{
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    return menu->actions().value(0)->text().section(QLatin1Char('\t'), 0, 0);  // without the shortcut
}

QStringList printDialogButtons()
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    QStringList texts;
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        texts << b->text();
    return texts;
}

}  // namespace

class UiTranslations : public QObject {
    Q_OBJECT

private slots:
    // Runs first: the application has no translator of the library yet.
    void aHostTranslationIsKept()
    {
        HostTranslator host;
        QVERIFY(QCoreApplication::installTranslator(&host));
        QVERIFY(ui::installQtTranslations());
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Stampa"));
        QCOMPARE(firstEditAction(), QStringLiteral("&Undo"));  // nothing of ours was put over the host's
        QCoreApplication::removeTranslator(&host);
    }

    void qtDialogsAndMenusInPortuguese()
    {
        QCOMPARE(firstEditAction(), QStringLiteral("&Undo"));
        QVERIFY(!printDialogButtons().contains(QStringLiteral("Cancelar")));
        QVERIFY2(ui::installQtTranslations(), "qtbase_pt_BR.qm not found (Debian package qt6-translations-l10n)");
        QCOMPARE(firstEditAction(), QStringLiteral("&Desfazer"));
        const QStringList buttons = printDialogButtons();
        QVERIFY2(buttons.contains(QStringLiteral("&Imprimir")) && buttons.contains(QStringLiteral("Cancelar")),
                 qPrintable(buttons.join(QLatin1Char('|'))));
        // A second call installs nothing more.
        const int before = qApp->findChildren<QTranslator*>().size();
        QVERIFY(ui::installQtTranslations());
        QCOMPARE(qApp->findChildren<QTranslator*>().size(), before);
    }
};

QTEST_MAIN(UiTranslations)
#include "translations_test.moc"
