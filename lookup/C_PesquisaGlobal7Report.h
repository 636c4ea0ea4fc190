#pragma once
#include "lookup/LookupDialogBase.h"

#include <QStringList>
#include <optional>

class QCheckBox;
class QTableView;

namespace lookup {
class GridCursorLink;
class LookupGridModel;
}  // namespace lookup

// The request a caller fills before each lookup; the dialog resets it after.
struct TParametrosPesquisa {
    QString Sql;                           // the caller's SELECT
    int DefaultField = 2;                  // search field chosen at first, from 1
    int DefaultOperator = 3;               // operator chosen at first, from 1 ("Contendo")
    QString nomeCampoAtivo;                // active-flag column, upper case; empty for none
    bool utilizaMultiplasSelecao = false;  // check-box column and selection bar
};

// The multi-select lookup dialog: shows the rows of a SELECT, narrows them with a
// one-field search and by active/inactive state, and returns the value of one
// column for the rows the user accepts.
class TF_PesquisaGlobal7Report : public lookup::LookupDialogBase {
    Q_OBJECT
public:
    // The dialog's statements run on `connection`, which must outlive the dialog.
    explicit TF_PesquisaGlobal7Report(dataset::Connection& connection, QWidget* parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    TParametrosPesquisa parametrosPesquisa;
    int ResultField = 0;  // offset of the returned column (after SEL in multi-select mode)
    bool vAtualizandoCheck = false;

    // Shows the dialog for `parametrosPesquisa`. Nothing (std::nullopt) when the
    // user cancels or closes the window, or when the dialog cannot be prepared;
    // otherwise the text of the result column of each accepted row, in row order.
    std::optional<QStringList> Open();

    void B_LocalizaClick() override;
    void chkAtivosClick();
    void chkInativosClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void cxGrid1DBTableView1DblClick();
    // Text colour of a row that is not selected (black, or red for an inactive row).
    QColor cxGrid1DBTableView1CustomDrawCell(int row) const;
    void FormCreate();
    void FormShow();
    void FormCloseQuery(int resultado);

    void done(int resultado) override;

protected:
    QAbstractItemView* grade() const override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createStateBoxes();
    void createGrid();
    void createSelectionBar();
    void prepareForRequest();
    void bindResultColumns(bool multipla);
    void MontarConsulta(bool lerLinhas = true);
    void InicializarParametros();
    QStringList linhasBase() const;
    void pesquisar(bool podeAceitar);
    void marcar(int (*novoValor)(const QString& atual));
    void ajustarColunas();
    QStringList listaAceita() const;
    bool linhaSituacaoVisivel() const;

    QWidget* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QTableView* cxGrid1 = nullptr;
    lookup::LookupGridModel* modelo = nullptr;
    lookup::GridCursorLink* cursor = nullptr;
    QWidget* pnlMultiplasSelecao = nullptr;
};

// The library's one instance: created while the library loads, destroyed by
// LibExit (which clears this reference first). Report windows open it.
extern TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report;
