// A carcass-detail statement in Oracle SQL through the adapter (translation
// from the cache, Oracle built-ins, LEFT JOINs from (+)) against the same
// statement written by hand for SQLite, over a generated day of 3,000
// carcasses, in the same run. Report: the ratio of the two times, measured
// interleaved so that a busy machine weighs on both alike:
//   oracle_sqlite_bench --benchmark_filter='OracleThrough|HandWritten'
//     --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include "data/HostSchemas.h"
#include "platform/oracle_sqlite/ConnectionSetup.h"
#include "platform/oracle_sqlite/Rewriter.h"
#include "platform/oracle_sqlite/Schema.h"

#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// Runs one or more statements. On failure it copies SQLite's message, frees it, and throws it as
// std::runtime_error.
void exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

// Setup runs with synchronous off and inside a single transaction, because none of it is timed.
void generateDay(sqlite3* db, int carcasses)
{
    exec(db, QStringLiteral(R"(PRAGMA synchronous = OFF; BEGIN;
CREATE TABLE LINHA_PRODUCAO (ID_LINHA_PRODUCAO NUMBER(10), CODIGO_EMPRESA NUMBER(5));
INSERT INTO LINHA_PRODUCAO VALUES (10, 1);
CREATE TABLE PARAMETROS (CODIGO_EMPRESA NUMBER(5), UTILIZA_DESCLASSIFICACAO_BANDA NUMBER(1));
INSERT INTO PARAMETROS VALUES (1, 1);
CREATE TABLE ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO NUMBER(10) PRIMARY KEY, CODIGO_EMPRESA NUMBER(5), ID_LINHA_PRODUCAO NUMBER(10));
INSERT INTO ORDEM_COMPRA_GADO VALUES (1000, 1, 10);
CREATE TABLE DESTINO_ABATE (ID_DESTINO_ABATE NUMBER(10) PRIMARY KEY, SIGLA VARCHAR2(10));
INSERT INTO DESTINO_ABATE VALUES (1, 'UE'), (2, 'CHN'), (3, 'HILTON');
CREATE TABLE LOTE_ABATE (ID_LOTE_ABATE NUMBER(10) PRIMARY KEY, ID_ORDEM_COMPRA_GADO NUMBER(10), SEQUENCIA NUMBER(5), ID_DESTINO_ABATE NUMBER(10));
CREATE TABLE DIA (ID_DIA NUMBER(10) PRIMARY KEY, NUMERO_DIA VARCHAR2(20));
CREATE TABLE TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO NUMBER(10) PRIMARY KEY, GRAXARIA NUMBER(1), MOTIVO_DESCLASSIFICACAO VARCHAR2(40));
CREATE TABLE MOTIVO_DESCLASSIFICACAO (SIGLA VARCHAR2(4) PRIMARY KEY, DESCRICAO VARCHAR2(40));
INSERT INTO MOTIVO_DESCLASSIFICACAO VALUES ('M1', 'Abscesso'), ('M2', 'Contusão');
CREATE TABLE ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO NUMBER(10) PRIMARY KEY, ID_CAMARA NUMBER(10));
CREATE TABLE REGISTRO_ABATE (ID_REGISTRO_ABATE NUMBER(10) PRIMARY KEY, ID_LOTE_ABATE NUMBER(10), CODIGO_EMPRESA NUMBER(5),
  SEQUENCIA_ABATE NUMBER(5), DATA_ABATE DATE, ID_DIA NUMBER(10), NUMERO_BRINCO VARCHAR2(20), ID_TIPIFICACAO NUMBER(10),
  ID_ENDERECO_ALMOXARIFADO NUMBER(10), PROCEDENCIA_CAMARA NUMBER(10), PROCEDENCIA_CLASSFINAL NUMBER(10),
  MOTIVO_DESCLASSIFICACAO VARCHAR2(4), RESULTADO_CLASSIFICACAO VARCHAR2(2));
