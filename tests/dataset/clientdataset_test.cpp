/*
 * Tests of ClientDataSet over a real SQLite file. Each Chain wires a Query to a DataSetProvider
 * and a ClientDataSet, and opening the client dataset fetches the query's rows into memory, where
 * the tests walk, sort, locate, filter and edit them. The fixture gives every test a fresh
 * database file and a connection set to it before the test body runs. The tests cover index order,
 * detail rows following a master's current row, cursor movement, typed field reads, twenty
 * thousand rows, local edits that never reach the file, fields kept across a reopen, and failed
 * opens.
 */
#include "TestDb.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSource.h"

#include <QSignalSpy>

using namespace dataset;

namespace {

// A query, its provider and a client dataset over it.
struct Chain {
    // Query is declared before provider and cds, so it is built first and destroyed last, after
    // the two objects that hold pointers into it.
    explicit Chain(Connection* c, const QString& sql) : query(c), provider(&query) {
        query.setSqlText(sql);
        cds.setProvider(&provider);
    }
    Query query;
    DataSetProvider provider;
    ClientDataSet cds;
};

// Moves the cursor from first to eof, joins the named fields of each row with '/', and writes
// "null" for null values; the cursor is left at eof.
QStringList column(ClientDataSet& cds, const QString& names) {
    QStringList out;
    const QStringList fields = names.split(';');
    for (cds.first(); !cds.eof(); cds.next()) {
        QStringList parts;
        for (const QString& f : fields)
            parts << (cds.fieldByName(f).isNull() ? QString("null") : cds.fieldByName(f).asString());
        out << parts.join('/');
    }
    return out;
}

class ClientDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = testdb::freshFile("cds");
        testdb::configure(conn, path);
    }
    QString path;
    Connection conn;
};

// The index orders rows by several fields at once; the TAG column tells the rows apart so that
// ties can be seen keeping their fetch order.
TEST_F(ClientDataSetTest, IndexSortsStablyOnSeveralFields) {
    conn.execute("CREATE TABLE T (K INTEGER, ID NUMBER, SEQ INTEGER, BANDA VARCHAR2(2), TAG TEXT)", {});
    // TAG gives the fetch order, so stability shows on ties.
    conn.execute("INSERT INTO T VALUES"
                 " (1, 10, 2, 'B', 'r1'), (2, 9, 1, 'AB', 'r2'), (3, 10, 2, 'A', 'r3'), (4, 10, 1, 'B', 'r4'),"
                 " (5, 9, 1, 'A', 'r5'), (6, 10, 2, 'AB', 'r6'), (7, 10, 2, 'A', 'r7'), (8, NULL, 5, 'A', 'r8'),"
                 " (9, 10, NULL, 'B', 'r9'), (10, 10, 2, NULL, 'r10')",
                 {});
    Chain c(&conn, "SELECT * FROM T ORDER BY K");
    // Index field names are matched regardless of letter case: "id" and "Banda" name ID and BANDA.
    c.cds.setIndexFieldNames("id;SEQ;Banda");
    c.cds.open();
    // Numbers numerically (9 before 10), text 'A' < 'AB' < 'B', NULL first, ties in fetch order.
    EXPECT_EQ(column(c.cds, "TAG"), QStringList({"r8", "r5", "r2", "r9", "r4", "r10", "r3", "r7", "r6", "r1"}));
    // Back to fetch order, then another index, keeping the current row.
    ASSERT_TRUE(c.cds.locate("TAG", {"r6"}));
    // An empty index returns to fetch order; r6 is the sixth row fetched, so recNo becomes 6 while
    // the same row stays current.
    c.cds.setIndexFieldNames("");
    EXPECT_EQ(c.cds.fieldByName("TAG").asString(), "r6");
    EXPECT_EQ(c.cds.recNo(), 6);
    c.cds.setIndexFieldNames("BANDA");
    EXPECT_EQ(c.cds.fieldByName("TAG").asString(), "r6");
    // By BANDA alone: NULL (r10), then the 'A' rows in fetch order r3 r5 r7 r8, then 'AB' r2 r6,
    // then 'B' r1 r4 r9.
    EXPECT_EQ(column(c.cds, "TAG"), QStringList({"r10", "r3", "r5", "r7", "r8", "r2", "r6", "r1", "r4", "r9"}));
    // An index that names an unknown field throws instead of being ignored.
    EXPECT_THROW(c.cds.setIndexFieldNames("NOPE"), DatabaseError);
}

