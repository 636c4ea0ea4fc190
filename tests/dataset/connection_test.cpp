#include "TestDb.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/PassThroughDialect.h"
#include "platform/dataset/Transaction.h"

#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>

using namespace dataset;

namespace {

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = testdb::freshFile("conn");
        testdb::configure(conn, path);
        conn.setBeforeConnect([this](Connection&) { events.push_back("before"); });
        conn.setAfterConnect([this](Connection&) { events.push_back("after"); });
    }
    int afterCount() const { return int(std::count(events.begin(), events.end(), "after")); }

    QString path;
    Connection conn;
    std::vector<std::string> events;
};

TEST_F(ConnectionTest, ParameterNamesIgnoreCase) {
    conn.setParamList({"DEFAULT COMPANY=12", "EnableBCD=True"});
    EXPECT_EQ(conn.param("default company"), "12");
    EXPECT_TRUE(conn.hasParam("enablebcd"));
    conn.setParam("Default Company", "13");
    EXPECT_EQ(conn.paramList(), QStringList({"DEFAULT COMPANY=13", "EnableBCD=True"}));
    conn.setParam("RowsetSize", "7");
    EXPECT_EQ(conn.paramList().size(), 3);
    conn.removeParam("ENABLEBCD");
    EXPECT_FALSE(conn.hasParam("EnableBCD"));
    EXPECT_EQ(conn.param("absent"), "");
}

TEST_F(ConnectionTest, StatementOnClosedConnectionConnectsFirst) {
    ASSERT_FALSE(conn.isOpen());
    testdb::exec(conn, "CREATE TABLE T (A INTEGER)");
    EXPECT_TRUE(conn.isOpen());
    testdb::exec(conn, "INSERT INTO T VALUES (1)");
    EXPECT_EQ(conn.select("SELECT COUNT(*) FROM T", {}).rows.at(0).at(0).toInt(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
}

TEST_F(ConnectionTest, ObserverSeesEachFinishedStatementWithValuesAndNoPassword) {
    struct Seen { QString sql; BoundParams params; std::chrono::nanoseconds elapsed; };
    std::vector<Seen> seen;
    conn.setStatementObserver([&](const QString& sql, const BoundParams& params, std::chrono::nanoseconds elapsed) {
        seen.push_back({sql, params, elapsed});
    });
    conn.execute("CREATE TABLE T (A INTEGER)", {});
    conn.execute("INSERT INTO T VALUES (:A)", {{"A", 7}});
    ASSERT_EQ(conn.select("SELECT A FROM T WHERE A = :A", {{"A", 7}}).rows.size(), 1u);
    EXPECT_THROW(conn.execute("SELECT * FROM MISSING", {}), DatabaseError);
    // Plain SQLite has no roles: a literal stands in for the role statement's text.
    conn.select("SELECT 'x identified  by Segredo1', 'IDENTIFIED BY \"Se gredo2\"'", {});

    ASSERT_EQ(seen.size(), 4u) << "a failed statement is not reported as run";
    EXPECT_EQ(seen[1].sql, "INSERT INTO T VALUES (:A)");
    ASSERT_EQ(seen[2].params.size(), 1u);
    EXPECT_EQ(seen[2].params[0].name, "A");
    EXPECT_EQ(seen[2].params[0].value.toInt(), 7);
    for (const Seen& s : seen)
        EXPECT_GT(s.elapsed.count(), 0);
    EXPECT_FALSE(seen[3].sql.contains("Segredo1")) << seen[3].sql.toStdString();
    EXPECT_FALSE(seen[3].sql.contains("gredo2")) << seen[3].sql.toStdString();
    EXPECT_TRUE(seen[3].sql.startsWith("SELECT 'x identified  by ***")) << seen[3].sql.toStdString();
}

// What SQLite itself ran, statement by statement, with the prepared statement each ran on.
struct SqliteTrace {
    explicit SqliteTrace(Connection& c) : db(*static_cast<sqlite3**>(c.sqlDatabase().driver()->handle().data())) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &SqliteTrace::record, this);
    }
    ~SqliteTrace() { sqlite3_trace_v2(db, 0, nullptr, nullptr); }
    static int record(unsigned, void* self, void* stmt, void*) {
        auto* t = static_cast<SqliteTrace*>(self);
        t->ran.push_back({QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))).section(' ', 0, 0).toUpper(), stmt});
        return 0;
    }
    sqlite3* db;
    std::vector<std::pair<QString, void*>> ran;  // first word, prepared statement
};

