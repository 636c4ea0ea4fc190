// Pages as they come, driven as a user drives the window: a layout slowed
// down (2 ms a row) shows its first pages while it still runs, the pages so
// far can be paged and searched, a cancel keeps them as an incomplete report;
// saving and printing count their pages and can be cancelled without leaving
// a file. Everything checked while work runs is checked from the viewer's own
// signals, never after a guessed delay.
#include "forms/NumEdit.h"
#include "forms/PreviewSearchBar.h"
#include "forms/U_Preview7.h"
#include "platform/report/GenerationProgress.h"
#include "platform/report/LayoutEngine.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/ThumbnailStrip.h"
#include "tests/preview/PreviewFixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// The texts of one page in the order they were placed.
QString pageText(const report::Document& doc, int page)
{
    QStringList texts;
    for (const report::DisplayItem& item : doc.pages[size_t(page)].items)
        if (const auto* run = std::get_if<report::TextRun>(&item))
            texts << run->text;
    return texts.join(QLatin1Char('|'));
}

QStringList allPageTexts(const report::Document& doc)
{
    QStringList pages;
    for (int i = 0; i < doc.pageCount(); ++i)
        pages << pageText(doc, i);
    return pages;
}

// Pixels of the page on display drawn dark (text) and reddish (the mark of an incomplete report).
struct Ink {
    int dark = 0, reddish = 0;
};
Ink inkOnPage(report::ReportViewer* viewer)
{
    const QImage img = viewer->scrollBox()->widget()->grab().toImage();
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            ink.dark += c.lightness() < 100;
            ink.reddish += c.red() > c.green() + 25 && c.red() > c.blue() + 25;
        }
    return ink;
}

const QString kPlaceholder = QString::fromUtf16(report::kPageCountPlaceholder);

}  // namespace

class TestPreview7Pages : public QObject {
    Q_OBJECT

    TemporarySettings settings;
    std::unique_ptr<SmallReport> sample;
    std::unique_ptr<TCF_Preview7> preview;
    QTemporaryDir folder;

    report::ReportViewer* viewer() const { return preview->ppViewer1; }
    report::GenerationProgress* panel() const { return viewer()->progressPanel(); }
    int page() const { return viewer()->absolutePageNo(); }
    int pages() const { return viewer()->pageCount(); }
    QScrollBar* vbar() const { return viewer()->verticalScrollBar(); }

    // Opens the window on `rows` rows laid out at 2 ms a row: several seconds
    // for 600 rows, far longer than anything done while it runs. `onArrival`
    // runs inside the layout each time more pages can be shown.
    void openSlow(int rows, const std::function<void(int)>& onArrival)
    {
        sample = std::make_unique<SmallReport>(rows);
        sample->delayPerRowMs = 2;
        preview = std::make_unique<TCF_Preview7>();
        viewer()->setReport(&sample->rel);
        connect(viewer(), &report::ReportViewer::pagesArrived, preview.get(), onArrival);
        preview->show();
        QVERIFY(QTest::qWaitForWindowActive(preview.get()));
        QTRY_VERIFY_WITH_TIMEOUT(preview->executed(), 60000);
    }

    void open(int rows)
    {
        sample = std::make_unique<SmallReport>(rows);
        preview = std::make_unique<TCF_Preview7>();
        viewer()->setReport(&sample->rel);
        preview->show();
        QVERIFY(QTest::qWaitForWindowActive(preview.get()));
        QTRY_VERIFY_WITH_TIMEOUT(preview->executed(), 60000);
        QVERIFY(pages() > 5);
    }

    // The same report laid out whole, without a window: what every page must end as.
    QStringList wholeLayout()
    {
        const int delay = std::exchange(sample->delayPerRowMs, 0);
        const report::Document doc = sample->rel.generate();
        sample->delayPerRowMs = delay;
        return allPageTexts(doc);
    }

private slots:
    void cleanup()
    {
        preview.reset();
        sample.reset();
        settings.clear();
    }

