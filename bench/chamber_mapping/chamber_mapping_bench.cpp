// Slaughter days of 1,000 and 3,000 carcasses (10,000 and 30,000 with
// --large) judged by halves over 20 chill chambers, printed to PDF by the real
// report window: the press of "&Imprime" to the PDF written, against the
// minimal floor measured in the same run:
//   - each distinct statement of the press (same text, same values) run once,
//     bare, on SQLite with every value read and nothing kept;
//   - the same pages drawn straight onto a QPdfWriter, no layout at all.
// Repeats cannot hide in that floor: a press that runs a statement twice pays
// for it twice, the floor once. Each day is pressed on two paths: the snapshot
// (a reopen on the same statement and values reuses the generation's rows)
// and the reload path of before (snapshot reuse switched off, every reopen
// runs its statement again), with the statements run, the rows fetched and
// the peak resident memory of the press.
// Goals: press <= 1.3 x minimal floor at every size; at 30,000 carcasses the
// snapshot press under a third of the reload press; peak memory linear and
// under 150 MB at 30,000.
// --no-reload leaves out the reload path (about four minutes a press at 30,000);
// --sizes=N,M measures only those days; --runs=N presses each path N times.
// The same pages are also written while the report window is still open, as
// the press writes them: at 30,000 carcasses a QPdfWriter there takes about
// half as long again as once the window has closed (the C library trims the
// top of its heap after every page and grows it again for the next).
#include "bench/chamber_mapping/HandWrittenSql.h"
#include "bench/chamber_mapping/StatementReplay.h"
#include "bench/support/BarePdf.h"
#include "bench/support/DemoDay.h"
#include "bench/support/LayoutMarks.h"
#include "bench/support/Measures.h"
#include "data/FormatoData.h"
#include "data/HostSchemas.h"
#include "data/U_Global_Library.h"
#include "demo/HostRoutines.h"
#include "platform/dataset/Connection.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"
#include "platform/report/PdfOutput.h"
#include "reports/chamber_mapping/U_RMapeamentoCamaraResfriamentoV6.h"
#include "reports/chamber_mapping/design/ppRel.h"
#include "reports/chamber_mapping/tools/ReportRunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <optional>

using namespace chamberbench;
using benchsupport::kChambers;
using benchsupport::kLine;
using benchsupport::median;
using benchsupport::ms;
using Clock = std::chrono::steady_clock;

