// The screen viewer driven as the preview window will drive it, and the
// printer path with a page range read back from the PDF it produced.
#include "PdfText.h"
#include "SampleReport.h"

#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportViewer.h"

#include <QApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace report;

// QtTest calls init before and cleanup after each private slot, so every test starts with a new
// sample and a new viewer shown in a 900 by 500 window, and no page position or zoom carries over
// between tests.
class ViewerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SampleReport> sample;
    // The viewer is given the address of the sample's report in init, so cleanup destroys the
    // viewer before the sample.
    std::unique_ptr<ReportViewer> viewer;

private slots:
    void init() {
        sample = std::make_unique<SampleReport>();
        viewer = std::make_unique<ReportViewer>();
        viewer->resize(900, 500);
        viewer->show();
        // The window must be exposed before the report is set, so the scroll box has its on-screen
        // viewport size when the page-width and whole-page checks compare against it.
        QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
        viewer->setReport(&sample->report);
    }
    void cleanup() {
        viewer.reset();
        sample.reset();
    }

    void rendersFirstPageAtPageWidth() {
        QSignalSpy pages(viewer.get(), &ReportViewer::pageChanged);
        QSignalSpy status(viewer.get(), &ReportViewer::statusChanged);
        // Before renderReport no page is shown (0); rendering moves to page 1 and emits
        // pageChanged exactly once.
        QCOMPARE(viewer->absolutePageNo(), 0);
        viewer->renderReport();
        QCOMPARE(viewer->absolutePageNo(), 1);
        QVERIFY(viewer->pageCount() >= 5);
        QCOMPARE(viewer->zoomSetting(), ZoomSetting::PageWidth);
        QCOMPARE(pages.count(), 1);
        QVERIFY(status.count() >= 1);
        QCOMPARE(viewer->statusText(), QStringLiteral("Página 1 de %1").arg(viewer->pageCount()));
        // The page fills the scroll box's width (less the gaps and the scroll bar).
        QWidget* page = viewer->scrollBox()->widget();
        QVERIFY(page->width() <= viewer->scrollBox()->viewport()->width());
        // The 40 px allowance covers the gaps around the page and a vertical scroll bar taking
        // viewport width.
        QVERIFY(page->width() > viewer->scrollBox()->viewport()->width() - 40);
        // Something was drawn on it: dark text and the red status cells of page 1.
        const QImage shot = page->grab().toImage();
        const QByteArray artefacts = qgetenv("R08_ARTEFACTS");
        if (!artefacts.isEmpty() && QDir().mkpath(QString::fromLocal8Bit(artefacts)))
            shot.save(QString::fromLocal8Bit(artefacts) + "/viewer-page1.png");
        int dark = 0, red = 0;
        // The scan skips the kPageGap border and samples every second pixel. A pixel with
        // lightness under 80 counts as dark, and one like (220, 30, 30) counts as red.
        for (int y = ReportViewer::kPageGap; y < shot.height() - ReportViewer::kPageGap; y += 2)
            for (int x = ReportViewer::kPageGap; x < shot.width() - ReportViewer::kPageGap; x += 2) {
                const QColor c = shot.pixelColor(x, y);
                if (c.lightness() < 80) ++dark;
                if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
            }
        QVERIFY(dark > 500);
        QVERIFY(red > 10);
    }

    void pagesThroughAndIgnoresPagesThatDoNotExist() {
        viewer->renderReport();
        QSignalSpy pages(viewer.get(), &ReportViewer::pageChanged);
        const int n = viewer->pageCount();
        viewer->nextPage();
        QCOMPARE(viewer->absolutePageNo(), 2);
        viewer->lastPage();
        QCOMPARE(viewer->absolutePageNo(), n);
        viewer->nextPage();  // already on the last page
        QCOMPARE(viewer->absolutePageNo(), n);
        viewer->priorPage();
        QCOMPARE(viewer->absolutePageNo(), n - 1);
        viewer->gotoPage(3);
        QCOMPARE(viewer->absolutePageNo(), 3);
        QCOMPARE(viewer->statusText(), QStringLiteral("Página 3 de %1").arg(n));
        // Page 0, a negative page and one past the end are ignored, so the page stays 3 and no
        // pageChanged is counted.
        for (int bad : {0, -1, n + 1}) {
            viewer->gotoPage(bad);
            QCOMPARE(viewer->absolutePageNo(), 3);
        }
        viewer->firstPage();
        QCOMPARE(viewer->absolutePageNo(), 1);
        viewer->priorPage();
        QCOMPARE(viewer->absolutePageNo(), 1);
        // The moves are 1→2, →n, none, →n-1, →3, three rejected, →1, none. That gives five
        // changes, but only while n is above 4; with four pages, n-1 would already be 3.
        QCOMPARE(pages.count(), 5);  // 2, n, n-1, 3, 1: one event per real change
    }

    void zoomsAndScrolls() {
        viewer->renderReport();
        QScrollArea* box = viewer->scrollBox();
        QWidget* page = box->widget();
        const int widthFit = page->width();
        // At page width the landscape page is taller than the 500 px window, so it must scroll;
        // whole-page zoom then removes all scrolling.
        QVERIFY(viewer->verticalScrollBar()->maximum() > 0);  // a landscape page at width is taller than 500 px
        QVERIFY(viewer->lineIncrement() > 0);
        QCOMPARE(viewer->visibleHeight(), box->viewport()->height());

        viewer->setZoomSetting(ZoomSetting::WholePage);
        QVERIFY(page->height() <= box->viewport()->height());
        QVERIFY(page->width() < widthFit);
        QCOMPARE(viewer->verticalScrollBar()->maximum(), 0);

        viewer->setZoomPercentage(100);
        const int natural = page->width();
        viewer->setZoomPercentage(150);
        QCOMPARE(viewer->zoomSetting(), ZoomSetting::Percentage);
        // At 150% only the page area scales and the two gaps keep their size. The expected width
        // is 2·gap + 1.5·(natural − 2·gap), within 2 px of rounding.
        QVERIFY(std::abs(page->width() - 2 * ReportViewer::kPageGap - 1.5 * (natural - 2 * ReportViewer::kPageGap)) <= 2);
        QCOMPARE(viewer->zoomPercentage(), 150);
        viewer->setZoomPercentage(10);
        // The fixed gaps keep a 10% page wider than a tenth of the natural width, so the check
        // only requires less than a fifth.
        QVERIFY(page->width() < natural / 5);
        // Zoom never changes the page shown.
        viewer->gotoPage(2);
        viewer->setZoomSetting(ZoomSetting::PageWidth);
        QCOMPARE(viewer->absolutePageNo(), 2);
        QCOMPARE(page->width(), widthFit);

        QScrollBar* v = viewer->verticalScrollBar();
        v->setValue(v->maximum());
        QCOMPARE(v->value(), v->maximum());
        // For a Qt scroll bar, the range plus one page step spans the whole scrolled widget, here
        // the page's height.
        QCOMPARE(v->maximum() - v->minimum() + v->pageStep(), page->height());
    }

    void printsFromTheViewerThroughThePrintDialog() {
        viewer->renderReport();
        bool seen = false;
        // A zero-delay timer fires inside the modal dialog's own event loop, started by print().
        // The dialog is then the active modal widget, and rejecting it makes print() return.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (dialog) {
                seen = true;
                QCOMPARE(dialog->minPage(), 1);
                QCOMPARE(dialog->maxPage(), viewer->pageCount());
                QVERIFY(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
                dialog->reject();
            }
        });
        QCOMPARE(viewer->print(), false);  // cancelled
        QVERIFY(seen);
    }

    void printerHonoursThePageRange() {
        const Document doc = sample->report.generate();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName("range.pdf");
        printer.setPrintRange(QPrinter::PageRange);
        // Printing only pages 2 and 3 gives a two-page file. Each footer keeps its number in the
        // whole document, e.g. "Página 2 de N".
        printer.setFromTo(2, 3);
        printDocument(doc, printer);
        const auto pages = readPdf("range.pdf");
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].joined().contains(QStringLiteral("Página 2 de %1").arg(doc.pageCount())));
        QVERIFY(pages[1].joined().contains(QStringLiteral("Página 3 de %1").arg(doc.pageCount())));
        // Landscape A4 on paper too, and the text where the layout put it.
        QVERIFY(std::abs(pages[0].width - 297) < 0.5);
        const auto q = pages[0].find("QUENDARA");
        QCOMPARE(q.size(), 1);
        QVERIFY(std::abs(q[0].x0 - 6.35) < 0.5);
    }

    void printingTheReportWritesThePages() {
        // Laid out and printed to a file in one call, with no dialog.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName("device.pdf");
        // No output format is set here. QPrinter writes PDF because the file name ends in .pdf.
        QVERIFY(printReport(sample->report, printer));
        QVERIFY(readPdf("device.pdf").size() >= 5);
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot. The moc
// include supplies the meta-object for a Q_OBJECT class defined in this .cpp.
QTEST_MAIN(ViewerTest)
#include "viewer_test.moc"