TEST_F(ConnectionTest, ExecuteEachPreparesOnceAndRunsEverySet) {
    conn.execute("CREATE TABLE T (K INTEGER, V TEXT)", {});
    int observed = 0;
    conn.setStatementObserver([&](const QString&, const BoundParams&, std::chrono::nanoseconds) { ++observed; });
    const SqliteTrace trace(conn);
    const std::vector<BoundParams> sets = {{{"K", 1}, {"V", "a"}}, {{"k", 2}, {"v", "b"}}, {{"K", 3}, {"V", QVariant(QMetaType::fromType<QString>())}}};
    EXPECT_EQ(conn.executeEach("INSERT INTO T VALUES (:K, :V)", sets), 3);
    ASSERT_EQ(trace.ran.size(), 3u);
    for (const auto& [word, stmt] : trace.ran) {
        EXPECT_EQ(word, "INSERT");
        EXPECT_EQ(stmt, trace.ran.front().second);  // one prepared statement
    }
    EXPECT_EQ(observed, 3);
    EXPECT_EQ(conn.select("SELECT COUNT(*) FROM T WHERE V IS NULL AND K = 3", {}).rows.at(0).at(0).toInt(), 1);

    // A failing set: reported and skipped when asked, otherwise the error.
    conn.execute("CREATE UNIQUE INDEX TK ON T (K)", {});
    std::vector<size_t> failed;
    conn.executeEach("INSERT INTO T VALUES (:K, 'x')", {{{"K", 4}}, {{"K", 1}}, {{"K", 5}}},
                     [&](size_t i, const DatabaseError&) { failed.push_back(i); });
    EXPECT_EQ(failed, std::vector<size_t>{1});
    EXPECT_EQ(conn.select("SELECT COUNT(*) FROM T", {}).rows.at(0).at(0).toInt(), 5);
    EXPECT_THROW(conn.executeEach("INSERT INTO T VALUES (:K, 'x')", {{{"K", 6}}, {{"K", 1}}}), DatabaseError);
    EXPECT_THROW(conn.executeEach("INSERT INTO T VALUES (:K, :V)", {{{"K", 9}}}), DatabaseError);  // :V not given
}

TEST_F(ConnectionTest, ATransactionNotCommittedLeavesTheDatabaseAsItWas) {
    conn.execute("CREATE TABLE T (K INTEGER)", {});
    conn.execute("INSERT INTO T VALUES (1)", {});
    auto count = [this] { return testdb::peek(path, "SELECT COUNT(*) FROM T").toInt(); };
    EXPECT_THROW(
        {
            Transaction t(conn);
            EXPECT_TRUE(conn.inTransaction());
            conn.execute("DELETE FROM T", {});
            conn.executeEach("INSERT INTO T VALUES (:K)", {{{"K", 2}}, {{"K", 3}}});
            throw DatabaseError("falha no meio");
        },
        DatabaseError);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(count(), 1);
    {
        Transaction t(conn);
        EXPECT_THROW(conn.beginTransaction(), DatabaseError);  // no nesting
        conn.executeEach("INSERT INTO T VALUES (:K)", {{{"K", 2}}, {{"K", 3}}});
        t.commit();
    }
    EXPECT_EQ(count(), 3);
}

