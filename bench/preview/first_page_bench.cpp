// Click to first page, in layout terms, on slaughter days of 1,000, 10,000
// and 30,000 carcasses judged by halves over 20 chill chambers: the real
// report window's "&Visualiza" (offscreen), its preview showing the pages as
// they settle, for the run that fetches by parts (the first chamber's carcass
// list before the layout, the other chambers' and the summary when the layout
// reaches them) and for the run that fetches every row first, in the same run
// of the benchmark:
//   - statements done: from the click to the layout's start (the statements
//     run before the first page, and the preview window opening);
//   - first page ready: from the layout's start to the first page shown;
//   - last page ready: from the layout's start to its end, with the
//     statements the layout itself asks for;
//   - whole layout: the same map laid out again with every row in hand and
//     nobody watching (after the preview, on the rows it fetched).
// Click to first page = statements + first page ready. Medians of --runs=N
// (3 by default); --sizes=N,M measures only those days; --statements prints
// (to stderr) every statement of each click, when it ended after the click
// and how long it took, with the preview's showing and the layout's start.
// Not a test: the machine's load moves these numbers.
#include "bench/support/DemoDay.h"
#include "bench/support/Measures.h"
#include "data/FormatoData.h"
#include "data/HostSchemas.h"
#include "data/U_Global_Library.h"
#include "demo/HostRoutines.h"
#include "forms/U_Preview7.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/Snapshot.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"
#include "platform/report/ReportViewer.h"
#include "reports/chamber_mapping/U_RMapeamentoCamaraResfriamentoV6.h"
#include "reports/chamber_mapping/design/ppRel.h"
#include "reports/chamber_mapping/tools/ReportRunner.h"

#include <QApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <optional>

using benchsupport::kChambers;
using benchsupport::kLine;
using benchsupport::median;
using benchsupport::ms;
using Clock = std::chrono::steady_clock;

namespace {

bool g_traceStatements = false;  // --statements

struct Figures {
    std::vector<double> statements, firstPage, lastPage, whole;
    int pages = 0;
};

// Watches the preview a click opens: the first page its viewer shows and the
// layout's end, after which it closes the preview.
class PreviewWatch : public QObject {
public:
    std::optional<Clock::time_point> firstShown, ended;
    Clock::time_point start;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && !viewer_)
            if (auto* preview = qobject_cast<TCF_Preview7*>(watched)) watch(preview);
        return QObject::eventFilter(watched, event);
    }

private:
    void watch(TCF_Preview7* preview) {
        if (g_traceStatements) std::fprintf(stderr, "  %8.0f ms: preview shown\n", ms(Clock::now() - start));
        viewer_ = preview->findChild<report::ReportViewer*>();
        if (!viewer_) return;
        connect(viewer_, &report::ReportViewer::pagesArrived, this, [this] {
            if (!firstShown) firstShown = Clock::now();
        });
        connect(viewer_, &report::ReportViewer::generatingChanged, this, [this, preview](bool generating) {
            if (generating || ended) return;
            ended = Clock::now();
            QTimer::singleShot(0, preview, &QDialog::reject);
        });
    }

    QPointer<report::ReportViewer> viewer_;
};

