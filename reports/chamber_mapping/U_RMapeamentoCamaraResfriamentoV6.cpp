#include "reports/chamber_mapping/U_RMapeamentoCamaraResfriamentoV6.h"

#include "data/RotinasBanco.h"
#include "data/U_Global_Library.h"
#include "platform/ui/ClassicLook.h"
#include "platform/ui/Error.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/ExitEvent.h"
#include "platform/ui/MessageBox.h"
#include "reports/chamber_mapping/ChamberMappingSql.h"
#include "reports/chamber_mapping/DateMaskEdit.h"
#include "reports/chamber_mapping/FilterLists.h"
#include "reports/chamber_mapping/LookupComboBox.h"
#include "reports/chamber_mapping/PesquisaMultipla.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "reports/chamber_mapping/design/ppRel.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

using namespace chambermapping;

namespace {

constexpr int kCaptionRight = 92;  // caption labels end here, their controls start after
constexpr int kControlLeft = 98;

QLabel* captionLabel(QWidget* parent, const char* name, const QString& text, int y)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(0, y, kCaptionRight, 21);
    return l;
}

QPlainTextEdit* filterMemo(QWidget* parent, const char* name, int y)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setGeometry(kControlLeft, y, 81, 72);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setTabChangesFocus(true);
    return m;
}

QToolButton* searchButton(QWidget* parent, const char* name, int y)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);  // flat
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b->setToolTip(QStringLiteral("Pesquisar"));
    b->setGeometry(kControlLeft + 84, y, 23, 22);
    return b;
}

QLabel* stateLabel(QWidget* parent, const char* name, int y)
{
    auto* l = new QLabel(kAllFeminine, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, ui::navy());
    l->setPalette(pal);
    l->setGeometry(kControlLeft + 110, y, 120, 21);
    return l;
}

}  // namespace