namespace {

template <class F>
double timeMs(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// One press of "&Imprime".
struct Press {
    double total = 0, queries = 0;
    double layout = 0, output = 0;  // laying out (statements run inside it), writing the PDF
    long peakKb = 0;
    std::vector<RanStatement> ran;
    std::optional<report::Document> pages;  // laid out again after the press, outside the timing
    // With the pages kept: the same pages written while the window is still
    // open, as the press writes them, by a bare QPdfWriter and by the
    // report's own writer.
    std::vector<double> barePdf, writerPdf;
};

Press press(dataset::Connection& connection, const chambermapping::ReportRequest& request, bool keepPages,
            int pdfRuns = 0, const QString& pdfPath = {}) {
    Press p;
    const auto outcome = chambermapping::runReportWindow(
        request, [&](TF_RMapeamentoCamaraResfriamentoV6& window, const std::function<void()>& click) {
            connection.setStatementObserver(
                [&p](const QString& sql, const dataset::BoundParams& params, std::chrono::nanoseconds elapsed) {
                    p.ran.push_back({sql, params, Clock::now() - elapsed, elapsed});
                });
            const benchsupport::LayoutMarks marks(window.ppRel().ppRel);
            benchsupport::resetPeak();
            const auto start = Clock::now();
            click();
            const auto end = Clock::now();
            p.peakKb = benchsupport::peakKb();
            connection.setStatementObserver({});
            p.total = ms(end - start);
            // The writing follows the last page's close until the press returns.
            p.layout = ms(marks.lastPage() - marks.start());
            p.output = ms(end - marks.lastPage());
            for (const RanStatement& s : p.ran) p.queries += ms(s.elapsed);
            if (!keepPages) return;
            p.pages = window.ppRel().generate();
            const benchsupport::BarePdf bare(*p.pages);
            for (int i = 0; i < pdfRuns; ++i) {
                p.barePdf.push_back(timeMs([&] { bare.write(pdfPath); }));
                p.writerPdf.push_back(timeMs([&] { report::writePdf(*p.pages, pdfPath); }));
            }
        });
    if (!outcome.pdfWritten) {
        std::fprintf(stderr, "o relatório não foi gerado: %s\n", qPrintable(outcome.messages.join(" | ")));
        std::exit(1);
    }
    return p;
}

// Rows the press fetched: each statement's rows, as often as it ran.
long long rowsFetched(const std::vector<RanStatement>& ran, oraclesqlite::SqliteOraDialect& dialect) {
    std::vector<int> counts;
    const StatementReplay distinct(distinctStatements(ran, &counts), dialect);
    const std::vector<long long> rows = distinct.rowCounts();
    long long total = 0;
    for (size_t i = 0; i < rows.size(); ++i) total += rows[i] * counts[i];
    return total;
}

// The hand-written carcass list must give what the report's text gives.
void checkSameRows(const StatementReplay& translated, const StatementReplay& handWritten) {
    int compared = 0;
    for (int i = 0; i < handWritten.size(); ++i) {
        if (!handWritten.replaced(i)) continue;
        const auto a = translated.rowsOf(i), b = handWritten.rowsOf(i);
        if (a != b || a.empty()) {
            std::fprintf(stderr, "a lista escrita à mão difere da do relatório (%zu e %zu linhas)\n", a.size(), b.size());
            std::exit(1);
        }
        ++compared;
    }
    if (compared == 0) {
        std::fprintf(stderr, "nenhuma lista de carcaças encontrada entre os comandos\n");
        std::exit(1);
    }
}

struct PathFigures {
    double press = 0, queries = 0, layout = 0, output = 0;
    int selects = 0, writes = 0;  // statements run: queries, and executions of writes
    long long rows = 0;
    long peakKb = 0;
};

struct DayFigures {
    int carcasses = 0, pages = 0, distinct = 0;
    double floor = 0, floorQueries = 0, floorPdf = 0, dialectFloorQueries = 0;
    // The same pages written with the window open, bare and by the report's writer.
    double windowPdf = 0, windowWriterPdf = 0;
    double paired = 0;  // median of presses each over the floor taken right after it
    PathFigures snapshot, reload;
};

PathFigures pressMany(dataset::Connection& connection, const chambermapping::ReportRequest& request, bool reuse,
                      int iterations, oraclesqlite::SqliteOraDialect& dialect) {
    connection.setSnapshotReuse(reuse);
    const Press warm = press(connection, request, false);
    PathFigures f;
    for (const RanStatement& s : warm.ran)
        ++(s.oracleSql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) ? f.selects : f.writes);
    f.rows = rowsFetched(warm.ran, dialect);
    std::vector<double> total, queries, layout, output;
    for (int i = 0; i < iterations; ++i) {
        const Press p = press(connection, request, false);
        total.push_back(p.total);
        queries.push_back(p.queries);
        layout.push_back(p.layout);
        output.push_back(p.output);
        f.peakKb = std::max(f.peakKb, p.peakKb);
    }
    f.press = median(total);
    f.queries = median(queries);
    f.layout = median(layout);
    f.output = median(output);
    connection.setSnapshotReuse(true);
    return f;
}

DayFigures measureDay(int carcasses, int iterations, bool withReload, const QString& rolePassword,
                      QTemporaryDir& dir) {
    const QString dbPath = dir.filePath(QStringLiteral("dia_%1.db").arg(carcasses));
    const QDate slaughterDate = benchsupport::writeDemoDay(dbPath, carcasses, kChambers, rolePassword);

    TGlobal_Library library(QStringLiteral("SQLiteOra"), [rolePassword] { return rolePassword; });
    dataset::Connection& connection = *library.DBXConnection;
    Global_Library = &library;
    benchsupport::openAsInspector(connection, dbPath);
    auto& dialect = *static_cast<oraclesqlite::SqliteOraDialect*>(connection.dialect());

    chambermapping::ReportRequest request;
    request.line = kLine;
    request.date = slaughterDate.toString(QStringLiteral("dd/MM/yyyy"));
    request.assinaturas = true;
    request.pdf = dir.filePath(QStringLiteral("mapa_%1.pdf").arg(carcasses));

    DayFigures day;
    day.carcasses = carcasses;
    day.snapshot = pressMany(connection, request, true, iterations, dialect);
    if (withReload) day.reload = pressMany(connection, request, false, iterations, dialect);
    // The floor's statements and pages come from one more press, taken after
    // the measured ones: pages kept from an earlier press would count in
    // their peak memory.
    const QString floorPath = dir.filePath(QStringLiteral("floor_%1.pdf").arg(carcasses));
    const Press first = press(connection, request, true, iterations, floorPath);

    // The minimal floor, from the snapshot press's statements and pages.
    const std::vector<RanStatement> distinct = distinctStatements(first.ran);
    day.distinct = int(distinct.size());
    const StatementReplay bare(distinct, dialect);
    const StatementReplay handWritten(distinct, dialect, [&](const QString& sql) {
        return handWrittenCarcassList(sql, connection.userName().toUpper());
    });
    checkSameRows(bare, handWritten);
    const benchsupport::BarePdf barePdf(*first.pages);
    day.pages = barePdf.pageCount();
    // Each floor is also paired with a press taken just before it, so a slow
    // spell of a shared machine falls on both sides of that ratio.
    std::vector<double> floorQueries, floorPdf, dialectQueries, paired;
    for (int i = 0; i < iterations; ++i) {
        const double pressed = press(connection, request, false).total;
        floorQueries.push_back(timeMs([&] { bare.run(); }));
        floorPdf.push_back(timeMs([&] { barePdf.write(floorPath); }));
        paired.push_back(pressed / (floorQueries.back() + floorPdf.back()));
        dialectQueries.push_back(timeMs([&] { handWritten.run(); }));
    }
    day.paired = median(paired);
    day.floorQueries = median(floorQueries);
    day.floorPdf = median(floorPdf);
    day.windowPdf = median(first.barePdf);
    day.windowWriterPdf = median(first.writerPdf);
    day.floor = day.floorQueries + day.floorPdf;
    day.dialectFloorQueries = median(dialectQueries);
    Global_Library = nullptr;
    return day;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    const bool large = app.arguments().contains("--large");
    const bool withReload = !app.arguments().contains("--no-reload");

    QTemporaryDir dir;
    const QString rolePassword = QString::number(QRandomGenerator::system()->generate64(), 36).toUpper();
    oraclesqlite::registerDriver(QStringLiteral("SQLiteOra"), hostSchemaNames(), {demo::installHostDatabase});
    SetShortDateFormat(QStringLiteral("dd/mm/yyyy"));

    std::vector<int> sizes = {1000, 3000};
    if (large) sizes.insert(sizes.end(), {10000, 30000});
    // --sizes=N,M: only those days (to look at one size closely).
    for (const QString& arg : app.arguments())
        if (arg.startsWith(QStringLiteral("--sizes="))) {
            sizes.clear();
            for (const QString& n : arg.mid(8).split(u','))
                if (n.toInt() > 0) sizes.push_back(n.toInt());
        }
    int runs = 0;  // --runs=N: presses per path at every size
    for (const QString& arg : app.arguments())
        if (arg.startsWith(QStringLiteral("--runs="))) runs = std::max(0, arg.mid(7).toInt());
    std::vector<DayFigures> days;
    for (int carcasses : sizes) {
        const int iterations = runs > 0 ? runs : carcasses > 3000 ? (quick ? 1 : 2) : (quick ? 3 : 5);
        days.push_back(measureDay(carcasses, iterations, withReload, rolePassword, dir));
        std::fprintf(stderr, "%d carcaças medidas\n", carcasses);
    }

    std::printf("days judged by halves over %d chill chambers, line %d; medians of the presses\n", kChambers, kLine);
    std::printf("minimal floor = each distinct statement of the press once, bare + the same pages on a bare QPdfWriter "
                "(window closed); the second ratio takes the pages as written with the window still open; the third is "
                "the median of presses each timed right before a floor\n\n");
    std::printf("| carcasses | path | press ms | statements ms | layout ms | PDF ms | floor ms | press/floor | "
                "press/floor, pages written in the window | press/floor, paired | queries run | rows fetched | value-list writes | peak MB |\n");
    std::printf("|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const DayFigures& d : days) {
        for (const auto& [name, f] : {std::pair<const char*, const PathFigures&>{"snapshot", d.snapshot},
                                      std::pair<const char*, const PathFigures&>{"reload (before)", d.reload}})
            if (f.press > 0)
                std::printf("| %d | %s | %.0f | %.0f | %.0f | %.0f | %.0f | %.2f | %.2f | %s | %d | %lld | %d | %.1f |\n",
                            d.carcasses, name, f.press, f.queries, f.layout, f.output, d.floor, f.press / d.floor,
                            f.press / (d.floorQueries + d.windowPdf),
                            &f == &d.snapshot ? qPrintable(QString::number(d.paired, 'f', 2)) : "",
                            f.selects, f.rows, f.writes, f.peakKb / 1024.0);
    }
    std::printf("\n| carcasses | pages | distinct statements | floor statements ms | floor PDF ms | bare PDF, window "
                "open ms | the same pages, report's writer, window open ms | the same, carcass list by hand ms | "
                "reload / snapshot |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const DayFigures& d : days)
        std::printf("| %d | %d | %d | %.0f | %.0f | %.0f | %.0f | %.0f | %.2f |\n", d.carcasses, d.pages, d.distinct,
                    d.floorQueries, d.floorPdf, d.windowPdf, d.windowWriterPdf, d.dialectFloorQueries,
                    withReload ? d.reload.press / d.snapshot.press : std::nan(""));
    std::printf("\ngoals: press/floor <= 1.3 on the snapshot path; at 30,000 reload/snapshot >= 3; peak < 150 MB at 30,000\n");
    return 0;
}
