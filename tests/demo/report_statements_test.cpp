// The report's own statements, as stored with the report, run through the
// Oracle dialect on a generated demo day: every table and column they read
// is in the demo schema and the day gives them rows of every kind.
#include "data/HostSchemas.h"
#include "demo/DayGenerator.h"
#include "demo/HostRoutines.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/oracle_sqlite/Rewriter.h"
#include "platform/oracle_sqlite/Schema.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <sqlite3.h>

namespace {

constexpr const char* kPassword = "SEZQN3MQ9XWUMVRCXT5WZFD";

// Role password that SetUpTestSuite stores in the generated database and that connect() sends in
// SET ROLE. Both read this one constant, so the stored password and the one sent always agree.
class ReportStatements : public ::testing::Test {
protected:
    // Runs once before any test in the suite. It writes one demo day with fixed options (three
    // lines, ten chambers, 180 carcasses), then registers the SQLiteOra driver with the host
    // schema names and installer. Every connection that connect() opens relies on that
    // registration.
    static void SetUpTestSuite()
    {
        // The path is made absolute once, so the generator and every later connection open the
        // same file.
        path_ = QString::fromStdString(std::filesystem::absolute("report_day.db").string());
        demo::DayOptions o;
        o.date = std::chrono::year_month_day{std::chrono::year{2024}, std::chrono::month{3}, std::chrono::day{5}};
        o.seed = 8;
        o.lines = 3;
        o.chambers = 10;
        o.carcasses = 180;
        o.rolePassword = kPassword;
        demo::writeDemoDatabase(path_.toStdString(), o);
        oraclesqlite::registerDriver(QStringLiteral("SQLiteOra"), hostSchemaNames(), {demo::installHostDatabase});
    }

