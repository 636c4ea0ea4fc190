// The host routines on a tiny hand-built database, through connections set up
// the way the Oracle dialect sets them up.
#include "SqliteTestHelpers.h"

#include "demo/HostRoutines.h"
#include "demo/HostSchema.h"

#include <filesystem>

using demotest::Cell;
using demotest::Connection;
using demotest::count;
using demotest::exec;
using demotest::rows;
using demotest::value;

namespace {

constexpr const char* kFixture = R"SQL(
INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'UM'), (2, 'DOIS'), (3, 'TRES');
INSERT INTO PERMISSAO_EMPRESA VALUES (1, 1), (2, 0);
INSERT INTO LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, TIPO_PROCESSO, ATIVA)
  VALUES (10, 1, 'L10', 'M', 1), (20, 1, 'L20', 'M', 1);
INSERT INTO PECUARISTA VALUES (1, 'JOÃO DA SILVA', NULL), (2, 'MARIA SOUZA', NULL);
INSERT INTO PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_PECUARISTA, NOME) VALUES (1, 1, 'FAZENDA BOA VISTA');
INSERT INTO ORDEM_COMPRA_GADO VALUES
  (100, 1, 10, 1, '2024-03-01 00:00:00', 1, 4, 1),
  (200, 1, 20, 2, '2024-03-01 00:00:00', 2, 1, 1);
INSERT INTO LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, SEQUENCIA, DATA, ID_PECUARISTA, ID_PROPRIEDADE_RURAL, QUANTIDADE_ANIMAIS)
  VALUES (1000, 100, 1, '2024-03-05 00:00:00', 1, 1, 3),
         (1001, 100, 2, '2024-03-05 00:00:00', 2, NULL, 2),
         (2000, 200, 1, '2024-03-05 00:00:00', 2, NULL, 1);
INSERT INTO DIA (ID_DIA, NUMERO_DIA, DESCLASSIFICADO) VALUES (1, '105000000000001', 0), (2, NULL, 1), (3, '105000000000003', 0);
-- r1 and r4 are the traced animals of line 10 on the 5th; r2 has no DIA,
-- r3 points to a DIA that does not exist, r5 is the day before, r6 another line.
INSERT INTO REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, DATA_ABATE, SEQUENCIA_ABATE, ID_DIA) VALUES
  (1, 1, 1000, '2024-03-05 00:00:00', 1, 1),
  (2, 1, 1000, '2024-03-05 00:00:00', 2, NULL),
  (3, 1, 1001, '2024-03-05 00:00:00', 3, 99),
  (4, 1, 1001, '2024-03-05 00:00:00', 4, 2),
  (5, 1, 1000, '2024-03-04 00:00:00', 1, 3),
  (6, 1, 2000, '2024-03-05 00:00:00', 1, 3);
INSERT INTO DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, TIPO_DESTINO, PRIORIDADE, LIMITE_PH, ATIVO) VALUES
  (1, 'UE', 'UNIÃO EUROPEIA', 'P', 1, 5.8, 1),
  (2, 'CHN', 'CHINA', 'P', 3, 6.0, 1),
  (3, 'USA', 'ESTADOS UNIDOS', 'P', 5, 6.0, 1),
  (4, 'ARB', 'PAÍSES ÁRABES', 'P', 5, 6.2, 1),
  (5, 'MI', 'MERCADO INTERNO', 'I', NULL, NULL, 1),
  (6, 'LIS', 'LISTA GERAL', 'P', 6, 6.4, 1);
-- Inserted out of order on purpose.
INSERT INTO DESTINO_ABATE_CONFORME VALUES
  (1, 'A', 5), (1, 'A', 3), (1, 'A', 1), (1, 'A', 4),
  (1, 'B', 3), (1, 'B', 2), (1, 'B', 1),
  (4, 'A', 6);
INSERT INTO PONTO_CONTROLE VALUES
  ('SAN', 'SANGRIA', 2, 1), ('LAV', 'LAVAGEM', 6, 0), ('DIF', 'DIF', 7, 1),
  ('CAM', 'CÂMARA', 9, 1), ('EXP', 'EXPEDIÇÃO', 10, 1);
