// The preview window driven as a user drives it: the page box and its keys,
// the paging buttons, the zoom selector, the menu's shortcuts, printing, and
// the printable form's Preview operation with the window's release.
#include "forms/C_Print_Form7.h"
#include "forms/NumEdit.h"
#include "forms/U_Preview7.h"
#include "tests/preview/PreviewFixture.h"
#include "platform/report/Pipeline.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/Beep.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

class TestPreview7 : public QObject {
    Q_OBJECT

    TemporarySettings settings;
    std::unique_ptr<SmallReport> sample;
    std::unique_ptr<TCF_Preview7> preview;
    quint64 beeps = 0;

    // Opens the window as Execute does, without its modal loop, so that each
    // check runs straight in the test.
    void open(QSizeF paper = {})
    {
        sample = std::make_unique<SmallReport>();
        if (paper.isValid())
            sample->rel.page.paperSize = paper;
        preview = std::make_unique<TCF_Preview7>();
        preview->ppViewer1->setReport(&sample->rel);
        preview->show();
        QVERIFY(QTest::qWaitForWindowActive(preview.get()));
        QTRY_VERIFY(preview->executed());
        beeps = ui::beepCount();
    }
    QScrollBar* vbar() const { return preview->ppViewer1->verticalScrollBar(); }
    QScrollBar* hbar() const { return preview->ppViewer1->horizontalScrollBar(); }
    int page() const { return preview->ppViewer1->absolutePageNo(); }
    int pages() const { return preview->ppViewer1->pageCount(); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(preview->NumEdit1, k, m);
    }
    void typeInBox(const QString& text)
    {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(preview->NumEdit1));
        preview->NumEdit1->selectAll();
        QTest::keyClicks(preview->NumEdit1, text);
    }
    // Opens the zoom selector with the mouse and clicks one of its entries.
    void chooseZoom(const QString& text)
    {
        QComboBox* combo = preview->AdrockComboBox1;
        QTest::mouseClick(combo, Qt::LeftButton);
        QTRY_VERIFY(combo->view()->isVisible());
        // The entry is taken with the keyboard in the open list: a mouse
        // release there is ignored for a while after the list opened.
        const int row = combo->findText(text);
        QVERIFY(row >= 0);
        combo->view()->setCurrentIndex(combo->model()->index(row, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTRY_VERIFY(!combo->view()->isVisible());
    }

private slots:
    void cleanup()
    {
        preview.reset();
        sample.reset();
        settings.clear();
    }

    void windowLayout()
    {
        open();
        QCOMPARE(preview->windowTitle(), QStringLiteral("Visualização"));
        QVERIFY(preview->isMaximized());
        QCOMPARE(preview->ToolBar1->height(), 55);
        struct Button {
            QToolButton* b;
            QString caption, hint;
        };
        for (const Button& e : {Button{preview->B_Sair, "&Sair", "Fechar a janela"},
                                Button{preview->B_Imprime, "&Imprime", "Imprimir o relatório"},
                                Button{preview->savePdfButton, "Salvar PDF", "Salvar o relatório em um arquivo PDF"}}) {
            QCOMPARE(e.b->size(), QSize(e.b == preview->savePdfButton ? 80 : 65, 50));
            QCOMPARE(e.b->text(), e.caption);
            QCOMPARE(e.b->toolTip(), e.hint);
            QVERIFY(e.b->font().bold());
            QCOMPARE(e.b->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
        }
        QVERIFY(preview->B_Sair->x() < preview->B_Imprime->x());
        QVERIFY(preview->B_Imprime->x() < preview->savePdfButton->x());
        QVERIFY(preview->savePdfButton->x() < preview->ToolButton7->x());
        QCOMPARE(preview->ToolButton7->width(), 8);
        QCOMPARE(preview->Label2->text(), QStringLiteral("Paginação"));
        QCOMPARE(preview->Label3->text(), QStringLiteral("Zoom"));
        const QList<QPair<QToolButton*, QString>> hints{
            {preview->SpeedButton3, "Primeira página"}, {preview->SpeedButton4, "Página anterior"},
            {preview->SpeedButton5, "Próxima página"}, {preview->SpeedButton6, "Última página"}};
        int lastX = -1;
        for (const auto& [b, hint] : hints) {
            QCOMPARE(b->toolTip(), hint);
            QCOMPARE(b->size(), QSize(25, 25));
            QVERIFY(b->text().isEmpty() && !b->icon().isNull());
            QVERIFY(b->x() > lastX);
            lastX = b->x();
            if (b == preview->SpeedButton4)
                QVERIFY(preview->NumEdit1->x() > b->x() && preview->NumEdit1->x() < preview->SpeedButton5->x());
        }
        TNumEdit* box = preview->NumEdit1;
        QCOMPARE(box->size(), QSize(34, 24));
        QCOMPARE(box->Alignment(), Qt::AlignHCenter);
        QCOMPARE(box->Decimals(), 0);
        QVERIFY(box->ShowSeparator());
        QVERIFY(box->font().bold());
        QCOMPARE(box->font().pixelSize(), 13);
        QCOMPARE(box->toolTip(), QStringLiteral("Ir para a página ..."));
        QComboBox* zoom = preview->AdrockComboBox1;
        QVERIFY(!zoom->isEditable());
        QCOMPARE(zoom->toolTip(), QStringLiteral("Zoom"));
        // 124 pixels as designed, wider only where this machine's font needs it:
        // "Largura da Página" is never cut.
        QVERIFY(zoom->width() >= 124);
        QVERIFY(zoom->width() >= zoom->sizeHint().width());
        QVERIFY(zoom->width() == 124 || zoom->width() == zoom->sizeHint().width());
        // The designed entries in their order, then larger ones up to 400%.
        const QStringList items{"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%",
                                "50%", "75%", "100%", "150%", "200%", "300%", "400%"};
        QCOMPARE(zoom->count(), items.size());
        for (int i = 0; i < items.size(); ++i)
            QCOMPARE(zoom->itemText(i), items[i]);
        QCOMPARE(preview->Panel1->height(), 15);
        QVERIFY(preview->L_Status->font().bold());
        // The menu, attached to the window, in order.
        QStringList menu;
        for (QAction* a : preview->PopupMenu1->actions())
            menu << (a->isSeparator() ? QStringLiteral("-")
                                      : a->text() + QLatin1Char('|') + a->shortcut().toString());
        // The original items keep their order and keys; saving, searching and zoom keys join them.
        QCOMPARE(menu, (QStringList{"Imprime|Ctrl+P", "Salvar PDF|Ctrl+S", "-", "Ir para página ...|Ctrl+G",
                                    "Zoom|Ctrl+Z", "Localizar ...|Ctrl+F", "-", "Aumentar zoom|Ctrl++",
                                    "Diminuir zoom|Ctrl+-", "Largura da página|Ctrl+0", "-", "Sair|Esc"}));
        for (QAction* a : {preview->Imprime1, preview->savePdfAction, preview->Irparapgina1, preview->Zoom1,
                           preview->findAction, preview->Sair1})
            QVERIFY(preview->actions().contains(a));
        // The viewer fills the space between tool bar and status bar.
        QVERIFY(preview->ppViewer1->geometry().top() >= preview->ToolBar1->geometry().bottom());
        QVERIFY(preview->ppViewer1->geometry().bottom() <= preview->Panel1->geometry().top());
        QCOMPARE(report::ReportViewer::kPageGap, 30);
        QTRY_VERIFY(!hbar()->isVisible());  // scroll bars settle once events run
        saveArtefact(preview.get(), QStringLiteral("preview-window.png"));
    }

    void opensRenderedOnPageOneAtPageWidth()
    {
        open();
        QVERIFY(pages() >= 4);
        QCOMPARE(page(), 1);
        QCOMPARE(preview->NumEdit1->Value(), 1.0);
        QCOMPARE(preview->NumEdit1->text(), QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(preview->NumEdit1));
        QCOMPARE(preview->ppViewer1->zoomSetting(), report::ZoomSetting::PageWidth);
        // The page fills the width: nothing to scroll sideways.
        QCOMPARE(hbar()->maximum(), 0);
        QTRY_VERIFY(!hbar()->isVisible());
        QCOMPARE(preview->AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Página 1 de %1").arg(pages()));
        // The page was drawn: dark text on the white paper.
        QWidget* paper = preview->ppViewer1->scrollBox()->widget();
        const QImage shot = paper->grab().toImage();
        int dark = 0;
        for (int y = 30; y < std::min(shot.height(), 400); y += 2)
            for (int x = 30; x < shot.width() - 30; x += 2)
                dark += shot.pixelColor(x, y).lightness() < 90;
        QVERIFY(dark > 50);
        // Later returns of the focus to the box do not lay the report out again.
        const int before = pages();
        for (int i = 0; i < 200; ++i)
            sample->rows.addRow({1000 + i, QStringLiteral("Nova %1").arg(i)});
        preview->AdrockComboBox1->setFocus();
        preview->NumEdit1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(preview->NumEdit1));
        QCOMPARE(pages(), before);
    }

    void enterGoesToThePageAndKeepsTheFocus()
    {
        open();
        typeInBox("3");
        key(Qt::Key_Return);
        QCOMPARE(page(), 3);
        QCOMPARE(preview->NumEdit1->Value(), 3.0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(preview->NumEdit1));
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Página 3 de %1").arg(pages()));
        QCOMPARE(ui::beepCount(), beeps);  // Enter is a command, not a refused character

        // Numbers with no page are ignored: the page stays and the box shows it.
        for (const QString& bad : {QStringLiteral("0"), QStringLiteral("-2"), QString::number(pages() + 1)}) {
            typeInBox(bad);
            QCOMPARE(preview->NumEdit1->text(), bad);
            key(Qt::Key_Enter);
            QCOMPARE(page(), 3);
            QCOMPARE(preview->NumEdit1->Value(), 3.0);
        }
        QCOMPARE(ui::beepCount(), beeps);
    }

    void clickingTheZoomSelectorGoesToTheTypedPage()
    {
        open();
        typeInBox("3");
        QCOMPARE(page(), 1);
        QTest::mouseClick(preview->AdrockComboBox1, Qt::LeftButton);
        QCOMPARE(page(), 3);
        QCOMPARE(preview->NumEdit1->Value(), 3.0);
        preview->AdrockComboBox1->hidePopup();
    }

    void pageButtons()
    {
        open();
        QTest::mouseClick(preview->SpeedButton6, Qt::LeftButton);
        QCOMPARE(page(), pages());
        QCOMPARE(preview->NumEdit1->Value(), double(pages()));
        QTest::mouseClick(preview->SpeedButton4, Qt::LeftButton);
        QCOMPARE(page(), pages() - 1);
        QTest::mouseClick(preview->SpeedButton3, Qt::LeftButton);
        QCOMPARE(page(), 1);
        QTest::mouseClick(preview->SpeedButton5, Qt::LeftButton);
        QCOMPARE(page(), 2);
        QCOMPARE(preview->NumEdit1->Value(), 2.0);
        QCOMPARE(preview->L_Status->text(), QStringLiteral("Página 2 de %1").arg(pages()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(preview->NumEdit1));
    }

    void pageDownWalksDownAndOnToTheNextPage()
    {
        // Legal paper: at page width it is taller than the offscreen screen
        // also beside the thumbnails, so the walk takes several steps.
        open(QSizeF(216, 356));
        const int inc = preview->ppViewer1->lineIncrement();
        const int bottom = vbar()->maximum();
        QVERIFY(inc > 0);
        QVERIFY2(bottom > 10 * inc, "the page must be taller than a few steps");
        QCOMPARE(vbar()->value(), 0);
        int expected = 0;
        int steps = 0;
        while (expected < bottom) {
            key(Qt::Key_PageDown);
            expected = std::min(expected + 10 * inc, bottom);  // held at the bottom
            QCOMPARE(vbar()->value(), expected);
            QCOMPARE(page(), 1);
            ++steps;
        }
        QCOMPARE(steps, (bottom + 10 * inc - 1) / (10 * inc));
        key(Qt::Key_PageDown);  // at the bottom: the top of the next page
        QCOMPARE(page(), 2);
        QCOMPARE(preview->NumEdit1->Value(), 2.0);
        QCOMPARE(vbar()->value(), 0);

        key(Qt::Key_PageUp);  // at the top: the bottom of the previous page
        QCOMPARE(page(), 1);
        QCOMPARE(vbar()->value(), bottom);
        key(Qt::Key_PageUp);
        QCOMPARE(vbar()->value(), bottom - 10 * inc);
        QCOMPARE(page(), 1);

        // A step that would pass the top is held at 0, on the same page.
        key(Qt::Key_Home);
        key(Qt::Key_Down);
        QCOMPARE(vbar()->value(), inc);
        key(Qt::Key_PageUp);
        QCOMPARE(vbar()->value(), 0);
        QCOMPARE(page(), 1);
        QCOMPARE(ui::beepCount(), beeps);
    }

    void firstAndLastPageStillScroll()
    {
        open();
        const int bottom = vbar()->maximum();
        key(Qt::Key_PageUp);  // top of the first page: no page before, still to the bottom
        QCOMPARE(page(), 1);
        QCOMPARE(vbar()->value(), bottom);

        key(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(page(), pages());
        key(Qt::Key_End);
        QCOMPARE(vbar()->value(), bottom);
        key(Qt::Key_PageDown);  // bottom of the last page: no page after, still to the top
        QCOMPARE(page(), pages());
        QCOMPARE(vbar()->value(), 0);
    }

    void homeEndAndArrows()
    {
        open();
        const int inc = preview->ppViewer1->lineIncrement();
        key(Qt::Key_End);
        QCOMPARE(vbar()->value(), vbar()->maximum());
        key(Qt::Key_Down);  // held at the bottom
        QCOMPARE(vbar()->value(), vbar()->maximum());
        key(Qt::Key_Up);
        QCOMPARE(vbar()->value(), vbar()->maximum() - inc);
        key(Qt::Key_Home);
        QCOMPARE(vbar()->value(), 0);
        key(Qt::Key_Up);  // held at the top
        QCOMPARE(vbar()->value(), 0);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        QCOMPARE(vbar()->value(), 2 * inc);
        QCOMPARE(page(), 1);

        // Wider than the window: the arrows scroll sideways too.
        chooseZoom("150%");
        QVERIFY(hbar()->maximum() > 2 * hbar()->singleStep());
        QCOMPARE(hbar()->value(), 0);
        key(Qt::Key_Left);
        QCOMPARE(hbar()->value(), 0);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QCOMPARE(hbar()->value(), 2 * hbar()->singleStep());
        key(Qt::Key_Left);
        QCOMPARE(hbar()->value(), hbar()->singleStep());
        QCOMPARE(ui::beepCount(), beeps);
    }

    // Ctrl+Home is the top of the report, Ctrl+End its end, wherever the
    // page on display was scrolled to: the header is never cut off.
    void ctrlHomeAndCtrlEndChangePage()
    {
        open();
        for (const int from : {1, 2, pages() - 1, pages()}) {
            for (const bool atBottom : {false, true}) {
                typeInBox(QString::number(from));
                key(Qt::Key_Return);
                vbar()->setValue(atBottom ? vbar()->maximum() : vbar()->maximum() / 2);
                key(Qt::Key_End, Qt::ControlModifier);
                QCOMPARE(page(), pages());
                QCOMPARE(preview->NumEdit1->Value(), double(pages()));
                QCOMPARE(vbar()->value(), vbar()->maximum());
                key(Qt::Key_Home, Qt::ControlModifier);
                QCOMPARE(page(), 1);
                QCOMPARE(preview->NumEdit1->Value(), 1.0);
                QCOMPARE(vbar()->value(), 0);
            }
        }
        QVERIFY(vbar()->maximum() > 0);

        // Only an exact Ctrl counts: with Shift as well the keys only scroll.
        typeInBox("3");
        key(Qt::Key_Return);
        key(Qt::Key_PageDown);
        QVERIFY(vbar()->value() > 0);
        key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(page(), 3);
        QCOMPARE(vbar()->value(), 0);
        key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(page(), 3);
        QCOMPARE(vbar()->value(), vbar()->maximum());
        key(Qt::Key_Home, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(page(), 3);
        QCOMPARE(vbar()->value(), 0);
    }

    // Ctrl++ and Ctrl+- walk the zoom ladder up to 400% and down, Ctrl+0
    // goes back to the page's width; the selector names what it lists.
    void zoomKeys()
    {
        open();
        chooseZoom("100%");
        struct Step {
            Qt::Key key;
            int percent;
            const char* shown;
        };
        const QList<Step> steps{
            {Qt::Key_Plus, 125, ""},     {Qt::Key_Plus, 150, "150%"}, {Qt::Key_Equal, 200, "200%"},
            {Qt::Key_Plus, 300, "300%"}, {Qt::Key_Plus, 400, "400%"}, {Qt::Key_Plus, 400, "400%"},
            {Qt::Key_Minus, 300, "300%"}, {Qt::Key_Minus, 200, "200%"},
        };
        double scale = preview->ppViewer1->pixelsPerMm();
        for (const Step& st : steps) {
            key(st.key, Qt::ControlModifier);
            QCOMPARE(preview->ppViewer1->zoomPercentage(), st.percent);
            QCOMPARE(preview->AdrockComboBox1->currentText(), QString::fromLatin1(st.shown));
            QVERIFY(preview->ppViewer1->pixelsPerMm() > 0);
            scale = preview->ppViewer1->pixelsPerMm();
        }
        QVERIFY(hbar()->maximum() > 0);  // 200% is wider than the window
        key(Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(preview->ppViewer1->zoomSetting(), report::ZoomSetting::PageWidth);
        QCOMPARE(preview->AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
        QVERIFY(preview->ppViewer1->pixelsPerMm() < scale);
        QCOMPARE(hbar()->maximum(), 0);
        // From the page's width, one step down the ladder from what it shows.
        const int width = preview->ppViewer1->zoomPercentage();
        key(Qt::Key_Minus, Qt::ControlModifier);
        QVERIFY(preview->ppViewer1->zoomPercentage() < width);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(preview->NumEdit1));
        QCOMPARE(ui::beepCount(), beeps);
    }

    // The zoom chosen and the window's place are kept per user for the next
    // preview; the first preview opens maximised at the page's width.
    void zoomAndPlaceAreRemembered()
    {
        open();
        QVERIFY(preview->isMaximized());
        QCOMPARE(preview->AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
        chooseZoom("200%");
        preview->showNormal();
        const QRect placed(60, 50, 800, 560);
        preview->setGeometry(placed);
        QTRY_COMPARE(preview->geometry(), placed);
        preview->close();
        preview.reset();

        open();
        QVERIFY(!preview->isMaximized());
        QCOMPARE(preview->geometry(), placed);
        QCOMPARE(preview->AdrockComboBox1->currentText(), QStringLiteral("200%"));
        QCOMPARE(preview->ppViewer1->zoomPercentage(), 200);

        // A percentage the list does not name (Ctrl++ from 100% gives 125%),
        // and maximised again.
        chooseZoom("100%");
        key(Qt::Key_Plus, Qt::ControlModifier);
        preview->showMaximized();
        QTRY_VERIFY(preview->isMaximized());
        preview->close();
        preview.reset();
        open();
        QVERIFY(preview->isMaximized());
        QCOMPARE(preview->ppViewer1->zoomPercentage(), 125);
        QCOMPARE(preview->AdrockComboBox1->currentIndex(), -1);

        // Forgotten settings: as the first time.
        preview.reset();
        settings.clear();
        open();
        QVERIFY(preview->isMaximized());
        QCOMPARE(preview->ppViewer1->zoomSetting(), report::ZoomSetting::PageWidth);
    }

    void zoomChoicesReturnTheFocusToThePageBox()
    {
        open();
        QScrollArea* box = preview->ppViewer1->scrollBox();
        const int widthFit = box->widget()->width();

        chooseZoom("Página Inteira");
        QCOMPARE(preview->ppViewer1->zoomSetting(), report::ZoomSetting::WholePage);
        QVERIFY(box->widget()->height() <= box->viewport()->height());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(preview->NumEdit1));

        chooseZoom("150%");
        QCOMPARE(preview->ppViewer1->zoomSetting(), report::ZoomSetting::Percentage);
        QCOMPARE(preview->ppViewer1->zoomPercentage(), 150);
        QVERIFY(box->widget()->width() > widthFit);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(preview->NumEdit1));

        chooseZoom("Tamanho Normal");
        QCOMPARE(preview->ppViewer1->zoomPercentage(), 100);
        chooseZoom("Largura da Página");
        QCOMPARE(preview->ppViewer1->zoomSetting(), report::ZoomSetting::PageWidth);
        QCOMPARE(box->widget()->width(), widthFit);
        QCOMPARE(page(), 1);  // zoom never changes the page
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(preview->NumEdit1));
    }

    void ctrlZAndCtrlGMoveTheFocus()
    {
        open();
        QTest::keyClick(preview->NumEdit1, Qt::Key_Z, Qt::ControlModifier);  // not the box's undo
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(preview->AdrockComboBox1));
        // From the keyboard, the selector's next entry applies at once.
        QTest::keyClick(preview->AdrockComboBox1, Qt::Key_Down);
        QCOMPARE(preview->AdrockComboBox1->currentText(), QStringLiteral("Página Inteira"));
        QCOMPARE(preview->ppViewer1->zoomSetting(), report::ZoomSetting::WholePage);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(preview->NumEdit1));

        QTest::keyClick(preview->NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(preview->AdrockComboBox1));
        QTest::keyClick(preview->AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(preview->NumEdit1));
        QCOMPARE(ui::beepCount(), beeps);
    }

    void decimalSeparatorBeepsAndIsRefused()
    {
        open();
        typeInBox("2");
        for (Qt::Key sep : {Qt::Key_Comma, Qt::Key_Period}) {
            const quint64 before = ui::beepCount();
            QTest::keyClick(preview->NumEdit1, sep);
            QCOMPARE(ui::beepCount(), before + 1);
            QCOMPARE(preview->NumEdit1->text(), QStringLiteral("2"));
        }
        key(Qt::Key_Return);
        QCOMPARE(page(), 2);
    }

    void ctrlPPrintsTheReport()
    {
        open();
        const QString file = QDir::current().absoluteFilePath("preview.pdf");
        QFile::remove(file);
        int asked = 0;
        preview->ppViewer1->setPrinterSetup([&](QPrinter& printer) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        });
        QTest::keyClick(preview->NumEdit1, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(asked, 1);
        const QStringList text = pdfPages(file);
        QCOMPARE(text.size(), pages());
        QVERIFY(text[0].contains("Relatório de teste"));
        QVERIFY(text[0].contains("Linha 1\n") || text[0].contains("Linha 1 "));
        QVERIFY(text[2].contains(QStringLiteral("Página 3 de %1").arg(pages())));
        QVERIFY(text.last().contains("Linha 150"));
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<QPrintDialog*>(w) && w->isVisible()));
        // The print button takes the same path; a cancelled set-up prints nothing.
        QFile::remove(file);
        preview->ppViewer1->setPrinterSetup([&](QPrinter&) { ++asked; return false; });
        QTest::mouseClick(preview->B_Imprime, Qt::LeftButton);
        QCOMPARE(asked, 2);
        QVERIFY(!QFile::exists(file));
        QVERIFY(preview->isVisible());
    }

    void executeIsModalAndEscCloses()
    {
        SmallReport r;
        TCF_Preview7 window;
        bool seen = false;
        whenPreviewIsModal([&](TCF_Preview7* p) {
            seen = p == &window;
            QVERIFY(p->isModal());
            QVERIFY(p->isMaximized());
            QCOMPARE(p->ppViewer1->absolutePageNo(), 1);
            QCOMPARE(p->focusWidget(), static_cast<QWidget*>(p->NumEdit1));
            QTest::keyClick(p->NumEdit1, Qt::Key_Escape);
            QVERIFY(!p->isVisible());
        });
        window.Execute(&r.rel);
        QVERIFY(seen);
        QVERIFY(!window.isVisible());
    }

    void previewOfThePrintableFormReleasesTheWindow()
    {
        SmallReport r;
        TCF_Print_Form7 form;
        form.SetVisualizaClick([&](QObject* Sender) { form.Preview(Sender, &r.rel); });
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QPointer<TCF_Preview7> opened;
        int pageCount = 0;
        whenPreviewIsModal([&](TCF_Preview7* p) {
            opened = p;
            QCOMPARE(CF_Preview7.data(), p);
            QVERIFY(form.clickRunning());
            pageCount = p->ppViewer1->pageCount();
            QTest::mouseClick(p->B_Sair, Qt::LeftButton);
        });
        QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
        QVERIFY(opened);  // closed, not yet destroyed: the release waits for the event to end
        QVERIFY(pageCount >= 4);
        QVERIFY(!opened->isVisible());
        QTRY_VERIFY(!opened);
        QVERIFY(CF_Preview7.isNull());
        QVERIFY(!form.clickRunning());

        // A second preview from the same form is a fresh window.
        QPointer<TCF_Preview7> second;
        whenPreviewIsModal([&](TCF_Preview7* p) {
            second = p;
            QCOMPARE(p->ppViewer1->absolutePageNo(), 1);
            QTest::keyClick(p->NumEdit1, Qt::Key_Escape);
        });
        form.Preview(&form, &r.rel);
        QVERIFY(second);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!second);
    }
};

QTEST_MAIN(TestPreview7)
#include "test_preview7.moc"
