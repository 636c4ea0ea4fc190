// A lookup over 50,000 rows: how long the multi-select dialog takes to open its
// data (until its grid is painted) and to run a search, each against opening the
// same statement straight into a client dataset in the same run.
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_lookup [rows] [repetitions]
#include "bench/support/Measures.h"
#include "data/HostSchemas.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Query.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {


// All rows go in one transaction through one prepared statement that is rebound for each row.
// SQLITE_TRANSIENT makes SQLite copy the text, because d is destroyed at the end of every
// iteration.
void criarBanco(const QString& path, int linhas)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE ITEM (CODIGO NUMBER(10), DESCRICAO VARCHAR2(60), ATIVO NUMBER(1));"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ITEM VALUES (?, ?, ?)", -1, &st, nullptr);
    for (int i = 1; i <= linhas; ++i) {
        // Odd i gives "lado A" and even i gives "lado B", so half of the rows match a search for
        // "lado b". ATIVO is 0 on every 10th row.
        const QByteArray d = QStringLiteral("Câmara de resfriamento %1 - lado %2").arg(i).arg(i % 2 ? "A" : "B").toUtf8();
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, d.constData(), d.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, i % 10 == 0 ? 0 : 1);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}


double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// One dialog serves every repetition. Its widgets are found by object name, and each repetition
// times a baseline, a reference and the dialog in that order.
void medir(dataset::Connection& connection, const QString& Sql, int linhas, int repeticoes)
{
    TF_PesquisaGlobal7Report dialogo(connection);
    auto* grade = dialogo.findChild<QTableView*>(QStringLiteral("cxGrid1"));
    auto* busca = dialogo.findChild<QLineEdit*>(QStringLiteral("Word_Search"));
    auto* localizar = dialogo.findChild<QToolButton*>(QStringLiteral("B_Localiza"));
    auto* campos = dialogo.findChild<QComboBox*>(QStringLiteral("ComboBox1"));

    std::vector<double> base, envolvida, abrir, pesquisaSeletiva, pesquisaTudo;
    int linhasBase = 0, linhasAbertas = 0, linhasSeletiva = 0, linhasTudo = 0;
    for (int r = 0; r < repeticoes; ++r) {
        {
            // Baseline: the caller's statement straight into a client dataset.
            QElapsedTimer t;
            t.start();
            // Query, provider and dataset are built inside the timed block, so their setup counts.
            // The block ends by destroying them in reverse order, the dataset first.
            dataset::Query q(&connection);
            q.setSqlText(Sql);
            dataset::DataSetProvider p(&q);
            dataset::ClientDataSet cds;
            cds.setProvider(&p);
            cds.open();
            base.push_back(ms(t));
            linhasBase = cds.recordCount();
        }
        {
            // Reference: the statement the dialog runs at show time (the
            // caller's statement wrapped, searched with an empty "Contendo").
            QElapsedTimer t;
            t.start();
            dataset::Query q(&connection);
            // The pieces are the caller's statement wrapped as a subquery, with marker comments
            // where the WHERE and ORDER BY clauses go.
            q.setSql({QStringLiteral("SELECT T.*  FROM ("), Sql, QStringLiteral(") T "),
                      QStringLiteral("/* Clausula WHERE */"),
                      QStringLiteral("WHERE Upper(\"DESCRICAO\") LIKE :VALOR_PESQUISA "),
                      QStringLiteral("/* Clausula ORDER BY */")});
            // With "%%" the LIKE matches every row whose DESCRICAO is not NULL, so the reference
            // reads the whole table through the wrapped statement.
            q.paramByName(QStringLiteral("VALOR_PESQUISA")).setAsString(QStringLiteral("%%"));
            dataset::DataSetProvider p(&q);
            dataset::ClientDataSet cds;
            cds.setProvider(&p);
            cds.open();
            envolvida.push_back(ms(t));
        }
        busca->clear();  // the kept search text would narrow the show-time search
        // The dialog reads its parameters when Open runs, so they are set before each Open.
        dialogo.parametrosPesquisa.Sql = Sql;
        dialogo.parametrosPesquisa.utilizaMultiplasSelecao = true;
        QElapsedTimer t;
        // The zero-delay timer runs the lambda from the event loop after Open has been entered.
        // Because t starts just before Open, abrir covers everything from Open to the forced
        // paint. The lambda ends with reject, so the dialog closes.
        QTimer::singleShot(0, &dialogo, [&] {
            // repaint paints immediately instead of scheduling a paint, so the painting falls
            // inside the measurement.
            grade->viewport()->repaint();
            abrir.push_back(ms(t));
            linhasAbertas = grade->model()->rowCount();

            campos->setCurrentIndex(campos->findText(QStringLiteral("DESCRICAO")));
            busca->setText(QStringLiteral("lado b"));  // half the rows
            QElapsedTimer s;
            s.start();
            // Each search is timed from the click through a forced repaint. The row count is then
            // read from the grid's model.
            localizar->click();
            grade->viewport()->repaint();
            pesquisaSeletiva.push_back(ms(s));
            linhasSeletiva = grade->model()->rowCount();

            busca->setText(QStringLiteral(" "));  // "Contendo" nothing: every row
            s.start();
            localizar->click();
            grade->viewport()->repaint();
            pesquisaTudo.push_back(ms(s));
            linhasTudo = grade->model()->rowCount();
            dialogo.reject();
        });
        t.start();
        dialogo.Open();
    }

    // Every ratio in the table divides a step's median by this baseline median.
    const double b = benchsupport::median(base);
    std::printf("\n%s\nlookup over %d rows, median of %d runs\n", qPrintable(Sql), linhas, repeticoes);
    std::printf("%-44s %10s %8s %7s\n", "step", "ms", "ratio", "rows");
    std::printf("%-44s %10.1f %8.2f %7d\n", "baseline: statement into a client dataset", b, 1.0, linhasBase);
    std::printf("%-44s %10.1f %8.2f %7s\n", "reference: searched statement into a dataset", benchsupport::median(envolvida),
                benchsupport::median(envolvida) / b, "");
    std::printf("%-44s %10.1f %8.2f %7d\n", "dialog: open its data and paint the grid", benchsupport::median(abrir),
                benchsupport::median(abrir) / b, linhasAbertas);
    std::printf("%-44s %10.1f %8.2f %7d\n", "dialog: search \"lado b\" (Contendo)", benchsupport::median(pesquisaSeletiva),
                benchsupport::median(pesquisaSeletiva) / b, linhasSeletiva);
    std::printf("%-44s %10.1f %8.2f %7d\n", "dialog: search matching every row", benchsupport::median(pesquisaTudo),
                benchsupport::median(pesquisaTudo) / b, linhasTudo);
}

}  // namespace

int main(int argc, char** argv)
{
    // The platform is chosen before QApplication is built. A value already in the environment is
    // kept, and otherwise offscreen is used.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int linhas = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int repeticoes = argc > 2 ? std::atoi(argv[2]) : 7;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    criarBanco(path, linhas);
    dataset::Connection connection;
    // The statements are Oracle SQL, as in the plant.
    oraclesqlite::registerDriver(QStringLiteral("SQLiteOra"), hostSchemaNames());
    connection.setDriverName(QStringLiteral("SQLiteOra"));
    connection.setDatabase(path);
    connection.open();

    // As the report's lookups are built: with the active flag (the dialog then
    // shows active rows first) and without it.
    medir(connection, QStringLiteral("SELECT 0 SEL, CODIGO, DESCRICAO, ATIVO FROM ITEM ORDER BY CODIGO"), linhas,
          repeticoes);
    // The same measurements again, this time without the ATIVO column.
    medir(connection, QStringLiteral("SELECT 0 SEL, CODIGO, DESCRICAO FROM ITEM ORDER BY CODIGO"), linhas, repeticoes);
    return 0;
}
