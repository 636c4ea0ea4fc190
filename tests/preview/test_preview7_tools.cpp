// What the preview window offers beyond paging and zoom, driven as a user
// drives it (the layout's progress and its cancel: test_preview7_pages): text search, the page
// thumbnails, "Salvar PDF", the paging buttons at the ends, the wheel across
// page edges and Ctrl+wheel zoom.
#include "forms/NumEdit.h"
#include "forms/PreviewSearchBar.h"
#include "forms/U_Preview7.h"
#include "platform/report/GenerationProgress.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/ThumbnailStrip.h"
#include "platform/ui/MessageBox.h"
#include "tests/preview/PreviewFixture.h"
#include "tests/report/PdfText.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// The darkest pixel of a widget as drawn: a disabled glyph is drawn lighter.
int darkest(QWidget* w)
{
    const QImage img = w->grab().toImage();
    int least = 255;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            least = std::min(least, img.pixelColor(x, y).lightness());
    return least;
}

// Pixels of the page on display drawn in the colour of the current search hit.
int hitPixels(report::ReportViewer* viewer)
{
    const QImage img = viewer->scrollBox()->widget()->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            n += c.red() > 200 && c.green() > 100 && c.green() < 200 && c.blue() < 120;
        }
    return n;
}

}  // namespace

class TestPreview7Tools : public QObject {
    Q_OBJECT

    TemporarySettings settings;
    std::unique_ptr<SmallReport> sample;
    std::unique_ptr<TCF_Preview7> preview;

