// Drives the multi-select lookup dialog through its real widgets, from inside
// its modal loop, against a small database of items.
#include "LookupFixture.h"
#include "lookup/C_PesquisaGlobal7Report.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using lookuptest::whenModal;

namespace {

// SemAtivo has no ATIVO column, so no state boxes appear. ComAtivo includes it; at first only
// active rows show, and the state boxes are visible. In both, the leading 0 SEL becomes the grid's
// check column 0.
const QString SemAtivo = QStringLiteral("SELECT 0 SEL, SIGLA, DESCRICAO FROM ITEM ORDER BY SIGLA");
const QString ComAtivo = QStringLiteral("SELECT 0 SEL, SIGLA, DESCRICAO, ATIVO FROM ITEM ORDER BY SIGLA");

// A missing widget aborts the whole run through qFatal, so a mistyped object name fails loudly
// instead of dereferencing null.
template <class T>
T* filho(QWidget* dialog, const char* nome)
{
    T* w = dialog->findChild<T*>(QLatin1String(nome));
    if (!w)
        qFatal("widget %s not found", nome);
    return w;
}

QTableView* grade(QWidget* d) { return filho<QTableView>(d, "cxGrid1"); }

// Column 1 of every row the grid shows (the SIGLA of the item).
// Whether the button's caption is drawn in navy (blue-dominant pixels).
bool legendaAzul(QWidget* botao)
{
    // The first pixel whose blue is above 90 and exceeds both red and green by more than 50
    // counts. For example, navy (10, 36, 106) passes: 106 - 10 = 96 and 106 - 36 = 70.
    const QImage img = botao->grab().toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.blue() > 90 && c.blue() - c.red() > 50 && c.blue() - c.green() > 50)
                return true;
        }
    return false;
}

// Column 1 is SIGLA because column 0 is the SEL check column; rows are read in the order the grid
// shows them.
QStringList siglasNaGrade(QWidget* d)
{
    QAbstractItemModel* m = grade(d)->model();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 1).data().toString();
    return out;
}

// Collects, in model order, the rows whose column 0 check state is Qt::Checked.
QList<int> linhasMarcadas(QWidget* d)
{
    QAbstractItemModel* m = grade(d)->model();
    QList<int> out;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
            out << r;
    return out;
}

// The tests send F3 to the dialog itself, and the shortcut needs the window to be active.
void ativar(QWidget* d)
{
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
}

// Clicks the check box of a row, as a user does.
void clicarMarca(QWidget* d, int row)
{
    QTableView* g = grade(d);
    // The check indicator's rectangle is computed through the grid's own style, so the click lands
    // on the box inside the cell as a user's would.
    QStyleOptionViewItem opt;
    opt.initFrom(g->viewport());
    opt.rect = g->visualRect(g->model()->index(row, 0));
    opt.features = QStyleOptionViewItem::HasCheckIndicator;
    opt.widget = g;
    const QRect check = g->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, g);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, check.center());
}

void escolher(QWidget* d, const char* lista, const QString& entrada)
{
    QComboBox* c = filho<QComboBox>(d, lista);
    // findText matches the visible entry text. The QVERIFY2 message names the entry that was
    // missing.
    const int i = c->findText(entrada);
    QVERIFY2(i >= 0, qPrintable(entrada));
    c->setCurrentIndex(i);
}

void digitar(QWidget* d, const QString& texto)
{
    // The old text is selected and deleted first, so text kept from an earlier lookup does not mix
    // with the new text.
    QLineEdit* w = filho<QLineEdit>(d, "Word_Search");
    w->setFocus();
    w->selectAll();
    QTest::keyClick(w, Qt::Key_Delete);
    lookuptest::typeText(w, texto);
}

}  // namespace

class ReportDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<lookuptest::ItemDatabase> db;
    // The dialog is created anew for each test, but some tests open it twice to check what it
    // keeps between lookups.
    std::unique_ptr<TF_PesquisaGlobal7Report> dlg;

    // Sets the statement and selection mode before Open. The tests show that Open clears these
    // parameters again when it ends.
    void pedir(const QString& sql, bool multipla = true)
    {
        dlg->parametrosPesquisa.Sql = sql;
        dlg->parametrosPesquisa.utilizaMultiplasSelecao = multipla;
    }

