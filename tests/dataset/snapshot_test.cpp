// Reuse of fetched rows within one report generation: a reopen on the same
// statement text and bound values (of the same types) reads what was fetched,
// anything else fetches again, and a new generation sees the database anew.
#include "TestDb.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Snapshot.h"

#include <QDate>
#include <QDateTime>
#include <functional>
#include <stdexcept>

using namespace dataset;

namespace {

struct Chain {
    Chain(Connection* c, const QString& sql) : query(c), provider(&query) {
        query.setSqlText(sql);
        cds.setProvider(&provider);
    }
    void reopen() {
        cds.close();
        cds.open();
    }
    Query query;
    DataSetProvider provider;
    ClientDataSet cds;
};

class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = testdb::freshFile("snapshot");
        testdb::configure(conn, path);
        testdb::configure(other, path);
        conn.execute("CREATE TABLE T (ID INTEGER, NOME TEXT, DIA TEXT)", {});
        conn.execute("INSERT INTO T VALUES (1, 'Ana', '2024-03-05'), (2, 'Bia', '2024-03-05')", {});
        conn.setStatementObserver([this](const QString&, const BoundParams&, std::chrono::nanoseconds) { ++ran; });
    }
    // A row added by another session: only a statement that really runs sees it.
    void addRowElsewhere() {
        static int next = 100;
        other.execute("INSERT INTO T VALUES (:id, 'Outro', '2024-03-05')", {{"id", ++next}});
    }
    QString path;
    Connection conn, other;
    int ran = 0;
};