    // A session as the library prepares it.
    std::unique_ptr<dataset::Connection> connect(double company)
    {
        auto c = std::make_unique<dataset::Connection>();
        c->setDriverName(QStringLiteral("SQLiteOra"));
        c->setDatabase(path_);
        // The hook runs these three statements in this order each time the connection opens: the
        // role, then the NLS parameters, then the session company. The company is captured by
        // value, so it is still valid after connect returns.
        c->setAfterConnect([company](dataset::Connection& conn) {
            conn.execute(QStringLiteral("SET ROLE ZOLTA_USER IDENTIFIED BY ") + QString::fromLatin1(kPassword), {});
            conn.execute(QStringLiteral("BEGIN ZOLTA.SET_NLS_PARAMETERS; END;"), {});
            // The company bound here is what makes the queries answer differently. The tests pass
            // 1, 2 or 3 and expect different lines and carcass bands for each.
            conn.execute(QStringLiteral("BEGIN ZOLTA.PKG_ZOLTA.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), company}});
        });
        return c;
    }

    // Loads reports/chamber_mapping/sql/<name>.sql from under R08_SOURCE_DIR. If the file cannot
    // be opened, it records a non-fatal failure and still returns, so the test goes on and the
    // select that follows fails too.
    static QString statement(const QString& name)
    {
        const QString dir = QString::fromLocal8Bit(qgetenv("R08_SOURCE_DIR")) + "/reports/chamber_mapping/sql/";
        QFile file(dir + name + ".sql");
        if (!file.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return QString::fromUtf8(file.readAll());
    }

    // Holds every bind name the stored statements read. Each statement takes the ones it names.
    // DATA_ABATE is midnight of the demo day, and both filter flags are 0.
    static dataset::BoundParams binds(double line, double chamber)
    {
        return {{"ID_LINHA_PRODUCAO", line},
                {"DATA_ABATE", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
                {"filtrarProcedencia", 0.0},
                {"FILTRARLOTE", 0.0},
                {"ID_CAMARA", chamber}};
    }

    // Finds a column's index by its exact name. A missing name records a failure and yields 0, so
    // the test reads the first column instead of stopping.
    static int column(const dataset::ResultSet& r, const QString& name)
    {
        for (int i = 0; i < r.columns.size(); ++i)
            if (r.columns[i].name == name)
                return i;
        ADD_FAILURE() << "no column " << name.toStdString();
        return 0;
    }

    // Declared inline static, so every test in the suite shares the one path without a definition
    // outside the class.
    static inline QString path_;
};

TEST_F(ReportStatements, EveryStoredStatementRunsOnTheDemoDay)
{
    // Only plain files ending in .sql are listed, sorted by name, so failures are always reported
    // in the same order.
    const QStringList names = QDir(QString::fromLocal8Bit(qgetenv("R08_SOURCE_DIR")) + "/reports/chamber_mapping/sql")
                                  .entryList({"*.sql"}, QDir::Files, QDir::Name);
    // Requiring at least eight files stops an empty or wrong directory from passing with nothing
    // run.
    ASSERT_GE(names.size(), 8);
    auto c = connect(1);
    for (const QString& file : names) {
        // chopped(4) drops the extension, so "Q_Lotes.sql" becomes "Q_Lotes", the name statement()
        // expects.
        const QString name = file.chopped(4);
        // Each error is recorded and the loop goes on, so one run reports every statement that
        // fails, not only the first.
        try {
            // Only running without a database error is checked here; the rows are not looked at.
            c->select(statement(name), binds(101, 561));
        } catch (const dataset::DatabaseError& e) {
            ADD_FAILURE() << name.toStdString() << ": " << e.what();
        }
    }
}

TEST_F(ReportStatements, LinesOfTheSessionCompanyFirstAndOnlyPermittedSlaughterLines)
{
    auto c = connect(2);
    // Q_LinhaProducao takes no binds; it depends only on the session company.
    const dataset::ResultSet r = c->select(statement("Q_LinhaProducao"), {});
    const int id = column(r, "ID_LINHA_PRODUCAO");
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0][id].toInt(), 201);
    QSet<int> lines;
    for (const auto& row : r.rows)
        lines.insert(row[id].toInt());
    EXPECT_EQ(lines, (QSet<int>{101, 201, 301})) << "no inactive, other-process or unpermitted line";
}

TEST_F(ReportStatements, ChambersOfTheDayClosedOpenAndNotOpened)
{
    auto c = connect(1);
    const dataset::ResultSet r = c->select(statement("Q_Relatorio"), binds(101, 0));
    ASSERT_GE(r.rows.size(), 2u);
    const int closing = column(r, "DATA_FECHAMENTO_CAMARA");
    const int maturation = column(r, "DESC_MATURACAO");
    int closed = 0, open = 0;
    QSet<QString> maturations;
    for (const auto& row : r.rows) {
        // A null closing date counts the chamber as still open; any other value counts it as
        // closed.
        row[closing].isNull() ? ++open : ++closed;
        maturations.insert(row[maturation].toString());
    }
    EXPECT_GT(closed, 0);
    EXPECT_GT(open, 0);
    // Both maturation descriptions must appear and no others.
    EXPECT_EQ(maturations, (QSet<QString>{"MATURAÇÃO", "SEM MATURAÇÃO"}));
}

TEST_F(ReportStatements, HalvesOrWholeCarcassesAsEachCompanyJudges)
{
    struct Case {
        double company;
        double line;
        QSet<QString> bands;
    };
    // Each company is paired with its own line. Company 1 classifies halves A and B, while
    // companies 2 and 3 classify the whole carcass as AB.
    const Case cases[] = {{1, 101, {"A", "B"}}, {2, 201, {"AB"}}, {3, 301, {"AB"}}};
    for (const Case& k : cases) {
        auto c = connect(k.company);
        QSet<QString> bands;
        QSet<QString> kinds;
        bool rendering = false;
        // First lists the chambers of the company's line, then runs Q_Classificado once per
        // chamber id.
        const dataset::ResultSet chambers = c->select(statement("Q_Relatorio"), binds(k.line, 0));
        ASSERT_FALSE(chambers.rows.empty()) << "company " << k.company;
        for (const auto& chamber : chambers.rows) {
            const double id = chamber[column(chambers, "ID_CAMARA")].toDouble();
            const dataset::ResultSet r = c->select(statement("Q_Classificado"), binds(k.line, id));
            for (const auto& row : r.rows) {
                bands.insert(row[column(r, "BANDA")].toString());
                kinds.insert(row[column(r, "TIPO")].toString());
                // Set once any row of any chamber has GRAXARIA equal to 1.
                rendering = rendering || row[column(r, "GRAXARIA")].toInt() == 1;
            }
        }
        EXPECT_EQ(bands, k.bands) << "company " << k.company;
        EXPECT_EQ(kinds, (QSet<QString>{"Carcaças Conforme", "Carcaças não Conforme"})) << "company " << k.company;
        EXPECT_TRUE(rendering) << "company " << k.company << ": rendering still in a chill chamber";
    }
}

}  // namespace

// The routines computed per row (destinations and anomalies of a half) are
// registered as deterministic within a statement, so SQLite may skip a call
// whose value is not used; and each branch of the report's queries calls each
// one at a single place, so a row costs one call per routine, not one per
// reference to its column (the derived tables are not flattened into
// repeated expressions).
TEST_F(ReportStatements, PerRowRoutinesAreDeterministicAndCalledOncePerBranch)
{
    // Opens the session so that the dialect and its SQLite handle exist.
    auto c = connect(1);
    c->select(QStringLiteral("SELECT 1 FROM DUAL"), {});
    // The cast relies on the SQLiteOra driver registered in SetUpTestSuite having a
    // SqliteOraDialect.
    sqlite3* db = static_cast<oraclesqlite::SqliteOraDialect*>(c->dialect())->handle();
    const std::string destinations = "zolta_pec__pkg_destino_abate__concatena_destino_camara";
    const std::string anomalies = "zolta_pec__pkg_historico_anomalia__concatena_anomalias_ponto_ctrl";
    const std::string laterAnomalies = "zolta_pec__pkg_historico_anomalia__concat_anomalias_maior_q_ponto";

    for (const std::string& routine : {destinations, anomalies, laterAnomalies}) {
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT flags FROM pragma_function_list WHERE name = ?1", -1, &stmt, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_bind_text(stmt, 1, routine.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW) << routine;
        EXPECT_TRUE(sqlite3_column_int(stmt, 0) & SQLITE_DETERMINISTIC) << routine;
        sqlite3_finalize(stmt);
    }

    // Schema info read from the live handle, which rewrite() uses to resolve the names in the
    // stored statements.
    const oraclesqlite::SqliteSchemaInfo schema(db);
    // Expected number of call sites in each statement's compiled program. A routine missing from a
    // statement's map must not be called from it at all, because the maps are compared whole.
    const std::map<std::string, std::map<std::string, int>> expected = {
        {"Q_Classificado", {{destinations, 4}, {anomalies, 4}}},
        {"Q_Resumo", {{destinations, 4}, {anomalies, 4}}},
        {"Q_Lotes", {{destinations, 4}, {laterAnomalies, 4}}},
    };
    for (const auto& [name, sitesExpected] : expected) {
        SCOPED_TRACE(name);
        // EXPLAIN compiles the rewritten statement without running it, so the program's opcodes
        // can be counted.
        const QByteArray sql =
            "EXPLAIN " + oraclesqlite::rewrite(statement(QString::fromStdString(name)), &schema).sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        std::map<std::string, int> sites;  // routine -> places it is called from
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // In EXPLAIN output, column 1 is the opcode and column 5 is p4.
            const std::string opcode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            const char* p4 = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 5));
            // Only function-call opcodes, whose names contain "Func", are counted. Their p4 holds
            // the function name followed by its argument count in parentheses.
            if (opcode.find("Func") == std::string::npos || !p4)
                continue;
            // Keeps the text before "(", so a p4 of "abs(1)" gives "abs".
            const std::string called = std::string(p4).substr(0, std::string(p4).find('('));
            if (called == destinations || called == anomalies || called == laterAnomalies)
                ++sites[called];
        }
        sqlite3_finalize(stmt);
        EXPECT_EQ(sites, sitesExpected);
    }
}