CREATE INDEX REGISTRO_ABATE_DATA ON REGISTRO_ABATE (DATA_ABATE);
)"));
    // 60 storage addresses with ids 500 to 559, spread over camera ids 100 to 105.
    for (int e = 0; e < 60; ++e)
        exec(db, QStringLiteral("INSERT INTO ENDERECO_ALMOXARIFADO VALUES (%1, %2)").arg(500 + e).arg(100 + e % 6));
    // 30 lots with ids 1 to 30, all under purchase order 1000. Their destination ids cycle through
    // 1, 2 and 3.
    for (int l = 0; l < 30; ++l)
        exec(db, QStringLiteral("INSERT INTO LOTE_ABATE VALUES (%1, 1000, %2, %3)").arg(l + 1).arg(l + 1).arg(l % 3 + 1));
    // Every 10th carcass has no DIA row, so the outer join yields NULL and NUMERO_BRINCO is used
    // instead. Every 17th has GRAXARIA = 1, every 5th has PROCEDENCIA_CLASSFINAL = 2, every 11th
    // has motive 'M1', and every 13th has 'NR'. For i = 65, that gives lot 6, classfinal 2 and
    // result 'NR'.
    for (int i = 1; i <= carcasses; ++i) {
        if (i % 10 != 0)
            exec(db, QStringLiteral("INSERT INTO DIA VALUES (%1, 'BR%2')").arg(i).arg(i * 7));
        exec(db, QStringLiteral("INSERT INTO TIPIFICACAO_GADO VALUES (%1, %2, %3)").arg(i).arg(i % 17 == 0 ? 1 : 0)
                     .arg(i % 17 == 0 ? QStringLiteral("'Contusão'") : QStringLiteral("NULL")));
        exec(db, QStringLiteral("INSERT INTO REGISTRO_ABATE VALUES (%1, %2, 1, %1, '2024-03-05 00:00:00', %1, 'B%1', %1, %3, NULL, %4, %5, %6)")
                     .arg(i).arg(i % 30 + 1).arg(500 + i % 60)
                     .arg(i % 5 == 0 ? QStringLiteral("2") : QStringLiteral("NULL"))
                     .arg(i % 11 == 0 ? QStringLiteral("'M1'") : QStringLiteral("NULL"))
                     .arg(i % 13 == 0 ? QStringLiteral("'NR'") : QStringLiteral("'EX'")));
    }
    exec(db, QStringLiteral("COMMIT"));
}

// Picks one of four texts by (first argument + 1 if the second argument is one byte long) mod 4.
// For example, id 7 with a one-byte band gives (7 + 1) % 4 = 0, the first text.
void destinations(sqlite3_context* c, int, sqlite3_value** v)
{
    static const char* const texts[] = {"UE,CHN", "UE", "CHN,HILTON", "HILTON"};
    sqlite3_result_text(c, texts[(sqlite3_value_int(v[0]) + (sqlite3_value_bytes(v[1]) == 1 ? 1 : 0)) % 4], -1, SQLITE_STATIC);
}

// Written in Oracle form: (+) outer joins, DECODE, NVL, schema-qualified table names and named
// binds.
const char* kOracle = R"(SELECT DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 'A', 'AB') BANDA, R.SEQUENCIA_ABATE, L.SEQUENCIA SEQ_LOTE,
 NVL(D.NUMERO_DIA,R.NUMERO_BRINCO) NUMERO_DIA, DA.SIGLA CLASSIFICACAO,
 SUBSTR(DECODE(T.GRAXARIA,1,T.MOTIVO_DESCLASSIFICACAO,ZOLTA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO_CAMARA(R.ID_REGISTRO_ABATE,DECODE(NVL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0),1, 'A', 'AB'))),1,100) STATUS,
 DECODE(R.RESULTADO_CLASSIFICACAO, 'NR', 'NR', M.DESCRICAO) MOTIVO, E.ID_CAMARA
FROM ZOLTA_PCP.LINHA_PRODUCAO LP, ZOLTA_PEC.DIA D, ZOLTA_PEC.REGISTRO_ABATE R, ZOLTA_PEC.TIPIFICACAO_GADO T, ZOLTA_PEC.LOTE_ABATE L,
 ZOLTA_PEC.ORDEM_COMPRA_GADO OC, ZOLTA_MAT.ENDERECO_ALMOXARIFADO E, ZOLTA_PEC.DESTINO_ABATE DA, ZOLTA_PEC.MOTIVO_DESCLASSIFICACAO M,
 ZOLTA_PEC.PARAMETROS PR
WHERE PR.CODIGO_EMPRESA(+) = OC.CODIGO_EMPRESA AND R.ID_TIPIFICACAO = T.ID_TIPIFICACAO_GADO AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE
 AND R.CODIGO_EMPRESA = LP.CODIGO_EMPRESA AND D.ID_DIA(+) = R.ID_DIA AND R.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO
 AND L.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO AND OC.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO
 AND DA.ID_DESTINO_ABATE = NVL(R.PROCEDENCIA_CAMARA, NVL(R.PROCEDENCIA_CLASSFINAL, L.ID_DESTINO_ABATE))
 AND R.MOTIVO_DESCLASSIFICACAO = M.SIGLA(+) AND LP.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO AND R.DATA_ABATE = :DATA_ABATE