QStringList memoLines(const QPlainTextEdit* memo)
{
    QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

QVariantList integerVariants(const QList<qint64>& values)
{
    QVariantList valores;
    valores.reserve(values.size());
    for (qint64 valor : values)
        valores << QVariant(static_cast<int>(valor));  // toInteger keeps them within 32 bits
    return valores;
}

QVariantList memoIntegers(const QPlainTextEdit* memo)
{
    return integerVariants(chambermapping::integerLines(memoLines(memo)));
}

TF_RMapeamentoCamaraResfriamentoV6::TF_RMapeamentoCamaraResfriamentoV6(QWidget* parent)
    : TCF_Print_Form7(parent)
{
    setObjectName(QStringLiteral("F_RMapeamentoCamaraResfriamentoV6"));
    setWindowTitle(QStringLiteral("R08 - Mapeamento de Câmaras de Resfriamento"));
    setFixedSize(508, 435);
    criarDatasets();
    criarPainel();
    criarRelatorio();
    // The library's shared lookup dialog, looked up at each use (it lives from load to LibExit).
    pesquisa_ = [](const QString& sql) -> std::optional<QStringList> {
        if (!F_PesquisaGlobal7Report)
            throw ui::Error(QStringLiteral("A pesquisa não está disponível."));
        return pesquisaMultipla(*F_PesquisaGlobal7Report)(sql);
    };
    // One handler for both buttons; it tells them apart by Sender.
    SetImprimeClick([this](QObject* s) { B_VisualizaClick(s); });
}

TF_RMapeamentoCamaraResfriamentoV6::~TF_RMapeamentoCamaraResfriamentoV6()
{
    // The memos outlive the datasets (they go with the base widget): no exit
    // handler may run into a half-destroyed window.
    for (QWidget* memo : {static_cast<QWidget*>(edtDestinos), static_cast<QWidget*>(edtLote),
                          static_cast<QWidget*>(edtCamara)})
        ui::setExitHandler(memo, {});
    ui::setExitHandler(cxDateEditDataAbate, {});
    // The line list closes its pop-up while the base widget tears it down, after
    // this window's own members are gone: cut its signals to the window first.
    DBLookupComboBoxLinha->disconnect(this);
}

void TF_RMapeamentoCamaraResfriamentoV6::setPesquisa(PesquisaMultipla pesquisa)
{
    pesquisa_ = std::move(pesquisa);
}

void TF_RMapeamentoCamaraResfriamentoV6::exigirModulo() const
{
    if (!FModulo)
        throw ui::Error(MensagemBibliotecaFinalizada());
}

void TF_RMapeamentoCamaraResfriamentoV6::soltarConexao()
{
    for (dataset::Query* q : {&Q_LinhaProducao, &Q_Relatorio, &Q_Classificado, &Q_Resumo, &Q_Lotes, &Q_Legenda,
                              &Q_LegendaAnomallias, &Q_ConformePara})
        q->setConnection(nullptr);
}

void TF_RMapeamentoCamaraResfriamentoV6::criarDatasets()
{
    FModulo = Global_Library;
    dataset::Connection* conexao = FModulo ? FModulo->DBXConnection : nullptr;
    // The connection goes with the module: no query keeps pointing at it.
    if (FModulo)
        connect(FModulo, &QObject::destroyed, this, [this] { soltarConexao(); });
    struct Chain {
        dataset::Query& q;
        const char* sql;
        dataset::DataSetProvider& dsp;
        dataset::ClientDataSet& cds;
        dataset::DataSource& ds;
        const char* names[3];
    };
    const Chain chains[] = {
        {Q_LinhaProducao, "Q_LinhaProducao", dsp_LinhaProducao, cds_LinhaProducao, ds_LinhaProducao,
         {"dsp_LinhaProducao", "cds_LinhaProducao", "ds_LinhaProducao"}},
        {Q_Relatorio, "Q_Relatorio", dsp_Relatorio, cds_Relatorio, DS_Relatorio,
         {"dsp_Relatorio", "cds_Relatorio", "DS_Relatorio"}},
        {Q_Classificado, "Q_Classificado", dsp_classificado, cds_classificado, DS_Classificado,
         {"dsp_classificado", "cds_classificado", "DS_Classificado"}},
        {Q_Resumo, "Q_Resumo", dsp_resumo, cds_Resumo, Ds_Resumo, {"dsp_resumo", "cds_Resumo", "Ds_Resumo"}},
        {Q_Lotes, "Q_Lotes", Dsp_Lotes, cds_lotes, ds_lotes, {"Dsp_Lotes", "cds_lotes", "ds_lotes"}},
        {Q_Legenda, "Q_Legenda", dsp_Legenda, cds_Legenda, DS_LEgenda, {"dsp_Legenda", "cds_Legenda", "DS_LEgenda"}},
        {Q_LegendaAnomallias, "Q_LegendaAnomallias", dsp_LegendaAnomallias, cds_LegendaAnomalias,
         DS_LegendaAnomallias, {"dsp_LegendaAnomallias", "cds_LegendaAnomalias", "DS_LegendaAnomallias"}},
        {Q_ConformePara, "Q_ConformePara", dsp_ConformePara, cds_ConformePara, ds_ConformePara,
         {"dsp_ConformePara", "cds_ConformePara", "ds_ConformePara"}},
    };
    for (const Chain& c : chains) {
        c.q.setConnection(conexao);
        c.q.setSql(storedSqlLines(QString::fromLatin1(c.sql)));
        c.dsp.setQuery(&c.q);
        c.cds.setProvider(&c.dsp);
        c.cds.setObjectName(QString::fromLatin1(c.names[1]));
        c.ds.setDataSet(&c.cds);
        c.ds.setObjectName(QString::fromLatin1(c.names[2]));
    }
}

void TF_RMapeamentoCamaraResfriamentoV6::criarPainel()
{
    int y = 50;
    Label1 = captionLabel(this, "Label1", QStringLiteral("Linha Produção"), y);
    DBLookupComboBoxLinha = new LookupComboBox(this);
    DBLookupComboBoxLinha->setObjectName(QStringLiteral("DBLookupComboBoxLinha"));
    DBLookupComboBoxLinha->setGeometry(kControlLeft, y, 353, 21);
    DBLookupComboBoxLinha->setListSource(&ds_LinhaProducao, QStringLiteral("ID_LINHA_PRODUCAO"),
                                         QStringLiteral("DESCRICAO"));
    // Qt also closes the list when the window hides: no choice of the user, so
    // nothing is read (after LibExit it would refuse on every close).
    connect(DBLookupComboBoxLinha, &LookupComboBox::closeUp, this, ui::guard([this] {
                if (DBLookupComboBoxLinha->isVisible())
                    DBLookupComboBoxLinhaCloseUp(DBLookupComboBoxLinha);
            }));

    y += 30;
    Label2 = captionLabel(this, "Label2", QStringLiteral("Data do Abate"), y);
    cxDateEditDataAbate = new DateMaskEdit(this);
    cxDateEditDataAbate->setObjectName(QStringLiteral("cxDateEditDataAbate"));
    cxDateEditDataAbate->setGeometry(kControlLeft, y, 105, 21);
    // A half-typed or impossible date is refused where it was typed.
    ui::setExitHandler(cxDateEditDataAbate, [this] {
        if (cxDateEditDataAbate->holdsInvalidDate()) {
            cxDateEditDataAbate->takeBackFocus();
            throw ui::Error(QStringLiteral("'%1' não é uma data válida").arg(cxDateEditDataAbate->text()));
        }
    });

    struct MemoRow {
        QLabel*& caption;
        const char* captionName;
        const char* captionText;
        QPlainTextEdit*& memo;
        const char* memoName;
        QToolButton*& button;
        const char* buttonName;
        QLabel*& state;
        const char* stateName;
    };
    const MemoRow rows[] = {
        {lblDestino, "lblDestino", "Habilitação", edtDestinos, "edtDestinos", b_pesquisaDestino,
         "b_pesquisaDestino", lblDestinos, "lblDestinos"},
        {lblLote, "lblLote", "Lote", edtLote, "edtLote", btnLote, "btnLote", txtLote, "txtLote"},
        {lblCamara, "lblCamara", "Câmara", edtCamara, "edtCamara", btnCamara, "btnCamara", txtCamara, "txtCamara"},
    };
    y += 32;
    for (const MemoRow& r : rows) {
        r.caption = captionLabel(this, r.captionName, QString::fromUtf8(r.captionText), y);
        r.memo = filterMemo(this, r.memoName, y);
        r.memo->installEventFilter(this);
        r.button = searchButton(this, r.buttonName, y);
        r.state = stateLabel(this, r.stateName, y);
        y += 80;
    }

    connect(b_pesquisaDestino, &QToolButton::clicked, this,
            ui::guard([this] { b_pesquisaDestinoClick(b_pesquisaDestino); }));
    connect(btnLote, &QToolButton::clicked, this, ui::guard([this] { btnLoteClick(btnLote); }));
    connect(btnCamara, &QToolButton::clicked, this, ui::guard([this] { btnCamaraClick(btnCamara); }));
    ui::setExitHandler(edtDestinos, [this] { edtDestinosExit(edtDestinos); });
    ui::setExitHandler(edtLote, [this] { edtLoteExit(edtLote); });
    ui::setExitHandler(edtCamara, [this] { edtCamaraExit(edtCamara); });

    chkExibirConformePara = new QCheckBox(QStringLiteral("Exibir Conforme Para"), this);
    chkExibirConformePara->setObjectName(QStringLiteral("chkExibirConformePara"));
    chkExibirConformePara->setGeometry(330, 112, 170, 21);
    chkExibirConformePara->setChecked(true);
    chkExibirAssinatura = new QCheckBox(QStringLiteral("Exibir Assinaturas"), this);
    chkExibirAssinatura->setObjectName(QStringLiteral("chkExibirAssinatura"));
    chkExibirAssinatura->setGeometry(330, 136, 170, 21);
    chkExibirAssinatura->setChecked(false);

    setTabOrder(DBLookupComboBoxLinha, cxDateEditDataAbate);
    setTabOrder(cxDateEditDataAbate, edtDestinos);
    setTabOrder(edtDestinos, edtLote);
    setTabOrder(edtLote, edtCamara);
    setTabOrder(edtCamara, chkExibirConformePara);
    setTabOrder(chkExibirConformePara, chkExibirAssinatura);
}

// ---- show and line ----------------------------------------------------------

void TF_RMapeamentoCamaraResfriamentoV6::showEvent(QShowEvent* event)
{
    TCF_Print_Form7::showEvent(event);
    if (event->spontaneous())
        return;
    if (FalhaAbertura falha = std::exchange(falhaAbertura_, {})) {
        try {
            FormShow(this);
        } catch (const ui::SilentAbort&) {
        } catch (...) {
            falha(std::current_exception());
        }
        return;
    }
    ui::guarded([this] { FormShow(this); });
}

void TF_RMapeamentoCamaraResfriamentoV6::FormShow(QObject* /*Sender*/)
{
    exigirModulo();
    cxDateEditDataAbate->setDate(QDate::currentDate());
    cds_LinhaProducao.close();
    cds_LinhaProducao.open();
    QVariant primeira(0.0);
    if (!cds_LinhaProducao.isEmpty()) {
        cds_LinhaProducao.first();
        primeira = cds_LinhaProducao.fieldByName(QStringLiteral("Id_Linha_Producao")).asFloat();
    }
    DBLookupComboBoxLinha->setKeyValue(primeira);
    sqlResumoOriginal = Q_Resumo.sqlText();
    lerParametrosEmpresa(true);
}

double TF_RMapeamentoCamaraResfriamentoV6::codigoEmpresaLinha() const
{
    // The combo keeps cds_LinhaProducao on the chosen line.
    auto& cds = const_cast<dataset::ClientDataSet&>(cds_LinhaProducao);
    if (!cds.active() || cds.isEmpty() || DBLookupComboBoxLinha->currentIndex() < 0)
        return 0;
    return cds.fieldByName(QStringLiteral("codigo_empresa")).asFloat();
}

void TF_RMapeamentoCamaraResfriamentoV6::lerParametrosEmpresa(bool comDesclassificacaoBanda)
{
    exigirModulo();
    dataset::Query q(FModulo->DBXConnection);
    q.setSql(companyParametersSql(comDesclassificacaoBanda));
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresaLinha());
    const dataset::ResultSet r = q.open();
    const bool temLinha = !r.rows.empty();
    const QVariant emissao = temLinha ? r.rows[0][0] : QVariant();
    ImprimiDataEmissao = !emissao.isNull() && emissao.toDouble() == 1;
    if (comDesclassificacaoBanda) {
        const QVariant banda = temLinha ? r.rows[0][1] : QVariant();
        considerar_carcaca_A_AB = banda.isNull() ? 0 : banda.toInt();
    }
}