INSERT INTO HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, PONTO_CONTROLE, BANDA, CODIGO_ANOMALIA, RESULTADO_CLASSIFICACAO) VALUES
  (1, 1, 'CAM', 'A', 31, 'NR'),
  (2, 1, 'CAM', 'A', 12, 'LB'),
  (3, 1, 'CAM', 'A', 31, 'NR'),
  (4, 1, 'CAM', 'A', 9, 'NE'),
  (5, 1, 'CAM', 'A', NULL, 'NE'),
  (6, 1, 'CAM', 'B', 22, 'NR'),
  (7, 1, 'CAM', 'AB', 50, 'NR'),
  (8, 1, 'SAN', 'A', 11, 'NR'),
  (9, 1, 'DIF', 'A', 5, 'NR'),
  (10, 1, 'EXP', 'A', 40, 'NE'),
  (11, 1, 'LAV', 'A', 7, 'NR'),
  (12, 2, 'SAN', 'A', 13, 'NR');
)SQL";

class HostRoutines : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from a freshly built file, so rows inserted by one test, such as
        // registro 7, never reach another.
        path_ = std::filesystem::absolute("host_routines.db").string();
        std::filesystem::remove(path_);
        Connection file(path_);
        // Durability is switched off and all inserts run in one transaction, which only makes the
        // setup faster.
        exec(file, "PRAGMA synchronous = OFF; BEGIN");
        demo::createSchema(file);
        exec(file, kFixture);
        exec(file, "COMMIT");
    }

    // A connection as the dialect makes it: the file under the host's schema
    // names, a private in-memory ZOLTA, then the connect hook. With
    // `fileIsMain` false the main database is empty, so every unqualified
    // name must resolve through the attachments.
    Connection connect(bool fileIsMain = true) const
    {
        // With fileIsMain false, the main database is an empty in-memory one.
        Connection c(fileIsMain ? path_ : ":memory:");
        exec(c, "ATTACH ':memory:' AS ZOLTA");
        // Each ATTACH opens the same file again under another schema name.
        for (const char* schema : {"ZOLTA_PEC", "ZOLTA_MAT", "ZOLTA_PCP", "ZOLTA_FIS"})
            exec(c, "ATTACH '" + path_ + "' AS " + schema);
        // The hook runs after the attachments, so the routines can see both ZOLTA and the file's
        // tables.
        demo::installHostDatabase(c);
        return c;
    }

    std::string path_;
};

// Wraps the expression in a SELECT and returns its single cell; SQL errors go into error when it
// is given.
Cell call(sqlite3* db, const std::string& expression, std::string* error = nullptr)
{
    return value(db, "SELECT " + expression, error);
}

TEST_F(HostRoutines, SessionCompanyBelongsToEachConnection)
{
    Connection a = connect();
    Connection b = connect();
    // The company is per connection: a and b keep separate values, and a fresh connection starts
    // with NULL.
    EXPECT_EQ(call(a, "ZOLTA__PKG_ZOLTA__GET_EMPRESA()"), std::nullopt) << "no company before the first SET";

    // SET with 1.0 is read back as the integer 1, while 2.5 below is kept as 2.5 because it has a
    // fractional part.
    call(a, "ZOLTA__PKG_ZOLTA__SET_EMPRESA(1.0)");
    call(b, "ZOLTA__PKG_ZOLTA__SET_EMPRESA(2)");
    EXPECT_EQ(call(a, "ZOLTA__PKG_ZOLTA__GET_EMPRESA()"), "1");
    EXPECT_EQ(call(b, "ZOLTA__PKG_ZOLTA__GET_EMPRESA()"), "2");
    // A company code bound as a float still compares and prints as the integer.
    EXPECT_EQ(call(a, "typeof(ZOLTA__PKG_ZOLTA__GET_EMPRESA())"), "integer");
    EXPECT_EQ(count(a, "SELECT COUNT(*) FROM ZOLTA_FIS.EMPRESA WHERE CODIGO_EMPRESA = ZOLTA__PKG_ZOLTA__GET_EMPRESA()"), 1);

    call(a, "ZOLTA__PKG_ZOLTA__SET_EMPRESA(2.5)");
    EXPECT_EQ(call(a, "ZOLTA__PKG_ZOLTA__GET_EMPRESA()"), "2.5");
    // NULL clears the company on connection a only; b keeps 2.
    call(a, "ZOLTA__PKG_ZOLTA__SET_EMPRESA(NULL)");
    EXPECT_EQ(call(a, "ZOLTA__PKG_ZOLTA__GET_EMPRESA()"), std::nullopt);
    EXPECT_EQ(call(b, "ZOLTA__PKG_ZOLTA__GET_EMPRESA()"), "2");

    std::string error;
    // A non-numeric company is rejected with an ORA- error instead of being stored.
    call(a, "ZOLTA__PKG_ZOLTA__SET_EMPRESA('abc')", &error);
    EXPECT_NE(error.find("ORA-06502"), std::string::npos) << error;

    // This routine is callable but returns NULL.
    EXPECT_EQ(call(a, "ZOLTA__SET_NLS_PARAMETERS()"), std::nullopt);
}

