// The preview of a generated demo day, driven as a user drives it: a SISBOV
// number searched turns to the page the printed map has it on, and "Salvar PDF"
// writes the same text as the map printed to a PDF file by "&Imprime" (the
// path r08-report takes).
#include "ChamberFormDatabase.h"
#include "PdfPages.h"

#include "demo/DayGenerator.h"
#include "forms/NumEdit.h"
#include "forms/PreviewSearchBar.h"
#include "forms/U_Preview7.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/MessageBox.h"
#include "reports/chamber_mapping/DateMaskEdit.h"
#include "reports/chamber_mapping/LookupComboBox.h"
#include "reports/chamber_mapping/U_RMapeamentoCamaraResfriamentoV6.h"
#include "tests/preview/PreviewFixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

using namespace chamberform;
using Window = TF_RMapeamentoCamaraResfriamentoV6;

namespace {

// The printed text with the clock's minutes and seconds left out (two
// outputs of one day are made a moment apart).
QStringList withoutClock(QStringList pages)
{
    static const QRegularExpression clock(QStringLiteral("\\d{2}:\\d{2}(:\\d{2})?"));
    for (QString& p : pages)
        p.replace(clock, QStringLiteral("hh:mm"));
    return pages;
}

}  // namespace

class PreviewDemoDay : public QObject {
    Q_OBJECT
    QString path_;
    demo::DaySummary summary_;
    QDate day_{2024, 3, 5};

private slots:
    void initTestCase()
    {
        summary_ = writeGeneratedDay(QStringLiteral("preview_day.db"), 400, 4, 1, path_);
    }

    void searchTurnsToTheSisbovsPageAndSalvarPdfWritesThePrintedMap()
    {
        const demo::GeneratedCompany* company = nullptr;
        for (const auto& c : summary_.companies)
            if (c.permitted && c.hasParameters && c.carcasses > 0 && !c.slaughterLines.empty())
                company = &c;
        QVERIFY(company);
        LibraryOnDatabase db(path_, company->code);
        Window w;
        w.show();
        w.cxDateEditDataAbate->setDate(day_);
        w.DBLookupComboBoxLinha->setKeyValue(company->slaughterLines.front());
        w.DBLookupComboBoxLinha->hidePopup();

        // The map printed to a file, as r08-report prints it.
        const QString printed = QDir::current().absoluteFilePath("impresso.pdf");
        QFile::remove(printed);
        w.printer()->setOutputFormat(QPrinter::PdfFormat);
        w.printer()->setOutputFileName(printed);
        ui::MessageRecorder messages;
        QTest::mouseClick(w.B_Imprime, Qt::LeftButton);
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
        const QStringList printedText = chamberform::pdfPages(printed);
        QVERIFY(printedText.size() >= 3);

        // A SISBOV number (15 digits) first printed on a page after the first.
        static const QRegularExpression sisbov(QStringLiteral("\\b\\d{15}\\b"));
        QString wanted;
        int wantedPage = 0;
        for (int i = 1; i < printedText.size() && wanted.isEmpty(); ++i)
            for (const auto& m : sisbov.globalMatch(printedText[i])) {
                bool earlier = false;
                for (int j = 0; j < i; ++j)
                    earlier = earlier || printedText[j].contains(m.captured());
                if (!earlier) {
                    wanted = m.captured();
                    wantedPage = i + 1;
                    break;
                }
            }
        QVERIFY2(!wanted.isEmpty(), "no SISBOV number after the first page");

        const QString saved = QDir::current().absoluteFilePath("salvo.pdf");
        QFile::remove(saved);
        int shownPage = 0, hits = 0;
        double box = 0;
        QString result;
        whenPreviewIsModal([&](TCF_Preview7* p) {
            QTest::keyClick(p->NumEdit1, Qt::Key_F, Qt::ControlModifier);
            QTest::keyClicks(p->searchBar->textBox(), wanted);
            shownPage = p->ppViewer1->absolutePageNo();
            box = p->NumEdit1->Value();
            hits = int(p->ppViewer1->hits().size());
            result = p->searchBar->resultLabel()->text();
            p->ppViewer1->setFileChooser([&](const QString&) { return saved; });
            QTest::mouseClick(p->savePdfButton, Qt::LeftButton);
            QTest::keyClick(p->searchBar->textBox(), Qt::Key_Escape);  // the bar
            QTest::keyClick(p->NumEdit1, Qt::Key_Escape);                   // the window
        });
        QTest::mouseClick(w.B_Visualiza, Qt::LeftButton);
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));

        QCOMPARE(shownPage, wantedPage);
        QCOMPARE(box, double(wantedPage));
        QVERIFY(hits >= 1 && hits <= 2);  // a half-judging company prints both halves' rows
        QCOMPARE(result, QStringLiteral("1 de %1").arg(hits));
        QCOMPARE(withoutClock(chamberform::pdfPages(saved)), withoutClock(printedText));
    }
};

QTEST_MAIN(PreviewDemoDay)
#include "test_preview_demo_day.moc"