TEST_F(ConnectionTest, ChangingAnySettingWhileOpenClosesFirst) {
    const std::vector<std::pair<const char*, std::function<void(Connection&)>>> changes = {
        {"param", [](Connection& c) { c.setParam("DEFAULT COMPANY", "99"); }},
        {"param list", [](Connection& c) { c.setParamList({"X=1"}); }},
        {"remove param", [](Connection& c) { c.removeParam("X"); }},
        {"user", [](Connection& c) { c.setUserName("someone"); }},
        {"password", [](Connection& c) { c.setPassword("secret"); }},
        {"rows per fetch", [](Connection& c) { c.setRowsPerFetch(300); }},
        {"database", [this](Connection& c) { c.setDatabase(path + "-other"); }},
    };
    int expectedConnects = 0;
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        conn.open();
        ++expectedConnects;
        ASSERT_TRUE(conn.isOpen());
        change(conn);
        EXPECT_FALSE(conn.isOpen());
        // The next statement connects again and the session set-up runs again.
        conn.select("SELECT 1", {});
        ++expectedConnects;
        EXPECT_TRUE(conn.isOpen());
        EXPECT_EQ(afterCount(), expectedConnects);
        conn.close();
    }
    // Setting a value it already has is no change.
    conn.setParam("Y", "1");
    conn.open();
    conn.setParam("y", "1");
    conn.setParamList(conn.paramList());
    conn.setUserName(conn.userName());
    EXPECT_TRUE(conn.isOpen());
}

TEST_F(ConnectionTest, BeforeConnectMayReplaceTheParameterList) {
    conn.setParamList({"DEFAULT COMPANY=5"});
    conn.setBeforeConnect([](Connection& c) {
        QStringList copy = c.paramList();
        copy.append("EnableBCD=False");
        c.setParamList(copy);
    });
    conn.open();
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(conn.param("enablebcd"), "False");
    EXPECT_EQ(conn.param("DEFAULT COMPANY"), "5");
}

TEST_F(ConnectionTest, FailingAfterConnectPropagatesAndStaysOpen) {
    conn.setAfterConnect([](Connection& c) {
        c.execute("CREATE TABLE STEP1 (A INTEGER)", {});
        c.execute("THIS IS NOT SQL", {});
        c.execute("CREATE TABLE STEP3 (A INTEGER)", {});
    });
    EXPECT_THROW(conn.open(), DatabaseError);
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(conn.select("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('STEP1','STEP3')", {}).rows.at(0).at(0).toInt(), 1);
}

TEST_F(ConnectionTest, KilledLinkIsReestablishedOnce) {
    testdb::exec(conn, "CREATE TABLE T (A INTEGER)");
    ASSERT_EQ(afterCount(), 1);
    conn.sqlDatabase().close();  // the link dies behind the connection's back
    testdb::exec(conn, "INSERT INTO T VALUES (42)");
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(afterCount(), 2);
    EXPECT_EQ(testdb::peek(path, "SELECT A FROM T").toInt(), 42);
    // A killed link under a reading statement too.
    conn.sqlDatabase().close();
    EXPECT_EQ(conn.select("SELECT A FROM T", {}).rows.at(0).at(0).toInt(), 42);
    EXPECT_EQ(afterCount(), 3);
}

TEST_F(ConnectionTest, FailingConnectPropagatesAndLeavesClosed) {
    conn.setDatabase(QDir::current().absoluteFilePath("no/such/folder/x.sqlite"));
    EXPECT_THROW(conn.select("SELECT 1", {}), DatabaseError);
    EXPECT_FALSE(conn.isOpen());
    EXPECT_EQ(afterCount(), 0);
}

TEST_F(ConnectionTest, UnknownDriverIsAnError) {
    conn.setDriverName("NoSuchDriver");
    EXPECT_THROW(conn.open(), DatabaseError);
    EXPECT_EQ(conn.dialect(), nullptr);
    EXPECT_FALSE(conn.isOpen());
}

