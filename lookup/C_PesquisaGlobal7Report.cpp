#include "lookup/C_PesquisaGlobal7Report.h"

#include "lookup/ColumnFit.h"
#include "lookup/GridCursorLink.h"
#include "lookup/LookupGridModel.h"
#include "lookup/LookupRowDelegate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QResizeEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

using lookup::LookupGridModel;

TF_PesquisaGlobal7Report* F_PesquisaGlobal7Report = nullptr;

namespace {

constexpr int ColunaSel = 0;
constexpr int ColunaAtivo = 10;
constexpr int LarguraSel = 41;

QToolButton* botaoSelecao(QWidget* parent, const char* nome, const QString& dica, QStyle::StandardPixmap icone)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    b->setIcon(parent->style()->standardIcon(icone));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(dataset::Connection& connection, QWidget* parent)
    : LookupDialogBase(connection, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    resize(526, 380);
    Panel1->setMinimumHeight(57);
    createStateBoxes();
    createGrid();
    createSelectionBar();
    FormCreate();
}

// Second line of the search bar: the state boxes.
void TF_PesquisaGlobal7Report::createStateBoxes()
{
    pnlAtivo = new QWidget(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* situacao = new QHBoxLayout(pnlAtivo);
    situacao->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    situacao->addWidget(chkAtivos);
    situacao->addWidget(chkInativos);
    situacao->addStretch();
    linhasPesquisa->addWidget(pnlAtivo);
    connect(chkAtivos, &QCheckBox::clicked, this, [this] { evento([this] { chkAtivosClick(); }); });
    connect(chkInativos, &QCheckBox::clicked, this, [this] { evento([this] { chkInativosClick(); }); });
}

// The grid: eleven fixed columns bound by name to the result table.
void TF_PesquisaGlobal7Report::createGrid()
{
    modelo = new LookupGridModel(DataSource1, this);
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(modelo);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);  // only the check boxes change
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // One line a row: a long text never wraps into the row below.
    cxGrid1->setWordWrap(false);
    cxGrid1->setTextElideMode(Qt::ElideRight);
    // The columns are fitted again whenever the grid's width changes.
    cxGrid1->viewport()->installEventFilter(this);
    cxGrid1->setItemDelegate(new lookup::LookupRowDelegate(
        [this](int row) { return cxGrid1DBTableView1CustomDrawCell(row); }, cxGrid1));
    cxGrid1->setColumnHidden(ColunaAtivo, true);
    cursor = new lookup::GridCursorLink(cxGrid1, cdsMain, this);
    connect(modelo, &QAbstractItemModel::modelReset, this, &TF_PesquisaGlobal7Report::ajustarColunas);
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { evento([this] { cxGrid1DBTableView1DblClick(); }); });
    corpo->addWidget(cxGrid1, 1);
}

