// The multi-select dialog on a generated demo database, with the statement the
// report's destination picker gives it.
#include "LookupFixture.h"
#include "data/HostSchemas.h"
#include "demo/DayGenerator.h"
#include "demo/HostRoutines.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using lookuptest::whenModal;

namespace {

// Column 1 is the Destino alias that the helpers read back. The NOT EXISTS against
// ZOLTA.CLAUSULA_IN with key 3 hides codes already listed there. d.ativo gives the dialog a state
// column.
const QStringList DestinoSql{
    "select 0 SEL,",
    "       d.sigla \"Destino\",",
    "       d.descricao \"Descrição\",",
    "       d.ativo",
    "  from zolta_pec.destino_abate d",
    " where d.tipo_destino = 'P'",
    "   and not exists (select 1 from zolta.clausula_in c where c.chave = 3 and c.caracter = d.sigla)",
    " order by prioridade",
};

// The grid is found by its object name, and null is returned if it is absent.
QTableView* grade(QWidget* d) { return d->findChild<QTableView*>(QStringLiteral("cxGrid1")); }

// Reads the display text of column 1 in every model row. Column 0 is the SEL check column.
QStringList coluna1(QWidget* d)
{
    QAbstractItemModel* m = grade(d)->model();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 1).data().toString();
    return out;
}

// A sorted copy, so the comparison does not depend on the order the statement's ORDER BY produces.
QStringList ordenada(QStringList l)
{
    l.sort();
    return l;
}

}  // namespace

class DemoLookupTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    dataset::Connection connection;

private slots:
    void initTestCase()
    {
        // Runs once for the class. It writes the demo database, registers the driver with the host
        // schema names and the installHostDatabase routine, and then points the connection at the
        // file.
        const QString path = dir.filePath(QStringLiteral("demo.db"));
        demo::DayOptions opcoes;
        opcoes.rolePassword = "senha-de-teste";
        demo::writeDemoDatabase(path.toStdString(), opcoes);
        oraclesqlite::registerDriver(QStringLiteral("SQLiteOra"), hostSchemaNames(), {demo::installHostDatabase});
        connection.setDriverName(QStringLiteral("SQLiteOra"));
        connection.setDatabase(path);
    }

    void destinationPicker()
    {
        // The picker hides what the memo already lists, through the scratch table.
        connection.execute(QStringLiteral("DELETE FROM ZOLTA.CLAUSULA_IN WHERE CHAVE = 3"), {});
        connection.execute(QStringLiteral("INSERT INTO ZOLTA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (3, 'UE')"), {});

        TF_PesquisaGlobal7Report dlg(connection);
        // The statement is given as newline-joined lines, the same way a caller's multi-line text
        // reaches the dialog.
        dlg.parametrosPesquisa.Sql = DestinoSql.join(QLatin1Char('\n'));
        dlg.parametrosPesquisa.utilizaMultiplasSelecao = true;
        QStringList ativos, todos;
        QString campo;
        bool russiaVermelha = false;
        // Inside the modal loop, the action reads the active rows and the default field, then
        // ticks Inativos so RUS appears. It looks for red in RUS's description cell, and finally
        // searches for it by typing.
        whenModal(&dlg, [&](QWidget* d) {
            ativos = coluna1(d);
            campo = d->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentText();
            QTest::mouseClick(d->findChild<QCheckBox*>(QStringLiteral("chkInativos")), Qt::LeftButton);
            todos = coluna1(d);
            // RUS must be present and not the first row.
            const int r = todos.indexOf(QStringLiteral("RUS"));
            QVERIFY(r > 0);
            QTableView* g = grade(d);
            const QImage img = g->viewport()->grab().toImage();
            const QRect linha = g->visualRect(g->model()->index(r, 2));
            for (int y = linha.top(); y <= linha.bottom() && !russiaVermelha; ++y)
                for (int x = linha.left(); x <= linha.right() && !russiaVermelha; ++x) {
                    const QColor c(img.pixel(x, y));
                    // The same red test as the report dialog tests: strong red with low green and
                    // blue.
                    russiaVermelha = c.red() > 150 && c.green() < 90 && c.blue() < 90;
                }
            QLineEdit* busca = d->findChild<QLineEdit*>(QStringLiteral("Word_Search"));
            busca->setFocus();
            // "rússia" needs typeText because of the accent. Return runs the search, and a single
            // match closes the dialog with that row.
            lookuptest::typeText(busca, QStringLiteral("rússia"));
            QTest::keyClick(busca, Qt::Key_Return);
        });
        // Open blocks in the dialog's modal loop until the action above closes it.
        const auto r = dlg.Open();
        QCOMPARE(campo, QStringLiteral("Descrição"));
        // UE is missing from both lists because the scratch table hides it, not because of its
        // state.
        QCOMPARE(ordenada(ativos), (QStringList{"ARB", "CHL", "CHN", "HILTON", "LIS", "USA"}));
        QCOMPARE(ordenada(todos), (QStringList{"ARB", "CHL", "CHN", "HILTON", "LIS", "RUS", "USA"}));
        QVERIFY(russiaVermelha);
        QVERIFY(r.has_value());
        QCOMPARE(*r, QStringList{"RUS"});
    }
};

QTEST_MAIN(DemoLookupTest)
#include "demo_database_test.moc"