void TF_RMapeamentoCamaraResfriamentoV6::DBLookupComboBoxLinhaCloseUp(QObject* /*Sender*/)
{
    lerParametrosEmpresa(false);
}

// ---- memos and lookups --------------------------------------------------------

void TF_RMapeamentoCamaraResfriamentoV6::pesquisarMemo(QPlainTextEdit* memo, int chave, bool inteiros,
                                                      const QStringList& sql,
                                                      const std::function<void()>& sair)
{
    // The values already listed go under the key, so the lookup hides them.
    QVariantList valores;
    if (inteiros) {
        valores = memoIntegers(memo);
    } else {
        for (const QString& linha : memoLines(memo))
            if (!linha.trimmed().isEmpty())
                valores << QVariant(linha);
    }
    GravarClausulaIn(chave, valores);
    if (!pesquisa_)
        throw ui::Error(QStringLiteral("A pesquisa não está disponível."));
    const std::optional<QStringList> escolhidos = pesquisa_(sql.join(QLatin1Char('\n')));
    if (!escolhidos)
        return;
    QStringList linhas = memoLines(memo);
    linhas += *escolhidos;
    if (!escolhidos->isEmpty())
        memo->setPlainText(linhas.join(QLatin1Char('\n')));
    memo->setFocus(Qt::OtherFocusReason);
    sair();
}

