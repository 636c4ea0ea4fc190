#include "demo/HostRoutines.h"

#include "demo/Sql.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace demo {

namespace {

enum class Query {
    Permissao,
    TotalRastreado,
    DestinosConformes,
    AnomaliasPonto,
    AnomaliasMaiorQuePonto,
    NomePecuarista,
    PropriedadeRural,
    Count
};

// Table names are left unqualified: the connection resolves them in the
// demo file whatever schema name it is attached under.
constexpr std::array<const char*, static_cast<int>(Query::Count)> kQueries = {
    // Permissao
    "SELECT PERMITIDO FROM PERMISSAO_EMPRESA WHERE CODIGO_EMPRESA = ?1",
    // TotalRastreado: a traced animal has an identification document (DIA).
    "SELECT COUNT(*) FROM REGISTRO_ABATE R"
    " JOIN LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
    " JOIN ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"
    " JOIN DIA D ON D.ID_DIA = R.ID_DIA"
    " WHERE OC.ID_LINHA_PRODUCAO = ?1 AND R.DATA_ABATE >= ?2 AND R.DATA_ABATE <= ?3",
    // DestinosConformes: both halves' rows; the routine orders them and keeps
    // the asked half, or for 'AB' what both halves share.
    "SELECT DA.PRIORIDADE, DA.SIGLA, X.BANDA FROM DESTINO_ABATE_CONFORME X"
    " JOIN DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = X.ID_DESTINO_ABATE"
    " WHERE X.ID_REGISTRO_ABATE = ?1",
    // AnomaliasPonto
    "SELECT DISTINCT H.CODIGO_ANOMALIA FROM HISTORICO_ANOMALIA H"
    " WHERE H.ID_REGISTRO_ABATE = ?1 AND H.PONTO_CONTROLE = ?2 AND H.BANDA = ?5"
    " AND H.CODIGO_ANOMALIA IS NOT NULL"
    " AND (?3 = 0 OR H.RESULTADO_CLASSIFICACAO IN ('NR', 'NE'))"
    " ORDER BY H.CODIGO_ANOMALIA",
    // AnomaliasMaiorQuePonto
    "SELECT DISTINCT H.CODIGO_ANOMALIA FROM HISTORICO_ANOMALIA H"
    " LEFT JOIN V_DESCRICAO_PONTO_CONTROLE V ON V.PONTO_CONTROLE = H.PONTO_CONTROLE"
    " WHERE H.ID_REGISTRO_ABATE = ?1 AND H.BANDA = ?5 AND H.CODIGO_ANOMALIA IS NOT NULL"
    " AND (?3 = 0 OR H.RESULTADO_CLASSIFICACAO IN ('NR', 'NE'))"
    " AND (V.ORDEM > (SELECT P.ORDEM FROM V_DESCRICAO_PONTO_CONTROLE P WHERE P.PONTO_CONTROLE = ?2)"
    "      OR (?4 = 1 AND H.PONTO_CONTROLE = ?2))"
    " ORDER BY H.CODIGO_ANOMALIA",
    // NomePecuarista
    "SELECT P.NOME FROM LOTE_ABATE L JOIN PECUARISTA P ON P.ID_PECUARISTA = L.ID_PECUARISTA"
    " WHERE L.ID_LOTE_ABATE = ?1",
    // PropriedadeRural
    "SELECT PR.NOME FROM LOTE_ABATE L"
    " JOIN PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = L.ID_PROPRIEDADE_RURAL"
    " WHERE L.ID_LOTE_ABATE = ?1",
};

// State of one connection: the session's company and the routines' prepared
// statements. Shared by every function registered on the connection; the
// last registration to go frees it.
class HostSession {
public:
    explicit HostSession(sqlite3* db) : db_(db) {}
    ~HostSession() { finalizeAll(); }
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // A reset, ready statement, or nullptr with the error set on `ctx`.
    sqlite3_stmt* statement(Query query, sqlite3_context* ctx)
    {
        sqlite3_stmt*& stmt = statements_[static_cast<int>(query)];
        if (!stmt) {
            if (sqlite3_prepare_v3(db_, kQueries[static_cast<int>(query)], -1, SQLITE_PREPARE_PERSISTENT,
                                   &stmt, nullptr) != SQLITE_OK) {
                sqlite3_result_error(ctx, sqlite3_errmsg(db_), -1);
                stmt = nullptr;
                return nullptr;
            }
        }
        return stmt;
    }

    // Cached statements would keep sqlite3_close() from closing the
    // connection, so they go as soon as it starts closing (see
    // SessionGuardTable).
    void finalizeAll()
    {
        for (sqlite3_stmt*& stmt : statements_) {
            sqlite3_finalize(stmt);
            stmt = nullptr;
        }
    }