void TF_PesquisaGlobal7Report::createSelectionBar()
{
    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(25);
    auto* selecao = new QHBoxLayout(pnlMultiplasSelecao);
    selecao->setContentsMargins(2, 0, 2, 0);
    auto* b_SelecionarTodos = botaoSelecao(pnlMultiplasSelecao, "b_SelecionarTodos",
                                           QStringLiteral("Selecionar Todos"), QStyle::SP_DialogApplyButton);
    auto* b_DesmarcarTodos = botaoSelecao(pnlMultiplasSelecao, "b_DesmarcarTodos",
                                          QStringLiteral("Desmarcar Todos"), QStyle::SP_DialogResetButton);
    auto* b_InverterSelecao = botaoSelecao(pnlMultiplasSelecao, "b_InverterSelecao",
                                           QStringLiteral("Inverter Seleção"), QStyle::SP_BrowserReload);
    selecao->addWidget(b_SelecionarTodos);
    selecao->addWidget(b_DesmarcarTodos);
    selecao->addWidget(b_InverterSelecao);
    selecao->addStretch();
    corpo->addWidget(pnlMultiplasSelecao);
    connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { evento([this] { b_SelecionarTodosClick(); }); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { evento([this] { b_DesmarcarTodosClick(); }); });
    connect(b_InverterSelecao, &QToolButton::clicked, this, [this] { evento([this] { b_InverterSelecaoClick(); }); });
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report()
{
    // The children outlive this part of the object; none may call back into it.
    disconnect(modelo, nullptr, this, nullptr);
}

QAbstractItemView* TF_PesquisaGlobal7Report::grade() const { return cxGrid1; }

bool TF_PesquisaGlobal7Report::linhaSituacaoVisivel() const { return !pnlAtivo->isHidden(); }

void TF_PesquisaGlobal7Report::FormCreate() { InicializarParametros(); }

void TF_PesquisaGlobal7Report::InicializarParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

QStringList TF_PesquisaGlobal7Report::linhasBase() const
{
    return {QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
            lookup::kWhereMarker, lookup::kOrderByMarker};
}

void TF_PesquisaGlobal7Report::MontarConsulta(bool lerLinhas)
{
    QStringList linhas = linhasBase();
    // Preparing the dialog needs only the columns: the search run when the
    // dialog shows reads the rows right after, so they are not read twice.
    if (!lerLinhas)
        lookup::replaceWhereClause(linhas, QStringLiteral("WHERE 1 = 0"));
    openTable(linhas);
}

std::optional<QStringList> TF_PesquisaGlobal7Report::Open()
{
    if (isVisible())  // the single instance is already showing
        return std::nullopt;
    try {
        prepareForRequest();
    } catch (const std::exception& e) {
        // The dialog does not open and the caller gets nothing, without a box;
        // the reason still goes to the log.
        qWarning("Pesquisa não aberta: %s", e.what());
        InicializarParametros();
        cdsMain->close();
        return std::nullopt;
    }

    std::optional<QStringList> resultado;
    if (exec() == QDialog::Accepted) {
        resultado = listaAceita();
        InicializarParametros();
    }
    cdsMain->close();
    return resultado;
}

// Everything Open sets up before showing: the selection mode, the state line,
// the result's columns (rows are read by the search run at show time), the
// field list and the default choices. Throws where the request cannot be shown.
void TF_PesquisaGlobal7Report::prepareForRequest()
{
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool multipla = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setHidden(!multipla);
    cxGrid1->setColumnHidden(ColunaSel, !multipla);
    modelo->clearBindings();
    modelo->setCheckColumn(multipla ? ColunaSel : -1);

    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
    pnlAtivo->setHidden(p.nomeCampoAtivo.isEmpty());
    if (linhaSituacaoVisivel())
        modelo->bindColumn(ColunaAtivo, p.nomeCampoAtivo);

    MontarConsulta(false);

    B_Localiza->show();
    Panel1->show();
    Pesquisar1->setEnabled(true);

    bindResultColumns(multipla);
    selecionarEntrada(ComboBox1, p.DefaultField);
    selecionarEntrada(ComboBox2, p.DefaultOperator);
    barraPesquisaEmUso = true;
}

// Binds the result's columns to the grid in order (after the check-box column
// in multi-select mode) and lists them as search fields, less SEL and the
// state column.
void TF_PesquisaGlobal7Report::bindResultColumns(bool multipla)
{
    const QString campoAtivo = parametrosPesquisa.nomeCampoAtivo;
    ComboBox1->clear();
    int posAtivo = -1;
    int posSel = -1;
    for (const dataset::Field& campo : cdsMain->fields()) {
        const int i = ComboBox1->count();
        const QString nome = campo.fieldName();
        ComboBox1->addItem(nome);
        if (nome.toUpper() == campoAtivo)
            posAtivo = i;
        if (multipla && nome.toUpper() == QLatin1String("SEL"))
            posSel = i;
        const int coluna = multipla ? i : i + 1;
        if (coluna >= LookupGridModel::ColumnCount)
            throw std::runtime_error("A instrução da pesquisa tem mais colunas do que a grade.");
        modelo->bindColumn(coluna, nome);
    }
    if (multipla && posSel < 0)
        throw std::runtime_error("A instrução da pesquisa não tem a coluna SEL.");
    if (posAtivo >= 0 && posAtivo != posSel) {
        ComboBox1->removeItem(posAtivo);
        if (posAtivo < posSel)
            --posSel;
    }

    const int n = ComboBox1->count() + (multipla ? 0 : 1);
    for (int c = 1; c <= 9; ++c)
        cxGrid1->setColumnHidden(c, c >= n);
    cxGrid1->setColumnHidden(ColunaAtivo, true);
    if (multipla)
        modelo->setHeaderCaption(ColunaSel, QString());
    ajustarColunas();
    if (posSel >= 0)
        ComboBox1->removeItem(posSel);
}

QStringList TF_PesquisaGlobal7Report::listaAceita() const
{
    // Values are read by position over the rows in fetch order; an error stops
    // the list where it got to.
    QStringList lista;
    try {
        if (!cdsMain->active() || cdsMain->isEmpty())
            return lista;
        const int linhas = cdsMain->recordCount();
        if (parametrosPesquisa.utilizaMultiplasSelecao) {
            cdsMain->first();
            const int posicao = ResultField + 1;
            (void)cdsMain->fields().at(posicao);
            if (linhas == 1) {
                lista << LookupGridModel::textOf(cdsMain->valueAt(0, posicao));
                return lista;
            }
            const int sel = cdsMain->fieldByName(QStringLiteral("SEL")).index();
            for (int r = 0; r < linhas; ++r)
                if (LookupGridModel::textOf(cdsMain->valueAt(r, sel)) == QLatin1String("1"))
                    lista << LookupGridModel::textOf(cdsMain->valueAt(r, posicao));
        } else {
            (void)cdsMain->fields().at(ResultField);
            lista << LookupGridModel::textOf(cdsMain->valueAt(cdsMain->recNo() - 1, ResultField));
        }
    } catch (const std::exception& e) {
        // The list stops where it got to; the reason goes to the log.
        qWarning("Lista da pesquisa interrompida: %s", e.what());
    }
    return lista;
}

// Each column as wide as its content and header, within the grid's width:
// the columns fill it in proportion to what they show (with three fields or
// fewer as with more), and when they do not fit they give up width from the
// widest down, never below their header, nor the first below 50. The tick
// column keeps its 41 pixels.
void TF_PesquisaGlobal7Report::ajustarColunas()
{
    QHeaderView* h = cxGrid1->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setSectionResizeMode(ColunaSel, QHeaderView::Fixed);
    cxGrid1->setColumnWidth(ColunaSel, LarguraSel);
    std::vector<int> colunas;
    std::vector<lookup::ColumnNeed> necessidades;
    int disponivel = cxGrid1->viewport()->width();
    if (!cxGrid1->isColumnHidden(ColunaSel))
        disponivel -= LarguraSel;
    constexpr int folga = 8;  // the cell's margins around its text
    const QAbstractItemView* grade = cxGrid1;  // the view's measure of a column is public there
    for (int c = 0; c < modelo->columnCount(QModelIndex()); ++c) {
        if (c == ColunaSel || cxGrid1->isColumnHidden(c))
            continue;
        const int cabecalho = h->sectionSizeHint(c);
        const int minimo = std::max(cabecalho, c == 1 ? 50 : 0);
        colunas.push_back(c);
        necessidades.push_back({std::max(grade->sizeHintForColumn(c) + folga, cabecalho), minimo});
    }
    if (disponivel <= 0)
        return;  // not laid out yet: fitted when it is
    const std::vector<int> larguras = lookup::fitColumns(necessidades, std::max(0, disponivel));
    for (size_t i = 0; i < colunas.size(); ++i)
        cxGrid1->setColumnWidth(colunas[i], larguras[i]);
}

bool TF_PesquisaGlobal7Report::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cxGrid1->viewport() && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->oldSize().width() != static_cast<QResizeEvent*>(event)->size().width())
        ajustarColunas();
    return lookup::LookupDialogBase::eventFilter(watched, event);
}

