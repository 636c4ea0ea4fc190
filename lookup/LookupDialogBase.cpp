/*
 * Builds the shared body of both lookup dialogs in a fixed order and routes every button, menu
 * item and key to one set of handlers. The constructor creates the result chain first (query,
 * provider, client dataset, data source), then stacks the toolbar strip and the search bar in
 * corpo, then builds the menus, which need Word_Search, and connects the signals last, when every
 * button and action exists. Each signal reaches its handler through evento, so an error or silent
 * abort stops inside the guard. A subclass supplies grade() and B_LocalizaClick;
 * montarLinhaPesquisa, openTable and contarLinhas are the helpers for a search.
 */
#include "lookup/LookupDialogBase.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/ui/ClassicLook.h"
#include "platform/ui/CaptionColour.h"
#include "platform/ui/ComboEscape.h"
#include "platform/ui/SilentAbort.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lookup {

namespace {

// Every toolbar button gets the same look: flat, 65 by 26 pixels, bold navy caption. With NoFocus
// a click never takes keyboard focus, so Enter and typing stay with the widget that had focus.
QToolButton* botaoBarra(QWidget* parent, const char* nome, const QString& legenda)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(nome));
    b->setText(legenda);
    b->setAutoRaise(true);  // flat
    b->setFixedSize(65, 26);
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    ui::setCaptionColour(b, ui::navy());
    return b;
}

QFrame* painel(QWidget* parent, const char* nome)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(nome));
    return f;
}

}  // namespace

// The member initialisers rely on declaration order: query is built before dspMain, which is given
// its address.
LookupDialogBase::LookupDialogBase(dataset::Connection& connection, QWidget* parent)
    : QDialog(parent), query(&connection), dspMain(&query)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(ui::classicFont());

    // The client dataset must exist before anything below binds to it. The search bar must exist
    // before createMenus, which hooks Word_Search. connectEvents runs last because it connects to
    // every button and action built before it.
    createResultTable();
    corpo = new QVBoxLayout(this);
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(0);
    corpo->addWidget(createToolBarStrip());
    corpo->addWidget(createSearchBar());
    createMenus();
    connectEvents();
}

void LookupDialogBase::createResultTable()
{
    cdsMain = new dataset::ClientDataSet(this);
    cdsMain->setObjectName(QStringLiteral("cdsMain"));
    // cdsMain gets its rows through dspMain, which reads them from query. openTable changes the
    // statement in query and reopens cdsMain.
    cdsMain->setProvider(&dspMain);
    DataSource1 = new dataset::DataSource(cdsMain, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
}

QFrame* LookupDialogBase::createToolBarStrip()
{
    // White, a 5-pixel top margin, the buttons, a bottom line.
    Panel_ToolBar = painel(this, "Panel_ToolBar");
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette branco = Panel_ToolBar->palette();
    branco.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(branco);
    // The strip keeps a fixed height, so the toolbar never grows when the dialog is resized.
    Panel_ToolBar->setFixedHeight(37);
    auto* faixa = new QVBoxLayout(Panel_ToolBar);
    faixa->setContentsMargins(0, 5, 0, 0);
    faixa->setSpacing(0);
    auto* ToolBar2 = new QWidget(Panel_ToolBar);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setFixedHeight(30);
    auto* botoes = new QHBoxLayout(ToolBar2);
    botoes->setContentsMargins(2, 2, 2, 2);
    botoes->setSpacing(5);
    B_OK = botaoBarra(ToolBar2, "B_OK", QStringLiteral("&OK"));
    B_Cancela = botaoBarra(ToolBar2, "B_Cancela", QStringLiteral("&Cancela"));
    auto* ToolButton2 = painel(ToolBar2, "ToolButton2");
    ToolButton2->setFrameShape(QFrame::VLine);
    ToolButton2->setFrameShadow(QFrame::Sunken);
    auto* Panel2 = painel(ToolBar2, "Panel2");
    Panel2->setFixedWidth(1);
    B_Localiza = botaoBarra(ToolBar2, "B_Localiza", QStringLiteral("&Localizar"));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // Stays disabled until Word_Search has text; Word_SearchChange toggles it on every edit.
    B_Localiza->setEnabled(false);
    B_Tabela = botaoBarra(ToolBar2, "B_Tabela", QStringLiteral("&Tabela"));
    // Created and placed in the row but hidden; calling show() makes it appear after B_Localiza.
    B_Tabela->hide();
    for (QWidget* w : {static_cast<QWidget*>(B_OK), static_cast<QWidget*>(B_Cancela),
                       static_cast<QWidget*>(ToolButton2), static_cast<QWidget*>(Panel2),
                       static_cast<QWidget*>(B_Localiza), static_cast<QWidget*>(B_Tabela)})
        botoes->addWidget(w);
    // The stretch after the last widget keeps the buttons packed at the left edge.
    botoes->addStretch();
    faixa->addWidget(ToolBar2);
    auto* Bevel_Panel = painel(Panel_ToolBar, "Bevel_Panel");
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);
    faixa->addWidget(Bevel_Panel);
    return Panel_ToolBar;
}

