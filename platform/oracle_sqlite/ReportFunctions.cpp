// The built-ins behind report constructs: ROWNUM bounds, LISTAGG and CHAR(n).
#include "FunctionCatalogue.h"
#include "Functions.h"
#include "Rownum.h"
#include "SqliteValues.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace oraclesqlite {

namespace {

using values::isNull;
using values::kVarcharBytes;

QByteArray bytesOf(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QByteArray(p, sqlite3_value_bytes(v));
}

void resultError(sqlite3_context* ctx, const char* message) { sqlite3_result_error(ctx, message, -1); }

// ---- ROWNUM ----------------------------------------------------------------

// ORA_ROWNUM_LIMIT(op, value, ...): the LIMIT of a block whose WHERE bounds
// ROWNUM; -1 (no limit) when no bound stops the count.
void rownumLimitFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::optional<long long> limit;
    for (int i = 0; i + 1 < argc; i += 2) {
        const QString op = QString::fromUtf8(bytesOf(argv[i]));
        std::optional<double> value;
        if (!isNull(argv[i + 1])) {
            if (sqlite3_value_type(argv[i + 1]) == SQLITE_TEXT) {
                bool ok = false;
                value = QString::fromUtf8(bytesOf(argv[i + 1])).trimmed().toDouble(&ok);
                if (!ok)
                    return resultError(ctx, "ORA-01722: invalid number");
            } else {
                value = sqlite3_value_double(argv[i + 1]);
            }
        }
        if (const auto n = rownum::limitOf(op, value))
            limit = limit ? std::min(*limit, *n) : *n;
    }
    sqlite3_result_int64(ctx, limit ? *limit : -1);
}

// ---- LISTAGG ---------------------------------------------------------------

// One ordering key as SQLite holds it: NULL, a number or text (DATE values
// are ISO texts, so they order by time).
struct Key {
    int type = SQLITE_NULL;
    double number = 0;
    QByteArray text;
};

struct ListAgg {
    struct Row {
        QByteArray value;
        std::vector<Key> keys;
    };
    std::vector<Row> rows;
    QByteArray delimiter;
    QByteArray order;  // per key: 'A' or 'D', then 'F' (NULLs first) or 'L'
};

Key keyOf(sqlite3_value* v)
{
    Key k;
    if (isNull(v))
        return k;
    k.type = sqlite3_value_type(v);
    if (k.type == SQLITE_INTEGER || k.type == SQLITE_FLOAT) {
        k.type = SQLITE_FLOAT;
        k.number = sqlite3_value_double(v);
    } else {
        k.type = SQLITE_TEXT;
        k.text = bytesOf(v);
    }
    return k;
}

// < 0, 0, > 0 for a before, with or after b, NULLs apart.
int compareValues(const Key& a, const Key& b)
{
    if (a.type != b.type)
        return a.type == SQLITE_FLOAT ? -1 : 1;  // numbers before texts, as SQLite orders them
    if (a.type == SQLITE_FLOAT)
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    return a.text.compare(b.text);
}

int compareKeys(const std::vector<Key>& a, const std::vector<Key>& b, const QByteArray& order)
{
    for (size_t i = 0; i < a.size(); ++i) {
        const bool desc = order.at(qsizetype(2 * i)) == 'D', nullsFirst = order.at(qsizetype(2 * i + 1)) == 'F';
        const bool an = a[i].type == SQLITE_NULL, bn = b[i].type == SQLITE_NULL;
        if (an || bn) {
            if (an && bn)
                continue;
            return an == nullsFirst ? -1 : 1;
        }
        const int c = compareValues(a[i], b[i]);
        if (c != 0)
            return desc ? -c : c;
    }
    return 0;
}

// ORA_LISTAGG(value, delimiter, order, key, ...): the values, NULLs skipped,
// in the order of the keys, joined by the delimiter of the first row.
void listaggStep(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto** slot = static_cast<ListAgg**>(sqlite3_aggregate_context(ctx, sizeof(ListAgg*)));
    if (!slot)
        return sqlite3_result_error_nomem(ctx);
    if (!*slot) {
        *slot = new ListAgg;
        (*slot)->delimiter = isNull(argv[1]) ? QByteArray() : bytesOf(argv[1]);
        (*slot)->order = bytesOf(argv[2]);
        if ((*slot)->order.size() != 2 * (argc - 3))
            return resultError(ctx, "ORA_LISTAGG: ordem inválida");
    }
    if (isNull(argv[0]))
        return;
    ListAgg::Row row{bytesOf(argv[0]), {}};
    for (int i = 3; i < argc; ++i)
        row.keys.push_back(keyOf(argv[i]));
    (*slot)->rows.push_back(std::move(row));
}

void listaggFinal(sqlite3_context* ctx)
{
    auto** slot = static_cast<ListAgg**>(sqlite3_aggregate_context(ctx, 0));
    if (!slot || !*slot)
        return sqlite3_result_null(ctx);
    std::unique_ptr<ListAgg> agg(*slot);
    *slot = nullptr;
    if (agg->rows.empty())
        return sqlite3_result_null(ctx);
    std::stable_sort(agg->rows.begin(), agg->rows.end(), [&](const ListAgg::Row& a, const ListAgg::Row& b) {
        return compareKeys(a.keys, b.keys, agg->order) < 0;
    });
    QByteArray out;
    for (const ListAgg::Row& r : agg->rows) {
        if (&r != &agg->rows.front())
            out += agg->delimiter;
        out += r.value;
        if (out.size() > kVarcharBytes)
            return resultError(ctx, "ORA-01489: result of string concatenation is too long");
    }
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// ---- CHAR(n) ---------------------------------------------------------------

// ORA_CHAR_PAD(value, n): a CHAR(n) value as Oracle returns it, blanks to n
// bytes (the default length semantics).
void charPadFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    QByteArray v = bytesOf(argv[0]);
    const qsizetype n = std::min<qsizetype>(sqlite3_value_int64(argv[1]), 2000);
    if (v.size() < n)
        v.append(n - v.size(), ' ');
    sqlite3_result_text(ctx, v.constData(), int(v.size()), SQLITE_TRANSIENT);
}

// Blank-padded comparison: the shorter value compares as if filled with
// blanks to the longer one's length.
int charCollation(void*, int na, const void* a, int nb, const void* b)
{
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    const int n = std::max(na, nb);
    for (int i = 0; i < n; ++i) {
        const unsigned cx = i < na ? x[i] : ' ', cy = i < nb ? y[i] : ' ';
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    return 0;
}

}  // namespace

bool installReportFunctions(sqlite3* db)
{
    bool ok = catalogue::installScalar(db, "ORA_ROWNUM_LIMIT", rownumLimitFn);
    ok = ok && catalogue::installAggregate(db, "ORA_LISTAGG", listaggStep, listaggFinal);
    ok = ok && catalogue::installScalar(db, "ORA_CHAR_PAD", charPadFn);
    ok = ok && sqlite3_create_collation_v2(db, "ORA_CHAR", SQLITE_UTF8, nullptr, charCollation, nullptr) == SQLITE_OK;
    return ok;
}

}  // namespace oraclesqlite