TEST_F(ClientDataSetTest, DetailFollowsTheMastersCurrentRowInIndexOrder) {
    conn.execute("CREATE TABLE CAMARA (ID_CAMARA NUMBER(10), NUMERO INTEGER)", {});
    conn.execute("INSERT INTO CAMARA VALUES (7, 1), (3, 2), (5, 3)", {});
    conn.execute("CREATE TABLE BANDA (ID_CAMARA INTEGER, SEQ_LOTE INTEGER, SEQUENCIA_ABATE INTEGER, BANDA TEXT)", {});
    conn.execute("INSERT INTO BANDA VALUES (3, 2, 1, 'B'), (7, 1, 1, 'A'), (3, 1, 2, 'A'), (3, 1, 2, 'B'),"
                 " (3, 1, 1, 'AB'), (7, 1, 1, 'B'), (3, 2, 1, 'A'), (3, 1, 1, 'A')",
                 {});
    // Ordered by NUMERO, the master rows are chambers 7, 3 and 5 in that order.
    Chain master(&conn, "SELECT ID_CAMARA * 1.0 AS ID_CAMARA, NUMERO FROM CAMARA ORDER BY NUMERO");
    DataSource ds(&master.cds);
    master.cds.open();
    Chain detail(&conn, "SELECT * FROM BANDA");
    detail.cds.setMasterSource(&ds);
    detail.cds.setIndexFieldNames("ID_CAMARA;SEQ_LOTE;SEQUENCIA_ABATE;BANDA");
    detail.cds.setMasterFields("ID_CAMARA");
    detail.cds.open();
    const QString shown = "ID_CAMARA;SEQ_LOTE;SEQUENCIA_ABATE;BANDA";
    // The master starts on chamber 7, so only its two detail rows show, sorted by the index.
    EXPECT_EQ(column(detail.cds, shown), QStringList({"7/1/1/A", "7/1/1/B"}));

    // Counts rowsChanged on the detail; a single master move must emit it exactly once.
    QSignalSpy moved(&detail.cds, &ClientDataSet::rowsChanged);
    master.cds.next();  // chamber 3 (a float on the master side, an integer on the detail side)
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(detail.cds.recNo(), 1);
    EXPECT_EQ(column(detail.cds, shown),
              QStringList({"3/1/1/A", "3/1/1/AB", "3/1/2/A", "3/1/2/B", "3/2/1/A", "3/2/1/B"}));
    master.cds.next();  // chamber 5: nothing hangs there
    EXPECT_TRUE(detail.cds.isEmpty());
    EXPECT_TRUE(detail.cds.eof());
    master.cds.first();
    // Returning to chamber 7 gives its 2 rows, and locating NUMERO 2 lands on chamber 3, which has
    // 6.
    EXPECT_EQ(detail.cds.recordCount(), 2);
    EXPECT_TRUE(master.cds.locate("NUMERO", {2}));
    EXPECT_EQ(detail.cds.recordCount(), 6);

    // A master that closes leaves no current row to follow.
    master.cds.close();
    EXPECT_EQ(detail.cds.recordCount(), 0);
    master.cds.open();
    EXPECT_EQ(detail.cds.recordCount(), 2);

    // Without an index, the detail fields are the master fields' names, in fetch order.
    detail.cds.close();
    detail.cds.setIndexFieldNames("");
    detail.cds.open();
    master.cds.next();
    EXPECT_EQ(column(detail.cds, shown),
              QStringList({"3/2/1/B", "3/1/2/A", "3/1/2/B", "3/1/1/AB", "3/2/1/A", "3/1/1/A"}));
}