TEST_F(HostRoutines, CompanyPermission)
{
    Connection c = connect();
    EXPECT_EQ(call(c, "ZOLTA__PERMISSAO_EMPRESA(1.0)"), "1");
    EXPECT_EQ(call(c, "ZOLTA__PERMISSAO_EMPRESA(2)"), "0") << "row that denies";
    EXPECT_EQ(call(c, "ZOLTA__PERMISSAO_EMPRESA(3)"), "0") << "no row";
    // Only an explicit row with 1 grants permission; a denying row, a missing row and a NULL code
    // all give 0.
    EXPECT_EQ(call(c, "ZOLTA__PERMISSAO_EMPRESA(NULL)"), "0");
}

TEST_F(HostRoutines, TotalSlaughteredTracedCountsAnimalsWithDocumentOnLineAndDay)
{
    Connection c = connect();
    const std::string f = "ZOLTA_PEC__PKG_ORDEM_COMPRA_GADO__TOTAL_ABATIDO_RASTREADO";
    EXPECT_EQ(call(c, f + "(10.0, '2024-03-05 00:00:00')"), "2");
    EXPECT_EQ(call(c, f + "(10, '2024-03-05 14:30:00')"), "2") << "the time of day does not matter";
    EXPECT_EQ(call(c, f + "(10, '2024-03-04 00:00:00')"), "1");
    EXPECT_EQ(call(c, f + "(20, '2024-03-05 00:00:00')"), "1");
    EXPECT_EQ(call(c, f + "(30, '2024-03-05 00:00:00')"), "0");
    EXPECT_EQ(call(c, f + "(10, NULL)"), "0");
    std::string error;
    // The date must be given as yyyy-mm-dd text; a dd/mm/yyyy string raises an ORA- error instead
    // of counting 0.
    call(c, f + "(10, '05/03/2024')", &error);
    EXPECT_NE(error.find("ORA-01861"), std::string::npos) << error;
}

// The report asks the count once per row of a long statement: the answer for
// constant arguments is kept for the statement's run, never beyond it and
// never for arguments that change from row to row.
TEST_F(HostRoutines, TotalSlaughteredTracedInsideOneStatementAndAcrossRuns)
{
    Connection c = connect();
    const std::string f = "ZOLTA_PEC__PKG_ORDEM_COMPRA_GADO__TOTAL_ABATIDO_RASTREADO";
    // The first call's line argument changes per row (10, 20, 30, 10), so it is recomputed each
    // time, while the second call's constant arguments give 2 on every row.
    const auto perRow = rows(c, "SELECT column1, " + f + "(column1, '2024-03-05 00:00:00'), " + f +
                                    "(10, '2024-03-05 00:00:00') FROM (VALUES (10), (20), (30), (10))");
    const std::vector<std::vector<Cell>> expected = {
        {"10", "2", "2"}, {"20", "1", "2"}, {"30", "0", "2"}, {"10", "2", "2"}};
    EXPECT_EQ(perRow, expected);

    // The same prepared statement, bound and run again after a new traced animal.
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(c, ("SELECT " + f + "(?1, ?2) FROM (VALUES (1), (2), (3))").c_str(), -1, &stmt, nullptr),
              SQLITE_OK);
    // Resets and rebinds the same statement for each run, so any value cached for constant
    // arguments must be dropped when the statement runs again.
    auto run = [&] {
        std::vector<long long> out;
        sqlite3_reset(stmt);
        sqlite3_bind_int(stmt, 1, 10);
        sqlite3_bind_text(stmt, 2, "2024-03-05 00:00:00", -1, SQLITE_STATIC);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out.push_back(sqlite3_column_int64(stmt, 0));
        return out;
    };
    EXPECT_EQ(run(), (std::vector<long long>{2, 2, 2}));
    exec(c, "INSERT INTO REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, DATA_ABATE, SEQUENCIA_ABATE, ID_DIA)"
            " VALUES (7, 1, 1000, '2024-03-05 00:00:00', 7, 3)");
    EXPECT_EQ(run(), (std::vector<long long>{3, 3, 3})) << "a new run counts again";
    sqlite3_finalize(stmt);
}

