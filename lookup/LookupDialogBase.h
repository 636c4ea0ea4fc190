#pragma once
#include "lookup/SearchStatement.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Query.h"

#include <QDialog>

class QAbstractItemView;
class QAction;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;
class QVBoxLayout;

namespace dataset {
class ClientDataSet;
class Connection;
class DataSource;
}  // namespace dataset

namespace lookup {

// What both lookup dialogs share: the result table on the main connection, the
// toolbar strip, the first line of the search bar with the letter-case choice,
// the two context menus, the key map, and the search line with the row counting
// that follows a search.
class LookupDialogBase : public QDialog {
    Q_OBJECT
public:
    ~LookupDialogBase() override;

    // Handlers shared by both dialogs. Each may throw; the widgets call them
    // through the event guard.
    void B_OKClick();
    void B_CancelaClick();
    virtual void B_LocalizaClick() = 0;
    void Pesquisar1Click();
    void OK1Click();
    void Cancela1Click();
    void Localizar1Click();
    void Word_SearchChange();
    bool Word_SearchKeyDown(int key);  // true when the key was handled

    // The condition for one operator and one value (the search value is bound,
    // never part of the text).
    SearchCondition Predicado(const QString& operador, const QString& valor) const;

protected:
    LookupDialogBase(dataset::Connection& connection, QWidget* parent);

    virtual QAbstractItemView* grade() const = 0;

    // The dialog built in steps, in this order.
    void createResultTable();
    QFrame* createToolBarStrip();
    QFrame* createSearchBar();
    QWidget* createSearchLine();
    QWidget* createCaseChoice();
    void createMenus();
    void connectEvents();

    // Runs a handler through the event guard of this dialog.
    template <class Handler>
    void evento(Handler&& handler);

    LetterCase caixaEscolhida() const;
    SearchCondition montarLinhaPesquisa() const;  // from the field, operator, text and case
    // Closes the result table, sets the statement and opens it; `valor` is bound
    // to the search parameter when the statement has one.
    void openTable(const QStringList& linhas, const QString* valor = nullptr);
    // After a search: one row presses OK (when allowed); a second row ends the
    // whole user action silently.
    void contarLinhas(bool podeAceitar);
    void selecionarEntrada(QComboBox* lista, int posicaoBase1);

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // Result table
    dataset::Query query;
    dataset::DataSetProvider dspMain;
    dataset::ClientDataSet* cdsMain = nullptr;
    dataset::DataSource* DataSource1 = nullptr;

    // Toolbar strip
    QFrame* Panel_ToolBar = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Tabela = nullptr;

    // Search bar: Panel1 holds the lines (linhasPesquisa) and, at the right, Panel3.
    QFrame* Panel1 = nullptr;
    QWidget* Panel5 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QWidget* Panel3 = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QVBoxLayout* linhasPesquisa = nullptr;
    QVBoxLayout* corpo = nullptr;  // toolbar, search bar, then what the dialog adds

    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

    bool barraPesquisaEmUso = false;
};

}  // namespace lookup

#include "platform/ui/EventGuard.h"

template <class Handler>
void lookup::LookupDialogBase::evento(Handler&& handler)
{
    ui::guarded(std::forward<Handler>(handler));
}