    void open(int rows = 150)
    {
        sample = std::make_unique<SmallReport>(rows);
        preview = std::make_unique<TCF_Preview7>();
        preview->ppViewer1->setReport(&sample->rel);
        preview->show();
        QVERIFY(QTest::qWaitForWindowActive(preview.get()));
        QTRY_VERIFY(preview->executed());
    }
    report::ReportViewer* viewer() const { return preview->ppViewer1; }
    QScrollBar* vbar() const { return viewer()->verticalScrollBar(); }
    int page() const { return viewer()->absolutePageNo(); }
    int pages() const { return viewer()->pageCount(); }
    void wheel(int dy, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* port = viewer()->scrollBox()->viewport();
        const QPointF at = QPointF(port->rect().center());
        QWheelEvent e(at, port->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(port, &e);
    }
    // Prints through the print path with the printer aimed at a file.
    void printTo(const QString& file)
    {
        viewer()->setPrinterSetup([file](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        });
        QTest::keyClick(preview->NumEdit1, Qt::Key_P, Qt::ControlModifier);
    }

private slots:
    void cleanup()
    {
        preview.reset();
        sample.reset();
        settings.clear();
    }

    void searchFindsATextOnItsPageAndMovesThere()
    {
        open();
        // Where the text is, read from the printed PDF by poppler.
        const QString pdf = QDir::current().absoluteFilePath("search.pdf");
        printTo(pdf);
        const QVector<PdfPage> printed = readPdf(pdf);
        QCOMPARE(printed.size(), pages());
        PdfWord word{};
        auto pageOf = [&](const QString& number) {
            for (int i = 0; i < printed.size(); ++i)
                for (const PdfWord& w : printed[i].words)
                    if (w.text == number) {
                        word = w;
                        return i + 1;
                    }
            return -1;
        };
        const int expectedPage = pageOf(QStringLiteral("120"));
        QVERIFY(expectedPage > 2);

        QVERIFY(!preview->searchBar->isVisible());
        QTest::keyClick(preview->NumEdit1, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(preview->searchBar->isVisible());
        QLineEdit* box = preview->searchBar->textBox();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
        QTest::keyClicks(box, QStringLiteral("linha 120"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(page(), expectedPage);
        QCOMPARE(preview->NumEdit1->Value(), double(expectedPage));
        QCOMPARE(preview->searchBar->resultLabel()->text(), QStringLiteral("1 de 1"));
        // The hit's box stands where poppler read the number.
        const report::TextHit hit = viewer()->hits().at(0);
        QCOMPARE(hit.page, expectedPage - 1);
        QVERIFY2(std::abs(hit.box.right() - word.x1) < 0.8, qPrintable(QString::number(hit.box.right() - word.x1)));
        QVERIFY(hit.box.top() < word.y1 && hit.box.bottom() > word.y0);
        // ... and is drawn there, in view.
        QVERIFY(hitPixels(viewer()) > 20);
        const double s = viewer()->pixelsPerMm();
        const int hitY = int(report::ReportViewer::kPageGap + hit.box.center().y() * s);
        QVERIFY(hitY >= vbar()->value() && hitY <= vbar()->value() + viewer()->visibleHeight());

        // Several hits: next and previous walk them in reading order and go round.
        // Found as it is typed, from the page on display: "Linha 14" on page 1 is passed by.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("Linha 14"));  // 14 and 140..149
        QCOMPARE(int(viewer()->hits().size()), 11);
        QCOMPARE(page(), pageOf(QStringLiteral("140")));
        QStringList walked, expected;
        for (int i = 0; i < 11; ++i) {
            walked << preview->searchBar->resultLabel()->text();
            expected << QStringLiteral("%1 de 11").arg((i + 1) % 11 + 1);
            QTest::mouseClick(preview->searchBar->nextButton(), Qt::LeftButton);
        }
        QCOMPARE(walked, expected);
        QCOMPARE(preview->searchBar->resultLabel()->text(), QStringLiteral("2 de 11"));  // round
        QTest::mouseClick(preview->searchBar->previousButton(), Qt::LeftButton);
        QCOMPARE(page(), 1);  // "Linha 14"
        QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
        const int back = viewer()->currentHit();
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(viewer()->currentHit(), (back + 1) % 11);
        // Hits are met page by page, top to bottom.
        for (size_t i = 1; i < viewer()->hits().size(); ++i) {
            const auto& a = viewer()->hits()[i - 1];
            const auto& b = viewer()->hits()[i];
            QVERIFY(a.page < b.page || (a.page == b.page && a.box.top() < b.box.top()));
        }

        // Nothing found is said so; Esc closes the bar only.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("Linha 9999"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(preview->searchBar->resultLabel()->text(), QStringLiteral("Texto não encontrado"));
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(preview->isVisible());
        QVERIFY(!preview->searchBar->isVisible());
        QVERIFY(viewer()->hits().empty());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(preview->NumEdit1));
        QCOMPARE(hitPixels(viewer()), 0);
        saveArtefact(preview.get(), QStringLiteral("preview-search.png"));
    }

    void thumbnailsFollowThePage()
    {
        open();
        report::ThumbnailStrip* strip = preview->thumbnails;
        QVERIFY(strip->isVisible());
        QVERIFY(strip->geometry().right() <= viewer()->geometry().left());
        QCOMPARE(strip->model()->rowCount(), pages());
        auto marked = [&] {
            const QModelIndexList sel = strip->selectionModel()->selectedIndexes();
            return sel.size() == 1 ? sel.first().row() + 1 : -1;
        };
        QCOMPARE(marked(), 1);
        QTest::mouseClick(preview->SpeedButton5, Qt::LeftButton);
        QCOMPARE(marked(), 2);
        QTest::keyClick(preview->NumEdit1, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(marked(), pages());
        // The marked thumbnail is in view.
        const QRect last = strip->visualRect(strip->model()->index(pages() - 1, 0));
        QVERIFY(strip->viewport()->rect().intersects(last));

        // A click on a thumbnail shows its page.
        strip->scrollToTop();
        const QModelIndex third = strip->model()->index(2, 0);
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->visualRect(third).center());
        QCOMPARE(page(), 3);
        QCOMPARE(preview->NumEdit1->Value(), 3.0);
        QCOMPARE(marked(), 3);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(preview->NumEdit1));

        // A thumbnail is a picture of its page, drawn soon after it comes into
        // view: its text dark on white.
        auto darkAndWhite = [&](int row) {
            const QImage img = strip->model()->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
            int dark = 0, white = 0;
            for (int y = 2; y < img.height() - 2; ++y)
                for (int x = 2; x < img.width() - 2; ++x) {
                    dark += img.pixelColor(x, y).lightness() < 160;
                    white += img.pixelColor(x, y).lightness() > 250;
                }
            return QPair<int, int>(dark, white * 2 > img.width() * img.height() ? 1 : 0);
        };
        QCOMPARE(strip->model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().width(),
                 report::ThumbnailStrip::kThumbnailWidth);
        QTRY_VERIFY(darkAndWhite(0).first > 20);
        QCOMPARE(darkAndWhite(0).second, 1);
        saveArtefact(strip, QStringLiteral("preview-thumbnails.png"));
    }

    void salvarPdfWritesWhatIsPrinted()
    {
        open();
        sample->rel.page.documentName = QStringLiteral("R08 Linha 2 15/12/2026");
        viewer()->renderReport();  // the new title is laid out
        const QString saved = QDir::current().absoluteFilePath("salvo.pdf");
        const QString printed = QDir::current().absoluteFilePath("impresso.pdf");
        QFile::remove(saved);
        QString offered;
        viewer()->setFileChooser([&](const QString& suggested) {
            offered = suggested;
            return saved;
        });
        QTest::mouseClick(preview->savePdfButton, Qt::LeftButton);
        // The name offered comes from the report's title, made safe for a file name.
        QCOMPARE(QFileInfo(offered).fileName(), QStringLiteral("R08 Linha 2 15-12-2026.pdf"));
        QVERIFY(QFileInfo::exists(saved));
        QVERIFY(preview->L_Status->text().contains(QStringLiteral("salvo.pdf")));
        printTo(printed);
        QVERIFY(preview->L_Status->text().contains(QStringLiteral("impresso.pdf")));
        const QStringList savedText = pdfPages(saved);
        QCOMPARE(savedText.size(), pages());
        QCOMPARE(savedText, pdfPages(printed));
        QVERIFY(savedText[2].contains(QStringLiteral("Página 3 de %1").arg(pages())));

        // Ctrl+S from anywhere in the window; the folder last used is offered again.
        sample->rel.page.outputName = QStringLiteral("Mapa: linha 2");
        viewer()->renderReport();
        QFile::remove(saved);
        QTest::keyClick(preview->NumEdit1, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(offered, QDir::current().absoluteFilePath(QStringLiteral("Mapa- linha 2.pdf")));
        QCOMPARE(pdfPages(saved), savedText);

        // Cancelled: nothing written. A file that cannot be written: a message in Portuguese.
        QFile::remove(saved);
        viewer()->setFileChooser([](const QString&) { return QString(); });
        QTest::mouseClick(preview->savePdfButton, Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(saved));
        ui::MessageRecorder messages;
        viewer()->setFileChooser([](const QString&) { return QStringLiteral("/nao/existe/pasta/x.pdf"); });
        QTest::mouseClick(preview->savePdfButton, Qt::LeftButton);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first().contains(QStringLiteral("Não foi possível gravar")));
        QVERIFY(preview->isVisible());
    }

    void pagingButtonsAreDisabledAtTheEnds()
    {
        open();
        struct Case {
            const char* where;
            std::function<void()> go;
            bool first, previous, next, last;
        };
        const QList<Case> cases{
            {"first page", [&] { QTest::keyClick(preview->NumEdit1, Qt::Key_Home, Qt::ControlModifier); }, false, false, true, true},
            {"second page", [&] { QTest::mouseClick(preview->SpeedButton5, Qt::LeftButton); }, true, true, true, true},
            {"last page", [&] { QTest::mouseClick(preview->SpeedButton6, Qt::LeftButton); }, true, true, false, false},
            {"one before last", [&] { QTest::mouseClick(preview->SpeedButton4, Qt::LeftButton); }, true, true, true, true},
            {"typed last page", [&] {
                 preview->NumEdit1->selectAll();
                 QTest::keyClicks(preview->NumEdit1, QString::number(pages()));
                 QTest::keyClick(preview->NumEdit1, Qt::Key_Return);
             }, true, true, false, false},
        };
        for (const Case& c : cases) {
            c.go();
            QCOMPARE(preview->SpeedButton3->isEnabled(), c.first);
            QCOMPARE(preview->SpeedButton4->isEnabled(), c.previous);
            QCOMPARE(preview->SpeedButton5->isEnabled(), c.next);
            QCOMPARE(preview->SpeedButton6->isEnabled(), c.last);
        }
        // A disabled button looks disabled: its glyph is drawn lighter.
        QTest::mouseClick(preview->SpeedButton5, Qt::LeftButton);  // disabled: stays on the last page
        QCOMPARE(page(), pages());
        const int disabledNext = darkest(preview->SpeedButton5);
        const int enabledFirst = darkest(preview->SpeedButton3);
        QTest::keyClick(preview->NumEdit1, Qt::Key_Home, Qt::ControlModifier);
        QVERIFY2(disabledNext > darkest(preview->SpeedButton5) + 30,
                 qPrintable(QStringLiteral("%1 vs %2").arg(disabledNext).arg(darkest(preview->SpeedButton5))));
        QVERIFY(darkest(preview->SpeedButton3) > enabledFirst + 30);
    }

    void wheelGoesOnAcrossPageEdges()
    {
        open();
        const int bottom = vbar()->maximum();
        QVERIFY(bottom > 0);
        // Down to the bottom: the page stays; one more notch there turns it.
        int notches = 0;
        while (vbar()->value() < bottom && notches < 200) {
            wheel(-120);
            ++notches;
            QCOMPARE(page(), 1);
        }
        QCOMPARE(vbar()->value(), bottom);
        wheel(-120);
        QCOMPARE(page(), 2);
        QCOMPARE(vbar()->value(), 0);
        QCOMPARE(preview->NumEdit1->Value(), 2.0);
        // Up at the top: the bottom of the page before.
        wheel(120);
        QCOMPARE(page(), 1);
        QCOMPARE(vbar()->value(), bottom);
        // Small steps (a touchpad) add up to a notch before the page turns.
        for (int i = 0; i < 3; ++i) {
            wheel(-30);
            QCOMPARE(page(), 1);
        }
        wheel(-30);
        QCOMPARE(page(), 2);
        // No page before the first or after the last: the wheel only scrolls.
        QTest::keyClick(preview->NumEdit1, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 5; ++i)
            wheel(120);
        QCOMPARE(page(), 1);
        QCOMPARE(vbar()->value(), 0);
        QTest::keyClick(preview->NumEdit1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(preview->NumEdit1, Qt::Key_End);
        for (int i = 0; i < 5; ++i)
            wheel(-120);
        QCOMPARE(page(), pages());
        QCOMPARE(vbar()->value(), bottom);
    }

    void ctrlWheelZooms()
    {
        open();
        const int start = viewer()->zoomPercentage();
        const double startScale = viewer()->pixelsPerMm();
        wheel(120, Qt::ControlModifier);
        const int up = viewer()->zoomPercentage();
        QVERIFY2(up > start, qPrintable(QStringLiteral("%1 -> %2").arg(start).arg(up)));
        QVERIFY(viewer()->pixelsPerMm() > startScale);
        QCOMPARE(viewer()->zoomSetting(), report::ZoomSetting::Percentage);
        QCOMPARE(page(), 1);  // zooming never turns the page
        // The zoom selector names the percentage when it lists it, else stays blank.
        const QString listed = QStringLiteral("%1%").arg(up);
        QCOMPARE(preview->AdrockComboBox1->currentText(),
                 preview->AdrockComboBox1->findText(listed) >= 0 ? listed : QString());
        // Down the ladder: 100, 75, 50 ...
        for (int i = 0; i < 20; ++i)
            wheel(-120, Qt::ControlModifier);
        QCOMPARE(viewer()->zoomPercentage(), 10);
        QCOMPARE(preview->AdrockComboBox1->currentText(), QStringLiteral("10%"));
        wheel(120, Qt::ControlModifier);
        QCOMPARE(viewer()->zoomPercentage(), 25);
        QCOMPARE(preview->AdrockComboBox1->currentText(), QStringLiteral("25%"));
        // Half notches add up.
        wheel(60, Qt::ControlModifier);
        QCOMPARE(viewer()->zoomPercentage(), 25);
        wheel(60, Qt::ControlModifier);
        QCOMPARE(viewer()->zoomPercentage(), 50);
        // A choice in the selector still rules afterwards.
        preview->AdrockComboBox1->setCurrentIndex(0);
        QMetaObject::invokeMethod(preview->AdrockComboBox1, "activated", Q_ARG(int, 0));
        QCOMPARE(viewer()->zoomSetting(), report::ZoomSetting::PageWidth);
        QCOMPARE(preview->AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
    }
};

QTEST_MAIN(TestPreview7Tools)
#include "test_preview7_tools.moc"