TEST_F(HostRoutines, ConformingDestinationsByPriorityThenCode)
{
    Connection c = connect();
    const std::string f = "ZOLTA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO_CAMARA";
    struct Case {
        const char* args;
        Cell expected;
    };
    // Worked case for (1, 'A'): the destinations are UE (priority 1), ARB and USA (both priority
    // 5) and MI (no priority). Equal priorities are ordered by SIGLA, so ARB comes before USA even
    // though USA has the lower id, and MI comes last. For 'AB', the result is the intersection of
    // A {UE, USA, ARB, MI} and B {UE, CHN, USA}, which is UE,USA. Band matching is case-sensitive,
    // so 'a' gives NULL.
    const Case cases[] = {
        {"1, 'A'", "UE,ARB,USA,MI"},       // equal priority by code; no priority last
        {"1.0, 'B'", "UE,CHN,USA"},
        {"1, 'AB'", "UE,USA"},             // the whole carcass: what both halves conform to
        {"4, 'A'", "LIS"},
        {"4, 'AB'", std::nullopt},         // second half conforms to nothing
        {"2, 'A'", std::nullopt},
        {"1, 'X'", std::nullopt},
        {"1, 'a'", std::nullopt},
        {"1, NULL", std::nullopt},
        {"999, 'A'", std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(call(c, f + "(" + k.args + ")"), k.expected) << k.args;
}

TEST_F(HostRoutines, AnomalyCodesAtControlPoint)
{
    Connection c = connect();
    const std::string f = "ZOLTA_PEC__PKG_HISTORICO_ANOMALIA__CONCATENA_ANOMALIAS_PONTO_CTRL";
    struct Case {
        const char* args;
        Cell expected;
    };
    // The third argument set to 1 drops the 'LB' row, so code 12 disappears. The fourth argument
    // has no effect at a single point. Band matching is exact, so 'AB' gives only 50. The NULL
    // code and the repeated 31 do not add entries.
    const Case cases[] = {
        // Distinct codes of that point and band only, in numeric order (9 before 12).
        {"1, 'CAM', 0, 0, 'A'", "9,12,31"},
        {"1.0, 'CAM', 0.0, 0.0, 'A'", "9,12,31"},
        {"1, 'CAM', 1, 0, 'A'", "9,31"},  // only 'NR' and 'NE'
        {"1, 'CAM', 0, 1, 'A'", "9,12,31"},
        {"1, 'CAM', 0, 0, 'B'", "22"},
        {"1, 'CAM', 0, 0, 'AB'", "50"},
        {"1, 'SAN', 0, 0, 'A'", "11"},
        {"1, 'LAV', 0, 0, 'A'", "7"},
        {"2, 'CAM', 0, 0, 'A'", std::nullopt},
        {"3, 'CAM', 0, 0, 'A'", std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(call(c, f + "(" + k.args + ")"), k.expected) << k.args;
}

TEST_F(HostRoutines, AnomalyCodesAfterControlPoint)
{
    Connection c = connect();
    const std::string f = "ZOLTA_PEC__PKG_HISTORICO_ANOMALIA__CONCAT_ANOMALIAS_MAIOR_Q_PONTO";
    struct Case {
        const char* args;
        Cell expected;
    };
    // The fourth argument set to 1 includes the point itself. Points are ordered by ORDEM, so SAN
    // (2) is followed by DIF (7), CAM (9) and EXP (10), giving 5,9,12,31,40. LAV (6) is skipped
    // because it is inactive. EXP is last, so nothing follows it.
    const Case cases[] = {
        {"1, 'CAM', 0, 1, 'A'", "9,12,31,40"},   // CAM itself and EXP
        {"1, 'CAM', 0, 0, 'A'", "40"},           // EXP only
        {"1, 'CAM', 1, 1, 'A'", "9,31,40"},
        {"1, 'DIF', 0, 0, 'A'", "9,12,31,40"},
        {"1, 'DIF', 0, 1, 'A'", "5,9,12,31,40"},
        {"1, 'SAN', 0, 0, 'A'", "5,9,12,31,40"}, // the inactive LAV has no place on the line
        {"1, 'CAM', 0, 1, 'B'", "22"},
        {"1, 'EXP', 0, 0, 'A'", std::nullopt},
        {"2, 'CAM', 0, 1, 'A'", std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(call(c, f + "(" + k.args + ")"), k.expected) << k.args;
}

TEST_F(HostRoutines, OwnerAndFarmOfLot)
{
    Connection c = connect();
    EXPECT_EQ(call(c, "ZOLTA_PEC__PKG_LOTE_ABATE__NOME_PECUARISTA_LOTE(1000.0)"), "JOÃO DA SILVA");
    EXPECT_EQ(call(c, "ZOLTA_PEC__PKG_LOTE_ABATE__NOME_PECUARISTA_LOTE(1001)"), "MARIA SOUZA");
    EXPECT_EQ(call(c, "ZOLTA_PEC__PKG_LOTE_ABATE__PROPRIEDADE_RURAL_LOTE(1000)"), "FAZENDA BOA VISTA");
    // Lot 1001 has a NULL farm and lot 9999 does not exist; both give NULL instead of an error.
    EXPECT_EQ(call(c, "ZOLTA_PEC__PKG_LOTE_ABATE__PROPRIEDADE_RURAL_LOTE(1001)"), std::nullopt) << "lot without farm";
    EXPECT_EQ(call(c, "ZOLTA_PEC__PKG_LOTE_ABATE__NOME_PECUARISTA_LOTE(9999)"), std::nullopt);
}

TEST_F(HostRoutines, WorkWhenTheFileIsOnlyAttached)
{
    // The main database is empty here, so every table is found only through the ZOLTA_*
    // attachments.
    Connection c = connect(/*fileIsMain=*/false);
    EXPECT_EQ(call(c, "ZOLTA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO_CAMARA(1, 'AB')"), "UE,USA");
    EXPECT_EQ(call(c, "ZOLTA_PEC__PKG_HISTORICO_ANOMALIA__CONCAT_ANOMALIAS_MAIOR_Q_PONTO(1, 'CAM', 0, 0, 'A')"), "40");
    EXPECT_EQ(call(c, "ZOLTA_PEC__PKG_ORDEM_COMPRA_GADO__TOTAL_ABATIDO_RASTREADO(10, '2024-03-05 00:00:00')"), "2");
    EXPECT_EQ(call(c, "ZOLTA__PERMISSAO_EMPRESA(1)"), "1");
}

TEST_F(HostRoutines, CalledPerRowInsideAnOuterQuery)
{
    Connection c = connect();
    // Each routine receives column values from the outer row; r2 has no destination rows, and r3
    // and r4 have no SAN anomaly, so those cells are NULL.
    const auto result = rows(c,
        "SELECT R.ID_REGISTRO_ABATE,"
        " ZOLTA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO_CAMARA(R.ID_REGISTRO_ABATE, 'A'),"
        " ZOLTA_PEC__PKG_HISTORICO_ANOMALIA__CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'SAN', 0, 0, 'A'),"
        " ZOLTA_PEC__PKG_LOTE_ABATE__NOME_PECUARISTA_LOTE(R.ID_LOTE_ABATE)"
        " FROM ZOLTA_PEC.REGISTRO_ABATE R WHERE R.ID_REGISTRO_ABATE <= 4 ORDER BY 1");
    ASSERT_EQ(result.size(), 4u);
    const std::vector<std::vector<Cell>> expected = {
        {"1", "UE,ARB,USA,MI", "11", "JOÃO DA SILVA"},
        {"2", std::nullopt, "13", "JOÃO DA SILVA"},
        {"3", std::nullopt, std::nullopt, "MARIA SOUZA"},
        {"4", "LIS", std::nullopt, "MARIA SOUZA"},
    };
    EXPECT_EQ(result, expected);
}

TEST_F(HostRoutines, ScratchTableIsPrivateToTheConnection)
{
    Connection a = connect();
    Connection b = connect();
    // CLAUSULA_IN lives in the connection's private in-memory ZOLTA, so rows inserted through a
    // are invisible to b and never reach the file.
    exec(a, "INSERT INTO ZOLTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1001), (1, 1002)");
    exec(a, "INSERT INTO ZOLTA.CLAUSULA_IN (CHAVE, DATA) VALUES (2, '2024-03-05 00:00:00')");
    exec(a, "INSERT INTO ZOLTA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (3, 'UE')");
    EXPECT_EQ(count(a, "SELECT COUNT(*) FROM ZOLTA.CLAUSULA_IN WHERE CHAVE = 1"), 2);
    EXPECT_EQ(count(b, "SELECT COUNT(*) FROM ZOLTA.CLAUSULA_IN"), 0);
    // Nothing of it reaches the file.
    Connection plain(path_);
    std::string error;
    rows(plain, "SELECT * FROM CLAUSULA_IN", &error);
    EXPECT_NE(error.find("no such table"), std::string::npos) << error;
    // The declared types are the ones the dialect maps (DATE, NUMBER, VARCHAR2).
    const auto columns = rows(a, "SELECT name, type FROM ZOLTA.pragma_table_info('CLAUSULA_IN') ORDER BY cid");
    const std::vector<std::vector<Cell>> expected = {
        {"CHAVE", "INTEGER"}, {"NUMERO", "NUMBER"}, {"DATA", "DATE"}, {"CARACTER", "VARCHAR2(4000)"}};
    EXPECT_EQ(columns, expected);
}

TEST_F(HostRoutines, ConnectionClosesCleanlyAfterCachedStatements)
{
    // sqlite3_close returns SQLITE_BUSY while any prepared statement is still open, so SQLITE_OK
    // shows that statements kept by the routines are released, even after the hook has run twice
    // on one handle.
    for (bool again : {false, true}) {
        Connection c = connect();
        if (again)
            demo::installHostDatabase(c);  // a second connect hook on the same handle
        call(c, "ZOLTA__PKG_ZOLTA__SET_EMPRESA(1)");
        call(c, "ZOLTA__PERMISSAO_EMPRESA(1)");
        call(c, "ZOLTA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO_CAMARA(1, 'A')");
        call(c, "ZOLTA_PEC__PKG_HISTORICO_ANOMALIA__CONCAT_ANOMALIAS_MAIOR_Q_PONTO(1, 'CAM', 0, 1, 'A')");
        call(c, "ZOLTA_PEC__PKG_LOTE_ABATE__PROPRIEDADE_RURAL_LOTE(1000)");
        EXPECT_EQ(sqlite3_close(c.db), SQLITE_OK) << sqlite3_errmsg(c.db);
        // The handle has already been closed here, so the field is cleared.
        c.db = nullptr;
    }
}

TEST_F(HostRoutines, MissingTablesGiveAnErrorNotACrash)
{
    // No file is attached, so the routines' tables do not exist when the hook is installed.
    Connection c(":memory:");
    exec(c, "ATTACH ':memory:' AS ZOLTA");
    demo::installHostDatabase(c);
    std::string error;
    call(c, "ZOLTA_PEC__PKG_LOTE_ABATE__NOME_PECUARISTA_LOTE(1)", &error);
    EXPECT_NE(error.find("no such table"), std::string::npos) << error;
    // Once the table exists the same routine works on the same connection.
    exec(c, "CREATE TABLE PECUARISTA (ID_PECUARISTA, NOME); CREATE TABLE LOTE_ABATE (ID_LOTE_ABATE, ID_PECUARISTA);"
            "INSERT INTO PECUARISTA VALUES (7, 'ANA'); INSERT INTO LOTE_ABATE VALUES (1, 7);");
    EXPECT_EQ(call(c, "ZOLTA_PEC__PKG_LOTE_ABATE__NOME_PECUARISTA_LOTE(1)"), "ANA");
}

TEST_F(HostRoutines, ViewGivesPositionsOfActiveControlPoints)
{
    Connection c = connect();
    const auto result = rows(c, "SELECT PONTO_CONTROLE, ORDEM FROM ZOLTA_PEC.V_DESCRICAO_PONTO_CONTROLE ORDER BY ORDEM");
    // LAV is inactive and has no row in the view; the others appear with their ORDEM values.
    const std::vector<std::vector<Cell>> expected = {{"SAN", "2"}, {"DIF", "7"}, {"CAM", "9"}, {"EXP", "10"}};
    EXPECT_EQ(result, expected);
}

}  // namespace