void TF_RMapeamentoCamaraResfriamentoV6::b_pesquisaDestinoClick(QObject* /*Sender*/)
{
    exigirModulo();
    pesquisarMemo(edtDestinos, 3, false, destinationLookupSql(), [this] { edtDestinosExit(edtDestinos); });
}

void TF_RMapeamentoCamaraResfriamentoV6::btnLoteClick(QObject* /*Sender*/)
{
    exigirModulo();
    const QDate data = cxDateEditDataAbate->date();
    if (!data.isValid()) {
        ui::warning(QStringLiteral("Atenção! Informe a Data do Abate antes de informar o Lote. "));
        return;
    }
    pesquisarMemo(edtLote, 4, true, lotLookupSql(codigoEmpresaLinha(), data), [this] { edtLoteExit(edtLote); });
}

void TF_RMapeamentoCamaraResfriamentoV6::btnCamaraClick(QObject* /*Sender*/)
{
    exigirModulo();
    pesquisarMemo(edtCamara, 1, true, chamberLookupSql(codigoEmpresaLinha(), cxDateEditDataAbate->date()),
                  [this] { edtCamaraExit(edtCamara); });
}

bool TF_RMapeamentoCamaraResfriamentoV6::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress &&
        (watched == edtDestinos || watched == edtLote || watched == edtCamara)) {
        auto* key = static_cast<QKeyEvent*>(event);
        int codigo = key->key();
        const Qt::KeyboardModifiers shift = key->modifiers();
        ui::guarded([&] {
            if (watched == edtDestinos)
                edtDestinosKeyDown(watched, codigo, shift);
            else if (watched == edtLote)
                edtLoteKeyDown(watched, codigo, shift);
            else
                edtCamaraKeyDown(watched, codigo, shift);
        });
        if (codigo == 0)
            return true;  // the handler took the key
    }
    return TCF_Print_Form7::eventFilter(watched, event);
}

