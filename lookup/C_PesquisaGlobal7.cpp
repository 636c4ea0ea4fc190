#include "lookup/C_PesquisaGlobal7.h"

#include "lookup/GridCursorLink.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/ui/WaitCursor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>

TF_PesquisaGlobal7* F_PesquisaGlobal7 = nullptr;

namespace {

bool ehRowid(const QString& nome) { return nome.toUpper() == QLatin1String("ROWID"); }

}  // namespace

TF_PesquisaGlobal7::TF_PesquisaGlobal7(dataset::Connection& connection, QWidget* parent)
    : LookupDialogBase(connection, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    resize(506, 360);
    Panel1->setFixedHeight(54);

    modelo = new dataset::DataSetModel(cdsMain, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(modelo);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setTabKeyNavigation(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    QHeaderView* titulos = DBGrid1->horizontalHeader();
    QFont negrito = titulos->font();
    negrito.setBold(true);
    titulos->setFont(negrito);
    titulos->setSectionsClickable(true);
    titulos->setHighlightSections(true);
    titulos->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->verticalHeader()->show();  // row indicator
    DBGrid1->setShowGrid(true);
    corpo->addWidget(DBGrid1, 1);
    cursor = new lookup::GridCursorLink(DBGrid1, cdsMain, this);

    // After the model has taken in the new columns.
    connect(modelo, &QAbstractItemModel::modelReset, this, [this] { cdsMainAfterOpen(); });
    connect(titulos, &QHeaderView::sectionClicked, this,
            [this](int coluna) { evento([this, coluna] { DBGrid1TitleClick(coluna); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { evento([this] { DBGrid1DblClick(); }); });
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7()
{
    // The children outlive this part of the object; none may call back into it.
    disconnect(modelo, nullptr, this, nullptr);
    disconnect(DBGrid1->horizontalHeader(), nullptr, this, nullptr);
}

QAbstractItemView* TF_PesquisaGlobal7::grade() const { return DBGrid1; }

QVariant TF_PesquisaGlobal7::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    const auto close = qScopeGuard([this] { cdsMain->close(); });

    cdsMain->close();
    QStringList linhas{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), lookup::kWhereMarker,
                       lookup::kOrderByMarker};
    if (!OrderField.trimmed().isEmpty())
        linhas << QStringLiteral("ORDER BY ") + lookup::quotedName(OrderField.trimmed());
    openTable(linhas);

    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        ComboBox1->clear();
        int posRowid = -1;
        for (const dataset::Field& campo : cdsMain->fields()) {
            if (ehRowid(campo.fieldName()))
                posRowid = ComboBox1->count();
            ComboBox1->addItem(campo.fieldName());
        }
        selecionarEntrada(ComboBox1, DefaultField);
        if (posRowid >= 0) {
            // The chosen column stays chosen; when ROWID itself was chosen, the
            // column that followed it (or the last one) takes its place.
            int escolhida = ComboBox1->currentIndex();
            ComboBox1->removeItem(posRowid);
            if (escolhida > posRowid)
                --escolhida;
            ComboBox1->setCurrentIndex(std::min(escolhida, ComboBox1->count() - 1));
        }
        selecionarEntrada(ComboBox2, DefaultOperator);
        barraPesquisaEmUso = true;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        barraPesquisaEmUso = false;
    }

    if (exec() != QDialog::Accepted || !cdsMain->active() || cdsMain->isEmpty())
        return {};
    if (ResultField < 1 || ResultField > cdsMain->fieldCount())
        throw dataset::DatabaseError(
            QStringLiteral("A coluna %1 do resultado da pesquisa não existe.").arg(ResultField));
    return cdsMain->valueAt(cdsMain->recNo() - 1, ResultField - 1);
}

void TF_PesquisaGlobal7::B_LocalizaClick()
{
    // The order in force (OrderField or a title click) stays: only the WHERE
    // section of the current statement is replaced.
    {
        ui::WaitCursor ampulheta;
        QStringList linhas = query.sql();
        const lookup::SearchCondition condicao = montarLinhaPesquisa();
        lookup::replaceWhereClause(linhas, condicao.text);
        openTable(linhas, &condicao.value);
    }
    contarLinhas(true);
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int coluna)
{
    ui::WaitCursor ampulheta;
    const QString nome = modelo->headerData(coluna, Qt::Horizontal, Qt::DisplayRole).toString();
    QStringList linhas = query.sql();
    lookup::replaceOrderByClause(linhas, nome);
    openTable(linhas);  // the search value stays bound: the WHERE section is untouched
}

void TF_PesquisaGlobal7::DBGrid1DblClick() { B_OKClick(); }

void TF_PesquisaGlobal7::cdsMainAfterOpen()
{
    for (int c = 0; c < modelo->columnCount(); ++c)
        DBGrid1->setColumnHidden(c, ehRowid(modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
}

void TF_PesquisaGlobal7::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TF_PesquisaGlobal7::FormShow()
{
    if (barraPesquisaEmUso) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}