    std::optional<double> company;

private:
    sqlite3* db_;
    std::array<sqlite3_stmt*, static_cast<int>(Query::Count)> statements_{};
};

using SessionRef = std::shared_ptr<HostSession>;

HostSession& session(sqlite3_context* ctx)
{
    return **static_cast<SessionRef*>(sqlite3_user_data(ctx));
}

// Resets and clears a cached statement when a routine is done with it.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse()
    {
        if (stmt_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

// Steps `stmt` and reports an error on `ctx`; true when a row came.
bool nextRow(sqlite3_stmt* stmt, sqlite3_context* ctx, bool& failed)
{
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        sqlite3_result_error(ctx, sqlite3_errmsg(sqlite3_db_handle(stmt)), -1);
        failed = true;
    }
    return false;
}

// Joins column 0 of every row with ","; NULL result when there is no row.
void resultJoined(sqlite3_stmt* stmt, sqlite3_context* ctx)
{
    std::string text;
    bool failed = false;
    bool any = false;
    while (nextRow(stmt, ctx, failed)) {
        if (sqlite3_column_type(stmt, 0) == SQLITE_NULL)
            continue;
        if (any)
            text += ',';
        text.append(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        any = true;
    }
    if (failed)
        return;
    if (any)
        sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    else
        sqlite3_result_null(ctx);
}

// Column 0 of the first row, or NULL.
void resultFirstValue(sqlite3_stmt* stmt, sqlite3_context* ctx)
{
    bool failed = false;
    if (nextRow(stmt, ctx, failed))
        sqlite3_result_value(ctx, sqlite3_column_value(stmt, 0));
    else if (!failed)
        sqlite3_result_null(ctx);
}

void resultNumber(sqlite3_context* ctx, double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(value));
    else
        sqlite3_result_double(ctx, value);
}

// ---- ZOLTA.PKG_ZOLTA and ZOLTA ----

void setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    HostSession& s = session(ctx);
    const int type = sqlite3_value_numeric_type(argv[0]);
    if (type == SQLITE_NULL) {
        s.company.reset();
    } else if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        s.company = sqlite3_value_double(argv[0]);
    } else {
        sqlite3_result_error(ctx, "ORA-06502: PL/SQL: numeric or value error", -1);
        return;
    }
    sqlite3_result_null(ctx);
}

void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**)
{
    const HostSession& s = session(ctx);
    if (s.company)
        resultNumber(ctx, *s.company);
    else
        sqlite3_result_null(ctx);
}

void setNlsParameters(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_null(ctx);
}

void permissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_stmt* stmt = session(ctx).statement(Query::Permissao, ctx);
    if (!stmt)
        return;
    StatementUse use(stmt);
    sqlite3_bind_value(stmt, 1, argv[0]);
    bool failed = false;
    const bool granted = nextRow(stmt, ctx, failed) && sqlite3_column_int(stmt, 0) == 1;
    if (!failed)
        sqlite3_result_int(ctx, granted ? 1 : 0);
}

// ---- ZOLTA_PEC packages ----

// The day of a 'YYYY-MM-DD...' text; empty when the text is no such date.
std::string dayOf(sqlite3_value* value)
{
    if (sqlite3_value_type(value) != SQLITE_TEXT || sqlite3_value_bytes(value) < 10)
        return {};
    std::string day(reinterpret_cast<const char*>(sqlite3_value_text(value)), 10);
    for (int i = 0; i < 10; ++i) {
        const bool dash = (i == 4 || i == 7);
        if (dash ? day[i] != '-' : (day[i] < '0' || day[i] > '9'))
            return {};
    }
    return day;
}

void totalAbatidoRastreado(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const std::string day = dayOf(argv[1]);
    if (day.empty()) {
        sqlite3_result_error(ctx, "ORA-01861: literal does not match format string", -1);
        return;
    }
    // The report asks the same line and day once per row: while one statement
    // runs with both arguments constant (bound values or literals), SQLite
    // keeps the count beside them and it is counted once.
    static char bothConstant;
    if (const auto* kept = static_cast<const sqlite3_int64*>(sqlite3_get_auxdata(ctx, 0));
        kept && sqlite3_get_auxdata(ctx, 1) == &bothConstant) {
        sqlite3_result_int64(ctx, *kept);
        return;
    }
    sqlite3_stmt* stmt = session(ctx).statement(Query::TotalRastreado, ctx);
    if (!stmt)
        return;
    StatementUse use(stmt);
    const std::string from = day + " 00:00:00";
    const std::string to = day + " 23:59:59";
    sqlite3_bind_value(stmt, 1, argv[0]);
    sqlite3_bind_text(stmt, 2, from.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, to.c_str(), -1, SQLITE_TRANSIENT);
    bool failed = false;
    if (!nextRow(stmt, ctx, failed)) {
        if (!failed)
            sqlite3_result_int(ctx, 0);
        return;
    }
    const sqlite3_int64 total = sqlite3_column_int64(stmt, 0);
    sqlite3_result_int64(ctx, total);
    sqlite3_set_auxdata(ctx, 0, new sqlite3_int64(total), [](void* p) { delete static_cast<sqlite3_int64*>(p); });
    sqlite3_set_auxdata(ctx, 1, &bothConstant, nullptr);
}