    // The first page is on screen while the layout runs; the page box, the
    // status, the thumbnails grow with the pages; the page count shows a
    // placeholder until it is known; and the pages end as a whole layout makes them.
    void pagesComeWhileTheLayoutRuns()
    {
        struct Seen {
            int pages = 0;
            bool generating = false, imprime = true, salvar = true, last = false;
            int box = 0, thumbnails = 0;
            QString status, firstFooter, panel;
            Ink ink;
            Qt::CursorShape cursor = Qt::ArrowCursor, cancelCursor = Qt::BusyCursor;
        };
        QList<Seen> seen;
        openSlow(600, [&](int arrived) {
            Seen s;
            s.pages = arrived;
            s.generating = viewer()->isGenerating();
            s.imprime = preview->B_Imprime->isEnabled() || preview->Imprime1->isEnabled();
            s.salvar = preview->savePdfButton->isEnabled() || preview->savePdfAction->isEnabled();
            s.last = preview->SpeedButton6->isEnabled();
            s.box = int(preview->NumEdit1->Value());
            s.thumbnails = preview->thumbnails->model()->rowCount();
            s.status = preview->L_Status->text();
            s.firstFooter = pageText(viewer()->document(), 0);
            s.panel = panel()->isVisible() ? panel()->text() : QString();
            s.cursor = preview->cursor().shape();
            s.cancelCursor = panel()->button()->cursor().shape();
            if (seen.isEmpty()) {
                s.ink = inkOnPage(viewer());
                saveArtefact(preview.get(), QStringLiteral("preview-pages-as-they-come.png"));
            }
            seen.append(s);
        });
        const int total = pages();
        QVERIFY(total >= 15);
        QVERIFY2(seen.size() >= 3, qPrintable(QString::number(seen.size())));
        // The first page came while most of the report was still to be laid out.
        QVERIFY2(seen.first().pages <= total / 3, qPrintable(QString::number(seen.first().pages)));
        QVERIFY(seen.first().ink.dark > 200);  // drawn: the page's text is on screen
        const QRegularExpression sofar(QStringLiteral("^Página 1 de (\\d+) até agora - gerando o relatório\\.\\.\\.$"));
        for (int i = 0; i < seen.size(); ++i) {
            const Seen& s = seen[i];
            QVERIFY(s.generating);
            if (i > 0)
                QVERIFY(s.pages > seen[i - 1].pages);
            QVERIFY(s.pages < total);
            QCOMPARE(s.box, 1);
            QCOMPARE(s.thumbnails, s.pages);
            const auto m = sofar.match(s.status);
            QVERIFY2(m.hasMatch(), qPrintable(s.status));
            QCOMPARE(m.captured(1).toInt(), s.pages);
            // No count is shown before it is known, neither right nor wrong.
            QVERIFY2(s.firstFooter.contains(QStringLiteral("Página 1 de ") + kPlaceholder), qPrintable(s.firstFooter));
            QVERIFY(s.panel.startsWith(QStringLiteral("Gerando o relatório...")));
            // The panel counts at least the pages on screen.
            const auto counted = QRegularExpression(QStringLiteral("(\\d+) páginas? prontas?$")).match(s.panel);
            QVERIFY2(counted.hasMatch() && counted.captured(1).toInt() >= s.pages, qPrintable(s.panel));
            QVERIFY(!s.imprime && !s.salvar);
            QCOMPARE(s.last, s.pages > 1);
            QCOMPARE(s.cursor, Qt::BusyCursor);
            QCOMPARE(s.cancelCursor, Qt::ArrowCursor);
        }
        // Once laid out: the real count everywhere, printing open, the cursor back.
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Página 1 de %1").arg(total));
        QCOMPARE(preview->thumbnails->model()->rowCount(), total);
        QVERIFY(!panel()->isVisible());
        QVERIFY(preview->B_Imprime->isEnabled() && preview->savePdfButton->isEnabled());
        QCOMPARE(preview->cursor().shape(), Qt::ArrowCursor);
        const QStringList shown = allPageTexts(viewer()->document());
        for (int i = 0; i < total; ++i)
            QVERIFY(shown[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(total)));
        QCOMPARE(shown, wholeLayout());
    }