private slots:
    // Runs before each test function and each data row, so every case starts with a fresh database
    // file and a fresh dialog.
    void init()
    {
        db = std::make_unique<lookuptest::ItemDatabase>();
        dlg = std::make_unique<TF_PesquisaGlobal7Report>(*db->connection);
    }
    // The dialog is destroyed before the database, because it was built on the connection that db
    // owns.
    void cleanup()
    {
        dlg.reset();
        db.reset();
    }

    // Each row gives the field, the operator, the object name of the letter-case radio button, the
    // typed text, and the SIGLAs expected in grid order.
    void searchOperatorsAndLetterCase_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("esperado");
        const QString M = QStringLiteral("RadioMaiuscula"), m = QStringLiteral("RadioMinuscula"),
                      I = QStringLiteral("RadioIdentico");
        const QString D = QStringLiteral("DESCRICAO"), S = QStringLiteral("SIGLA");
        // With Maiusculas both sides are upper-cased, so "câmara" matches A, B and C. With
        // Identico, "Câmara" matches only A.
        QTest::newRow("contendo, maiúsculas") << D << "Contendo" << M << "câmara" << QStringList{"A", "B", "C"};
        QTest::newRow("contendo, minúsculas") << D << "Contendo" << m << "CÂMARA" << QStringList{"A", "B", "C"};
        QTest::newRow("contendo, idêntico") << D << "Contendo" << I << "Câmara" << QStringList{"A"};
        QTest::newRow("contendo, idêntico minúsculo") << D << "Contendo" << I << "câmara" << QStringList{"C"};
        QTest::newRow("contendo, cedilha") << D << "Contendo" << M << "AÇÃO" << QStringList{"A"};
        QTest::newRow("iniciado") << D << "Iniciado" << M << "sala" << QStringList{"G"};
        QTest::newRow("iniciado, idêntico") << D << "Iniciado" << I << "CÂM" << QStringList{"B"};
        QTest::newRow("finalizado") << D << "Finalizado" << M << "especial" << QStringList{"F", "G"};
        QTest::newRow("finalizado, minúsculas") << D << "Finalizado" << m << "ESPERA" << QStringList{"C"};
        // Upper-cased, "c" matches SIGLA C. Identical, "c" matches nothing, because the codes are
        // upper case.
        QTest::newRow("igual") << S << "=" << M << "c" << QStringList{"C"};
        QTest::newRow("igual, idêntico") << S << "=" << I << "c" << QStringList{};
        QTest::newRow("menor") << S << "<" << M << "C" << QStringList{"A", "B"};
        QTest::newRow("menor ou igual") << S << "<=" << M << "C" << QStringList{"A", "B", "C"};
        QTest::newRow("maior") << S << ">" << M << "F" << QStringList{"G", "H", "I"};
        QTest::newRow("maior ou igual") << S << ">=" << M << "F" << QStringList{"F", "G", "H", "I"};
        QTest::newRow("diferente") << S << "<>" << M << "A"
                                   << QStringList{"B", "C", "D", "E", "F", "G", "H", "I"};
        // The blanks around the text are trimmed before binding, so "  túnel  " still finds D.
        QTest::newRow("brancos nas pontas") << D << "Contendo" << M << "  túnel  " << QStringList{"D"};
        QTest::newRow("aspas simples") << D << "Contendo" << M << "d'água" << QStringList{"E"};
        QTest::newRow("aspas, idêntico") << D << "Iniciado" << I << "Pulmão D'Á" << QStringList{"E"};
        // The quotes are part of the bound value, so this text is searched for literally and finds
        // nothing.
        QTest::newRow("aspas que tentam fechar o valor") << D << "Contendo" << M << "' OR '1'='1"
                                                         << QStringList{};
        // '%' and '_' typed by the user act as LIKE wildcards. "10%" matches both "Desconto 10%
        // Especial" and "Sala 100 Especial".
        QTest::newRow("sinal de porcento é curinga") << D << "Contendo" << M << "10%"
                                                     << QStringList{"F", "G"};
        QTest::newRow("sublinhado é curinga") << D << "Contendo" << M << "C_MARA" << QStringList{"A", "B", "C"};
        QTest::newRow("texto vazio, contendo") << D << "Contendo" << M << ""
                                               << QStringList{"A", "B", "C", "D", "E", "F", "G", "H"};
    }

    // The rows a search finds: one row closes the dialog with that row, two or
    // more stay on the grid, none leaves it empty.
    void searchOperatorsAndLetterCase()
    {
        QFETCH(QString, campo);
        QFETCH(QString, operador);
        QFETCH(QString, caixa);
        QFETCH(QString, texto);
        QFETCH(QStringList, esperado);
        pedir(SemAtivo);
        QStringList naGrade;
        bool abertoDepois = false;
        // Field, operator and letter case are set, the text is typed, and F3 runs the search with
        // the dialog active.
        whenModal(dlg.get(), [&](QWidget* d) {
            escolher(d, "ComboBox1", campo);
            escolher(d, "ComboBox2", operador);
            QTest::mouseClick(filho<QRadioButton>(d, qPrintable(caixa)), Qt::LeftButton);
            digitar(d, texto);
            ativar(d);
            QTest::keyClick(d, Qt::Key_F3);
            // Visibility right after F3 shows whether a single found row has already closed the
            // dialog.
            abertoDepois = d->isVisible();
            if (abertoDepois) {
                naGrade = siglasNaGrade(d);
                QTest::mouseClick(filho<QToolButton>(d, "B_Cancela"), Qt::LeftButton);
            }
        });
        const std::optional<QStringList> r = dlg->Open();
        // One expected row means the dialog closed itself returning that row. Otherwise the grid
        // was read and the dialog cancelled, so Open returns nothing.
        if (esperado.size() == 1) {
            QVERIFY(!abertoDepois);
            QVERIFY(r.has_value());
            QCOMPARE(*r, esperado);
        } else {
            QVERIFY(abertoDepois);
            QVERIFY(!r.has_value());
            QCOMPARE(naGrade, esperado);
        }
    }

    void stateBoxes()
    {
        pedir(ComAtivo);
        QStringList aoMostrar, ambos, soInativos, nenhum;
        QString mensagem;
        whenModal(dlg.get(), [&](QWidget* d) {
            QVERIFY(filho<QWidget>(d, "pnlAtivo")->isVisible());
            // The show-time search runs on DESCRICAO, the default field, so I (with a NULL
            // description) is missing even among the active rows.
            aoMostrar = siglasNaGrade(d);
            // Switching to SIGLA makes the empty search match I, so each box click below shows
            // every row of the chosen states.
            escolher(d, "ComboBox1", "SIGLA");
            QTest::mouseClick(filho<QCheckBox>(d, "chkInativos"), Qt::LeftButton);
            ambos = siglasNaGrade(d);
            // Unticking Ativos while Inativos is ticked leaves only the inactive rows, C and F.
            QTest::mouseClick(filho<QCheckBox>(d, "chkAtivos"), Qt::LeftButton);
            soInativos = siglasNaGrade(d);
            // The handler is armed before the click that would leave both boxes unticked, because
            // that click raises the message box inside the modal loop.
            lookuptest::answerNextMessageBox(&mensagem);
            QTest::mouseClick(filho<QCheckBox>(d, "chkInativos"), Qt::LeftButton);
            nenhum = siglasNaGrade(d);
            QTest::mouseClick(filho<QToolButton>(d, "B_Cancela"), Qt::LeftButton);
        });
        QVERIFY(!dlg->Open().has_value());
        QCOMPARE(aoMostrar, (QStringList{"A", "B", "D", "E", "G", "H"}));  // I has no description
        QCOMPARE(ambos, (QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
        QCOMPARE(soInativos, (QStringList{"C", "F"}));
        QCOMPARE(mensagem, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        QCOMPARE(nenhum, soInativos);  // no search ran
    }

    // A single row that appears because of a state-box click leaves the dialog open. The same
    // single row found by F3 closes the dialog with it.
    void oneRowFromStateBoxStaysOpen()
    {
        pedir(ComAtivo);
        QStringList depoisDoClique;
        bool abertoDepoisDoClique = false;
        whenModal(dlg.get(), [&](QWidget* d) {
            escolher(d, "ComboBox1", "SIGLA");
            escolher(d, "ComboBox2", "=");
            digitar(d, "c");
            ativar(d);
            // With Ativos ticked and Inativos not, the inactive C is filtered out, and the grid
            // stays open and empty.
            QTest::keyClick(d, Qt::Key_F3);  // C is inactive: nothing found
            QVERIFY(d->isVisible());
            QVERIFY(siglasNaGrade(d).isEmpty());
            QTest::mouseClick(filho<QCheckBox>(d, "chkInativos"), Qt::LeftButton);
            abertoDepoisDoClique = d->isVisible();
            depoisDoClique = siglasNaGrade(d);
            QTest::keyClick(d, Qt::Key_F3);  // the same single row, now from F3
        });
        const auto r = dlg->Open();
        QVERIFY(abertoDepoisDoClique);
        QCOMPARE(depoisDoClique, QStringList{"C"});
        QVERIFY(r.has_value());
        QCOMPARE(*r, QStringList{"C"});
    }

    void oneRowClosesWithThatRow_data()
    {
        QTest::addColumn<QString>("gatilho");
        QTest::newRow("botão Localizar") << "botao";
        QTest::newRow("F3") << "F3";
        QTest::newRow("Enter na caixa de pesquisa") << "enter";
        QTest::newRow("menu Localizar") << "menu";
    }

    // "túnel" matches only D, so every trigger path must close the dialog and return D without any
    // mark.
    void oneRowClosesWithThatRow()
    {
        QFETCH(QString, gatilho);
        pedir(SemAtivo);
        whenModal(dlg.get(), [&](QWidget* d) {
            digitar(d, "túnel");
            ativar(d);
            QLineEdit* busca = filho<QLineEdit>(d, "Word_Search");
            if (gatilho == "botao")
                QTest::mouseClick(filho<QToolButton>(d, "B_Localiza"), Qt::LeftButton);
            else if (gatilho == "F3")
                QTest::keyClick(busca, Qt::Key_F3);
            else if (gatilho == "enter")
                QTest::keyClick(busca, Qt::Key_Return);
            else
                d->findChild<QAction*>("Localizar1")->trigger();
        });
        const auto r = dlg->Open();
        QVERIFY(r.has_value());
        QCOMPARE(*r, QStringList{"D"});  // never marked, still returned
    }

    // Return in the search box keeps focus there when several rows are found. When nothing is
    // found, focus moves to the grid.
    void enterInSearchBoxWithManyRowsKeepsFocus()
    {
        pedir(SemAtivo);
        QWidget* focoDepois = nullptr;
        QStringList naGrade;
        whenModal(dlg.get(), [&](QWidget* d) {
            digitar(d, "especial");
            ativar(d);
            QTest::keyClick(filho<QLineEdit>(d, "Word_Search"), Qt::Key_Return);
            focoDepois = d->focusWidget();
            naGrade = siglasNaGrade(d);
            digitar(d, "xyz");
            QTest::keyClick(filho<QLineEdit>(d, "Word_Search"), Qt::Key_Return);
            QCOMPARE(d->focusWidget(), grade(d));  // nothing found: the search ends, focus moves
            // Escape in the grid cancels the dialog.
            QTest::keyClick(grade(d), Qt::Key_Escape);
        });
        QVERIFY(!dlg->Open().has_value());
        QCOMPARE(naGrade, (QStringList{"F", "G"}));
        QCOMPARE(focoDepois, filho<QLineEdit>(dlg.get(), "Word_Search"));
    }

    // The search button is enabled only while the box holds text, even a single blank. F3 searches
    // even while the button is disabled.
    void searchButtonFollowsTextButF3AlwaysSearches()
    {
        pedir(SemAtivo);
        bool noInicio = true, comBranco = false, vazioDeNovo = true;
        bool azulDesabilitado = true, azulHabilitado = false;
        QStringList antes, depoisF3;
        whenModal(dlg.get(), [&](QWidget* d) {
            QToolButton* localizar = filho<QToolButton>(d, "B_Localiza");
            noInicio = localizar->isEnabled();
            azulDesabilitado = legendaAzul(localizar);
            antes = siglasNaGrade(d);  // show-time search on DESCRICAO: I has none
            digitar(d, " ");
            comBranco = localizar->isEnabled();
            azulHabilitado = legendaAzul(localizar);
            digitar(d, "");
            vazioDeNovo = localizar->isEnabled();
            escolher(d, "ComboBox1", "SIGLA");
            ativar(d);
            QTest::keyClick(d, Qt::Key_F3);  // runs although the button is disabled
            depoisF3 = siglasNaGrade(d);
            QTest::mouseClick(filho<QToolButton>(d, "B_Cancela"), Qt::LeftButton);
        });
        dlg->Open();
        QVERIFY(!noInicio);
        QVERIFY(comBranco);
        // The navy caption is the enabled look; disabled, the caption is greyed.
        QVERIFY(!azulDesabilitado);
        QVERIFY(azulHabilitado);
        QVERIFY(!vazioDeNovo);
        QCOMPARE(antes.size(), 8);
        QCOMPARE(depoisF3.size(), 9);
    }

    void marksAndSelectionButtons()
    {
        pedir(SemAtivo);
        QList<int> marcadas, invertidas, nenhuma, todas, aposPesquisa;
        int linhaAtual = -1;
        whenModal(dlg.get(), [&](QWidget* d) {
            // Rows 1 and 3 are B and D in the eight-row grid of the show-time search.
            clicarMarca(d, 1);
            clicarMarca(d, 3);
            marcadas = linhasMarcadas(d);
            // Row 2 is made current before inverting, to check that inverting the marks leaves the
            // current row where it was.
            grade(d)->setCurrentIndex(grade(d)->model()->index(2, 1));
            QTest::mouseClick(filho<QToolButton>(d, "b_InverterSelecao"), Qt::LeftButton);
            invertidas = linhasMarcadas(d);
            linhaAtual = grade(d)->currentIndex().row();
            QTest::mouseClick(filho<QToolButton>(d, "b_DesmarcarTodos"), Qt::LeftButton);
            nenhuma = linhasMarcadas(d);
            QTest::mouseClick(filho<QToolButton>(d, "b_SelecionarTodos"), Qt::LeftButton);
            todas = linhasMarcadas(d);
            ativar(d);
            QTest::keyClick(d, Qt::Key_F3);  // the same search again
            aposPesquisa = linhasMarcadas(d);
            // Narrow to two rows, mark all of them, accept.
            digitar(d, "especial");
            QTest::keyClick(d, Qt::Key_F3);
            QTest::mouseClick(filho<QToolButton>(d, "b_SelecionarTodos"), Qt::LeftButton);
            // Return in the grid accepts, returning the marked F and G.
            QTest::keyClick(grade(d), Qt::Key_Return);
        });
        const auto r = dlg->Open();
        QCOMPARE(marcadas, (QList<int>{1, 3}));
        // Inverting {1, 3} over the eight rows gives {0, 2, 4, 5, 6, 7}.
        QCOMPARE(invertidas, (QList<int>{0, 2, 4, 5, 6, 7}));
        QCOMPARE(linhaAtual, 2);
        QVERIFY(nenhuma.isEmpty());
        QCOMPARE(todas, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        // Running a search again clears every mark, even though it shows the same rows.
        QVERIFY(aposPesquisa.isEmpty());
        QVERIFY(r.has_value());
        QCOMPARE(*r, (QStringList{"F", "G"}));
    }

    // Ticking a state box runs a new search, which drops the mark on row 0.
    void marksLostOnStateBoxClick()
    {
        pedir(ComAtivo);
        QList<int> antes, depois;
        whenModal(dlg.get(), [&](QWidget* d) {
            clicarMarca(d, 0);
            antes = linhasMarcadas(d);
            QTest::mouseClick(filho<QCheckBox>(d, "chkInativos"), Qt::LeftButton);
            depois = linhasMarcadas(d);
            QTest::mouseClick(filho<QToolButton>(d, "B_Cancela"), Qt::LeftButton);
        });
        dlg->Open();
        QCOMPARE(antes, QList<int>{0});
        QVERIFY(depois.isEmpty());
    }

    // Marking row 4 before row 0 still returns A before E: marked rows come back in grid order,
    // not click order.
    void okReturnsMarkedRowsInRowOrder()
    {
        pedir(SemAtivo);
        whenModal(dlg.get(), [&](QWidget* d) {
            clicarMarca(d, 4);
            clicarMarca(d, 0);
            QTest::mouseClick(filho<QToolButton>(d, "B_OK"), Qt::LeftButton);
        });
        const auto r = dlg->Open();
        QVERIFY(r.has_value());
        QCOMPARE(*r, (QStringList{"A", "E"}));
    }

    // Esc in an open field or operator list closes that list only: the dialog
    // stays with its marks, and OK still returns them.
    void escapeInAnOpenListKeepsTheDialogAndItsMarks()
    {
        pedir(SemAtivo);
        QList<bool> abertaDepoisDoEsc;
        QList<int> marcadasDepois;
        whenModal(dlg.get(), [&](QWidget* d) {
            clicarMarca(d, 2);
            for (const char* nome : {"ComboBox1", "ComboBox2"}) {
                auto* lista = filho<QComboBox>(d, nome);
                lista->setFocus();
                lista->showPopup();
                // QTRY_VERIFY waits until the popup is shown before Escape is sent to it.
                QTRY_VERIFY(lista->view()->isVisible());
                QTest::keyClick(lista->view(), Qt::Key_Escape);
                // The list is counted as still open if either its popup or the whole dialog is
                // gone after Escape.
                abertaDepoisDoEsc << (lista->view()->isVisible() || !d->isVisible());
            }
            marcadasDepois = linhasMarcadas(d);
            QTest::mouseClick(filho<QToolButton>(d, "B_OK"), Qt::LeftButton);
        });
        const auto r = dlg->Open();
        QCOMPARE(abertaDepoisDoEsc, (QList<bool>{false, false}));
        QCOMPARE(marcadasDepois, QList<int>{2});
        QVERIFY(r.has_value());
        QCOMPARE(*r, QStringList{"C"});
    }

    // In multi mode, accepting with no marks returns an empty list rather than nothing, unlike
    // cancelling.
    void okWithNoMarksReturnsEmptyList()
    {
        pedir(SemAtivo);
        whenModal(dlg.get(), [&](QWidget* d) { QTest::keyClick(grade(d), Qt::Key_Return); });
        const auto r = dlg->Open();
        QVERIFY(r.has_value());
        QVERIFY(r->isEmpty());
        QVERIFY(dlg->parametrosPesquisa.Sql.isEmpty());  // reset after the list was built
    }

    void okOnEmptyGridReturnsEmptyList()
    {
        pedir(SemAtivo);
        // An empty grid accepted with OK still returns a list, which is empty.
        whenModal(dlg.get(), [&](QWidget* d) {
            digitar(d, "nada disso");
            ativar(d);
            QTest::keyClick(d, Qt::Key_F3);
            QVERIFY(siglasNaGrade(d).isEmpty());
            QTest::mouseClick(filho<QToolButton>(d, "B_OK"), Qt::LeftButton);
        });
        const auto r = dlg->Open();
        QVERIFY(r.has_value());
        QVERIFY(r->isEmpty());
    }

    // The single click makes row 3 current. The double click on that row marks it and accepts, so
    // A (marked earlier) and D are returned.
    void doubleClickMarksAndAccepts()
    {
        pedir(SemAtivo);
        whenModal(dlg.get(), [&](QWidget* d) {
            clicarMarca(d, 0);
            QTableView* g = grade(d);
            const QPoint p = g->visualRect(g->model()->index(3, 2)).center();
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
        });
        const auto r = dlg->Open();
        QVERIFY(r.has_value());
        QCOMPARE(*r, (QStringList{"A", "D"}));
    }

    void cancelEscAndCloseReturnNothingAndReset_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("Cancela") << "cancela";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("fechar a janela") << "fechar";
    }

    // Non-default field, operator and state column are set first. Cancel, Escape and closing the
    // window all return nothing and put the parameters back to 2, 3, single mode, and empty texts.
    void cancelEscAndCloseReturnNothingAndReset()
    {
        QFETCH(QString, como);
        pedir(ComAtivo);
        dlg->parametrosPesquisa.DefaultField = 1;
        dlg->parametrosPesquisa.DefaultOperator = 1;
        dlg->parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        whenModal(dlg.get(), [&](QWidget* d) {
            clicarMarca(d, 0);
            ativar(d);
            if (como == "cancela")
                QTest::mouseClick(filho<QToolButton>(d, "B_Cancela"), Qt::LeftButton);
            else if (como == "esc")
                QTest::keyClick(grade(d), Qt::Key_Escape);
            else
                d->close();
        });
        QVERIFY(!dlg->Open().has_value());
        const TParametrosPesquisa& p = dlg->parametrosPesquisa;
        QVERIFY(p.Sql.isEmpty());
        QVERIFY(p.nomeCampoAtivo.isEmpty());
        QCOMPARE(p.DefaultField, 2);
        QCOMPARE(p.DefaultOperator, 3);
        QCOMPARE(p.utilizaMultiplasSelecao, false);
    }

    // Each row is a statement the dialog cannot use: a column the database rejects, bad syntax,
    // too many columns in each mode, or a multi-select statement without SEL.
    void unusableStatementReturnsNothingSilently_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("multipla");
        QTest::newRow("rejeitada pelo banco") << "SELECT 0 SEL, NAO_EXISTE FROM ITEM" << true;
        QTest::newRow("sintaxe inválida") << "SELECT 0 SEL, FROM ITEM" << true;
        QTest::newRow("doze colunas") << "SELECT 0 SEL, 1 C1, 2 C2, 3 C3, 4 C4, 5 C5, 6 C6, 7 C7, 8 C8, 9 C9, "
                                         "10 C10, 11 C11 FROM ITEM"
                                      << true;
        QTest::newRow("onze colunas sem SEL") << "SELECT 1 C1, 2 C2, 3 C3, 4 C4, 5 C5, 6 C6, 7 C7, 8 C8, 9 C9, "
                                                 "10 C10, 11 C11 FROM ITEM"
                                              << false;
        QTest::newRow("sem SEL") << "SELECT SIGLA, DESCRICAO FROM ITEM" << true;
    }

    void unusableStatementReturnsNothingSilently()
    {
        QFETCH(QString, sql);
        QFETCH(bool, multipla);
        pedir(sql, multipla);
        bool algoApareceu = false;
        // Polls every 5 ms and closes any modal widget it finds. Open must therefore return
        // without showing the dialog or any message box.
        QTimer vigia;
        connect(&vigia, &QTimer::timeout, this, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                algoApareceu = true;
                w->close();
            }
        });
        vigia.start(5);
        const auto r = dlg->Open();
        vigia.stop();
        QVERIFY(!r.has_value());
        QVERIFY(!algoApareceu);
        QVERIFY(!dlg->isVisible());
        // Even when nothing is shown, the parameters are cleared.
        QVERIFY(dlg->parametrosPesquisa.Sql.isEmpty());
    }

    void tenColumnsInSingleModeFit()
    {
        // Ten columns fit in single mode, where there is no SEL column. DefaultField and
        // DefaultOperator choose the search field and operator by index.
        pedir("SELECT 1 C1, 2 C2, 3 C3, 4 C4, 5 C5, 6 C6, 7 C7, 8 C8, 9 C9, SIGLA FROM ITEM ORDER BY SIGLA", false);
        dlg->parametrosPesquisa.DefaultField = 10;
        dlg->parametrosPesquisa.DefaultOperator = 4;
        whenModal(dlg.get(), [&](QWidget* d) {
            digitar(d, "b");
            ativar(d);
            QTest::keyClick(d, Qt::Key_F3);
        });
        const auto r = dlg->Open();
        QVERIFY(r.has_value());
        QCOMPARE(*r, QStringList{"1"});  // single mode, ResultField 0: the first column
    }

    void singleModeReturnsCurrentRow()
    {
        // Without SEL in single mode, the check column and the multi-select bar are hidden. Return
        // gives the current row, here row 2, which is C.
        pedir("SELECT SIGLA, DESCRICAO FROM ITEM ORDER BY SIGLA", false);
        bool colunaMarcaVisivel = true, barraVisivel = true;
        whenModal(dlg.get(), [&](QWidget* d) {
            colunaMarcaVisivel = !grade(d)->isColumnHidden(0);
            barraVisivel = filho<QWidget>(d, "pnlMultiplasSelecao")->isVisible();
            QTableView* g = grade(d);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, 1)).center());
            QTest::keyClick(g, Qt::Key_Return);
        });
        const auto r = dlg->Open();
        QVERIFY(!colunaMarcaVisivel);
        QVERIFY(!barraVisivel);
        QVERIFY(r.has_value());
        QCOMPARE(*r, QStringList{"C"});
    }

    void searchErrorIsShownAndDialogStaysOpen()
    {
        // "ATIVO" only inside a literal still turns the state line on; the
        // state condition then names a column the statement does not have.
        pedir("SELECT 0 SEL, SIGLA, DESCRICAO FROM ITEM WHERE DESCRICAO <> 'INATIVO'");
        QString erroAoMostrar;
        bool linhaSituacao = false;
        // It starts non-empty, so an empty result proves the grid was actually read.
        QStringList naGrade{"?"};
        // This is armed before Open because the error comes from the show-time search, before the
        // action below runs.
        lookuptest::answerNextMessageBox(&erroAoMostrar);
        whenModal(dlg.get(), [&](QWidget* d) {
            linhaSituacao = filho<QWidget>(d, "pnlAtivo")->isVisible();
            naGrade = siglasNaGrade(d);
            QTest::mouseClick(filho<QToolButton>(d, "B_Cancela"), Qt::LeftButton);
        });
        QVERIFY(!dlg->Open().has_value());
        QVERIFY(linhaSituacao);
        QVERIFY2(erroAoMostrar.contains(QLatin1String("ATIVO"), Qt::CaseInsensitive), qPrintable(erroAoMostrar));
        QVERIFY(naGrade.isEmpty());
    }

    void instanceKeepsSearchTextForNextLookup()
    {
        pedir(SemAtivo);
        whenModal(dlg.get(), [&](QWidget* d) {
            // The typed text and the Minusculas choice are left on the instance when it is
            // cancelled.
            digitar(d, "câmara");
            QTest::mouseClick(filho<QRadioButton>(d, "RadioMinuscula"), Qt::LeftButton);
            QTest::mouseClick(filho<QToolButton>(d, "B_Cancela"), Qt::LeftButton);
        });
        dlg->Open();
        // Second lookup: the show-time search filters by the kept text and
        // case; it finds a single row yet never closes the dialog.
        pedir("SELECT 0 SEL, SIGLA, DESCRICAO FROM ITEM WHERE SIGLA IN ('A', 'D') ORDER BY SIGLA");
        QStringList aoMostrar;
        bool aberto = false;
        QString selecionado;
        whenModal(dlg.get(), [&](QWidget* d) {
            aberto = d->isVisible();
            aoMostrar = siglasNaGrade(d);
            // The kept text comes back fully selected, which is why typing over it replaces it.
            selecionado = filho<QLineEdit>(d, "Word_Search")->selectedText();
            QTest::mouseClick(filho<QToolButton>(d, "B_Cancela"), Qt::LeftButton);
        });
        dlg->Open();
        QVERIFY(aberto);
        QCOMPARE(aoMostrar, QStringList{"A"});
        QCOMPARE(selecionado, QStringLiteral("câmara"));  // typing replaces it
    }

    void inactiveRowPaintedRed()
    {
        pedir(ComAtivo);
        QImage imagem;
        QRect linhaAtiva, linhaInativa, selecionada;
        whenModal(dlg.get(), [&](QWidget* d) {
            // Ticking Inativos shows C, the inactive row to be checked for red.
            QTest::mouseClick(filho<QCheckBox>(d, "chkInativos"), Qt::LeftButton);
            QTableView* g = grade(d);
            auto rectLinha = [g](int r) {
                // A row's area is taken as its columns 1 and 2, leaving out the check column.
                return g->visualRect(g->model()->index(r, 1)).united(g->visualRect(g->model()->index(r, 2)));
            };
            selecionada = rectLinha(0);  // A, current row
            linhaAtiva = rectLinha(1);   // B
            linhaInativa = rectLinha(2); // C
            imagem = g->viewport()->grab().toImage();
            QTest::mouseClick(filho<QToolButton>(d, "B_Cancela"), Qt::LeftButton);
        });
        dlg->Open();
        QVERIFY(!imagem.isNull());
        // Widget rectangles are in logical pixels. The grabbed image may have a higher device
        // pixel ratio, so conta scales each rectangle before reading pixels.
        const qreal dpr = imagem.devicePixelRatio();
        auto conta = [&](const QRect& r, auto&& pred) {
            int n = 0;
            const QRect px(QPoint(int(r.left() * dpr), int(r.top() * dpr)),
                           QSize(int(r.width() * dpr), int(r.height() * dpr)));
            for (int y = px.top(); y <= px.bottom(); ++y)
                for (int x = px.left(); x <= px.right(); ++x)
                    if (pred(QColor(imagem.pixel(x, y))))
                        ++n;
            return n;
        };
        auto vermelho = [](const QColor& c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; };
        auto escuro = [](const QColor& c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; };
        // (10, 36, 106) is the navy of the selection background.
        auto fundoSelecao = [](const QColor& c) { return c == QColor(10, 36, 106); };
        auto branco = [](const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
        QVERIFY(conta(linhaInativa, vermelho) > 10);
        QCOMPARE(conta(linhaAtiva, vermelho), 0);
        QVERIFY(conta(linhaAtiva, escuro) > 10);
        // More than half of the selected row's pixels must be navy.
        QVERIFY(conta(selecionada, fundoSelecao) > selecionada.width() * selecionada.height() / 2);
        QVERIFY(conta(selecionada, branco) > 10);  // white text on it

        // Without an active flag every row is black, whatever column 10 holds.
        pedir(SemAtivo);
        whenModal(dlg.get(), [&](QWidget* d) {
            imagem = grade(d)->viewport()->grab().toImage();
            QTest::mouseClick(filho<QToolButton>(d, "B_Cancela"), Qt::LeftButton);
        });
        dlg->Open();
        QVERIFY(!imagem.isNull());
        // The whole viewport, converted back to logical size, must hold no red pixel at all.
        QCOMPARE(conta(QRect(QPoint(0, 0), (QSizeF(imagem.size()) / dpr).toSize()), vermelho), 0);
    }

    // The columns fill the grid's width in proportion to what they show
    // (a short code never takes half the grid), never narrower than their
    // header; one long text gives up width within the grid instead of pushing
    // the others out of view.
    void columnsFitTheirContentWithinTheGrid()
    {
        struct Seen {
            QStringList titles;
            QList<int> widths, contents, headers;
            int visible = 0;
        };
        auto look = [&](const QString& sql) {
            pedir(sql);
            Seen s;
            whenModal(dlg.get(), [&](QWidget* d) {
                QTableView* g = grade(d);
                // Columns 1 to 10 are the data columns; column 0 is the check column.
                for (int c = 1; c < 11; ++c)
                    if (!g->isColumnHidden(c)) {
                        s.titles << g->model()->headerData(c, Qt::Horizontal).toString();
                        s.widths << g->columnWidth(c);
                        // 8 pixels are added to the view's size hint to give the content width
                        // that each column is compared with.
                        s.contents << static_cast<QAbstractItemView*>(g)->sizeHintForColumn(c) + 8;
                        s.headers << g->horizontalHeader()->sectionSizeHint(c);
                    }
                // The room for the data columns is the viewport width minus the check column.
                s.visible = g->viewport()->width() - g->columnWidth(0);
                QCOMPARE(g->columnWidth(0), 41);
                QVERIFY(!g->wordWrap());
                QTest::mouseClick(filho<QToolButton>(d, "B_Cancela"), Qt::LeftButton);
            });
            dlg->Open();
            return s;
        };
        const Seen few = look(SemAtivo);  // SEL, SIGLA, DESCRICAO: three entries
        QCOMPARE(few.titles, (QStringList{"SIGLA", "DESCRICAO"}));
        int total = 0;
        for (int i = 0; i < few.widths.size(); ++i) {
            total += few.widths[i];
            QVERIFY(few.widths[i] >= few.contents[i]);
            QVERIFY(few.widths[i] >= few.headers[i]);
        }
        // Two pixels of slack allow for rounding when the room is shared.
        QVERIFY(qAbs(total - few.visible) <= 2);  // the grid's width, filled
        QVERIFY2(few.widths[0] < few.widths[1], qPrintable(QStringLiteral("%1 %2").arg(few.widths[0]).arg(few.widths[1])));

        // LONGA repeats the description five times, so it is far wider than the grid can give it.
        const Seen many = look("SELECT 0 SEL, SIGLA, DESCRICAO, DESCRICAO || ' / ' || DESCRICAO || ' / ' || "
                               "DESCRICAO || ' / ' || DESCRICAO || ' / ' || DESCRICAO LONGA FROM ITEM ORDER BY SIGLA");
        QCOMPARE(many.titles, (QStringList{"SIGLA", "DESCRICAO", "LONGA"}));
        total = 0;
        for (int i = 0; i < many.widths.size(); ++i) {
            total += many.widths[i];
            // Each column is at least as wide as its header, and SIGLA is at least 50 pixels.
            QVERIFY(many.widths[i] >= std::max(many.headers[i], i == 0 ? 50 : 0));
        }
        QVERIFY(qAbs(total - many.visible) <= 2);         // within the grid
        QVERIFY(many.widths[0] >= many.contents[0]);       // the short ones keep their text whole
        QVERIFY(many.widths[1] >= many.contents[1]);
        // Only the long column ends up narrower than its content.
        QVERIFY(many.contents[2] > many.widths[2]);        // the long one gave up width
    }

    // On the selected (navy) row a ticked box still shows its tick: a white
    // box with dark strokes in it.
    void tickIsReadableOnTheSelectedRow()
    {
        pedir(SemAtivo);
        QImage imagem;
        QRect caixa;
        bool marcada = false, selecionada = false;
        whenModal(dlg.get(), [&](QWidget* d) {
            clicarMarca(d, 0);
            QTableView* g = grade(d);
            marcada = g->model()->index(0, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
            selecionada = g->selectionModel()->isRowSelected(0, {});
            QStyleOptionViewItem opt;
            opt.initFrom(g->viewport());
            opt.rect = g->visualRect(g->model()->index(0, 0));
            opt.features = QStyleOptionViewItem::HasCheckIndicator;
            opt.widget = g;
            caixa = g->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, g);
            imagem = g->viewport()->grab().toImage();
            QTest::mouseClick(filho<QToolButton>(d, "B_Cancela"), Qt::LeftButton);
        });
        dlg->Open();
        QVERIFY(marcada && selecionada);
        QVERIFY(!imagem.isNull());
        const qreal dpr = imagem.devicePixelRatio();
        int brancos = 0, escuros = 0, marinho = 0;
        // The 2-pixel inset skips the box's border, so only its inside is sampled.
        const QRect dentro = caixa.adjusted(2, 2, -2, -2);
        for (int y = dentro.top(); y <= dentro.bottom(); ++y)
            for (int x = dentro.left(); x <= dentro.right(); ++x) {
                // Logical coordinates are scaled by the device pixel ratio before reading the
                // image.
                const QColor c(imagem.pixel(int(x * dpr), int(y * dpr)));
                brancos += c.lightness() > 220;
                // Dark pixels count as tick strokes only if they are not the navy selection
                // colour.
                escuros += c.lightness() < 90 && c != QColor(10, 36, 106);
                marinho += c == QColor(10, 36, 106);
            }
        // More than a third of the inside must be white, and at least four pixels must be dark,
        // for the tick to count as drawn.
        QVERIFY2(brancos > dentro.width() * dentro.height() / 3, qPrintable(QString::number(brancos)));
        QVERIFY2(escuros >= 4, qPrintable(QString::number(escuros)));
        QCOMPARE(marinho, 0);
    }
};

QTEST_MAIN(ReportDialogTest)
#include "report_dialog_test.moc"