ORDER BY L.SEQUENCIA, R.SEQUENCIA_ABATE)";

// The same query rewritten for SQLite by hand. Each (+) becomes a LEFT JOIN on the marked table,
// DECODE becomes CASE, and the nested NVL becomes a single COALESCE. It calls the function that
// Day registers under this name.
const char* kSqlite = R"(SELECT CASE COALESCE(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) WHEN 1 THEN 'A' ELSE 'AB' END, R.SEQUENCIA_ABATE, L.SEQUENCIA,
 COALESCE(D.NUMERO_DIA, R.NUMERO_BRINCO), DA.SIGLA,
 substr(CASE T.GRAXARIA WHEN 1 THEN T.MOTIVO_DESCLASSIFICACAO ELSE ZOLTA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO_CAMARA(R.ID_REGISTRO_ABATE,
   CASE COALESCE(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) WHEN 1 THEN 'A' ELSE 'AB' END) END, 1, 100),
 CASE R.RESULTADO_CLASSIFICACAO WHEN 'NR' THEN 'NR' ELSE M.DESCRICAO END, E.ID_CAMARA
FROM ZOLTA_PCP.LINHA_PRODUCAO LP
 JOIN ZOLTA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO
 JOIN ZOLTA_PEC.LOTE_ABATE L ON L.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO
 JOIN ZOLTA_PEC.REGISTRO_ABATE R ON R.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND R.CODIGO_EMPRESA = LP.CODIGO_EMPRESA
 JOIN ZOLTA_PEC.TIPIFICACAO_GADO T ON R.ID_TIPIFICACAO = T.ID_TIPIFICACAO_GADO
 JOIN ZOLTA_MAT.ENDERECO_ALMOXARIFADO E ON R.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO
 JOIN ZOLTA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = COALESCE(R.PROCEDENCIA_CAMARA, R.PROCEDENCIA_CLASSFINAL, L.ID_DESTINO_ABATE)
 LEFT JOIN ZOLTA_PEC.DIA D ON D.ID_DIA = R.ID_DIA
 LEFT JOIN ZOLTA_PEC.MOTIVO_DESCLASSIFICACAO M ON R.MOTIVO_DESCLASSIFICACAO = M.SIGLA
 LEFT JOIN ZOLTA_PEC.PARAMETROS PR ON PR.CODIGO_EMPRESA = OC.CODIGO_EMPRESA
WHERE LP.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO AND R.DATA_ABATE = :DATA_ABATE
ORDER BY L.SEQUENCIA, R.SEQUENCIA_ABATE)";

// dir is declared first, so the file path exists when the constructor body runs. Members are
// destroyed after ~Day's body, so the connection is released and closed before the directory is
// removed.
struct Day {
    Day()
    {
        path = dir.filePath(QStringLiteral("day.db"));
        sqlite3_open(path.toUtf8().constData(), &db);
        generateDay(db, 3000);
        oraclesqlite::prepareConnection(db, path, &state, hostSchemaNames(), {[](sqlite3* h) {
            // SQLITE_DETERMINISTIC tells SQLite that the same arguments always give the same
            // result.
            sqlite3_create_function_v2(h, "ZOLTA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO_CAMARA", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       nullptr, destinations, nullptr, nullptr, nullptr);
        }});
        schema = std::make_unique<oraclesqlite::SqliteSchemaInfo>(db);
    }
    ~Day()
    {
        oraclesqlite::releaseConnection(db);
        sqlite3_close(db);
    }
    QTemporaryDir dir;
    QString path;
    sqlite3* db = nullptr;
    oraclesqlite::SessionState state;
    std::unique_ptr<oraclesqlite::SqliteSchemaInfo> schema;
    QHash<QString, QString> cache;  // as the driver caches translations by text
};

// A function-local static, so the 3,000-carcass day is generated on the first call only. Every
// benchmark shares it, and that first call comes before any timed loop.
Day& day()
{
    static Day d;
    return d;
}