    // The pages so far are the user's: paging to the last one and searching
    // them; the hits grow as pages come, and the user stays where they were
    // when the layout ends.
    void pagesSoFarCanBePagedAndSearched()
    {
        int wentTo = 0;
        QList<int> hitsSeen;
        openSlow(600, [&](int arrived) {
            if (wentTo == 0 && arrived >= 3) {
                QTest::mouseClick(preview->SpeedButton6, Qt::LeftButton);  // last page so far
                wentTo = page();
                QTest::keyClick(preview->NumEdit1, Qt::Key_F, Qt::ControlModifier);
                QTest::keyClicks(preview->searchBar->textBox(), QStringLiteral("linha 1"));
                QTest::keyClick(preview->searchBar->textBox(), Qt::Key_Return);
            }
            if (wentTo > 0)
                hitsSeen << int(viewer()->hits().size());
        });
        QVERIFY(wentTo >= 3);
        QVERIFY(hitsSeen.size() >= 2);
        QVERIFY2(hitsSeen.last() > hitsSeen.first(), qPrintable(QString::number(hitsSeen.first())));
        // "Linha 1", "Linha 10".."19", "Linha 100".."199": every one once the report is whole.
        QCOMPARE(int(viewer()->hits().size()), 1 + 10 + 100);
        QVERIFY(viewer()->currentHit() >= 0);
        QCOMPARE(page(), viewer()->hits()[size_t(viewer()->currentHit())].page + 1);
        QCOMPARE(preview->searchBar->resultLabel()->text(),
                 QStringLiteral("%1 de 111").arg(viewer()->currentHit() + 1));
    }

