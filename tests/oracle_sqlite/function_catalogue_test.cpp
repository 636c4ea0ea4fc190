// The function catalogue is what both sides use: the connection registers
// each run-time function with the argument counts and flags of its line, and
// the translator takes each Oracle function at the argument counts, and types
// its result, as its line says. Every case is generated from the catalogue.
#include "OraTestDb.h"
#include "platform/oracle_sqlite/FunctionCatalogue.h"
#include "platform/oracle_sqlite/Refusals.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace oraclesqlite;
using oratest::OraTestDb;

namespace {

struct Listed {
    std::set<int> counts;  // argument counts (-1: any)
    QString type;          // s, a or w
    int flags = 0;
};

// What the connection has registered itself (not SQLite's built-ins), and
// SQLite's own, by upper-case name.
struct FunctionList {
    std::map<QString, Listed> dialect;
    std::map<QString, Listed> sqlite;
};

FunctionList functionList(OraTestDb& db)
{
    FunctionList out;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.handle(), "SELECT name, builtin, type, narg, flags FROM pragma_function_list", -1, &stmt, nullptr), SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toUpper();
        Listed& l = (sqlite3_column_int(stmt, 1) ? out.sqlite : out.dialect)[name];
        l.counts.insert(sqlite3_column_int(stmt, 3));
        l.type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
        l.flags = sqlite3_column_int(stmt, 4);
    }
    sqlite3_finalize(stmt);
    return out;
}

std::set<int> countsOf(int min, int max)
{
    if (max < 0)
        return {-1};
    std::set<int> out;
    for (int n = min; n <= max; ++n)
        out.insert(n);
    return out;
}

bool takes(const std::set<int>& counts, int n) { return counts.count(-1) || counts.count(n); }

// Rule: each run-time function of the catalogue is registered with exactly its
// argument counts, its form and its flags; nothing else of the dialect's is.
TEST(FunctionCatalogue, ConnectionRegistersEachLineAsWritten)
{
    OraTestDb db("CREATE TABLE A (ID NUMBER);");
    const FunctionList listed = functionList(db);
    std::set<QString> catalogued;
    for (const catalogue::SqlFunction& f : catalogue::sqlFunctions()) {
        SCOPED_TRACE(f.name);
        catalogued.insert(QString::fromLatin1(f.name));
        const auto it = listed.dialect.find(QString::fromLatin1(f.name));
        ASSERT_NE(it, listed.dialect.end()) << "not registered";
        EXPECT_EQ(it->second.counts, countsOf(f.minArgs, f.maxArgs));
        const char* form = f.form == catalogue::Registered::Scalar ? "s" : f.form == catalogue::Registered::Aggregate ? "a" : "w";
        EXPECT_EQ(it->second.type, QLatin1String(form));
        EXPECT_EQ((it->second.flags & SQLITE_DETERMINISTIC) != 0, f.deterministic);
        EXPECT_EQ((it->second.flags & SQLITE_DIRECTONLY) != 0, f.directOnly);
    }
    // A plain connection has SQLite's own extensions (FTS, JSON, LIKE ...).
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &plain), SQLITE_OK);
    std::set<QString> sqliteOwn;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(plain, "SELECT name FROM pragma_function_list", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        sqliteOwn.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toUpper());
    sqlite3_finalize(stmt);
    sqlite3_close(plain);
    for (const auto& [name, l] : listed.dialect)
        EXPECT_TRUE(catalogued.count(name) || sqliteOwn.count(name)) << name.toStdString() << " is registered but not in the catalogue";
}

// Rule: each Oracle function is written as a function that exists with every
// argument count Oracle's function takes, of the kind it is (an aggregate
// as an aggregate or window function, an analytic one as a window function).
TEST(FunctionCatalogue, OracleFunctionsCallWhatIsRegistered)
{
    OraTestDb db("CREATE TABLE A (ID NUMBER);");
    const FunctionList listed = functionList(db);
    for (const catalogue::OracleFunction& f : catalogue::oracleFunctions()) {
        SCOPED_TRACE(f.name);
        if (!f.sqlName)
            continue;  // written inline
        const QString target = QString::fromLatin1(f.sqlName);
        auto it = listed.dialect.find(target);
        if (it == listed.dialect.end())
            it = listed.sqlite.find(target);
        ASSERT_TRUE(it != listed.dialect.end() && it != listed.sqlite.end()) << f.sqlName << " does not exist";
        if (f.kind != catalogue::Kind::Analytic && QLatin1String(f.name) != QLatin1String("EXTRACT"))
            for (int n = f.minArgs; n <= std::min(f.maxArgs, 127); ++n)
                EXPECT_TRUE(takes(it->second.counts, n)) << f.sqlName << " with " << n << " arguments";
        if (f.kind == catalogue::Kind::Aggregate && it->second.type != u"w") {
            if (listed.dialect.count(target))
                EXPECT_EQ(it->second.type, QStringLiteral("a"));
        }
        if (f.kind == catalogue::Kind::Analytic)
            EXPECT_EQ(it->second.type, QStringLiteral("w"));
    }
}