void TF_RMapeamentoCamaraResfriamentoV6::edtDestinosKeyDown(QObject* /*Sender*/, int& Key,
                                                            Qt::KeyboardModifiers /*Shift*/)
{
    if (Key == Qt::Key_F3) {
        Key = 0;
        b_pesquisaDestino->click();
    }
}

void TF_RMapeamentoCamaraResfriamentoV6::edtLoteKeyDown(QObject* /*Sender*/, int& Key,
                                                        Qt::KeyboardModifiers /*Shift*/)
{
    if (Key == Qt::Key_F3) {
        Key = 0;
        btnLoteClick(btnLote);
    }
}

void TF_RMapeamentoCamaraResfriamentoV6::edtCamaraKeyDown(QObject* /*Sender*/, int& Key,
                                                          Qt::KeyboardModifiers /*Shift*/)
{
    if (Key == Qt::Key_F3) {
        Key = 0;
        btnCamaraClick(btnCamara);
    }
}

void TF_RMapeamentoCamaraResfriamentoV6::edtDestinosExit(QObject* /*Sender*/)
{
    lblDestinos->setText(memoStateText(edtDestinos->toPlainText(), kAllFeminine));
}

void TF_RMapeamentoCamaraResfriamentoV6::edtLoteExit(QObject* /*Sender*/)
{
    txtLote->setText(memoStateText(edtLote->toPlainText(), kAllMasculine));
}

void TF_RMapeamentoCamaraResfriamentoV6::edtCamaraExit(QObject* /*Sender*/)
{
    txtCamara->setText(memoStateText(edtCamara->toPlainText(), kAllFeminine));
}

// ---- filters of a run -----------------------------------------------------------

void TF_RMapeamentoCamaraResfriamentoV6::CarregarFiltroProcedencia()
{
    filtrarProcedencia = 0;
    listaProcedenciaFiltro.clear();
    const DestinationFilter filtro = destinationFilter(memoLines(edtDestinos));
    QVariantList valores;
    for (const QString& valor : filtro.values)
        valores << QVariant(valor);
    GravarClausulaIn(3, valores);
    filtrarProcedencia = filtro.flag;
    listaProcedenciaFiltro = filtro.headerText;
}

void TF_RMapeamentoCamaraResfriamentoV6::CarregarFiltroLote()
{
    filtrarLote = 0;
    listaLoteFiltro.clear();
    // Every line converted before the list is written: a bad one leaves it as it was.
    const LotFilter filtro = lotFilter(memoLines(edtLote));
    GravarClausulaIn(4, integerVariants(filtro.values));
    filtrarLote = filtro.flag;
    listaLoteFiltro = filtro.headerText;
}

QString TF_RMapeamentoCamaraResfriamentoV6::MontarListaCamaras()
{
    return chamberCodeList(memoLines(edtCamara));
}