bool isBand(sqlite3_value* value)
{
    if (sqlite3_value_type(value) != SQLITE_TEXT)
        return false;
    const std::string band(reinterpret_cast<const char*>(sqlite3_value_text(value)));
    return band == "A" || band == "B" || band == "AB";
}

void concatenaDestinoCamara(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (!isBand(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string band(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])));
    const bool wholeCarcass = band == "AB";
    sqlite3_stmt* stmt = session(ctx).statement(Query::DestinosConformes, ctx);
    if (!stmt)
        return;
    StatementUse use(stmt);
    sqlite3_bind_value(stmt, 1, argv[0]);

    // By priority (none last), then code; a whole carcass conforms where
    // both of its halves do.
    struct Row {
        bool noPriority;
        double priority;
        std::string sigla;
        std::string band;
        bool operator<(const Row& o) const
        {
            return std::tie(noPriority, priority, sigla, band) < std::tie(o.noPriority, o.priority, o.sigla, o.band);
        }
    };
    std::vector<Row> found;
    bool failed = false;
    while (nextRow(stmt, ctx, failed)) {
        const char* rowBand = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        if (!rowBand || (!wholeCarcass && band != rowBand))
            continue;
        found.push_back({sqlite3_column_type(stmt, 0) == SQLITE_NULL, sqlite3_column_double(stmt, 0),
                         std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                                     static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1))),
                         rowBand});
    }
    if (failed)
        return;
    std::sort(found.begin(), found.end());
    std::string text;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (wholeCarcass &&
            !(found[i].band == "A" && i + 1 < found.size() && found[i + 1].band == "B" && found[i + 1].sigla == found[i].sigla))
            continue;
        if (!text.empty())
            text += ',';
        text += found[i].sigla;
    }
    if (text.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void concatAnomalias(sqlite3_context* ctx, sqlite3_value** argv, Query query)
{
    sqlite3_stmt* stmt = session(ctx).statement(query, ctx);
    if (!stmt)
        return;
    StatementUse use(stmt);
    for (int i = 0; i < 5; ++i)
        sqlite3_bind_value(stmt, i + 1, argv[i]);
    resultJoined(stmt, ctx);
}

void concatenaAnomaliasPontoCtrl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    concatAnomalias(ctx, argv, Query::AnomaliasPonto);
}

void concatAnomaliasMaiorQPonto(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    concatAnomalias(ctx, argv, Query::AnomaliasMaiorQuePonto);
}

void loteValue(sqlite3_context* ctx, sqlite3_value** argv, Query query)
{
    sqlite3_stmt* stmt = session(ctx).statement(query, ctx);
    if (!stmt)
        return;
    StatementUse use(stmt);
    sqlite3_bind_value(stmt, 1, argv[0]);
    resultFirstValue(stmt, ctx);
}

void nomePecuaristaLote(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    loteValue(ctx, argv, Query::NomePecuarista);
}

void propriedadeRuralLote(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    loteValue(ctx, argv, Query::PropriedadeRural);
}

struct Routine {
    const char* name;
    int arguments;
    void (*function)(sqlite3_context*, int, sqlite3_value**);
    int flags = 0;
};

// The per-row readers give the same text for the same arguments while one
// statement runs (they only read), so SQLite may treat them as pure: skip a
// call whose value is not used and fold repeated identical calls.
constexpr int kReadsOnly = SQLITE_DETERMINISTIC;

constexpr Routine kRoutines[] = {
    {"ZOLTA__PKG_ZOLTA__SET_EMPRESA", 1, setEmpresa},
    {"ZOLTA__PKG_ZOLTA__GET_EMPRESA", 0, getEmpresa},
    {"ZOLTA__SET_NLS_PARAMETERS", 0, setNlsParameters},
    {"ZOLTA__PERMISSAO_EMPRESA", 1, permissaoEmpresa},
    {"ZOLTA_PEC__PKG_ORDEM_COMPRA_GADO__TOTAL_ABATIDO_RASTREADO", 2, totalAbatidoRastreado},
    {"ZOLTA_PEC__PKG_DESTINO_ABATE__CONCATENA_DESTINO_CAMARA", 2, concatenaDestinoCamara, kReadsOnly},
    {"ZOLTA_PEC__PKG_HISTORICO_ANOMALIA__CONCATENA_ANOMALIAS_PONTO_CTRL", 5, concatenaAnomaliasPontoCtrl, kReadsOnly},
    {"ZOLTA_PEC__PKG_HISTORICO_ANOMALIA__CONCAT_ANOMALIAS_MAIOR_Q_PONTO", 5, concatAnomaliasMaiorQPonto, kReadsOnly},
    {"ZOLTA_PEC__PKG_LOTE_ABATE__NOME_PECUARISTA_LOTE", 1, nomePecuaristaLote},
    {"ZOLTA_PEC__PKG_LOTE_ABATE__PROPRIEDADE_RURAL_LOTE", 1, propriedadeRuralLote},
};