void measureDay(const QString& dbPath, const QDate& slaughterDate, int runs, bool byParts,
                const QString& rolePassword, QTemporaryDir& dir, Figures& f) {
    TGlobal_Library library(QStringLiteral("SQLiteOra"), [rolePassword] { return rolePassword; });
    dataset::Connection& connection = *library.DBXConnection;
    Global_Library = &library;
    benchsupport::openAsInspector(connection, dbPath);

    chambermapping::ReportRequest request;
    request.line = kLine;
    request.date = slaughterDate.toString(QStringLiteral("dd/MM/yyyy"));
    request.assinaturas = true;
    request.pdf = dir.filePath(QStringLiteral("mapa.pdf"));

    for (int run = 0; run < runs; ++run) {
        const auto outcome = chambermapping::runReportWindow(
            request, [&](TF_RMapeamentoCamaraResfriamentoV6& window, const std::function<void()>& press) {
                window.setBuscaPorPartes(byParts);
                TppRelMapeamento& rel = window.ppRel();
                PreviewWatch watch;
                std::optional<Clock::time_point> layoutStart;
                const std::function<void()> before = rel.ppRelBeforePrint;
                rel.ppRelBeforePrint = [&] {
                    if (!layoutStart) layoutStart = Clock::now();
                    if (g_traceStatements) std::fprintf(stderr, "  %8.0f ms: layout starts\n", ms(Clock::now() - watch.start));
                    if (before) before();
                };
                qApp->installEventFilter(&watch);
                // The click's generation joins this one, so the layout after it
                // reads the rows the preview fetched.
                const dataset::Snapshot generation(connection);
                const auto start = Clock::now();
                if (g_traceStatements)
                    std::fprintf(stderr, "%s, %s, run %d:\n", qPrintable(request.date), byParts ? "by parts" : "whole first", run + 1);
                if (g_traceStatements) connection.setStatementObserver([&](const QString& sql, const dataset::BoundParams&, std::chrono::nanoseconds e) {
                    std::fprintf(stderr, "  %8.0f ms: %6.0f ms  %s\n", ms(Clock::now() - start), e.count() / 1e6, qPrintable(sql.simplified().left(70)));
                });
                watch.start = start;
                window.B_Visualiza->click();
                connection.setStatementObserver({});
                qApp->removeEventFilter(&watch);
                rel.ppRelBeforePrint = before;
                if (!layoutStart || !watch.firstShown || !watch.ended) {
                    std::fprintf(stderr, "a prévia não mostrou o mapa\n");
                    std::exit(1);
                }
                f.statements.push_back(ms(*layoutStart - start));
                f.firstPage.push_back(ms(*watch.firstShown - *layoutStart));
                f.lastPage.push_back(ms(*watch.ended - *layoutStart));
                const auto plain = Clock::now();
                f.pages = rel.ppRel.generate().pageCount();
                f.whole.push_back(ms(Clock::now() - plain));
                press();  // the map printed, as the runner requires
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
    QTemporaryDir dir;
    // The preview keeps its zoom and place per user: not in the user's own settings.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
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
        if (arg == QStringLiteral("--statements")) g_traceStatements = true;
    }
    double load[3] = {};
    if (FILE* l = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(l, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
        std::fclose(l);
    }
    std::printf("days judged by halves over %d chill chambers, line %d; medians of %d runs; load average at start %.2f %.2f %.2f\n\n",
                kChambers, kLine, runs, load[0], load[1], load[2]);
    std::printf("| carcasses | pages | fetched | statements done ms | first page ready ms | click to first page ms | "
                "last page ready ms | whole layout ms | last page / whole | click to first page / fetched whole |\n");
    std::printf("|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (int carcasses : sizes) {
        const QString dbPath = dir.filePath(QStringLiteral("dia_%1.db").arg(carcasses));
        const QDate slaughterDate = benchsupport::writeDemoDay(dbPath, carcasses, kChambers, rolePassword);
        double wholeClick = 0;
        for (bool byParts : {false, true}) {
            Figures f;
            measureDay(dbPath, slaughterDate, runs, byParts, rolePassword, dir, f);
            const double s = median(f.statements), first = median(f.firstPage), last = median(f.lastPage),
                         whole = median(f.whole);
            if (!byParts) wholeClick = s + first;
            std::printf("| %d | %d | %s | %.0f | %.0f | %.0f | %.0f | %.0f | %.2f | %.2f |\n", carcasses, f.pages,
                        byParts ? "by parts" : "whole first", s, first, s + first, last, whole, last / whole,
                        (s + first) / wholeClick);
            std::fflush(stdout);
        }
    }
    return 0;
}
