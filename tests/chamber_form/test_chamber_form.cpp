// The chamber-mapping report window on a tiny demo day, driven through its
// real widgets: start-up state, the filter memos and their lookups, the lists
// a run writes to the scratch table, and runs printed to PDF files read back
// with pdftotext.
#include "ChamberFormDatabase.h"
#include "data/RotinasBanco.h"
#include "PdfPages.h"

#include "data/U_Global_Library.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "forms/U_Preview7.h"
#include "platform/dataset/Connection.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translations.h"
#include "reports/chamber_mapping/ChamberMappingSql.h"
#include "reports/chamber_mapping/DateMaskEdit.h"
#include "reports/chamber_mapping/LookupComboBox.h"
#include "reports/chamber_mapping/U_RMapeamentoCamaraResfriamentoV6.h"
#include "reports/chamber_mapping/design/ppRel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <thread>

using namespace chamberform;
using Window = TF_RMapeamentoCamaraResfriamentoV6;

namespace {

const QDate kDay(2026, 3, 5);

std::unique_ptr<Window> openWindow()
{
    auto w = std::make_unique<Window>();
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("window not active");
    return w;
}

// Chooses a line the way a user does: open the list, pick the entry, close it.
void chooseLine(Window& w, int idLinha)
{
    LookupComboBox* combo = w.DBLookupComboBoxLinha;
    int index = -1;
    for (int row = 0; row < w.cds_LinhaProducao.recordCount(); ++row)
        if (w.cds_LinhaProducao.valueAt(row, w.cds_LinhaProducao.fieldByName("ID_LINHA_PRODUCAO").index()).toInt() ==
            idLinha)
            index = row;
    QVERIFY(index >= 0);
    combo->showPopup();
    combo->setCurrentIndex(index);
    combo->hidePopup();
}

void typeDate(Window& w, const QString& digits)
{
    w.cxDateEditDataAbate->setFocus();
    w.cxDateEditDataAbate->selectAll();
    QTest::keyClick(w.cxDateEditDataAbate, Qt::Key_Backspace);
    w.cxDateEditDataAbate->home(false);
    QTest::keyClicks(w.cxDateEditDataAbate, digits);
}

void printToPdf(Window& w, const QString& path)
{
    QFile::remove(path);
    w.printer()->setOutputFormat(QPrinter::PdfFormat);
    w.printer()->setOutputFileName(path);
    QTest::mouseClick(w.B_Imprime, Qt::LeftButton);
}

// The numbers printed after "Identificação dos Lotes:" on a page (the lot list
// may run over several lines below the label: lines of numbers only).
QStringList lotsOnPage(const QString& page)
{
    const QStringList lines = page.split(QLatin1Char('\n'));
    QStringList lots;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype at = lines[i].indexOf(QStringLiteral("Identificação dos Lotes:"));
        if (at < 0)
            continue;
        static const QRegularExpression number(QStringLiteral("\\b\\d+\\b"));
        auto collect = [&](const QString& text) {
            for (const auto& m : number.globalMatch(text))
                lots << m.captured();
        };
        collect(lines[i].mid(at + 24));
        break;
    }
    return lots;
}

}  // namespace

class ChamberFormTest : public QObject {
    Q_OBJECT
private:
    QString whole_;
    QString halves_;
    QString artefacts_;

    QString pdfPath(const char* name) const { return QDir::current().absoluteFilePath(QString::fromLatin1(name)); }

private slots:
    void initTestCase()
    {
        whole_ = writeTinyDay(QStringLiteral("form_whole.db"), false);
        halves_ = writeTinyDay(QStringLiteral("form_halves.db"), true);
        artefacts_ = qEnvironmentVariable("R08_ARTEFACTS");
    }

