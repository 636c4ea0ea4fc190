// A slaughter day of 3,000 carcasses judged by halves over 20 chill chambers,
// printed to PDF by the real report window: the time from the press of
// "&Imprime" to the PDF written, split into queries, layout and PDF writing,
// each part against its floor measured in the same run:
//   - queries: the statements the press ran, replayed bare on SQLite with every
//     value read (the dataset floor), the carcass list (most of the query time)
//     in SQLite SQL written by hand (the dialect floor);
//   - layout and PDF writing: the same pages drawn straight onto a QPdfWriter
//     (the engine floor).
// Goal: the whole press within 1.5 times the sum of the floors.
#include "bench/chamber_mapping/HandWrittenSql.h"
#include "bench/chamber_mapping/StatementReplay.h"
#include "bench/support/BarePdf.h"
#include "bench/support/Measures.h"
#include "data/FormatoData.h"
#include "data/U_Global_Library.h"
#include "demo/DayGenerator.h"
#include "demo/HostRoutines.h"
#include "platform/dataset/Connection.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"
#include "reports/chamber_mapping/U_RMapeamentoCamaraResfriamentoV6.h"
#include "reports/chamber_mapping/design/ppRel.h"
#include "reports/chamber_mapping/tools/ReportRunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <optional>

using namespace chamberbench;
using benchsupport::median;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCarcasses = 3000;
constexpr int kChambers = 20;
constexpr int kLine = 101;  // the generator's first line of the first company (judges each half)

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One press of "&Imprime", taken apart.
struct Press {
    double total = 0, queries = 0, layout = 0, pdf = 0, other = 0;
    int statements = 0;
    std::vector<RanStatement> ran;
    std::optional<report::Document> pages;  // laid out again after the press, outside the timing
};

Press press(dataset::Connection& connection, const chambermapping::ReportRequest& request, bool keepPages) {
    Press p;
    const auto outcome = chambermapping::runReportWindow(
        request, [&](TF_RMapeamentoCamaraResfriamentoV6& window, const std::function<void()>& click) {
            connection.setStatementObserver(
                [&p](const QString& sql, const dataset::BoundParams& params, std::chrono::nanoseconds elapsed) {
                    p.ran.push_back({sql, params, Clock::now() - elapsed, elapsed});
                });
            const auto start = Clock::now();
            click();
            const auto end = Clock::now();
            connection.setStatementObserver({});

            const auto& t = window.ppRel().ppRel.lastOutputTimes();
            Clock::duration queries{}, queriesInLayout{};
            for (const RanStatement& s : p.ran) {
                queries += s.elapsed;
                if (s.start >= t.layoutStart && s.start < t.layoutEnd) queriesInLayout += s.elapsed;
            }
            p.total = ms(end - start);
            p.queries = ms(queries);
            p.layout = ms(t.layoutEnd - t.layoutStart - queriesInLayout);
            p.pdf = ms(t.outputEnd - t.layoutEnd);
            p.other = p.total - p.queries - p.layout - p.pdf;
            p.statements = int(p.ran.size());
            if (keepPages) p.pages = window.ppRel().generate();
        });
    if (!outcome.pdfWritten) {
        std::fprintf(stderr, "o relatório não foi gerado: %s\n", qPrintable(outcome.messages.join(" | ")));
        std::exit(1);
    }
    return p;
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

template <class F>
double timeMs(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int iterations = app.arguments().contains("--quick") ? 3 : 5;

    QTemporaryDir dir;
    const QString dbPath = dir.filePath("dia.db");
    const QString rolePassword = QString::number(QRandomGenerator::system()->generate64(), 36).toUpper();
    demo::DayOptions options;
    options.lines = 1;  // one company, the one judging each half
    options.chambers = kChambers;
    options.carcasses = kCarcasses;
    options.rolePassword = rolePassword.toStdString();
    demo::writeDemoDatabase(dbPath.toStdString(), options);

    oraclesqlite::registerDriver(QStringLiteral("SQLiteOra"), {demo::installHostDatabase});
    SetShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    TGlobal_Library library(QStringLiteral("SQLiteOra"), [rolePassword] { return rolePassword; });
    dataset::Connection& connection = *library.DBXConnection;
    connection.setDatabase(dbPath);
    connection.setUserName(QStringLiteral("INSPETOR"));
    connection.setPassword(QStringLiteral("demo"));
    connection.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    Global_Library = &library;
    connection.open();
    auto& dialect = *static_cast<oraclesqlite::SqliteOraDialect*>(connection.dialect());

    chambermapping::ReportRequest request;
    request.line = kLine;
    const auto ymd = options.date;
    request.date = QDate(int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day())).toString(QStringLiteral("dd/MM/yyyy"));
    request.assinaturas = true;
    request.pdf = dir.filePath("mapa.pdf");

    // Warm-up press; it also gives the statements and the pages for the floors.
    Press first = press(connection, request, true);
    const StatementReplay translated(first.ran, dialect);
    const StatementReplay handWritten(first.ran, dialect, [&](const QString& sql) {
        return handWrittenCarcassList(sql, connection.userName().toUpper());
    });
    checkSameRows(translated, handWritten);
    const benchsupport::BarePdf bare(*first.pages);
    const QString barePath = dir.filePath("floor.pdf");

    std::vector<double> total, queries, layout, pdf, other, floorTranslated, floorQueries, floorPdf;
    for (int i = 0; i < iterations; ++i) {
        const Press p = press(connection, request, false);
        total.push_back(p.total);
        queries.push_back(p.queries);
        layout.push_back(p.layout);
        pdf.push_back(p.pdf);
        other.push_back(p.other);
        floorTranslated.push_back(timeMs([&] { translated.run(); }));
        floorQueries.push_back(timeMs([&] { handWritten.run(); }));
        floorPdf.push_back(timeMs([&] { bare.write(barePath); }));
    }
    Global_Library = nullptr;

    const double T = median(total), Q = median(queries), L = median(layout), P = median(pdf), O = median(other);
    const double Fd = median(floorTranslated), Fq = median(floorQueries), Fp = median(floorPdf);
    std::printf("day: %d carcasses judged by halves, %d chill chambers, line %d; %d statements, %d pages; %d presses\n",
                kCarcasses, kChambers, kLine, first.statements, first.pages->pageCount(), iterations);
    std::printf("press of \"&Imprime\" to PDF written: median %.0f ms\n", T);
    std::printf("  queries (translation, run, fetch into the datasets): %.0f ms\n", Q);
    std::printf("  layout (print-time handlers' queries excluded): %.0f ms\n", L);
    std::printf("  PDF writing: %.0f ms\n", P);
    std::printf("  the window between statements (lists, datasets' indexes): %.0f ms\n", O);
    std::printf("floors, same run:\n");
    std::printf("  the same statements bare on SQLite (dataset floor): %.0f ms -> queries ratio %.2f\n", Fd, Q / Fd);
    std::printf("  the same, carcass list written by hand for SQLite (dialect floor): %.0f ms -> queries ratio %.2f\n",
                Fq, Q / Fq);
    std::printf("  the same pages drawn bare on QPdfWriter (engine floor): %.0f ms -> layout + PDF ratio %.2f, PDF alone %.2f\n",
                Fp, (L + P) / Fp, P / Fp);
    std::printf("whole press / (query floor + PDF floor): %.2f (goal <= 1.5)\n", T / (Fq + Fp));
    return 0;
}
