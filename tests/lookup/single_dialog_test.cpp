// Drives the single-choice lookup dialog through its real widgets.
#include "LookupFixture.h"
#include "lookup/C_PesquisaGlobal7.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using lookuptest::whenModal;

namespace {

// ROWID comes first, so the column positions passed to Open count it as 1, SIGLA as 2 and
// DESCRICAO as 3.
const QString Itens = QStringLiteral("SELECT ROWID, SIGLA, DESCRICAO FROM ITEM");

template <class T>
T* filho(QWidget* dialog, const char* nome)
{
    // Widgets are found by object name. A missing one ends the whole run through qFatal, so
    // callers never check for null.
    T* w = dialog->findChild<T*>(QLatin1String(nome));
    if (!w)
        qFatal("widget %s not found", nome);
    return w;
}

QTableView* grade(QWidget* d) { return filho<QTableView>(d, "DBGrid1"); }

// Header texts are matched ignoring case. Without a match the result is -1, which callers either
// check or turn into invalid indexes.
int coluna(QWidget* d, const QString& nome)
{
    QAbstractItemModel* m = grade(d)->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString().compare(nome, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The values are read through the grid's model, so they show the current filter and sort order as
// the user sees them.
QStringList valores(QWidget* d, const QString& nome)
{
    QAbstractItemModel* m = grade(d)->model();
    const int c = coluna(d, nome);
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}

QStringList entradas(QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

void ativar(QWidget* d)
{
    // The dialog must be the active window before the key presses that follow, so they reach it as
    // a user's keys would.
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
}

void clicarTitulo(QWidget* d, const QString& nome)
{
    QHeaderView* h = grade(d)->horizontalHeader();
    const int c = coluna(d, nome);
    QVERIFY(c >= 0);
    // Clicks the middle of the column's header section. sectionViewportPosition is relative to the
    // viewport, so this still works when the header is scrolled.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
}

void pesquisar(QWidget* d, const QString& texto)
{
    // Select-all followed by Delete clears earlier text, so each call replaces the search instead
    // of adding to it. B_Localiza then runs the search.
    QLineEdit* w = filho<QLineEdit>(d, "Word_Search");
    w->setFocus();
    w->selectAll();
    QTest::keyClick(w, Qt::Key_Delete);
    lookuptest::typeText(w, texto);
    QTest::mouseClick(filho<QToolButton>(d, "B_Localiza"), Qt::LeftButton);
}

}  // namespace

class SingleDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<lookuptest::ItemDatabase> db;
    // The dialog is built on db's connection, so it must never outlive db.
    std::unique_ptr<TF_PesquisaGlobal7> dlg;

private slots:
    void init()
    {
        db = std::make_unique<lookuptest::ItemDatabase>();
        dlg = std::make_unique<TF_PesquisaGlobal7>(*db->connection);
    }
    void cleanup()
    {
        // The dialog is released before the database it holds a connection to.
        dlg.reset();
        db.reset();
    }

    // ROWID is neither shown nor offered, yet every position counts it.
    void rowidHiddenButCounted()
    {
        QStringList campos;
        QString campoInicial;
        bool rowidVisivel = true;
        int linhas = 0;
        // The callback runs while the Open call below holds the dialog modal. What it captures is
        // checked only after Open returns.
        whenModal(dlg.get(), [&](QWidget* d) {
            campos = entradas(filho<QComboBox>(d, "ComboBox1"));
            campoInicial = filho<QComboBox>(d, "ComboBox1")->currentText();
            const int c = coluna(d, "ROWID");
            // A ROWID column that is missing also counts as visible, so the check below fails in
            // both cases.
            rowidVisivel = c < 0 || !grade(d)->isColumnHidden(c);
            linhas = grade(d)->model()->rowCount();
            QTableView* g = grade(d);
            const QModelIndex quarta = g->model()->index(3, coluna(d, "SIGLA"));
            // The click selects the fourth row and the double click accepts it, which closes the
            // dialog with that row.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(quarta).center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(quarta).center());
        });
        // Position 1 is ROWID: the identifier of the fourth row (D) comes back.
        const QVariant r = dlg->Open(Itens, 1, 3, 3, pgWordSearch, "SIGLA");
        QCOMPARE(campos, (QStringList{"SIGLA", "DESCRICAO"}));
        QCOMPARE(campoInicial, QStringLiteral("DESCRICAO"));  // DefaultField 3 counted with ROWID
        QVERIFY(!rowidVisivel);
        QCOMPARE(linhas, 9);  // no search runs at show
        QCOMPARE(r.toLongLong(), 4LL);

        // Return on the grid without a click accepts the current row, the first one in SIGLA
        // order. Position 2 returns its SIGLA, "A".
        whenModal(dlg.get(), [&](QWidget* d) { QTest::keyClick(grade(d), Qt::Key_Return); });
        QCOMPARE(dlg->Open(Itens, 2, 2, 3, pgWordSearch, "SIGLA").toString(), QStringLiteral("A"));
    }

    void titleClickKeepsSearchAndSearchKeepsOrder()
    {
        QStringList aposPesquisa, aposTitulo, aposNovaPesquisa;
        whenModal(dlg.get(), [&](QWidget* d) {
            pesquisar(d, "ESPE");  // F, G and C, in SIGLA order
            aposPesquisa = valores(d, "SIGLA");
            clicarTitulo(d, "DESCRICAO");
            aposTitulo = valores(d, "SIGLA");
            pesquisar(d, "E");
            aposNovaPesquisa = valores(d, "SIGLA");
            // Cancel makes Open return a null value, which is checked below.
            QTest::mouseClick(filho<QToolButton>(d, "B_Cancela"), Qt::LeftButton);
        });
        const QVariant r = dlg->Open(Itens, 2, 3, 3, pgWordSearch, "SIGLA");
        QVERIFY(r.isNull());
        QCOMPARE(aposPesquisa, (QStringList{"C", "F", "G"}));
        // Ordered by description, still narrowed: "Desconto...", "Sala...", "câmara..."
        QCOMPARE(aposTitulo, (QStringList{"F", "G", "C"}));
        // A new search keeps the order by description.
        QCOMPARE(aposNovaPesquisa, (QStringList{"B", "F", "H", "G", "D", "C"}));
    }

    void orderFieldAndStatementOrder()
    {
        QStringList semOrdem, comOrdem;
        // This callback belongs to the first Open below. That statement has its own ORDER BY, no
        // order field is given, and the NULL description is left out, so 8 rows come in the
        // statement's order.
        whenModal(dlg.get(), [&](QWidget* d) {
            semOrdem = valores(d, "SIGLA");
            QTest::keyClick(grade(d), Qt::Key_Escape);
        });
        dlg->Open("SELECT SIGLA FROM ITEM WHERE DESCRICAO IS NOT NULL ORDER BY DESCRICAO DESC", 1, 1, 3,
                  pgWordSearch, "");
        whenModal(dlg.get(), [&](QWidget* d) {
            comOrdem = valores(d, "SIGLA");
            QTest::keyClick(grade(d), Qt::Key_Escape);
        });
        // The order field, even with its spaces, overrides the statement's ORDER BY DESCRICAO
        // DESC, so all 9 rows come back ascending by SIGLA.
        dlg->Open("SELECT SIGLA, DESCRICAO FROM ITEM ORDER BY DESCRICAO DESC", 1, 1, 3, pgWordSearch, " SIGLA ");
        QCOMPARE(semOrdem, (QStringList{"C", "D", "G", "E", "H", "F", "A", "B"}));  // the statement's own order
        QCOMPARE(comOrdem, (QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
    }

    void singleRowSearchReturnsItsValue()
    {
        whenModal(dlg.get(), [&](QWidget* d) {
            QLineEdit* w = filho<QLineEdit>(d, "Word_Search");
            // In word-search style the search box has focus as soon as the dialog is shown.
            QCOMPARE(d->focusWidget(), static_cast<QWidget*>(w));
            // The lower-case text finds a value spelled with "Água", and Return in the box with a
            // single matching row closes the dialog with that row's value at position 3.
            lookuptest::typeText(w, "água");
            QTest::keyClick(w, Qt::Key_Return);
        });
        const QVariant r = dlg->Open(Itens, 3, 3, 3, pgWordSearch, "");
        QCOMPARE(r.toString(), QStringLiteral("Pulmão D'Água"));
    }

    void singleStyleHasNoSearch()
    {
        bool barraVisivel = true, botaoVisivel = true;
        QWidget* foco = nullptr;
        int linhasAntes = -1, linhasDepois = -2;
        whenModal(dlg.get(), [&](QWidget* d) {
            // In single style the search bar and its button are hidden and the grid has focus. F3
            // leaves the 9 rows as they are.
            barraVisivel = filho<QWidget>(d, "Panel1")->isVisible();
            botaoVisivel = filho<QToolButton>(d, "B_Localiza")->isVisible();
            foco = d->focusWidget();
            ativar(d);
            linhasAntes = grade(d)->model()->rowCount();
            QTest::keyClick(grade(d), Qt::Key_F3);
            linhasDepois = grade(d)->model()->rowCount();
            QTest::keyClick(grade(d), Qt::Key_Escape);
        });
        const QVariant r = dlg->Open(Itens, 2, 2, 3, pgSingle, "");
        QVERIFY(r.isNull());
        QVERIFY(!barraVisivel);
        QVERIFY(!botaoVisivel);
        QCOMPARE(foco, static_cast<QWidget*>(grade(dlg.get())));
        QCOMPARE(linhasAntes, 9);
        QCOMPARE(linhasDepois, 9);
    }

    void okOnEmptyGridReturnsNull()
    {
        whenModal(dlg.get(), [&](QWidget* d) {
            // A search with no match leaves the grid empty, and OK then returns null instead of a
            // value.
            pesquisar(d, "nada disso");
            QCOMPARE(grade(d)->model()->rowCount(), 0);
            QTest::mouseClick(filho<QToolButton>(d, "B_OK"), Qt::LeftButton);
        });
        QVERIFY(dlg->Open(Itens, 2, 2, 3, pgWordSearch, "").isNull());
    }

    void rejectedStatementReachesCaller()
    {
        // A statement the database rejects makes Open throw, and the dialog is not left on screen.
        QVERIFY_THROWS_EXCEPTION(std::exception, dlg->Open("SELECT NAO_EXISTE FROM ITEM", 1, 1, 3, pgSingle, ""));
        QVERIFY(!dlg->isVisible());
    }
};

QTEST_MAIN(SingleDialogTest)
#include "single_dialog_test.moc"