void TF_PesquisaGlobal7Report::B_LocalizaClick() { pesquisar(true); }

void TF_PesquisaGlobal7Report::pesquisar(bool podeAceitar)
{
    if (linhaSituacaoVisivel() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::information(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    // The statement is rebuilt from the caller's SELECT, so every mark is lost.
    // The base rows are not read on their own first: the filtered read below
    // replaces them at once, and a failure leaves the table closed either way.
    QStringList linhas = linhasBase();
    {
        ui::WaitCursor ampulheta;
        const lookup::SearchCondition condicao = montarLinhaPesquisa();
        lookup::replaceWhereClause(linhas, condicao.text);
        if (linhaSituacaoVisivel()) {
            const QString& campo = parametrosPesquisa.nomeCampoAtivo;
            if (chkAtivos->isChecked() && !chkInativos->isChecked())
                linhas << QStringLiteral(" AND ") + campo + QStringLiteral(" = 1 ");
            else if (chkInativos->isChecked() && !chkAtivos->isChecked())
                linhas << QStringLiteral(" AND ") + campo + QStringLiteral(" = 0 ");
            else
                linhas << QString();
        }
        openTable(linhas, &condicao.value);
    }
    if (!vAtualizandoCheck)
        contarLinhas(podeAceitar);
}

void TF_PesquisaGlobal7Report::chkAtivosClick()
{
    vAtualizandoCheck = true;
    const auto reset = qScopeGuard([this] { vAtualizandoCheck = false; });
    B_LocalizaClick();
}

void TF_PesquisaGlobal7Report::chkInativosClick() { chkAtivosClick(); }

void TF_PesquisaGlobal7Report::marcar(int (*novoValor)(const QString& atual))
{
    if (!cdsMain->active() || cdsMain->isEmpty())
        return;
    const int atual = cdsMain->recNo();
    dataset::Field& sel = cdsMain->fieldByName(QStringLiteral("SEL"));
    const int linhas = modelo->rowCount();  // the rows the grid shows, in its order
    {
        // One refresh at the end instead of one per row.
        QSignalBlocker bloqueio(cdsMain);
        modelo->beginBulkEdit();
        const auto endBulkEdit = qScopeGuard([this] { modelo->endBulkEdit(); });
        for (int r = 0; r < linhas; ++r) {
            cdsMain->setRecNo(r + 1);
            const int novo = novoValor(sel.asString());
            cdsMain->edit();
            sel.setValue(novo);
            cdsMain->post();
        }
        cdsMain->setRecNo(atual);
    }
    cursor->showDataSetRow();
}

void TF_PesquisaGlobal7Report::b_SelecionarTodosClick()
{
    marcar([](const QString&) { return 1; });
}

void TF_PesquisaGlobal7Report::b_DesmarcarTodosClick()
{
    marcar([](const QString&) { return 0; });
}

void TF_PesquisaGlobal7Report::b_InverterSelecaoClick()
{
    marcar([](const QString& atual) { return atual == QLatin1String("0") ? 1 : 0; });
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick()
{
    if (!cdsMain->active() || cdsMain->isEmpty())
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        cdsMain->edit();
        cdsMain->fieldByName(QStringLiteral("SEL")).setValue(1);
        cdsMain->post();
    }
    B_OKClick();
}

QColor TF_PesquisaGlobal7Report::cxGrid1DBTableView1CustomDrawCell(int row) const
{
    if (!linhaSituacaoVisivel() || modelo->text(row, ColunaAtivo) == QLatin1String("1"))
        return Qt::black;
    return Qt::red;
}

void TF_PesquisaGlobal7Report::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TF_PesquisaGlobal7Report::FormShow()
{
    vAtualizandoCheck = false;
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    if (barraPesquisaEmUso) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        cxGrid1->setFocus();
    }
    // The search at show time never closes the dialog, even on a single row.
    evento([this] { pesquisar(false); });
}

void TF_PesquisaGlobal7Report::FormCloseQuery(int resultado)
{
    if (resultado != QDialog::Accepted)
        InicializarParametros();
}

void TF_PesquisaGlobal7Report::done(int resultado)
{
    FormCloseQuery(resultado);
    QDialog::done(resultado);
}