void releaseSessionRef(void* ref)
{
    delete static_cast<SessionRef*>(ref);
}

// An eponymous virtual table whose only job is its disconnect: SQLite
// disconnects virtual tables when a connection starts closing, before it
// refuses to close one with unfinalized statements, so the session's cached
// statements go then.
struct SessionGuardTable {
    sqlite3_vtab base{};
    SessionRef session;
};

struct SessionGuardCursor {
    sqlite3_vtab_cursor base{};
};

int guardConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** table, char**)
{
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(ATIVA INTEGER)");
    if (rc != SQLITE_OK)
        return rc;
    auto* guard = new SessionGuardTable;
    guard->session = *static_cast<SessionRef*>(aux);
    *table = &guard->base;
    return SQLITE_OK;
}

int guardDisconnect(sqlite3_vtab* table)
{
    auto* guard = reinterpret_cast<SessionGuardTable*>(table);
    guard->session->finalizeAll();
    delete guard;
    return SQLITE_OK;
}

int guardBestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    info->estimatedCost = 1;
    info->estimatedRows = 1;
    return SQLITE_OK;
}

int guardOpen(sqlite3_vtab*, sqlite3_vtab_cursor** cursor)
{
    *cursor = &(new SessionGuardCursor)->base;
    return SQLITE_OK;
}

int guardClose(sqlite3_vtab_cursor* cursor)
{
    delete reinterpret_cast<SessionGuardCursor*>(cursor);
    return SQLITE_OK;
}

int guardFilter(sqlite3_vtab_cursor*, int, const char*, int, sqlite3_value**) { return SQLITE_OK; }
int guardNext(sqlite3_vtab_cursor*) { return SQLITE_OK; }
int guardEof(sqlite3_vtab_cursor*) { return 1; }  // no rows
int guardColumn(sqlite3_vtab_cursor*, sqlite3_context* ctx, int)
{
    sqlite3_result_null(ctx);
    return SQLITE_OK;
}
int guardRowid(sqlite3_vtab_cursor*, sqlite3_int64* rowid)
{
    *rowid = 0;
    return SQLITE_OK;
}

sqlite3_module makeGuardModule()
{
    sqlite3_module m{};
    m.xCreate = nullptr;  // eponymous only
    m.xConnect = guardConnect;
    m.xBestIndex = guardBestIndex;
    m.xDisconnect = guardDisconnect;
    m.xDestroy = guardDisconnect;
    m.xOpen = guardOpen;
    m.xClose = guardClose;
    m.xFilter = guardFilter;
    m.xNext = guardNext;
    m.xEof = guardEof;
    m.xColumn = guardColumn;
    m.xRowid = guardRowid;
    return m;
}

const sqlite3_module kGuardModule = makeGuardModule();

constexpr const char* kGuardName = "ZOLTA_HOST_SESSION";

}  // namespace

void installHostDatabase(sqlite3* db)
{
    exec(db,
         "CREATE TABLE IF NOT EXISTS ZOLTA.CLAUSULA_IN ("
         " CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000));"
         "CREATE INDEX IF NOT EXISTS ZOLTA.CLAUSULA_IN_CHAVE ON CLAUSULA_IN (CHAVE);");

    auto shared = std::make_shared<HostSession>(db);
    for (const Routine& routine : kRoutines) {
        auto ref = std::make_unique<SessionRef>(shared);
        const int rc = sqlite3_create_function_v2(db, routine.name, routine.arguments, SQLITE_UTF8 | routine.flags, ref.get(),
                                                  routine.function, nullptr, nullptr, releaseSessionRef);
        // SQLite has already called the destructor on failure.
        ref.release();
        if (rc != SQLITE_OK)
            throw SqlError(std::string("cannot register ") + routine.name + ": " + sqlite3_errmsg(db));
    }
    auto ref = std::make_unique<SessionRef>(shared);
    const int rc = sqlite3_create_module_v2(db, kGuardName, &kGuardModule, ref.get(), releaseSessionRef);
    ref.release();
    if (rc != SQLITE_OK)
        throw SqlError(std::string("cannot register ") + kGuardName + ": " + sqlite3_errmsg(db));
    // Using the table once connects it for the life of the connection.
    exec(db, std::string("SELECT * FROM ") + kGuardName);
}

}  // namespace demo