TEST_F(ClientDataSetTest, CursorWalkAndLocate) {
    conn.execute("CREATE TABLE T (ID INTEGER, NOME TEXT)", {});
    conn.execute("INSERT INTO T VALUES (1, 'Ana'), (2, 'bruno'), (3, 'Carla')", {});
    Chain c(&conn, "SELECT * FROM T ORDER BY ID");
    // A dataset that was never opened reports eof and record number 0.
    EXPECT_TRUE(c.cds.eof());
    EXPECT_EQ(c.cds.recNo(), 0);
    c.cds.open();
    EXPECT_TRUE(c.cds.bof());
    EXPECT_FALSE(c.cds.eof());
    EXPECT_EQ(c.cds.recNo(), 1);
    c.cds.next();
    c.cds.next();
    EXPECT_FALSE(c.cds.eof());
    EXPECT_EQ(c.cds.fieldByName("id").asInteger(), 3);
    c.cds.next();  // past the last row: eof, still on it
    EXPECT_TRUE(c.cds.eof());
    EXPECT_EQ(c.cds.fieldByName("ID").asInteger(), 3);
    c.cds.prior();
    EXPECT_EQ(c.cds.recNo(), 2);
    c.cds.last();
    // last() already reports eof while the current row is still row 3.
    EXPECT_TRUE(c.cds.eof());
    EXPECT_EQ(c.cds.recNo(), 3);
    c.cds.setRecNo(2);
    EXPECT_EQ(c.cds.fieldByName("NOME").asString(), "bruno");

    // Locate compares text case-sensitively by default; the third argument makes the comparison
    // ignore case.
    EXPECT_FALSE(c.cds.locate("NOME", {"BRUNO"}));
    EXPECT_TRUE(c.cds.locate("NOME", {"BRUNO"}, true));
    // Several fields are separated by ';', and the text "3" matches the integer 3 in ID.
    EXPECT_TRUE(c.cds.locate("id;nome", {"3", "Carla"}));
    EXPECT_EQ(c.cds.recNo(), 3);
    EXPECT_FALSE(c.cds.locate("ID", {4}));
    // A locate that fails leaves the cursor on the row it was on.
    EXPECT_EQ(c.cds.recNo(), 3);
    EXPECT_THROW(c.cds.locate("NOPE", {1}), DatabaseError);
}

TEST_F(ClientDataSetTest, TypedGettersAndNulls) {
    conn.execute("CREATE TABLE T (I INTEGER, R REAL, S TEXT, D DATE, N INTEGER)", {});
    conn.execute("INSERT INTO T VALUES (-5, 2.5, '12', '2024-03-05 08:09:10', NULL), (7, 1e20, 'abc', NULL, NULL)", {});
    Chain c(&conn, "SELECT * FROM T");
    c.cds.open();
    EXPECT_EQ(c.cds.fieldCount(), 5);
    EXPECT_EQ(c.cds.fieldByName("i").asInteger(), -5);
    EXPECT_EQ(c.cds.fieldByName("I").asString(), "-5");
    EXPECT_DOUBLE_EQ(c.cds.fieldByName("R").asFloat(), 2.5);
    // A REAL of 2.5 read as an integer gives 3, not 2.
    EXPECT_EQ(c.cds.fieldByName("R").asInteger(), 3);
    EXPECT_EQ(c.cds.fieldByName("S").asInteger(), 12);
    EXPECT_EQ(c.cds.fieldByName("D").asDate(), QDate(2024, 3, 5));
    // A date column read as text comes out as day/month/year with the time.
    EXPECT_EQ(c.cds.fieldByName("D").asString(), "05/03/2024 08:09:10");
    EXPECT_TRUE(c.cds.fieldByName("N").isNull());
    EXPECT_FALSE(c.cds.fieldByName("S").isNull());
    // Null reads as 0 through asInteger and as empty text through asString.
    EXPECT_EQ(c.cds.fieldByName("N").asInteger(), 0);
    EXPECT_EQ(c.cds.fieldByName("N").asString(), "");
    c.cds.next();
    // 1e20 is written out in full, with no exponent.
    EXPECT_EQ(c.cds.fieldByName("R").asString(), "100000000000000000000");
    // Text that is not a number throws when read as an integer; findField on the next line returns
    // null where fieldByName throws.
    EXPECT_THROW(c.cds.fieldByName("S").asInteger(), DatabaseError);
    EXPECT_FALSE(c.cds.fieldByName("D").asDateTime().isValid());
    EXPECT_THROW(c.cds.fieldByName("missing"), DatabaseError);
    EXPECT_EQ(c.cds.findField("MISSING"), nullptr);
}

