// SetFlagField / SetFlagKey over a real client dataset fetched from SQLite.
#include "forms/C_Global_Form7.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SqlDialect.h"

#include <QtTest>

using namespace dataset;

namespace {

// A dialect that only names Qt's SQLite driver, which is enough to open an in-memory database.
class PlainSQLite : public SqlDialect {
public:
    QString qtDriver() const override { return QStringLiteral("QSQLITE"); }
};

// Four fields: ID, NOME, VALOR and Id_Linha (a name that differs from "ID_LINHA" only in case).
struct Fixture {
    // Declaration order matters: the query needs the connection and the provider needs the query,
    // and members are initialised in that order.
    Connection connection;
    Query query{&connection};
    DataSetProvider provider{&query};
    ClientDataSet cds;

    Fixture()
    {
        // The static local makes the driver register once per process, even though every test
        // builds its own Fixture.
        static const bool registered = [] {
            registerDriver(QStringLiteral("FlagsTestSQLite"), [] { return std::make_unique<PlainSQLite>(); });
            return true;
        }();
        Q_UNUSED(registered);
        connection.setDriverName(QStringLiteral("FlagsTestSQLite"));
        connection.setDatabase(QStringLiteral(":memory:"));
        // One row with four columns. Id_Linha differs from ID_LINHA only in letter case.
        query.setSqlText(QStringLiteral("select 1 as ID, 'a' as NOME, 2.5 as VALOR, 7 as Id_Linha"));
        cds.setProvider(&provider);
        cds.open();
        // Every field starts as pfInUpdate|pfInWhere and required; the tests compare against this
        // baseline.
        for (const Field& f : cds.fields())
            setFlags(f.fieldName(), pfInUpdate | pfInWhere, true);
    }
    // Replaces the field's flags completely instead of adding to them.
    void setFlags(const QString& name, ProviderFlags flags, bool required)
    {
        Field& f = cds.fieldByName(name);
        f.providerFlags = flags;
        f.required = required;
    }
    ProviderFlags flags(const QString& name) { return cds.fieldByName(name).providerFlags; }
    bool required(const QString& name) { return cds.fieldByName(name).required; }
};

constexpr ProviderFlags kAll = pfInUpdate | pfInWhere | pfInKey;

}  // namespace

class TestGlobalForm7Flags : public QObject {
    Q_OBJECT
private slots:
    void setFlagFieldGivesExactFlagsAndMakesOptional();
    void setFlagFieldStopsAtMissingName();
    void setFlagKey_data();
    void setFlagKey();
};

void TestGlobalForm7Flags::setFlagFieldGivesExactFlagsAndMakesOptional()
{
    Fixture fx;
    QCOMPARE(fx.cds.fieldCount(), 4);
    TCF_Global_Form7 form;
    fx.setFlags("VALOR", pfInUpdate | pfInWhere | pfHidden, true);

    // The flags end up exactly as given, so VALOR's pfHidden is dropped, and Required is cleared
    // on each named field.
    form.SetFlagField(&fx.cds, {"nome", "Valor"}, pfInUpdate);  // names found ignoring case
    QCOMPARE(fx.flags("NOME"), ProviderFlags(pfInUpdate));
    QCOMPARE(fx.flags("VALOR"), ProviderFlags(pfInUpdate));
    QVERIFY(!fx.required("NOME"));
    QVERIFY(!fx.required("VALOR"));
    QCOMPARE(fx.flags("ID"), ProviderFlags(pfInUpdate | pfInWhere));  // not named: unchanged
    QVERIFY(fx.required("ID"));

    form.SetFlagField(&fx.cds, {}, 0);  // an empty list changes nothing
    QCOMPARE(fx.flags("NOME"), ProviderFlags(pfInUpdate));
    QVERIFY(fx.required("ID"));
}

void TestGlobalForm7Flags::setFlagFieldStopsAtMissingName()
{
    Fixture fx;
    TCF_Global_Form7 form;
    bool threw = false;
    try {
        // Throws a DatabaseError at NAO_EXISTE. Only the names before it in the list are changed.
        form.SetFlagField(&fx.cds, {"ID", "NAO_EXISTE", "NOME"}, pfInKey);
    } catch (const DatabaseError&) {
        threw = true;
    }
    QVERIFY(threw);
    QCOMPARE(fx.flags("ID"), ProviderFlags(pfInKey));  // named before the missing one
    QVERIFY(!fx.required("ID"));
    QCOMPARE(fx.flags("NOME"), ProviderFlags(pfInUpdate | pfInWhere));  // after it: untouched
    QVERIFY(fx.required("NOME"));
}

void TestGlobalForm7Flags::setFlagKey_data()
{
    QTest::addColumn<QStringList>("keys");
    // Expected flags of ID, NOME, VALOR, Id_Linha; VALOR starts with pfHidden too.
    QTest::addColumn<QList<int>>("expected");
    // Shorthands for the rows below. Apart from the empty list, which changes nothing, every field
    // loses pfInWhere, and only names matching in exact case gain pfInWhere|pfInKey. VALOR keeps
    // pfHidden throughout.
    const int uw = pfInUpdate | pfInWhere, u = pfInUpdate, uh = pfInUpdate | pfHidden;
    QTest::newRow("empty list changes nothing") << QStringList{} << QList<int>{uw, uw, uw | pfHidden, uw};
    QTest::newRow("no match: nobody in WHERE") << QStringList{"XPTO"} << QList<int>{u, u, uh, u};
    QTest::newRow("two keys") << QStringList{"ID", "NOME"} << QList<int>{kAll, kAll, uh, u};
    QTest::newRow("two keys, other order") << QStringList{"NOME", "ID"} << QList<int>{kAll, kAll, uh, u};
    // "id" does not match ID and "ID_LINHA" does not match Id_Linha, so no field becomes a key.
    QTest::newRow("exact letter case") << QStringList{"id", "ID_LINHA"} << QList<int>{u, u, uh, u};
    QTest::newRow("mixed-case name") << QStringList{"Id_Linha"} << QList<int>{u, u, uh, kAll};
}

void TestGlobalForm7Flags::setFlagKey()
{
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, expected);
    Fixture fx;
    // Gives VALOR pfHidden so the table can show that SetFlagKey keeps flags it does not manage.
    fx.setFlags("VALOR", pfInUpdate | pfInWhere | pfHidden, true);
    TCF_Global_Form7 form;
    form.SetFlagKey(&fx.cds, keys);
    const QStringList names{"ID", "NOME", "VALOR", "Id_Linha"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(int(fx.flags(names[i])), expected[i]);
    QVERIFY(fx.required("NOME"));  // SetFlagKey leaves Required alone
}

QTEST_MAIN(TestGlobalForm7Flags)
#include "global_form7_flags_test.moc"
