// Click to first page, in layout terms, on slaughter days of 1,000, 10,000
// and 30,000 carcasses judged by halves over 20 chill chambers: the real
// report window's run, then its map laid out with the pages handed on as they
// settle, against the same map laid out whole, in the same run:
//   - statements done: from the press to the layout's start (every statement
//     of the run before the first page);
//   - first page ready: from the layout's start to the first page handed on;
//   - last page ready: to the last page (the layout's end, counts filled in);
//   - whole layout: the same layout with nobody watching.
// Both layouts run after the press on the rows it fetched (one generation).
// Click to first page = statements + first page ready. Medians of --runs=N
// (3 by default); --sizes=N,M measures only those days. Not a test: the
// machine's load moves these numbers.
#include "bench/support/DemoDay.h"
#include "bench/support/LayoutMarks.h"
#include "bench/support/Measures.h"
#include "data/FormatoData.h"
#include "data/HostSchemas.h"
#include "data/U_Global_Library.h"
#include "demo/HostRoutines.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/Snapshot.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"
#include "reports/chamber_mapping/U_RMapeamentoCamaraResfriamentoV6.h"
#include "reports/chamber_mapping/design/ppRel.h"
#include "reports/chamber_mapping/tools/ReportRunner.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

using benchsupport::kChambers;
using benchsupport::kLine;
using benchsupport::median;
using benchsupport::ms;
using Clock = std::chrono::steady_clock;

namespace {

struct Figures {
    std::vector<double> statements, firstPage, lastPage, whole;
    int pages = 0;
};

void measureDay(int carcasses, int runs, const QString& rolePassword, QTemporaryDir& dir, Figures& f) {
    const QString dbPath = dir.filePath(QStringLiteral("dia_%1.db").arg(carcasses));
    const QDate slaughterDate = benchsupport::writeDemoDay(dbPath, carcasses, kChambers, rolePassword);

    TGlobal_Library library(QStringLiteral("SQLiteOra"), [rolePassword] { return rolePassword; });
    dataset::Connection& connection = *library.DBXConnection;
    Global_Library = &library;
    benchsupport::openAsInspector(connection, dbPath);

    chambermapping::ReportRequest request;
    request.line = kLine;
    request.date = slaughterDate.toString(QStringLiteral("dd/MM/yyyy"));
    request.assinaturas = true;
    request.pdf = dir.filePath(QStringLiteral("mapa_%1.pdf").arg(carcasses));

    for (int run = 0; run < runs; ++run) {
        const auto outcome = chambermapping::runReportWindow(
            request, [&](TF_RMapeamentoCamaraResfriamentoV6& window, const std::function<void()>& click) {
                // The press's generation joins this one, so the layouts after it
                // read the rows the press fetched, as its own layout did.
                const dataset::Snapshot generation(connection);
                report::Report& rel = window.ppRel().ppRel;
                std::optional<benchsupport::LayoutMarks> marks(rel);
                const auto start = Clock::now();
                click();
                f.statements.push_back(ms(marks->start() - start));
                marks.reset();
                // The run's datasets are still open: the same map again, watched and not.
                const auto watched = Clock::now();
                std::optional<Clock::time_point> first;
                const report::Document doc = rel.generate({}, [&](const report::Document&, int settled) {
                    if (!first && settled > 0) first = Clock::now();
                });
                const auto last = Clock::now();
                f.firstPage.push_back(ms((first ? *first : last) - watched));
                f.lastPage.push_back(ms(last - watched));
                f.pages = doc.pageCount();
                const auto plain = Clock::now();
                (void)rel.generate();
                f.whole.push_back(ms(Clock::now() - plain));
            });
        if (!outcome.pdfWritten) {
            std::fprintf(stderr, "o relatório não foi gerado: %s\n", qPrintable(outcome.messages.join(" | ")));
            std::exit(1);
        }
    }
    Global_Library = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString rolePassword = QString::number(QRandomGenerator::system()->generate64(), 36).toUpper();
    oraclesqlite::registerDriver(QStringLiteral("SQLiteOra"), hostSchemaNames(), {demo::installHostDatabase});
    SetShortDateFormat(QStringLiteral("dd/mm/yyyy"));

    std::vector<int> sizes = {1000, 10000, 30000};
    int runs = 3;
    for (const QString& arg : app.arguments()) {
        if (arg.startsWith(QStringLiteral("--sizes="))) {
            sizes.clear();
            for (const QString& n : arg.mid(8).split(u','))
                if (n.toInt() > 0) sizes.push_back(n.toInt());
        }
        if (arg.startsWith(QStringLiteral("--runs="))) runs = std::max(1, arg.mid(7).toInt());
    }
    double load[3] = {};
    if (FILE* l = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(l, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
        std::fclose(l);
    }
    std::printf("days judged by halves over %d chill chambers, line %d; medians of %d runs; load average at start %.2f %.2f %.2f\n\n",
                kChambers, kLine, runs, load[0], load[1], load[2]);
    std::printf("| carcasses | pages | statements done ms | first page ready ms | click to first page ms | "
                "last page ready ms | whole layout ms | last page / whole |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (int carcasses : sizes) {
        Figures f;
        measureDay(carcasses, runs, rolePassword, dir, f);
        const double s = median(f.statements), first = median(f.firstPage), last = median(f.lastPage),
                     whole = median(f.whole);
        std::printf("| %d | %d | %.0f | %.0f | %.0f | %.0f | %.0f | %.2f |\n", carcasses, f.pages, s, first, s + first,
                    last, whole, last / whole);
        std::fflush(stdout);
    }
    return 0;
}