QFrame* LookupDialogBase::createSearchBar()
{
    // The field, operator and text line; further lines below it; the
    // letter-case choice at the right.
    Panel1 = painel(this, "Panel1");
    auto* barra = new QHBoxLayout(Panel1);
    barra->setContentsMargins(4, 2, 4, 2);
    // linhasPesquisa is kept as a member so a dialog can add further search lines under the first
    // one. It gets stretch factor 1 so extra width goes to the lines, not to the case choice.
    linhasPesquisa = new QVBoxLayout;
    linhasPesquisa->setSpacing(2);
    linhasPesquisa->addWidget(createSearchLine());
    barra->addLayout(linhasPesquisa, 1);
    barra->addWidget(createCaseChoice());
    return Panel1;
}

QWidget* LookupDialogBase::createSearchLine()
{
    Panel5 = new QWidget(Panel1);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto* linha = new QHBoxLayout(Panel5);
    linha->setContentsMargins(0, 0, 0, 0);
    ComboBox1 = new QComboBox(Panel5);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFixedWidth(145);
    ComboBox2 = new QComboBox(Panel5);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setFixedWidth(81);
    // The operator list comes from searchOperators(), so every entry is one that Predicado
    // accepts.
    ComboBox2->addItems(searchOperators());
    ui::keepEscapeInList(ComboBox1);  // Esc in an open list must not cancel the dialog
    ui::keepEscapeInList(ComboBox2);
    Word_Search = new QLineEdit(Panel5);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setFixedWidth(196);
    linha->addWidget(ComboBox1);
    linha->addWidget(ComboBox2);
    linha->addWidget(Word_Search);
    linha->addStretch();
    return Panel5;
}

QWidget* LookupDialogBase::createCaseChoice()
{
    Panel3 = new QWidget(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* caixas = new QVBoxLayout(Panel3);
    caixas->setContentsMargins(0, 0, 0, 0);
    caixas->setSpacing(0);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(10);
    tahoma.setBold(true);
    // All three radio buttons share one parent, Panel3, so Qt keeps them mutually exclusive
    // without a button group.
    auto radio = [&](const char* nome, const QString& legenda) {
        auto* r = new QRadioButton(legenda, Panel3);
        r->setObjectName(QLatin1String(nome));
        r->setFont(tahoma);
        caixas->addWidget(r);
        return r;
    };
    RadioMaiuscula = radio("RadioMaiuscula", QStringLiteral("&Maiúsculas"));
    RadioMinuscula = radio("RadioMinuscula", QStringLiteral("Mi&núsculas"));
    RadioIdentico = radio("RadioIdentico", QStringLiteral("&Idêntico"));
    // Upper is the starting choice; caixaEscolhida also falls back to Upper when neither of the
    // other two is checked.
    RadioMaiuscula->setChecked(true);
    return Panel3;
}

void LookupDialogBase::createMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    // A WindowShortcut on an action added to the dialog (addAction below) fires F3 anywhere in the
    // window, even while the menu is closed.
    Pesquisar1->setShortcut(Qt::Key_F3);
    Pesquisar1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    // Enter is dispatched by keyPressEvent: as a shortcut it would clash with
    // Enter in the search box. The menu still shows it.
    OK1 = PopupMenu1->addAction(QStringLiteral("OK\tEnter"));
    OK1->setObjectName(QStringLiteral("OK1"));
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    // Esc reaches Cancela1 through this shortcut, and also through keyPressEvent when a key press
    // gets that far.
    Cancela1->setShortcut(Qt::Key_Escape);
    Cancela1->setShortcutContext(Qt::WindowShortcut);
    // Only actions added to the dialog itself have live shortcuts. OK1 is left out on purpose,
    // since Enter is handled in keyPressEvent.
    addAction(Pesquisar1);
    addAction(Cancela1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->addAction(QStringLiteral("Localizar\tEnter"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    // Replaces the line edit's standard edit menu with PopupMenu2, placed at the click point in
    // screen coordinates.
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(Word_Search->mapToGlobal(p)); });
    // The filter lets eventFilter take Enter before the line edit or the dialog sees it.
    Word_Search->installEventFilter(this);
}

void LookupDialogBase::connectEvents()
{
    // Each handler is wrapped twice: the Qt connection calls a lambda, which passes the real
    // handler to evento, so exceptions end inside the guard.
    connect(B_OK, &QToolButton::clicked, this, [this] { evento([this] { B_OKClick(); }); });
    connect(B_Cancela, &QToolButton::clicked, this, [this] { evento([this] { B_CancelaClick(); }); });
    connect(B_Localiza, &QToolButton::clicked, this, [this] { evento([this] { B_LocalizaClick(); }); });
    connect(Pesquisar1, &QAction::triggered, this, [this] { evento([this] { Pesquisar1Click(); }); });
    connect(OK1, &QAction::triggered, this, [this] { evento([this] { OK1Click(); }); });
    connect(Cancela1, &QAction::triggered, this, [this] { evento([this] { Cancela1Click(); }); });
    connect(Localizar1, &QAction::triggered, this, [this] { evento([this] { Localizar1Click(); }); });
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { evento([this] { Word_SearchChange(); }); });
}

