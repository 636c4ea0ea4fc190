// 6,000 carcass rows in two newspaper columns with a count per lot: the full
// banded layout plus PDF writing, against a floor that draws the same strings,
// frames and rules at the same positions straight onto a QPdfWriter with no
// layout at all. Both run in the same process, interleaved; medians and the
// ratio are printed, and each variant's peak memory is taken from a child run.
#include "bench/support/BarePdf.h"
#include "bench/support/Measures.h"
#include "platform/report/DisplayList.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/Pipeline.h"
#include "platform/report/Report.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <algorithm>
#include <cstdio>

using namespace report;
using benchsupport::BarePdf;
using benchsupport::median;
using benchsupport::peakKb;

namespace {

constexpr int kRows = 6000;
constexpr int kChambers = 3;
constexpr int kLotSize = 23;

struct Bench {
    MemoryPipeline chambers{"chambers", {"ID", "NAME"}};
    MemoryPipeline rows{"rows", {"ID", "LOT", "SEQ", "SIDE", "CLASS", "SISBOV", "ANOM", "STATUS"}};
    Report report;

    Bench() {
        for (int c = 1; c <= kChambers; ++c) chambers.addRow({c, QStringLiteral("CAMARA %1").arg(c)});
        rows.setMaster(&chambers, "ID", "ID");
        for (int i = 0; i < kRows; ++i) {
            const int c = 1 + i * kChambers / kRows;
            rows.addRow({c, 1 + i / kLotSize, 1 + i, i % 2 ? "B" : "A", "UE", QStringLiteral("105%1").arg(100000 + i),
                         i % 11 == 0 ? "12" : "", i % 3 ? "UE CHINA EUA" : "UE"});
        }
        Report& r = report;
        r.page.orientation = Orientation::Landscape;
        r.pipeline = &chambers;
        r.pageHeader().height = 12;
        auto& title = r.pageHeader().add<Label>("title");
        title.setCaption("Mapeamento de Câmaras de Resfriamento");
        title.font.sizePt = 14;
        title.font.bold = true;
        title.setGeometry(0, 2, 284.3, 8);
        title.alignment = Align::Right;
        Group& g = r.addGroup("chamber");
        g.breakField = "ID";
        g.newPage = true;
        g.header().height = 6;
        auto& name = g.header().add<DBText>("name");
        name.pipeline = &chambers;
        name.field = "NAME";
        name.font.bold = true;
        name.setGeometry(1, 1, 80, 4);
        r.detail().height = 4;
        auto& sub = r.detail().add<SubReport>("list");
        sub.setGeometry(0, 0, 284.3, 4);
        Report& c = sub.report();
        c.pipeline = &rows;
        c.columns = 2;
        c.columnWidth = 145.325;
        struct Col { const char* heading; const char* field; double left, width; Align align; };
        const Col cols[] = {{"Lote", "LOT", 0, 6.085, Align::Right}, {"Seq.", "SEQ", 5.821, 8.202, Align::Right},
                            {"Banda", "SIDE", 13.758, 8.202, Align::Right}, {"Habilitação", "CLASS", 21.696, 12.697, Align::Left},
                            {"SISBOV", "SISBOV", 34.128, 21.433, Align::Center}, {"Motivo", "ANOM", 55.297, 15.084, Align::Center},
                            {"Conforme Para", "STATUS", 70.115, 69.584, Align::Center}};
        c.columnHeader().height = 8.202;
        for (const Col& col : cols) {
            auto& s = c.columnHeader().add<Shape>(QString("h") + col.field);
            s.setGeometry(col.left, 0, col.width, 8.202);
            auto& l = c.columnHeader().add<Label>(QString("hl") + col.field);
            l.setCaption(col.heading);
            l.font.sizePt = 7;
            l.alignment = col.align;
            l.setGeometry(col.left, 2.5, col.width, 3.5);
        }
        Group& lot = c.addGroup("lot");
        lot.breakField = "LOT";
        lot.keepTogether = true;
        c.detail().height = 2.910;
        for (const Col& col : cols) {
            auto& s = c.detail().add<Shape>(QString("s") + col.field);
            s.setGeometry(col.left, 0, col.width, 2.910);
            s.stretchWithParent = true;
            auto& t = c.detail().add<DBText>(QString("t") + col.field);
            t.pipeline = &rows;
            t.field = col.field;
            t.font.sizePt = 7;
            t.alignment = col.align;
            t.setGeometry(col.left + 0.2, 0, col.width - 0.4, 2.910);
            if (QString(col.field) == "STATUS") {
                t.wrap = WrapMode::Word;
                t.stretch = true;
            }
        }
        lot.footer().height = 3.175;
        auto& frame = lot.footer().add<Shape>("tf");
        frame.setGeometry(0, 0, 139.701, 3.175);
        auto& tl = lot.footer().add<Label>("tl");
        tl.setCaption("TOTAL:");
        tl.font.sizePt = 7;
        tl.setGeometry(1, 0, 10, 3.175);
        auto& count = lot.footer().add<DBCalc>("count");
        count.calc = CalcType::Count;
        count.resetGroup = &lot;
        count.displayFormat = "#,0;-#,0";
        count.font.sizePt = 7;
        count.alignment = Align::Right;
        count.setGeometry(11.113, 0, 7.144, 3.175);
        r.pageFooter().height = 7.938;
        auto& pn = r.pageFooter().add<SystemVariable>("pn");
        pn.setGeometry(250, 2, 34.3, 4);
        pn.alignment = Align::Right;
        pn.font.sizePt = 8;
    }
};

double runReport(const QString& file, int* pages = nullptr) {
    QElapsedTimer timer;
    timer.start();
    Bench b;
    const Document doc = b.report.generate();
    writePdf(doc, file);
    if (pages) *pages = doc.pageCount();
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int iterations = args.contains("--quick") ? 3 : 7;

    if (args.contains("--layout-only")) {  // for profiling the layout pass
        for (int i = 0; i < 5; ++i) Bench().report.generate();
        return 0;
    }
    if (args.contains("--memory") && args.value(args.indexOf("--memory") + 1) == "report") {
        const long before = peakKb();
        runReport("bench-report.pdf");
        std::printf("%ld %ld\n", before, peakKb());
        return 0;
    }

    // The floor's input, prepared outside its timing.
    Bench prepared;
    const BarePdf floor(prepared.report.generate());
    long baseline = peakKb();

    if (args.contains("--memory")) {
        floor.write("bench-floor.pdf");
        std::printf("%ld %ld\n", baseline, peakKb());
        return 0;
    }

    std::vector<double> reportMs, floorMs, layoutMs;
    int pageCount = 0;
    runReport("bench-report.pdf", &pageCount);  // warm-up: fonts, caches of the system
    floor.write("bench-floor.pdf");
    for (int i = 0; i < iterations; ++i) {
        reportMs.push_back(runReport("bench-report.pdf"));
        QElapsedTimer t;
        t.start();
        floor.write("bench-floor.pdf");
        floorMs.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        Bench b;
        b.report.generate();
        layoutMs.push_back(t.nsecsElapsed() / 1e6);
    }
    const double r = median(reportMs), f = median(floorMs);
    std::printf("rows %d, pages %d, iterations %d\n", kRows, pageCount, iterations);
    std::printf("report (layout + PDF): median %.1f ms\n", r);
    std::printf("  of which layout alone: median %.1f ms\n", median(layoutMs));
    std::printf("floor (QPdfWriter, same strings and frames, no layout): median %.1f ms\n", f);
    std::printf("ratio report/floor: %.2f (goal <= 1.5)\n", r / f);

    for (const char* which : {"report", "floor"}) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--memory", which});
        child.waitForFinished(120000);
        const QStringList kb = QString::fromLatin1(child.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
        if (kb.size() == 2)
            std::printf("peak memory %s: %.1f MB (%.1f MB before the run)\n", which,
                        kb[1].toDouble() / 1024, kb[0].toDouble() / 1024);
    }
    return 0;
}