    // A cancel keeps the pages laid out, marked as an incomplete report: the
    // status and the panel say so, every page carries the mark, the page
    // counts stay unknown, and it can be neither printed nor saved.
    void cancelKeepsThePagesAsAnIncompleteReport()
    {
        int atCancel = 0;
        openSlow(600, [&](int arrived) {
            if (atCancel == 0 && arrived >= 3) {
                atCancel = arrived;
                QTest::mouseClick(panel()->button(), Qt::LeftButton);
            }
        });
        QVERIFY(atCancel >= 3);
        QVERIFY(!viewer()->isGenerating());
        QVERIFY(viewer()->isIncomplete());
        const int kept = pages();
        QVERIFY(kept >= atCancel);
        const QStringList whole = wholeLayout();
        QVERIFY(kept < whole.size());
        QVERIFY(preview->L_Status->text().contains(QStringLiteral("relatório incompleto (geração cancelada)")));
        QVERIFY(panel()->isVisible());
        QVERIFY(panel()->text().contains(QStringLiteral("As %1 páginas já geradas estão na tela").arg(kept)));
        QVERIFY(panel()->text().contains(QStringLiteral("não pode ser impresso nem salvo")));
        QCOMPARE(panel()->button()->text(), QStringLiteral("Gerar novamente"));
        QCOMPARE(preview->cursor().shape(), Qt::ArrowCursor);
        for (int i = 0; i < kept; ++i)
            QVERIFY(pageText(viewer()->document(), i).contains(QStringLiteral("Página %1 de ").arg(i + 1) + kPlaceholder));
        // The pages can be read, each with the mark.
        QTest::mouseClick(preview->SpeedButton6, Qt::LeftButton);
        QCOMPARE(page(), kept);
        const Ink ink = inkOnPage(viewer());
        QVERIFY(ink.dark > 200);
        QVERIFY2(ink.reddish > 500, qPrintable(QString::number(ink.reddish)));
        saveArtefact(preview.get(), QStringLiteral("preview-cancelled.png"));

        // Neither printed nor saved: no button, no key, no call writes a file.
        QVERIFY(!preview->B_Imprime->isEnabled() && !preview->Imprime1->isEnabled());
        QVERIFY(!preview->savePdfButton->isEnabled() && !preview->savePdfAction->isEnabled());
        const QString printed = folder.filePath(QStringLiteral("incompleto-impresso.pdf"));
        const QString saved = folder.filePath(QStringLiteral("incompleto-salvo.pdf"));
        viewer()->setPrinterSetup([&](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(printed);
            return true;
        });
        viewer()->setFileChooser([&](const QString&) { return saved; });
        QTest::keyClick(preview->NumEdit1, Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(preview->NumEdit1, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!viewer()->print());
        QVERIFY(!viewer()->savePdf());
        QVERIFY(!QFileInfo::exists(printed));
        QVERIFY(!QFileInfo::exists(saved));

        // "Gerar novamente" lays the whole report out, printable again.
        sample->delayPerRowMs = 0;
        QTest::mouseClick(panel()->button(), Qt::LeftButton);
        QTRY_VERIFY(!viewer()->isGenerating() && pages() > kept);
        QVERIFY(!viewer()->isIncomplete());
        QVERIFY(!panel()->isVisible());
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Página 1 de %1").arg(pages()));
        QVERIFY(preview->B_Imprime->isEnabled());
        QCOMPARE(inkOnPage(viewer()).reddish, 0);
        QCOMPARE(allPageTexts(viewer()->document()), whole);
        QVERIFY(viewer()->print());
        QCOMPARE(pdfPages(printed).size(), pages());
    }

    // A cancel before any page was laid out leaves nothing to show.
    void cancelBeforeTheFirstPage()
    {
        sample = std::make_unique<SmallReport>(600);
        sample->delayPerRowMs = 2;
        preview = std::make_unique<TCF_Preview7>();
        viewer()->setReport(&sample->rel);
        connect(viewer(), &report::ReportViewer::generatingChanged, preview.get(), [&](bool on) {
            if (on)
                QTest::mouseClick(panel()->button(), Qt::LeftButton);
        });
        preview->show();
        QVERIFY(QTest::qWaitForWindowActive(preview.get()));
        QTRY_VERIFY_WITH_TIMEOUT(preview->executed(), 60000);
        QCOMPARE(pages(), 0);
        QVERIFY(!viewer()->isIncomplete());
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Geração cancelada"));
        QCOMPARE(panel()->text(), QStringLiteral("A geração do relatório foi cancelada."));
        QCOMPARE(panel()->button()->text(), QStringLiteral("Gerar novamente"));
        QVERIFY(!preview->B_Imprime->isEnabled());
    }

    // Sair while the layout runs ends it and closes the window.
    void closingEndsTheLayout()
    {
        sample = std::make_unique<SmallReport>(600);
        sample->delayPerRowMs = 2;
        preview = std::make_unique<TCF_Preview7>();
        viewer()->setReport(&sample->rel);
        bool closed = false;
        connect(viewer(), &report::ReportViewer::pagesArrived, preview.get(), [&] {
            if (!closed) {
                closed = true;
                QTest::keyClick(preview->NumEdit1, Qt::Key_Escape);
            }
        });
        preview->show();
        QTRY_VERIFY_WITH_TIMEOUT(closed && preview->executed(), 60000);
        QVERIFY(!preview->isVisible());
        QVERIFY(!viewer()->isGenerating());
        QVERIFY(pages() < wholeLayout().size());  // ended early, not laid out to its end
    }

    // Saving counts its pages on a panel with the busy cursor; "Cancelar"
    // leaves no file, and an earlier file at that path as it was.
    void savingShowsProgressAndCancelLeavesNoFile()
    {
        open(600);
        const QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("mapa.pdf"));
        struct Case {
            const char* name;
            bool earlierFile;
        };
        for (const Case& c : {Case{"over an earlier file", true}, Case{"new file", false}}) {
            QFile::remove(path);
            if (c.earlierFile) {
                QFile old(path);
                QVERIFY(old.open(QIODevice::WriteOnly));
                old.write("o mapa de ontem");
            }
            viewer()->setFileChooser([&](const QString&) { return path; });
            QString text;
            Qt::CursorShape cursor = Qt::ArrowCursor;
            bool disabled = false;
            const auto conn = connect(viewer(), &report::ReportViewer::outputProgress, preview.get(),
                                      [&](int written, int) {
                                          if (written != 2)
                                              return;
                                          text = panel()->text();
                                          cursor = preview->cursor().shape();
                                          disabled = !preview->B_Imprime->isEnabled() && !preview->SpeedButton5->isEnabled();
                                          QTest::mouseClick(panel()->button(), Qt::LeftButton);
                                      });
            QTest::mouseClick(preview->savePdfButton, Qt::LeftButton);
            disconnect(conn);
            QCOMPARE(text, QStringLiteral("Gravando o PDF...\nPágina 2 de %1").arg(pages()));
            QCOMPARE(cursor, Qt::BusyCursor);
            QVERIFY(disabled);
            QVERIFY(!panel()->isVisible());
            QCOMPARE(preview->cursor().shape(), Qt::ArrowCursor);
            QCOMPARE(preview->L_Status->text(), QStringLiteral("Gravação cancelada: nenhum arquivo foi gravado"));
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files), c.earlierFile ? QStringList{"mapa.pdf"} : QStringList{});
            if (c.earlierFile) {
                QFile old(path);
                QVERIFY(old.open(QIODevice::ReadOnly));
                QCOMPARE(old.readAll(), QByteArray("o mapa de ontem"));
            }
        }
        // Not cancelled: the whole file.
        QTest::mouseClick(preview->savePdfButton, Qt::LeftButton);
        QCOMPARE(pdfPages(path).size(), pages());
    }

    // Printing to a file from the preview: the same panel, the same cancel.
    void printingToAFileShowsProgressAndCancelLeavesNoFile()
    {
        open(600);
        const QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("impresso.pdf"));
        QFile::remove(path);
        viewer()->setPrinterSetup([&](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(path);
            return true;
        });
        QString text;
        const auto conn = connect(viewer(), &report::ReportViewer::outputProgress, preview.get(), [&](int written, int) {
            if (written == 1) {
                text = panel()->text();
                QTest::mouseClick(panel()->button(), Qt::LeftButton);
            }
        });
        QTest::keyClick(preview->NumEdit1, Qt::Key_P, Qt::ControlModifier);
        disconnect(conn);
        QCOMPARE(text, QStringLiteral("Gravando o arquivo...\nPágina 1 de %1").arg(pages()));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Gravação cancelada: nenhum arquivo foi gravado"));
    }

    // Keys and wheel turns that arrive while a file is written are dropped,
    // not replayed into the window once it is written. The same input, sent
    // when nothing is being written, does move the page: the check can fail.
    void inputDuringASaveIsNotReplayed()
    {
        open(600);
        const QTemporaryDir folder;
        auto sendInput = [&] {
            for (Qt::Key k : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Down})
                QCoreApplication::postEvent(preview->NumEdit1, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier));
            QCoreApplication::postEvent(preview->NumEdit1,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier));
            QWidget* port = viewer()->scrollBox()->viewport();
            const QPointF at(port->rect().center());
            QCoreApplication::postEvent(port, new QWheelEvent(at, port->mapToGlobal(at), QPoint(), QPoint(0, -120),
                                                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
        };
        const QString path = folder.filePath(QStringLiteral("teclas.pdf"));
        viewer()->setFileChooser([&](const QString&) { return path; });
        bool sent = false;
        const auto conn = connect(viewer(), &report::ReportViewer::outputProgress, preview.get(), [&](int written, int) {
            if (written == 1) {
                sendInput();
                sent = true;
            }
        });
        QTest::mouseClick(preview->savePdfButton, Qt::LeftButton);
        disconnect(conn);
        QVERIFY(sent);
        QCoreApplication::processEvents();
        QCOMPARE(page(), 1);
        QCOMPARE(vbar()->value(), 0);
        QCOMPARE(pdfPages(path).size(), pages());

        sendInput();
        QCoreApplication::processEvents();
        QCOMPARE(page(), pages());
    }
};

QTEST_MAIN(TestPreview7Pages)
#include "test_preview7_pages.moc"