LookupDialogBase::~LookupDialogBase() = default;

void LookupDialogBase::B_OKClick() { done(QDialog::Accepted); }
void LookupDialogBase::B_CancelaClick() { done(QDialog::Rejected); }

// Pressing a button from code runs its action even while the button is disabled.
void LookupDialogBase::Pesquisar1Click() { B_LocalizaClick(); }
void LookupDialogBase::OK1Click() { B_OKClick(); }
void LookupDialogBase::Cancela1Click() { B_CancelaClick(); }

// Runs the subclass's search, then moves focus to the grid when the subclass provides one, so
// arrow keys and Enter go on to the results.
void LookupDialogBase::Localizar1Click()
{
    B_LocalizaClick();
    if (QAbstractItemView* g = grade())
        g->setFocus();
}

// Any non-empty text enables the button, even text made only of spaces, which Predicado then
// trims.
void LookupDialogBase::Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

// Only Return and Enter are handled. Any other key returns false, meaning it was not handled.
bool LookupDialogBase::Word_SearchKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    Localizar1Click();
    return true;
}

SearchCondition LookupDialogBase::Predicado(const QString& operador, const QString& valor) const
{
    return lookup::Predicado(operador, valor);
}

LetterCase LookupDialogBase::caixaEscolhida() const
{
    if (RadioMinuscula->isChecked())
        return LetterCase::Lower;
    if (RadioIdentico->isChecked())
        return LetterCase::AsTyped;
    return LetterCase::Upper;
}

// Example: field "Nome", operator "Iniciado", text "ab", Upper case gives the text "WHERE
// Upper("Nome") LIKE :" plus the parameter name, with the value "AB%" to bind.
SearchCondition LookupDialogBase::montarLinhaPesquisa() const
{
    return searchLine(ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(), caixaEscolhida());
}

// The table is closed before the statement changes and opened again afterwards. A non-null valor
// is bound only when the new statement has the search parameter; otherwise it is ignored.
void LookupDialogBase::openTable(const QStringList& linhas, const QString* valor)
{
    cdsMain->close();
    query.setSql(linhas);
    if (valor)
        if (dataset::Param* p = query.findParam(kSearchParameter))
            p->setAsString(*valor);
    cdsMain->open();
}

// An inactive or empty table returns at once and the OK step is not reached. Otherwise the cursor
// goes to the first row. With two or more rows ui::silentAbort() runs before the OK step; with
// exactly one row and podeAceitar true, the dialog is accepted.
void LookupDialogBase::contarLinhas(bool podeAceitar)
{
    if (!cdsMain->active() || cdsMain->isEmpty())
        return;
    cdsMain->first();
    if (cdsMain->recordCount() >= 2)
        ui::silentAbort();
    if (podeAceitar)
        B_OKClick();
}

void LookupDialogBase::selecionarEntrada(QComboBox* lista, int posicaoBase1)
{
    // A position outside the list falls back to the first entry, so a search
    // always has a field and an operator.
    const int i = posicaoBase1 - 1;
    // The position is 1-based. Example: 3 in a list of 9 selects index 2. A position of 0 or 12
    // selects index 0. An empty list gets -1, meaning no selection.
    lista->setCurrentIndex(i >= 0 && i < lista->count() ? i : (lista->count() > 0 ? 0 : -1));
}

void LookupDialogBase::keyPressEvent(QKeyEvent* event)
{
    // Accepting the key keeps QDialog's own Enter (default button) and Esc (reject) handling from
    // running as well.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        evento([this] { OK1Click(); });
        return;
    case Qt::Key_Escape:
        event->accept();
        evento([this] { Cancela1Click(); });
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Returning true swallows Enter in Word_Search, so it runs a search instead of travelling on to
// keyPressEvent and accepting the dialog.
bool LookupDialogBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Word_Search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            evento([this, key] { Word_SearchKeyDown(key); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Right-clicking anywhere else in the dialog opens PopupMenu1 at the cursor.
void LookupDialogBase::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->popup(event->globalPos());
}

}  // namespace lookup