TEST(ConnectionNames, EachConnectionHasItsOwnAndRemovesIt) {
    const QStringList before = QSqlDatabase::connectionNames();
    {
        Connection a, b;
        const QString path = testdb::freshFile("names");
        testdb::configure(a, path);
        testdb::configure(b, path);
        a.open();
        b.open();
        EXPECT_NE(a.sqlDatabase().connectionName(), b.sqlDatabase().connectionName());
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), before.size() + 2);
    }
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
}

// ---------------------------------------------------------------- lost link reported by the driver

// Keeps a session-private marker table; a statement that misses it counts as a lost link.
class MarkerDialect : public SqliteDialect {
public:
    static inline int opens = 0;
    void afterOpen(QSqlDatabase& db, const Connection&) override {
        ++opens;
        QSqlQuery(db).exec("CREATE TEMP TABLE MARKER (A INTEGER)");
    }
    bool isConnectionLost(const QSqlError& error) const override {
        return error.text().contains("no such table", Qt::CaseInsensitive);
    }
};

TEST(LostLink, DriverReportedLossReconnectsAndRetriesOnce) {
    registerDriver("MarkerSQLite", [] { return std::make_unique<MarkerDialect>(); });
    MarkerDialect::opens = 0;
    Connection conn;
    int afters = 0;
    testdb::configure(conn, testdb::freshFile("lost"), "MarkerSQLite");
    conn.setAfterConnect([&](Connection&) { ++afters; });
    conn.select("SELECT * FROM MARKER", {});
    ASSERT_EQ(MarkerDialect::opens, 1);
    QSqlQuery(conn.sqlDatabase()).exec("DROP TABLE MARKER");  // the session is gone
    EXPECT_NO_THROW(conn.select("SELECT * FROM MARKER", {}));
    EXPECT_EQ(MarkerDialect::opens, 2);
    EXPECT_EQ(afters, 2);
    // A loss that persists is retried once, not forever.
    EXPECT_THROW(conn.select("SELECT * FROM NEVER_THERE", {}), DatabaseError);
    EXPECT_EQ(MarkerDialect::opens, 3);
}

// ---------------------------------------------------------------- data-type mapping

// The data module's rules for the main connection.
TypeMapRules moduleRules() {
    return {
        {DataType::FmtBCD, 0, 38, 1, 38, DataType::Double},
        {DataType::BCD, 0, 2, 0, 0, DataType::SByte},
        {DataType::BCD, 3, 4, 0, 0, DataType::Int16},
        {DataType::BCD, 5, 8, 0, 0, DataType::Int32},
        {DataType::DateTime, kAnyBound, kAnyBound, kAnyBound, kAnyBound, DataType::DateTimeStamp},
    };
}

TEST(TypeMapRules, FirstMatchingRuleDecides) {
    struct Case {
        DataType source;
        int precision, scale;
        DataType expected;
    };
    const Case cases[] = {
        {DataType::FmtBCD, 12, 2, DataType::Double},
        {DataType::FmtBCD, 38, 38, DataType::Double},
        {DataType::FmtBCD, 10, 0, DataType::FmtBCD},   // no decimals: rule 1 needs scale >= 1
        {DataType::FmtBCD, 39, 2, DataType::FmtBCD},
        {DataType::BCD, 0, 0, DataType::SByte},
        {DataType::BCD, 2, 0, DataType::SByte},
        {DataType::BCD, 3, 0, DataType::Int16},
        {DataType::BCD, 4, 0, DataType::Int16},
        {DataType::BCD, 5, 0, DataType::Int32},
        {DataType::BCD, 8, 0, DataType::Int32},
        {DataType::BCD, 9, 0, DataType::BCD},
        {DataType::BCD, 2, 1, DataType::BCD},
        {DataType::DateTime, 0, 0, DataType::DateTimeStamp},
        {DataType::DateTime, 123, 45, DataType::DateTimeStamp},
        {DataType::Date, 0, 0, DataType::Date},
        {DataType::String, 4, 0, DataType::String},
    };
    for (const Case& c : cases)
        EXPECT_EQ(applyTypeMapRules(moduleRules(), c.source, c.precision, c.scale), c.expected)
            << dataTypeName(c.source).toStdString() << "(" << c.precision << "," << c.scale << ")";
    EXPECT_EQ(applyTypeMapRules({}, DataType::BCD, 2, 0), DataType::BCD);
}