QString call(const catalogue::OracleFunction& f, const QStringList& args)
{
    QString text = QLatin1String(f.name) + u'(' + args.join(QStringLiteral(", ")) + u')';
    if (f.kind == catalogue::Kind::Analytic)
        text += QStringLiteral(" OVER (ORDER BY 1)");
    return text;
}

QStringList nulls(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("NULL");
    return out;
}

// Rule: the translator takes an Oracle function at every argument count of
// its line (and SQLite prepares the result), and refuses one argument fewer
// or more by name.
TEST(FunctionCatalogue, TranslatorTakesTheCataloguedArgumentCounts)
{
    OraTestDb db("CREATE TABLE A (ID NUMBER);");
    for (const catalogue::OracleFunction& f : catalogue::oracleFunctions()) {
        // EXTRACT(field FROM value) and TRIM([chars FROM] value): the
        // parser gives them their arguments by their syntax.
        if (QLatin1String(f.name) == QLatin1String("EXTRACT") || QLatin1String(f.name) == QLatin1String("TRIM"))
            continue;
        SCOPED_TRACE(f.name);
        const bool decode = QLatin1String(f.name) == QLatin1String("DECODE");
        for (int n = f.minArgs; n <= std::min(f.maxArgs, 127); ++n) {
            const QString sql = QStringLiteral("SELECT ") + call(f, nulls(n)) + QStringLiteral(" FROM DUAL");
            EXPECT_NO_THROW(db.translate(sql)) << sql.left(120).toStdString();
        }
        for (int n : {f.minArgs - 1, f.maxArgs + 1}) {
            if (n < 0)
                continue;
            const QString sql = QStringLiteral("SELECT ") + call(f, nulls(n)) + QStringLiteral(" FROM DUAL");
            QString message;
            try {
                db.translate(sql);
            } catch (const dataset::DatabaseError& e) {
                message = e.message();
            }
            const QString expected = decode ? (n > f.maxArgs ? refusal(Refusal::TooManyArguments).message()
                                                            : refusal(Refusal::DecodeArguments, -1, {QString::number(n)}).message())
                                            : refusal(Refusal::ArgumentCount, -1, {QLatin1String(f.name), QString::number(n)}).message();
            EXPECT_TRUE(message.startsWith(expected)) << n << " arguments gave: " << message.toStdString();
        }
    }
}

// A value of each type the translator knows, as a literal.
const std::map<QString, QString>& typedValues()
{
    static const std::map<QString, QString> values = {
        {QStringLiteral("NUMBER"), QStringLiteral("1")},
        {QStringLiteral("TEXT"), QStringLiteral("'x'")},
        {QStringLiteral("DATE"), QStringLiteral("DATE '2024-01-02'")},
    };
    return values;
}

// The call of `f` whose result has type `type` by its line, or empty when
// the line gives no result of that type.
QString typedCall(const catalogue::OracleFunction& f, const QString& type)
{
    using catalogue::Result;
    const QString value = typedValues().at(type);
    const int n = std::max(f.minArgs, 1);
    QStringList args = nulls(n);
    switch (f.result) {
    case Result::Number: return type == u"NUMBER" ? call(f, nulls(f.minArgs)) : QString();
    case Result::Text: return type == u"TEXT" ? call(f, nulls(f.minArgs)) : QString();
    case Result::Date: return type == u"DATE" ? call(f, nulls(f.minArgs)) : QString();
    case Result::FirstArgument: args[0] = value; return call(f, args);
    case Result::SecondArgument: args[1] = value; return call(f, args);
    case Result::DateOrNumber:
        if (type == u"TEXT")
            return {};
        args[0] = value;
        return call(f, args);
    case Result::Decode: args[2] = value; return call(f, args);
    case Result::Unknown: break;
    }
    return {};
}

// Rule: the translator types a call's result as its line says: a UNION with
// a value of another type is ORA-01790, with one of the same type it runs.
TEST(FunctionCatalogue, TranslatorTypesTheResultAsCatalogued)
{
    OraTestDb db("CREATE TABLE A (ID NUMBER);");
    const QString differs = refusal(Refusal::SetOperationTypes).message();
    int checked = 0;
    for (const catalogue::OracleFunction& f : catalogue::oracleFunctions()) {
        if (QLatin1String(f.name) == QLatin1String("EXTRACT"))
            continue;
        SCOPED_TRACE(f.name);
        for (const auto& [type, unused] : typedValues()) {
            const QString c = typedCall(f, type);
            if (c.isEmpty())
                continue;
            for (const auto& [other, value] : typedValues()) {
                const QString sql = QStringLiteral("SELECT %1 FROM DUAL UNION ALL SELECT %2 FROM DUAL").arg(c, value);
                QString message;
                try {
                    db.translate(sql);
                } catch (const dataset::DatabaseError& e) {
                    message = e.message();
                }
                if (other == type)
                    EXPECT_NE(message, differs) << sql.toStdString();
                else
                    EXPECT_EQ(message, differs) << sql.toStdString();
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