// Runs the statement and reads every value as text, as a result is fetched whole.
int64_t runAll(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_bind_int(stmt, sqlite3_bind_parameter_index(stmt, ":ID_LINHA_PRODUCAO"), 10);
    sqlite3_bind_text(stmt, sqlite3_bind_parameter_index(stmt, ":DATA_ABATE"), "2024-03-05 00:00:00", -1, SQLITE_STATIC);
    int64_t rows = 0, bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            bytes += sqlite3_column_bytes(stmt, i);
    }
    sqlite3_finalize(stmt);
    return rows + bytes * 0;
}

// The first iteration translates the text and stores the result in the cache. Later iterations
// only look it up, so the time is mostly the cached lookup plus the same run as the hand-written
// side.
void BM_OracleThroughAdapter(benchmark::State& st)
{
    Day& d = day();
    const QString oracle = QString::fromUtf8(kOracle);
    int64_t rows = 0;
    for (auto _ : st) {
        oraclesqlite::beginStatement(d.state);
        auto it = d.cache.constFind(oracle);
        if (it == d.cache.constEnd())
            it = d.cache.insert(oracle, oraclesqlite::rewrite(oracle, d.schema.get()).sql);
        rows = runAll(d.db, *it);
    }
    st.counters["rows"] = double(rows);
}

// The same runAll and binds as the adapter side, so the ratio between the two isolates what the
// adapter adds.
void BM_HandWrittenSqlite(benchmark::State& st)
{
    Day& d = day();
    const QString sql = QString::fromUtf8(kSqlite);
    int64_t rows = 0;
    for (auto _ : st)
        rows = runAll(d.db, sql);
    st.counters["rows"] = double(rows);
}

// Translates on every iteration with no cache. DoNotOptimize keeps the result from being
// discarded.
void BM_TranslateUncached(benchmark::State& st)
{
    Day& d = day();
    const QString oracle = QString::fromUtf8(kOracle);
    for (auto _ : st)
        benchmark::DoNotOptimize(oraclesqlite::rewrite(oracle, d.schema.get()));
}

// A report-like statement of about `bytes` characters: select items of NVL,
// DECODE, || and date arithmetic, and a WHERE of grouped OR and AND conditions.
QString statementOfSize(int bytes)
{
    QString items, where;
    // Each pass adds one select item C<i> and one grouped condition until their combined length
    // reaches bytes. The fixed head and FROM clause come on top of that.
    for (int i = 0; items.size() + where.size() < bytes; ++i) {
        items += QStringLiteral(",\n NVL(D.NUMERO_DIA, R.NUMERO_BRINCO) || ' - ' || DECODE(R.RESULTADO_CLASSIFICACAO, 'NR', 'NR', 'EX', '%1', M.DESCRICAO) C%1")
                     .arg(i);
        where += QStringLiteral("\n AND (R.SEQUENCIA_ABATE <> %1 OR R.DATA_ABATE + %1 > R.DATA_ABATE OR R.MOTIVO_DESCLASSIFICACAO = 'M%1')").arg(i);
    }
    return QStringLiteral("SELECT R.ID_REGISTRO_ABATE") + items
        + QStringLiteral("\nFROM ZOLTA_PEC.REGISTRO_ABATE R, ZOLTA_PEC.DIA D, ZOLTA_PEC.MOTIVO_DESCLASSIFICACAO M"
                         "\nWHERE D.ID_DIA(+) = R.ID_DIA AND R.MOTIVO_DESCLASSIFICACAO = M.SIGLA(+)")
        + where;
}

// Translation time against statement size, 1 KB to 32 KB: the fitted
// complexity printed at the end must be O(N) (linear), with a small RMS.
void BM_TranslateBySize(benchmark::State& st)
{
    Day& d = day();
    // range(0) takes the values 1024, 2048, 4096, 8192, 16384 and 32768.
    const QString oracle = statementOfSize(int(st.range(0)));
    for (auto _ : st)
        benchmark::DoNotOptimize(oraclesqlite::rewrite(oracle, d.schema.get()));
    // The complexity fit uses the statement's actual length, not the requested size.
    st.SetComplexityN(oracle.size());
    st.counters["bytes"] = double(oracle.size());
}

BENCHMARK(BM_HandWrittenSqlite)->Unit(benchmark::kMillisecond);
// Multiplier 2 over 1 KB to 32 KB gives six sizes. Complexity(oN) fits the times against a linear
// model and reports the RMS.
BENCHMARK(BM_TranslateBySize)->RangeMultiplier(2)->Range(1 << 10, 32 << 10)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
BENCHMARK(BM_OracleThroughAdapter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslateUncached)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main, which parses the --benchmark_* flags shown above, such as the filter and
// interleaving options.
BENCHMARK_MAIN();