TEST_F(SnapshotTest, AReopenFetchesAgainExactlyWhenTheTextOrAValueChanges) {
    struct Case {
        const char* name;
        std::function<void(Query&)> change;  // applied between the first open and the reopen
        bool fetches;
    };
    const Case cases[] = {
        {"same text and values", [](Query&) {}, false},
        {"the same value bound again", [](Query& q) { q.paramByName("ID").setAsFloat(1); }, false},
        {"another value", [](Query& q) { q.paramByName("ID").setAsFloat(2); }, true},
        {"the same number as an integer", [](Query& q) { q.paramByName("ID").setAsInteger(1); }, true},
        {"NULL instead of the value", [](Query& q) { q.paramByName("ID").clear(); }, true},
        {"another date", [](Query& q) { q.paramByName("DIA").setAsDate(QDate(2024, 3, 6)); }, true},
        {"the same day as a date-time", [](Query& q) { q.paramByName("DIA").setAsDateTime(QDateTime(QDate(2024, 3, 5), QTime(0, 0))); }, true},
        {"a text differing in case only", [](Query& q) { q.paramByName("NOME").setAsString("ana"); }, true},
        {"another text", [](Query& q) {
             q.setSqlText("SELECT ID, NOME FROM T WHERE ID >= :ID AND NOME >= :NOME AND DIA >= :DIA  ORDER BY ID");
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chain chain(&conn, "SELECT ID, NOME FROM T WHERE ID >= :ID AND NOME >= :NOME AND DIA >= :DIA ORDER BY ID");
        chain.query.paramByName("ID").setAsFloat(1);
        chain.query.paramByName("NOME").setAsString("Ana");
        chain.query.paramByName("DIA").setAsDate(QDate(2024, 3, 5));
        const Snapshot generation(conn);
        chain.cds.open();
        const int rowsBefore = chain.cds.recordCount();
        addRowElsewhere();
        c.change(chain.query);
        ran = 0;
        chain.reopen();
        EXPECT_EQ(ran, c.fetches ? 1 : 0);
        if (!c.fetches)  // the rows of the first fetch, not the database's new state
            EXPECT_EQ(chain.cds.recordCount(), rowsBefore);
    }
}

TEST_F(SnapshotTest, ANewGenerationSeesRowsAddedBetweenGenerations) {
    Chain chain(&conn, "SELECT ID FROM T ORDER BY ID");
    {
        const Snapshot first(conn);
        chain.cds.open();
        EXPECT_EQ(chain.cds.recordCount(), 2);
        addRowElsewhere();
        chain.reopen();
        EXPECT_EQ(chain.cds.recordCount(), 2);
    }
    ran = 0;
    {
        const Snapshot second(conn);
        chain.reopen();
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(chain.cds.recordCount(), 3);
    }
    // Outside any generation every open runs the statement.
    ran = 0;
    chain.reopen();
    chain.reopen();
    EXPECT_EQ(ran, 2);
}

TEST_F(SnapshotTest, DataSetsOnTheSameStatementShareOneFetch) {
    Chain a(&conn, "SELECT ID, NOME FROM T ORDER BY ID");
    Chain b(&conn, "SELECT ID, NOME FROM T ORDER BY ID");
    const Snapshot generation(conn);
    a.cds.open();
    b.cds.setIndexFieldNames("NOME");  // each keeps its own order and cursor
    b.cds.open();
    EXPECT_EQ(ran, 1);
    b.cds.last();
    EXPECT_EQ(a.cds.fieldByName("ID").asInteger(), 1);
    EXPECT_EQ(b.cds.fieldByName("NOME").asString(), "Bia");

    // A local edit re-sorts its own dataset only; another one on the same rows
    // and index keeps the fetched order.
    Chain c(&conn, "SELECT ID, NOME FROM T ORDER BY ID");
    c.cds.setIndexFieldNames("NOME");
    c.cds.open();
    EXPECT_EQ(ran, 1);
    b.cds.edit();
    b.cds.fieldByName("NOME").setValue("Aaa");
    b.cds.post();
    b.cds.first();
    EXPECT_EQ(b.cds.fieldByName("ID").asInteger(), 2);
    c.cds.first();
    EXPECT_EQ(c.cds.fieldByName("ID").asInteger(), 1);
    c.reopen();
    EXPECT_EQ(c.cds.fieldByName("NOME").asString(), "Ana");
}

TEST_F(SnapshotTest, AWriteThroughTheConnectionIsReadBack) {
    Chain chain(&conn, "SELECT ID FROM T ORDER BY ID");
    const Snapshot generation(conn);
    chain.cds.open();
    conn.execute("DELETE FROM T WHERE ID = 2", {});
    ran = 0;
    chain.reopen();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(chain.cds.recordCount(), 1);
}

TEST_F(SnapshotTest, SwitchedOffEveryReopenFetches) {
    conn.setSnapshotReuse(false);
    Chain chain(&conn, "SELECT ID FROM T ORDER BY ID");
    const Snapshot generation(conn);
    EXPECT_EQ(conn.snapshot(), nullptr);
    chain.cds.open();
    addRowElsewhere();
    chain.reopen();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(chain.cds.recordCount(), 3);
}

TEST_F(SnapshotTest, AnInnerGenerationJoinsTheOuterOne) {
    Chain chain(&conn, "SELECT ID FROM T ORDER BY ID");
    const Snapshot outer(conn);
    SnapshotCache* kept = conn.snapshot();
    ASSERT_NE(kept, nullptr);
    {
        const Snapshot inner(conn);
        EXPECT_EQ(conn.snapshot(), kept);
        chain.cds.open();
    }
    EXPECT_EQ(conn.snapshot(), kept);
    chain.reopen();
    EXPECT_EQ(ran, 1);
}

TEST_F(SnapshotTest, AGenerationEndedByAnErrorKeepsNothing) {
    Chain good(&conn, "SELECT ID FROM T");
    Chain bad(&conn, "SELECT * FROM NO_SUCH_TABLE");
    std::weak_ptr<const FetchedRows> kept;
    EXPECT_THROW(
        {
            const Snapshot generation(conn);
            kept = good.provider.fetchRows();
            EXPECT_FALSE(kept.expired());  // held by the generation alone
            bad.cds.open();
        },
        DatabaseError);
    EXPECT_EQ(conn.snapshot(), nullptr);
    EXPECT_TRUE(kept.expired());
    EXPECT_FALSE(bad.cds.active());
    // The failed statement was not remembered as a result either.
    conn.execute("CREATE TABLE NO_SUCH_TABLE (X INTEGER)", {});
    const Snapshot next(conn);
    bad.cds.open();
    EXPECT_TRUE(bad.cds.isEmpty());
}

TEST_F(SnapshotTest, TheEndOfAGenerationReleasesRowsNoDataSetHolds) {
    Chain open(&conn, "SELECT ID FROM T WHERE ID = 1");
    Chain closed(&conn, "SELECT ID FROM T WHERE ID = 2");
    std::weak_ptr<const FetchedRows> openRows, closedRows;
    {
        const Snapshot generation(conn);
        open.cds.open();
        closed.cds.open();
        closed.cds.close();
        openRows = open.provider.fetchRows();
        closedRows = closed.provider.fetchRows();
        EXPECT_EQ(ran, 2);
        EXPECT_FALSE(closedRows.expired());
    }
    EXPECT_TRUE(closedRows.expired());
    EXPECT_FALSE(openRows.expired());  // the open dataset keeps its rows
    EXPECT_EQ(open.cds.fieldByName("ID").asInteger(), 1);
    open.cds.close();
    EXPECT_TRUE(openRows.expired());
}

}  // namespace
