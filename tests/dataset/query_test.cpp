#include "TestDb.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlParams.h"

using namespace dataset;

namespace {

TEST(SqlParams, NamesOutsideLiteralsAndComments) {
    struct Case {
        const char* sql;
        QStringList names;       // distinct, first appearance
        const char* positional;  // what the driver receives
    };
    const Case cases[] = {
        {"SELECT * FROM T WHERE A = :A AND B = :b", {"A", "b"}, "SELECT * FROM T WHERE A = ? AND B = ?"},
        {"WHERE X = :Id OR Y = :ID OR Z = :id", {"Id"}, "WHERE X = ? OR Y = ? OR Z = ?"},
        {"SELECT ':NOT' FROM T WHERE A = :YES", {"YES"}, "SELECT ':NOT' FROM T WHERE A = ?"},
        {"SELECT 'it''s :NOT' , :YES", {"YES"}, "SELECT 'it''s :NOT' , ?"},
        {"SELECT \"A:NOT\" FROM T WHERE :YES = 1", {"YES"}, "SELECT \"A:NOT\" FROM T WHERE ? = 1"},
        {"SELECT 1 /* :NOT */ FROM T WHERE B = :YES", {"YES"}, "SELECT 1 /* :NOT */ FROM T WHERE B = ?"},
        {"SELECT 1 -- :NOT\nFROM T WHERE B = :YES", {"YES"}, "SELECT 1 -- :NOT\nFROM T WHERE B = ?"},
        {"BEGIN x := 1; y := :V; END;", {"V"}, "BEGIN x := 1; y := ?; END;"},
        {"SELECT A::TEXT, :P_1$#", {"P_1$#"}, "SELECT A::TEXT, ?"},
        {"SELECT :data_abate, :DATA_ABATE", {"data_abate"}, "SELECT ?, ?"},
        {"SELECT 1 /* unclosed :NOT", {}, "SELECT 1 /* unclosed :NOT"},
        {"SELECT 'unclosed :NOT", {}, "SELECT 'unclosed :NOT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(scanParamNames(c.sql), c.names);
        const PositionalSql p = toPositional(c.sql);
        EXPECT_EQ(p.text, QString(c.positional));
        EXPECT_EQ(p.names.size(), QString(c.positional).count(u'?'));
    }
}

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = testdb::freshFile("query");
        testdb::configure(conn, path);
        conn.execute("CREATE TABLE CAMARA (ID INTEGER, NOME VARCHAR2(20), DATA DATE, PESO NUMBER)", {});
        conn.execute("INSERT INTO CAMARA VALUES (1, 'Um', '2024-03-05 00:00:00', 10.5), (2, 'Dois', '2024-03-06 00:00:00', 20),"
                     " (3, 'Três', NULL, NULL)",
                     {});
    }
    QString path;
    Connection conn;
};

TEST_F(QueryTest, SameParameterInAnotherCaseAndTwiceBindsOneValue) {
    Query q(&conn);
    q.setSql({"SELECT NOME FROM CAMARA", "WHERE ID = :Id_Camara OR (ID + 1) = :ID_CAMARA", "ORDER BY ID"});
    EXPECT_EQ(q.paramNames(), QStringList{"Id_Camara"});
    q.paramByName("id_camara").setAsFloat(2);
    const ResultSet rs = q.open();
    ASSERT_EQ(rs.rows.size(), 2u);
    EXPECT_EQ(rs.rows[0][0].toString(), "Um");
    EXPECT_EQ(rs.rows[1][0].toString(), "Dois");
    EXPECT_THROW(q.paramByName("missing"), DatabaseError);
    EXPECT_EQ(q.findParam("MISSING"), nullptr);
}

TEST_F(QueryTest, ChangingTheTextKeepsValuesOfParametersStillNamed) {
    Query q(&conn);
    q.setSqlText("SELECT NOME FROM CAMARA WHERE ID = :ID");
    q.paramByName("ID").setAsInteger(3);
    q.addLine("AND NOME = :NOME");
    q.paramByName("nome").setAsString("Três");
    ASSERT_EQ(q.open().rows.size(), 1u);
    q.setSqlText("SELECT NOME FROM CAMARA WHERE ID = :id");
    EXPECT_EQ(q.paramNames(), QStringList{"ID"});
    EXPECT_EQ(q.paramByName("ID").value().toInt(), 3);
    EXPECT_EQ(q.open().rows.at(0).at(0).toString(), "Três");
}

TEST_F(QueryTest, ParameterWithoutValueIsAnError) {
    Query q(&conn);
    q.setSqlText("SELECT NOME FROM CAMARA WHERE ID = :ID");
    EXPECT_THROW(q.open(), DatabaseError);
    q.paramByName("ID").clear();  // an explicit NULL is a value
    EXPECT_EQ(q.open().rows.size(), 0u);
}