TEST_F(ClientDataSetTest, ManyRowsKeepEveryValueAcrossStorageChunks) {
    conn.execute("CREATE TABLE T (ID INTEGER, V INTEGER, X REAL, S TEXT, W INTEGER)", {});
    // The recursive query makes IDs 0 to 19999. V is null on every seventh row, S is null on every
    // fifth row and empty on other multiples of three, row 12346 holds a non-Latin letter, and W
    // holds 5000000000 on row 15000, so values of every kind and width end up mixed.
    conn.execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999)"
                 " INSERT INTO T SELECT i, CASE WHEN i % 7 = 0 THEN NULL ELSE i * 3 END, i / 4.0,"
                 " CASE WHEN i % 5 = 0 THEN NULL WHEN i = 12346 THEN 'Ωmega ' || i WHEN i % 3 = 0 THEN '' ELSE 'ação ' || i END,"
                 " CASE WHEN i = 15000 THEN 5000000000 ELSE -i END FROM n",
                 {});
    // A column declared INTEGER holding text in one row keeps that text.
    conn.execute("UPDATE T SET V = 'texto' WHERE ID = 9000", {});
    Chain c(&conn, "SELECT * FROM T ORDER BY ID");
    c.cds.open();
    ASSERT_EQ(c.cds.recordCount(), 20000);
    int checked = 0;
    for (c.cds.first(); !c.cds.eof(); c.cds.next()) {
        const int i = c.cds.fieldByName("ID").asInteger();
        // recNo counts from 1 and ID from 0, so each row's ID is its recNo minus 1.
        ASSERT_EQ(i, c.cds.recNo() - 1);
        const Field& v = c.cds.fieldByName("V");
        if (i == 9000)
            ASSERT_EQ(v.asString(), "texto");
        else if (i % 7 == 0)
            ASSERT_TRUE(v.isNull()) << i;
        else
            ASSERT_EQ(v.asInteger(), i * 3) << i;
        ASSERT_DOUBLE_EQ(c.cds.fieldByName("X").asFloat(), i / 4.0);
        // 64-bit values arriving after many small ones keep every bit.
        ASSERT_EQ(c.cds.fieldByName("W").asLargeInt(), i == 15000 ? 5000000000LL : -i) << i;
        const Field& s = c.cds.fieldByName("S");
        if (i % 5 == 0)
            ASSERT_TRUE(s.isNull()) << i;
        else if (i == 12346)
            ASSERT_EQ(s.asString(), QString("Ωmega %1").arg(i));
        else if (i % 3 == 0)
            ASSERT_TRUE(!s.isNull() && s.asString().isEmpty()) << i;
        else
            ASSERT_EQ(s.asString(), QString("ação %1").arg(i));
        ++checked;
    }
    EXPECT_EQ(checked, 20000);
    // Sorting a text column that mixes one- and two-byte storage.
    c.cds.setIndexFieldNames("W");
    c.cds.last();
    EXPECT_EQ(c.cds.fieldByName("ID").asInteger(), 15000);
    c.cds.first();
    EXPECT_EQ(c.cds.fieldByName("ID").asInteger(), 19999);
    // Under S the 'Ωmega' row sorts after every 'ação' row, so row 12346 comes last.
    c.cds.setIndexFieldNames("S;ID");
    c.cds.last();
    EXPECT_EQ(c.cds.fieldByName("ID").asInteger(), 12346);
}