// Reports the columns the way an Oracle driver would classify NUMBER(p,s) and DATE.
class ExactNumberDialect : public SqliteDialect {
public:
    QVector<ColumnInfo> describeColumns(QSqlQuery& query) override {
        QVector<ColumnInfo> columns = SqliteDialect::describeColumns(query);
        for (ColumnInfo& c : columns) {
            const QString n = c.name.toUpper();
            auto set = [&c](DataType t, int p, int s) { c.type = t; c.precision = p; c.scale = s; };
            if (n == "N2") set(DataType::BCD, 2, 0);
            else if (n == "N4") set(DataType::BCD, 4, 0);
            else if (n == "N8") set(DataType::BCD, 8, 0);
            else if (n == "N12") set(DataType::BCD, 12, 0);
            else if (n == "F") set(DataType::FmtBCD, 12, 2);
            else if (n == "FN") set(DataType::FmtBCD, 38, 0);
            else if (n == "D") set(DataType::DateTime, 0, 0);
        }
        return columns;
    }
};

TEST(TypeMapRules, AppliedToResultColumnsAndValues) {
    registerDriver("ExactNumberSQLite", [] { return std::make_unique<ExactNumberDialect>(); });
    Connection conn;
    testdb::configure(conn, testdb::freshFile("map"), "ExactNumberSQLite");
    conn.setTypeMapRules(moduleRules());
    conn.execute("CREATE TABLE T (N2 NUMBER, N4 NUMBER, N8 NUMBER, N12 NUMBER, F NUMBER, FN NUMBER, D DATE)", {});
    conn.execute("INSERT INTO T VALUES (12, 1234, 12345678, 123456789012, 1234.5, 7, '2024-03-05 10:20:30')", {});
    const ResultSet rs = conn.select("SELECT * FROM T", {});
    struct Expect {
        DataType type;
        QMetaType::Type meta;
        QVariant value;
    };
    const Expect expected[] = {
        {DataType::SByte, QMetaType::Int, 12},
        {DataType::Int16, QMetaType::Int, 1234},
        {DataType::Int32, QMetaType::Int, 12345678},
        {DataType::BCD, QMetaType::LongLong, qlonglong(123456789012)},
        {DataType::Double, QMetaType::Double, 1234.5},
        {DataType::FmtBCD, QMetaType::Double, 7.0},
        {DataType::DateTimeStamp, QMetaType::QDateTime, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))},
    };
    ASSERT_EQ(rs.columns.size(), 7);
    ASSERT_EQ(rs.rows.size(), 1u);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(rs.columns[i].name.toStdString());
        EXPECT_EQ(rs.columns[i].type, expected[i].type);
        EXPECT_EQ(rs.rows[0][i].metaType().id(), int(expected[i].meta));
        EXPECT_EQ(rs.rows[0][i], expected[i].value);
    }

    // The client dataset sees the delivered types too.
    Query q(&conn);
    q.setSqlText("SELECT N4, F, D FROM T");
    DataSetProvider provider(&q);
    ClientDataSet cds;
    cds.setProvider(&provider);
    cds.open();
    EXPECT_EQ(cds.fieldByName("n4").dataType(), DataType::Int16);
    EXPECT_EQ(cds.fieldByName("f").dataType(), DataType::Double);
    EXPECT_EQ(cds.fieldByName("d").dataType(), DataType::DateTimeStamp);
    EXPECT_EQ(cds.fieldByName("D").asDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    EXPECT_DOUBLE_EQ(cds.fieldByName("F").asFloat(), 1234.5);
}

}  // namespace