TEST_F(QueryTest, ReopenAfterParameterChangeFetchesAgain) {
    Query q(&conn);
    q.setSqlText("SELECT ID, NOME FROM CAMARA WHERE ID >= :MIN");
    DataSetProvider provider(&q);
    ClientDataSet cds;
    cds.setProvider(&provider);
    q.paramByName("MIN").setAsInteger(1);
    cds.open();
    EXPECT_EQ(cds.recordCount(), 3);
    q.paramByName("min").setAsInteger(3);
    cds.open();  // already open: nothing is fetched
    EXPECT_EQ(cds.recordCount(), 3);
    cds.close();
    cds.open();
    ASSERT_EQ(cds.recordCount(), 1);
    EXPECT_EQ(cds.fieldByName("NOME").asString(), "Três");
    // Rows written meanwhile show up on the next reopen.
    conn.execute("INSERT INTO CAMARA (ID, NOME) VALUES (4, 'Quatro')", {});
    cds.close();
    cds.open();
    EXPECT_EQ(cds.recordCount(), 2);
}

TEST_F(QueryTest, DateRoundTrip) {
    Query ins(&conn);
    ins.setSqlText("INSERT INTO CAMARA (ID, DATA) VALUES (:ID, :DATA)");
    ins.paramByName("ID").setAsInteger(10);
    ins.paramByName("DATA").setAsDate(QDate(2024, 2, 29));
    EXPECT_EQ(ins.execute(), 1);
    ins.paramByName("ID").setAsInteger(11);
    ins.paramByName("DATA").setAsDateTime(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));
    ins.execute();

    Query sel(&conn);
    sel.setSqlText("SELECT ID, DATA FROM CAMARA WHERE DATA >= :DESDE ORDER BY ID");
    sel.paramByName("DESDE").setAsDate(QDate(2023, 12, 31));
    DataSetProvider provider(&sel);
    ClientDataSet cds;
    cds.setProvider(&provider);
    cds.open();
    ASSERT_EQ(cds.recordCount(), 4);  // the two stored March days, and the two new ones
    ASSERT_TRUE(cds.locate("ID", {10}));
    EXPECT_EQ(cds.fieldByName("DATA").asDate(), QDate(2024, 2, 29));
    EXPECT_EQ(cds.fieldByName("DATA").asDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    ASSERT_TRUE(cds.locate("ID", {11}));
    EXPECT_EQ(cds.fieldByName("DATA").asDateTime(), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(cds.fieldByName("DATA").asString(), "31/12/2023 23:59:58");
    // Stored as the text every other writer of the file uses.
    EXPECT_EQ(testdb::peek(path, "SELECT DATA FROM CAMARA WHERE ID = 11").toString(), "2023-12-31 23:59:58");
    // A bound date equals a stored date.
    sel.setSqlText("SELECT NOME FROM CAMARA WHERE DATA = :DIA");
    sel.paramByName("DIA").setAsDate(QDate(2024, 3, 6));
    EXPECT_EQ(sel.open().rows.at(0).at(0).toString(), "Dois");
}

TEST_F(QueryTest, ParameterTypesAndNull) {
    Query ins(&conn);
    ins.setSqlText("INSERT INTO CAMARA (ID, NOME, PESO) VALUES (:ID, :NOME, :PESO)");
    ins.paramByName("ID").setAsInteger(20);
    ins.paramByName("NOME").setValue(QVariant());
    ins.paramByName("PESO").setAsFloat(0.125);
    ins.execute();
    EXPECT_EQ(ins.paramByName("PESO").type(), ParamType::Float);
    EXPECT_EQ(testdb::peek(path, "SELECT NOME IS NULL FROM CAMARA WHERE ID = 20").toInt(), 1);
    EXPECT_DOUBLE_EQ(testdb::peek(path, "SELECT PESO FROM CAMARA WHERE ID = 20").toDouble(), 0.125);

    ins.paramByName("ID").setValue(21);
    EXPECT_EQ(ins.paramByName("ID").type(), ParamType::Integer);
    ins.paramByName("NOME").setAsString("O'Brien; DROP TABLE CAMARA --");
    ins.paramByName("PESO").clear();
    EXPECT_EQ(ins.paramByName("PESO").type(), ParamType::Float);
    EXPECT_TRUE(ins.paramByName("PESO").isNull());
    ins.execute();
    EXPECT_EQ(testdb::peek(path, "SELECT NOME FROM CAMARA WHERE ID = 21").toString(), "O'Brien; DROP TABLE CAMARA --");
    EXPECT_EQ(testdb::peek(path, "SELECT PESO IS NULL FROM CAMARA WHERE ID = 21").toInt(), 1);
}

TEST_F(QueryTest, ExecuteReportsRowsAffectedAndLiteralsStayIntact) {
    Query q(&conn);
    q.setSqlText("UPDATE CAMARA SET NOME = NOME || ':x' WHERE ID <= :ATE");
    q.paramByName("ATE").setAsInteger(2);
    EXPECT_EQ(q.execute(), 2);
    q.setSqlText("SELECT ':NOT' AS A, 'x'':y' AS B /* :Z */, :REAL AS C");
    EXPECT_EQ(q.paramNames(), QStringList{"REAL"});
    q.paramByName("REAL").setAsString("ok");
    const ResultSet rs = q.open();
    EXPECT_EQ(rs.rows.at(0).at(0).toString(), ":NOT");
    EXPECT_EQ(rs.rows.at(0).at(1).toString(), "x':y");
    EXPECT_EQ(rs.rows.at(0).at(2).toString(), "ok");
    Query none;
    EXPECT_THROW(none.open(), DatabaseError);
}

}  // namespace