    void formShowState()
    {
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("R08 - Mapeamento de Câmaras de Resfriamento"));
        QCOMPARE(w->size(), QSize(508, 435));
        QCOMPARE(w->cxDateEditDataAbate->date(), QDate::currentDate());
        // The current company's line comes first and is chosen.
        QCOMPARE(w->DBLookupComboBoxLinha->currentText(), QStringLiteral("Abate Bovinos"));
        QCOMPARE(w->DBLookupComboBoxLinha->keyValue().toInt(), 10);
        QCOMPARE(w->cds_LinhaProducao.fieldByName("ID_LINHA_PRODUCAO").asInteger(), 10);
        QCOMPARE(w->DBLookupComboBoxLinha->count(), 2);  // line 20 of company 2; inactive, 'D' and unpermitted out
        QCOMPARE(w->sqlResumoSalvo(), chambermapping::storedSqlLines("Q_Resumo").join('\n'));
        QVERIFY(w->imprimiDataEmissao());
        QCOMPARE(w->considerarCarcacaAAB(), 0);
        QVERIFY(w->chkExibirConformePara->isChecked());
        QVERIFY(!w->chkExibirAssinatura->isChecked());
        QCOMPARE(w->lblDestinos->text(), QStringLiteral("<Todas>"));
        QCOMPARE(w->txtCamara->text(), QStringLiteral("<Todas>"));
        QCOMPARE(w->filtroProcedenciaAtivo(), 0);
        QCOMPARE(w->textoFiltroLote(), QString());
        // Tab order of the panel.
        QList<QWidget*> order;
        for (QWidget* x = w->DBLookupComboBoxLinha; order.size() < 7; x = x->nextInFocusChain())
            if (x->focusPolicy() & Qt::TabFocus && x->isVisibleTo(w.get()) && x->parentWidget() == w.get())
                order << x;
        QCOMPARE(order, (QList<QWidget*>{w->DBLookupComboBoxLinha, w->cxDateEditDataAbate, w->edtDestinos,
                                         w->edtLote, w->edtCamara, w->chkExibirConformePara,
                                         w->chkExibirAssinatura}));
    }

    void halfSwitchAndLineCloseUp()
    {
        {
            LibraryOnDatabase db(halves_, 1);
            auto w = openWindow();
            QCOMPARE(w->considerarCarcacaAAB(), 1);
        }
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        QCOMPARE(w->considerarCarcacaAAB(), 0);
        QVERIFY(w->imprimiDataEmissao());
        // Company 2 prints no emission date and judges halves; closing the list reads the
        // emission switch only (a run reads both, for the printed line's company).
        chooseLine(*w, 20);
        QCOMPARE(w->DBLookupComboBoxLinha->keyValue().toInt(), 20);
        QVERIFY(!w->imprimiDataEmissao());
        QCOMPARE(w->considerarCarcacaAAB(), 0);
        chooseLine(*w, 10);
        QVERIFY(w->imprimiDataEmissao());
    }

    void emptyLineList()
    {
        const QString path = writeTinyDay(QStringLiteral("form_nolines.db"), false,
                                          QStringLiteral("UPDATE PERMISSAO_EMPRESA SET PERMITIDO = 0"));
        LibraryOnDatabase db(path, 1);
        auto w = openWindow();
        QCOMPARE(w->DBLookupComboBoxLinha->count(), 0);
        QCOMPARE(w->DBLookupComboBoxLinha->currentText(), QString());
        QVERIFY(!w->imprimiDataEmissao());
        QCOMPARE(w->considerarCarcacaAAB(), 0);
    }

    // A half-typed or impossible date is refused where it was typed, and a
    // print click with it ends before any run.
    void impossibleDateRefused()
    {
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        ui::MessageRecorder messages;
        typeDate(*w, "31022026");
        QTest::keyClick(w->cxDateEditDataAbate, Qt::Key_Tab);
        QCOMPARE(messages.texts(), QStringList{"'31/02/2026' não é uma data válida"});
        // The focus comes back to the date with its text selected, ready to be typed over.
        QTRY_VERIFY(w->cxDateEditDataAbate->hasFocus());
        QCOMPARE(w->cxDateEditDataAbate->selectedText(), QStringLiteral("31/02/2026"));
        QTest::keyClick(w->cxDateEditDataAbate, Qt::Key_Return);  // Enter leaves it the same way
        QCOMPARE(messages.texts().size(), 2);
        QTRY_VERIFY(w->cxDateEditDataAbate->hasFocus());
        messages.clear();
        typeDate(*w, "0503");
        const QString pdf = pdfPath("half_date.pdf");
        printToPdf(*w, pdf);
        QCOMPARE(messages.texts(), QStringList{"'05/03/' não é uma data válida"});
        QVERIFY(!w->cds_Relatorio.active());
        QVERIFY(!QFile::exists(pdf));
    }

    void memoStateLabels_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::newRow("destinations filled") << "edtDestinos" << "UE" << "";
        QTest::newRow("destinations blank lines") << "edtDestinos" << "   " << "<Todas>";
        QTest::newRow("lots filled") << "edtLote" << "3" << "";
        QTest::newRow("lots blank") << "edtLote" << "  " << "<Todos>";
        QTest::newRow("chambers filled") << "edtCamara" << "101" << "";
        QTest::newRow("chambers blank") << "edtCamara" << " " << "<Todas>";
    }

    void memoStateLabels()
    {
        QFETCH(QString, memo);
        QFETCH(QString, typed);
        QFETCH(QString, label);
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        auto* edit = w->findChild<QPlainTextEdit*>(memo);
        QLabel* state = memo == "edtDestinos" ? w->lblDestinos : memo == "edtLote" ? w->txtLote : w->txtCamara;
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        state->setText("?");
        QTest::keyClick(edit, Qt::Key_Tab);  // leaves the memo
        QVERIFY(!edit->hasFocus());
        QCOMPARE(state->text(), label);
    }

    void lookupsWriteKeysHideListedValuesAndAppend_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariantList>("written");
        QTest::addColumn<QStringList>("offered");  // second column of the lookup SELECT
        QTest::newRow("destinations") << "edtDestinos" << 3 << "UE" << QVariantList{"UE"}
                                      << QStringList{"CHI", "NAC"};
        QTest::newRow("lots") << "edtLote" << 4 << " 1" << QVariantList{1} << QStringList{"2"};
        QTest::newRow("chambers") << "edtCamara" << 1 << "101" << QVariantList{101} << QStringList{"104"};
    }

    void lookupsWriteKeysHideListedValuesAndAppend()
    {
        QFETCH(QString, memo);
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(QVariantList, written);
        QFETCH(QStringList, offered);
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        w->cxDateEditDataAbate->setDate(kDay);
        auto* edit = w->findChild<QPlainTextEdit*>(memo);
        QStringList seenOffered;
        QVariantList seenKey;
        w->setPesquisa([&](const QString& sql) -> std::optional<QStringList> {
            seenKey = db.clausulaIn(key, key == 3 ? "CARACTER" : "NUMERO");
            // What the dialog would list: the SELECT's second column.
            seenOffered = db.secondColumn(sql);
            return QStringList{"X1"};
        });
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_F3, Qt::ControlModifier | Qt::ShiftModifier);  // any modifiers
        QStringList keyText, wanted;
        for (const QVariant& v : seenKey)
            keyText << (key == 3 ? v.toString() : QString::number(v.toDouble()));
        for (const QVariant& v : written)
            wanted << v.toString();
        QCOMPARE(keyText, wanted);
        QCOMPARE(seenOffered, offered);
        QCOMPARE(memoLines(edit), (QStringList{typed, "X1"}));
        QVERIFY(edit->hasFocus());
    }

    // The destination lookup through the shared dialog itself: every offered
    // destination chosen with "Selecionar Todos", then nothing left to offer.
    void destinationLookupThroughTheDialog()
    {
        LibraryOnDatabase db(whole_, 1);
        TF_PesquisaGlobal7Report dialog(*Global_Library->DBXConnection);
        // The window opens the library's shared instance.
        F_PesquisaGlobal7Report = &dialog;
        struct Clear {
            ~Clear() { F_PesquisaGlobal7Report = nullptr; }
        } clear;
        auto w = openWindow();
        QStringList shownRows;
        auto answer = [&](const char* button, bool selectAll) {
            QTimer::singleShot(0, [&, button, selectAll] {
                auto* grid = dialog.findChild<QAbstractItemView*>();
                shownRows.clear();
                for (int row = 0; grid && row < grid->model()->rowCount(); ++row)
                    shownRows << grid->model()->index(row, 1).data().toString();
                if (selectAll)
                    dialog.findChild<QToolButton*>("b_SelecionarTodos")->click();
                dialog.findChild<QToolButton*>(button)->click();
            });
        };
        w->edtDestinos->setFocus();
        answer("B_OK", true);
        QTest::keyClick(w->edtDestinos, Qt::Key_F3);
        QCOMPARE(shownRows, (QStringList{"UE", "CHI", "NAC"}));
        QCOMPARE(memoLines(w->edtDestinos), (QStringList{"UE", "CHI", "NAC"}));
        QCOMPARE(w->lblDestinos->text(), QString());
        answer("B_Cancela", false);
        QTest::mouseClick(w->b_pesquisaDestino, Qt::LeftButton);
        QVERIFY(shownRows.isEmpty());  // all three already listed
        QCOMPARE(memoLines(w->edtDestinos), (QStringList{"UE", "CHI", "NAC"}));
    }

    void lookupCancelledOrEmpty()
    {
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        w->edtCamara->setPlainText("101");
        w->txtCamara->setText("?");
        std::optional<QStringList> answer;  // cancelled
        w->setPesquisa([&](const QString&) { return answer; });
        QTest::mouseClick(w->btnCamara, Qt::LeftButton);
        QCOMPARE(w->edtCamara->toPlainText(), QStringLiteral("101"));
        QCOMPARE(w->txtCamara->text(), QStringLiteral("?"));  // untouched
        answer = QStringList{};  // confirmed with nothing chosen: focus and label refreshed
        QTest::mouseClick(w->btnCamara, Qt::LeftButton);
        QCOMPARE(w->edtCamara->toPlainText(), QStringLiteral("101"));
        QCOMPARE(w->txtCamara->text(), QString());
        QVERIFY(w->edtCamara->hasFocus());
    }

    void lotLookupNeedsDateAndWholeNumbers()
    {
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        int calls = 0;
        w->setPesquisa([&](const QString&) {
            ++calls;
            return std::optional<QStringList>(QStringList{});
        });
        ui::MessageRecorder messages;
        w->cxDateEditDataAbate->clearDate();
        QTest::mouseClick(w->btnLote, Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{"Atenção! Informe a Data do Abate antes de informar o Lote. "});
        QCOMPARE(messages.messages().first().icon, ui::MessageIcon::Warning);
        QCOMPARE(calls, 0);
        // A chamber line that is no whole number: the conversion error, no dialog.
        messages.clear();
        InsertClausulaIn(1, QVariant(77));
        w->edtCamara->setPlainText("101\nabc");
        QTest::mouseClick(w->btnCamara, Qt::LeftButton);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages().first().icon, ui::MessageIcon::Error);
        QVERIFY(messages.texts().first().contains("abc"));
        QCOMPARE(calls, 0);
        // Every line is converted before the list is written: the key keeps what it held.
        QCOMPARE(db.clausulaIn(1, "NUMERO"), QVariantList{77.0});
    }

    void runFilterLists()
    {
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        w->edtDestinos->setPlainText(" UE\n\n  \nCHI \nUE");
        w->CarregarFiltroProcedencia();
        QCOMPARE(w->filtroProcedenciaAtivo(), 1);
        QCOMPARE(w->textoFiltroProcedencia(), QStringLiteral(" UE, CHI , UE"));
        QCOMPARE(db.clausulaIn(3, "CARACTER"), (QVariantList{" UE", "CHI ", "UE"}));

        w->edtDestinos->setPlainText("  \n");
        w->CarregarFiltroProcedencia();
        QCOMPARE(w->filtroProcedenciaAtivo(), 0);
        QCOMPARE(w->textoFiltroProcedencia(), QStringLiteral("<Todas>"));
        QVERIFY(db.clausulaIn(3, "CARACTER").isEmpty());

        w->edtLote->setPlainText("3\n \n 4 ");
        w->CarregarFiltroLote();
        QCOMPARE(w->filtroLoteAtivo(), 1);
        QCOMPARE(w->textoFiltroLote(), QStringLiteral("3,  4 "));
        QCOMPARE(db.clausulaIn(4, "NUMERO").size(), 2);
        QCOMPARE(db.clausulaIn(4, "NUMERO")[1].toDouble(), 4.0);

        w->edtLote->clear();
        w->CarregarFiltroLote();
        QCOMPARE(w->filtroLoteAtivo(), 0);
        QCOMPARE(w->textoFiltroLote(), QStringLiteral("<Todas>"));

        w->edtLote->setPlainText("7\n1.5");
        QVERIFY_THROWS_EXCEPTION(chambermapping::ConversionError, w->CarregarFiltroLote());

        w->edtCamara->setPlainText(" 102\n\n101 \n");
        QCOMPARE(w->MontarListaCamaras(), QStringLiteral("102,101"));
        w->edtCamara->setPlainText(" \n");
        QCOMPARE(w->MontarListaCamaras(), QString());
        w->edtCamara->setPlainText("101\n1; DROP");
        QVERIFY_THROWS_EXCEPTION(chambermapping::ConversionError, w->MontarListaCamaras());
    }

    void nonIntegerChamberEndsRunBeforeReportQueries()
    {
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        w->cxDateEditDataAbate->setDate(kDay);
        w->edtCamara->setPlainText("101\n1o2");
        ui::MessageRecorder messages;
        const QString pdf = pdfPath("conversion.pdf");
        printToPdf(*w, pdf);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages().first().icon, ui::MessageIcon::Error);
        QVERIFY(messages.texts().first().contains("1o2"));
        QVERIFY(!w->cds_Relatorio.active());
        QVERIFY(!w->cds_classificado.active());
        QVERIFY(!QFile::exists(pdf));
        // The guard takes the next click.
        messages.clear();
        w->edtCamara->setPlainText("101");
        printToPdf(*w, pdf);
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
        QVERIFY(QFile::exists(pdf));
    }

    void emptyDayShowsMessageAndPrintsNothing_data()
    {
        QTest::addColumn<QString>("date");
        QTest::newRow("day without slaughter") << "06032026";
        QTest::newRow("empty date editor") << "";
    }

    void emptyDayShowsMessageAndPrintsNothing()
    {
        QFETCH(QString, date);
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        typeDate(*w, date);
        QCOMPARE(w->cxDateEditDataAbate->date().isValid(), !date.isEmpty());
        ui::MessageRecorder messages;
        const QString pdf = pdfPath("empty_day.pdf");
        printToPdf(*w, pdf);
        QCOMPARE(messages.texts(), QStringList{"Nenhum Mapeamento Encontrado Nesta Data! "});
        QCOMPARE(messages.messages().first().icon, ui::MessageIcon::Information);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(!w->cds_classificado.active());
    }

    void twoRunsWithDifferentChambers()
    {
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        typeDate(*w, "05032026");
        QCOMPARE(w->cxDateEditDataAbate->date(), kDay);
        ui::MessageRecorder messages;
        struct Run {
            const char* chambers;
            int idCamara;
            int detailRows;  // carcasses of line 10 in the chamber (whole carcasses)
            const char* shown;
            const char* absent;
        };
        const Run runs[] = {{"101", 1, 4, "1 - Câmara Um", "2 - Câmara Dois"},
                            {"102", 2, 1, "2 - Câmara Dois", "1 - Câmara Um"}};
        for (const Run& run : runs) {
            w->edtCamara->setPlainText(QString::fromLatin1(run.chambers));
            const QString pdf = pdfPath(run.idCamara == 1 ? "run_101.pdf" : "run_102.pdf");
            printToPdf(*w, pdf);
            QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
            QCOMPARE(w->cds_Relatorio.recordCount(), 1);
            QCOMPARE(w->cds_Relatorio.fieldByName("ID_CAMARA").asInteger(), run.idCamara);
            QCOMPARE(w->cds_classificado.recordCount(), run.detailRows);
            for (int row = 0; row < w->cds_classificado.recordCount(); ++row)
                QCOMPARE(w->cds_classificado
                             .valueAt(row, w->cds_classificado.fieldByName("ID_CAMARA").index())
                             .toInt(),
                         run.idCamara);
            const QString text = pdfPages(pdf).join('\f');
            QVERIFY(text.contains(QString::fromUtf8(run.shown)));
            QVERIFY2(!text.contains(QString::fromUtf8(run.absent)), qPrintable(text));
        }
    }

    // "&Visualiza": the map in the modal preview window, which is released
    // afterwards; a print click while it is open is dropped.
    void previewShowsTheMapAndIsReleased()
    {
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        w->cxDateEditDataAbate->setDate(kDay);
        const QString pdf = pdfPath("during_preview.pdf");
        QFile::remove(pdf);
        w->printer()->setOutputFormat(QPrinter::PdfFormat);
        w->printer()->setOutputFileName(pdf);
        int pages = -1;
        bool modal = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Pages show as they come: the whole map once its layout has ended.
            if (!CF_Preview7 || !CF_Preview7->isVisible() || CF_Preview7->ppViewer1->isGenerating() ||
                CF_Preview7->ppViewer1->pageCount() == 0)
                return;
            poll.stop();
            pages = CF_Preview7->ppViewer1->pageCount();
            modal = CF_Preview7->isModal() && CF_Preview7->parentWidget() == w.get();
            QTest::mouseClick(w->B_Imprime, Qt::LeftButton);  // dropped by the guard
            CF_Preview7->B_Sair->click();
        });
        poll.start();
        ui::MessageRecorder messages;
        QTest::mouseClick(w->B_Visualiza, Qt::LeftButton);
        QCOMPARE(pages, 3);
        QVERIFY(modal);
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(!QFile::exists(pdf));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(CF_Preview7.isNull());
        // The button works again once the preview is closed.
        QTest::mouseClick(w->B_Imprime, Qt::LeftButton);
        QVERIFY(QFile::exists(pdf));
    }

    // From the click until the print dialog opens the window says it is busy;
    // the dialog itself is in Portuguese, offers a file named after the line
    // and the day, and the normal cursor is back for it.
    void busyUntilThePrintDialogInPortuguese()
    {
        QVERIFY(ui::installQtTranslations());
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        w->cxDateEditDataAbate->setDate(kDay);
        w->printer()->setOutputFormat(QPrinter::NativeFormat);
        w->printer()->setOutputFileName(QString());
        auto cursorNow = [] {
            const QCursor* c = QGuiApplication::overrideCursor();
            return c ? c->shape() : Qt::ArrowCursor;
        };
        QList<Qt::CursorShape> duringQueries;
        Global_Library->DBXConnection->setStatementObserver(
            [&](const QString&, const dataset::BoundParams&, std::chrono::nanoseconds) { duringQueries << cursorNow(); });
        Qt::CursorShape atDialog = Qt::WaitCursor;
        QStringList buttons;
        QString fileName, docName;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll.stop();
            atDialog = cursorNow();
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                buttons << b->text();
            docName = w->printer()->docName();
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
                fileName = name->text();
            dialog->reject();
        });
        poll.start();
        QTest::mouseClick(w->B_Imprime, Qt::LeftButton);
        Global_Library->DBXConnection->setStatementObserver({});
        QVERIFY(!duringQueries.isEmpty());
        // Busy throughout: the hourglass, or the busy arrow once the statements' box with "Cancelar" is up.
        QCOMPARE(duringQueries.count(Qt::WaitCursor) + duringQueries.count(Qt::BusyCursor), duringQueries.size());
        QCOMPARE(atDialog, Qt::ArrowCursor);
        QVERIFY2(buttons.contains(QStringLiteral("&Imprimir")) && buttons.contains(QStringLiteral("Cancelar")),
                 qPrintable(buttons.join('|')));
        const QString expected = QStringLiteral("R08 Mapeamento Linha 10 2026-03-05");
        QCOMPARE(docName, expected);
        if (QGuiApplication::platformName() == QLatin1String("xcb"))  // Qt offers the name on X only
            QVERIFY2(fileName.endsWith(expected + QStringLiteral(".pdf")), qPrintable(fileName));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The window's own print dialog shows the map's paper and orientation, A4
    // landscape, as the preview's does, whatever paper the printer was left
    // with: the page settings of the dialog's printer properties and the
    // printer the dialog works on.
    void printDialogShowsTheMapsLandscapePaper_data()
    {
        QTest::addColumn<int>("leftOrientation");
        QTest::addColumn<int>("leftPaper");
        QTest::newRow("left in A4 portrait") << int(QPageLayout::Portrait) << int(QPageSize::A4);
        QTest::newRow("left in Letter portrait") << int(QPageLayout::Portrait) << int(QPageSize::Letter);
        QTest::newRow("left in A3 landscape") << int(QPageLayout::Landscape) << int(QPageSize::A3);
    }

    void printDialogShowsTheMapsLandscapePaper()
    {
        QFETCH(int, leftOrientation);
        QFETCH(int, leftPaper);
        QVERIFY(ui::installQtTranslations());
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        w->cxDateEditDataAbate->setDate(kDay);
        QPrinter* printer = w->printer();
        printer->setOutputFormat(QPrinter::NativeFormat);
        printer->setOutputFileName(QString());
        printer->setPageSize(QPageSize(QPageSize::PageSizeId(leftPaper)));
        printer->setPageOrientation(QPageLayout::Orientation(leftOrientation));
        bool seen = false, propertiesSeen = false;
        QPageLayout::Orientation dialogOrientation = QPageLayout::Portrait;
        QPageSize::PageSizeId dialogPaper = QPageSize::Custom;
        bool landscapeChecked = false, portraitChecked = true;
        QString paperShown, widthShown, heightShown;
        QPointer<QPrintDialog> printDialog;
        QTimer poll;
        poll.setInterval(20);
        // The print dialog, then its printer's properties (the paper and the
        // orientation), opened with its "Propriedades" button as a user does.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
                if (seen)
                    return;
                seen = true;
                printDialog = dialog;
                dialogOrientation = dialog->printer()->pageLayout().orientation();
                dialogPaper = dialog->printer()->pageLayout().pageSize().id();
                auto* properties = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
                if (!properties) {
                    dialog->reject();
                    return;
                }
                QTimer::singleShot(0, properties, [properties] { QTest::mouseClick(properties, Qt::LeftButton); });
                return;
            }
            if (!seen || propertiesSeen || !printDialog)
                return;
            propertiesSeen = true;
            if (auto* b = modal->findChild<QAbstractButton*>(QStringLiteral("landscape")))
                landscapeChecked = b->isChecked();
            if (auto* b = modal->findChild<QAbstractButton*>(QStringLiteral("portrait")))
                portraitChecked = b->isChecked();
            if (auto* c = modal->findChild<QComboBox*>(QStringLiteral("pageSizeCombo")))
                paperShown = c->currentText();
            if (auto* e = modal->findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth")))
                widthShown = e->text();
            if (auto* e = modal->findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight")))
                heightShown = e->text();
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            QTimer::singleShot(0, printDialog, [&] { printDialog->reject(); });
            poll.stop();
        });
        poll.start();
        ui::MessageRecorder messages;
        QTest::mouseClick(w->B_Imprime, Qt::LeftButton);
        QVERIFY(seen);
        QVERIFY(propertiesSeen);
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(dialogOrientation, QPageLayout::Landscape);
        QCOMPARE(dialogPaper, QPageSize::A4);
        QVERIFY(landscapeChecked);
        QVERIFY(!portraitChecked);
        QVERIFY2(paperShown.startsWith(QStringLiteral("A4")), qPrintable(paperShown));
        QVERIFY2(widthShown.startsWith(QStringLiteral("297")) && heightShown.startsWith(QStringLiteral("210")),
                 qPrintable(widthShown + QStringLiteral(" x ") + heightShown));
    }

    // A print that takes longer than half a second shows the pages laid out so
    // far with "Cancelar"; a cancel writes nothing and leaves the window usable.
    void slowPrintShowsProgressAndCancels()
    {
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        w->cxDateEditDataAbate->setDate(kDay);
        const QString pdf = pdfPath("cancelled.pdf");
        // Layout made slow: the print-time handlers' queries take their time.
        bool slow = true;
        Global_Library->DBXConnection->setStatementObserver(
            [&](const QString&, const dataset::BoundParams&, std::chrono::nanoseconds) {
                if (slow)
                    std::this_thread::sleep_for(std::chrono::milliseconds(400));
            });
        QString shown;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = w->findChild<QProgressDialog*>(QStringLiteral("PrintProgress"));
            if (!box || !box->isVisible())
                return;
            poll.stop();
            shown = box->labelText();
            cursor = QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            QTest::mouseClick(box->findChild<QPushButton*>(), Qt::LeftButton);
        });
        poll.start();
        ui::MessageRecorder messages;
        printToPdf(*w, pdf);
        QVERIFY2(shown.startsWith(QStringLiteral("Gerando o relatório...\n")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("pronta")));
        QCOMPARE(cursor, Qt::BusyCursor);
        QVERIFY(messages.texts().isEmpty());  // a cancel is no error
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!w->findChild<QProgressDialog*>(QStringLiteral("PrintProgress")));
        // The window prints again, in full.
        slow = false;
        Global_Library->DBXConnection->setStatementObserver({});
        printToPdf(*w, pdf);
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(pdfPages(pdf).size(), 3);
    }

    void legendListsSkipNonNumericAnomalies()
    {
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        w->cxDateEditDataAbate->setDate(kDay);
        printToPdf(*w, pdfPath("legend_base.pdf"));
        QVERIFY(w->cds_Resumo.recordCount() >= 2);
        // Only the first summary row keeps texts: one anomaly item is not a number.
        dataset::ClientDataSet& resumo = w->cds_Resumo;
        QStringList classifications;
        for (int row = 1; row <= resumo.recordCount(); ++row) {
            resumo.setRecNo(row);
            classifications << resumo.fieldByName("CLASSIFICACAO_RASTREABILIDADE").asString();
            resumo.edit();
            resumo.fieldByName("ANOMALIAS").setValue(row == 1 ? QVariant("11, X9 12") : QVariant());
            resumo.fieldByName("STATUS").setValue(row == 1 ? QVariant("UE,\"CHI\"") : QVariant());
            resumo.post();
        }
        w->CarregarLegendas();
        QVariantList keys5;
        for (const QString& c : classifications)
            keys5 << c;
        QCOMPARE(db.clausulaIn(5, "CARACTER"), keys5);
        const QVariantList anomalies = db.clausulaIn(6, "NUMERO");
        QCOMPARE(anomalies.size(), 2);
        QCOMPARE(anomalies[0].toDouble(), 11.0);
        QCOMPARE(anomalies[1].toDouble(), 12.0);
        QCOMPARE(db.clausulaIn(7, "CARACTER"), (QVariantList{"UE", "CHI"}));
        // The legend datasets read the new keys when the summary's band reopens them.
        w->ppSummaryBand5BeforePrint(nullptr);
        QCOMPARE(w->cds_LegendaAnomalias.recordCount(), 2);
        QCOMPARE(w->cds_ConformePara.recordCount(), 2);
    }

    void printedMapOnTheTinyDay()
    {
        LibraryOnDatabase db(whole_, 1);
        auto w = openWindow();
        typeDate(*w, "05032026");
        w->edtDestinos->setPlainText("UE\nCHI\nNAC");
        ui::MessageRecorder messages;
        const QString pdf = pdfPath("tiny_day_whole.pdf");
        printToPdf(*w, pdf);
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 3);  // chamber 1, chamber 2, summary
        for (const QString& page : pages) {
            QVERIFY(page.contains("Mapeamento de Câmaras de Resfriamento"));
            QVERIFY(page.contains("UE, CHI, NAC"));
            QVERIFY(page.contains("<Todas>"));  // lots and chambers
            QVERIFY(page.contains("Emissão:"));  // company 1 prints it
        }
        QVERIFY(pages[0].contains("1 - Câmara Um"));
        QVERIFY(pages[0].contains("Total de Carcaças na Câmara:"));
        QVERIFY(!pages[0].contains("Meias"));
        // Each chamber header lists that chamber's lots, the first one's included.
        QCOMPARE(lotsOnPage(pages[0]), QStringList{"1"});
        QVERIFY(pages[1].contains("2 - Câmara Dois"));
        QCOMPARE(lotsOnPage(pages[1]), QStringList{"2"});
        QVERIFY(pages[2].contains("Legenda Habilitações"));
        if (!artefacts_.isEmpty()) {
            QDir().mkpath(artefacts_);
            QFile::remove(artefacts_ + "/chamber_form_tiny_day.pdf");
            QFile::copy(pdf, artefacts_ + "/chamber_form_tiny_day.pdf");
        }

        // The rendering-plant row of chamber 2 has a red status cell with white text.
        QProcess render;
        render.start("pdftoppm", {"-r", "60", "-png", pdf, QDir::current().absoluteFilePath("tiny_page")});
        QVERIFY(render.waitForFinished(60000) && render.exitCode() == 0);
        auto redPixels = [](const QString& file) {
            const QImage img(file);
            int count = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    count += c.red() > 200 && c.green() < 60 && c.blue() < 60;
                }
            return count;
        };
        QCOMPARE(redPixels(QDir::current().absoluteFilePath("tiny_page-1.png")), 0);
        QVERIFY(redPixels(QDir::current().absoluteFilePath("tiny_page-2.png")) > 20);
    }

    void printedWordingFollowsTheCompany()
    {
        {
            LibraryOnDatabase db(halves_, 1);
            auto w = openWindow();
            w->cxDateEditDataAbate->setDate(kDay);
            const QString pdf = pdfPath("tiny_day_halves.pdf");
            printToPdf(*w, pdf);
            const QStringList pages = pdfPages(pdf);
            QVERIFY(!pages.isEmpty());
            QVERIFY(pages[0].contains("Total de Meias Carcaças na Câmara:"));
        }
        {
            LibraryOnDatabase db(whole_, 1);
            auto w = openWindow();
            w->cxDateEditDataAbate->setDate(kDay);
            chooseLine(*w, 20);  // company 2 does not print the emission date
            const QString pdf = pdfPath("tiny_day_line20.pdf");
            printToPdf(*w, pdf);
            const QStringList pages = pdfPages(pdf);
            QVERIFY(!pages.isEmpty());
            for (const QString& page : pages) {
                QVERIFY(!page.contains("Emissão:"));
                QVERIFY(page.contains("Usuário:"));
            }
        }
    }
};

QTEST_MAIN(ChamberFormTest)
#include "test_chamber_form.moc"