TEST_F(ClientDataSetTest, LocalEditNeverReachesTheDatabase) {
    conn.execute("CREATE TABLE T (ID INTEGER, NOME TEXT)", {});
    conn.execute("INSERT INTO T VALUES (1, 'Ana'), (2, 'Bia')", {});
    Chain c(&conn, "SELECT 0 AS SEL, ID, NOME FROM T ORDER BY ID");
    c.cds.open();
    Field& sel = c.cds.fieldByName("SEL");
    // Writing a field outside the edit state throws.
    EXPECT_THROW(sel.setValue(1), DatabaseError);  // not in edit state
    c.cds.next();
    c.cds.edit();
    EXPECT_EQ(c.cds.state(), DataSetState::Edit);
    sel.setValue("1");
    EXPECT_EQ(sel.asInteger(), 1);
    c.cds.post();
    EXPECT_EQ(c.cds.state(), DataSetState::Browse);
    c.cds.first();
    EXPECT_EQ(sel.asInteger(), 0);
    c.cds.next();
    EXPECT_EQ(sel.asInteger(), 1);
    // valueAt counts rows and columns from 0: row 1 is Bia's row and column 0 is SEL, which holds
    // the posted 1.
    EXPECT_EQ(c.cds.valueAt(1, 0).toInt(), 1);

    // Cancel drops a pending edit; moving the cursor posts one.
    c.cds.edit();
    c.cds.fieldByName("NOME").setValue("Outra");
    c.cds.cancel();
    EXPECT_EQ(c.cds.fieldByName("NOME").asString(), "Bia");
    c.cds.edit();
    c.cds.fieldByName("NOME").setValue("Beatriz");
    // Moving the cursor with first() posts the pending "Beatriz" edit.
    c.cds.first();
    c.cds.next();
    EXPECT_EQ(c.cds.fieldByName("NOME").asString(), "Beatriz");

    // The file, read beside the layer, and the connection itself both still hold Bia: posting only
    // changed the in-memory rows.
    EXPECT_EQ(testdb::peek(path, "SELECT NOME FROM T WHERE ID = 2").toString(), "Bia");
    EXPECT_EQ(conn.select("SELECT COUNT(*) FROM T WHERE NOME = 'Beatriz'", {}).rows.at(0).at(0).toInt(), 0);

    // Closing drops the edits; reopening reads the database again.
    c.cds.close();
    c.cds.open();
    c.cds.next();
    EXPECT_EQ(sel.asInteger(), 0);  // the same field object lives on over a reopen
    EXPECT_EQ(c.cds.fieldByName("NOME").asString(), "Bia");
}

TEST_F(ClientDataSetTest, FieldsAndTheirFlagsSurviveAReopenWithTheSameColumns) {
    conn.execute("CREATE TABLE T (ID INTEGER, NOME TEXT)", {});
    Chain c(&conn, "SELECT ID, NOME FROM T");
    c.cds.open();
    Field* id = &c.cds.fieldByName("ID");
    // Flags set on the field object are expected to stay on that same object after the close and
    // reopen below.
    id->providerFlags = pfInUpdate | pfInWhere | pfInKey;
    id->required = true;
    c.cds.close();
    c.cds.open();
    EXPECT_EQ(&c.cds.fieldByName("ID"), id);
    EXPECT_EQ(id->providerFlags, pfInUpdate | pfInWhere | pfInKey);
    EXPECT_TRUE(c.cds.isEmpty());
    // With no rows, a field reads as null.
    EXPECT_TRUE(id->isNull());
    c.cds.close();
    c.query.setSqlText("SELECT NOME FROM T");
    c.cds.open();
    // New SQL with other columns rebuilds the field list: only NOME remains.
    EXPECT_EQ(c.cds.fieldCount(), 1);
    EXPECT_EQ(c.cds.fields().front().fieldName(), "NOME");
}

TEST_F(ClientDataSetTest, FailedOpenLeavesTheDataSetClosed) {
    Chain c(&conn, "SELECT * FROM NO_SUCH_TABLE");
    EXPECT_THROW(c.cds.open(), DatabaseError);
    EXPECT_FALSE(c.cds.active());
    // A dataset with no provider cannot open and throws.
    ClientDataSet orphan;
    EXPECT_THROW(orphan.open(), DatabaseError);
    conn.execute("CREATE TABLE T (ID INTEGER)", {});
    Chain bad(&conn, "SELECT ID FROM T");
    // An index naming a missing field makes open() throw and leaves the dataset inactive.
    bad.cds.setIndexFieldNames("ID;MISSING");
    EXPECT_THROW(bad.cds.open(), DatabaseError);
    EXPECT_FALSE(bad.cds.active());
}

}  // namespace
