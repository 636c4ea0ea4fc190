#pragma once
#include "forms/C_Print_Form7.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class DateMaskEdit;
class LookupComboBox;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class TGlobal_Library;
class TppRelMapeamento;

namespace report {
class Component;
class Report;
}

// The chill-chamber mapping report window: a production line and a slaughter
// date, optional lists of destinations, lots and chambers, and two display
// options; "&Visualiza" previews the map and "&Imprime" prints it.
//
// Every statement runs on Global_Library->DBXConnection, the connection the
// scratch-table routines write through, so the value lists reach the queries.
// The window watches the data module: once LibExit destroys it, the queries
// let go of its connection and every action that needs the database refuses
// with a message (closing the window still works).
class TF_RMapeamentoCamaraResfriamentoV6 : public TCF_Print_Form7 {
    Q_OBJECT
public:
    // Opens the shared multi-select lookup for a complete SELECT (first column
    // SEL, second the value to return). The chosen values in row order, or
    // nothing when the user cancels.
    using PesquisaMultipla = std::function<std::optional<QStringList>(const QString& sql)>;

    explicit TF_RMapeamentoCamaraResfriamentoV6(QWidget* parent = nullptr);
    ~TF_RMapeamentoCamaraResfriamentoV6() override;

    void setPesquisa(PesquisaMultipla pesquisa);

    // Whoever opens the window and must answer for its opening (the report
    // export) takes the error of the next show's FormShow here, instead of it
    // being shown in a box: the window then closes and the opener reports it.
    using FalhaAbertura = std::function<void(std::exception_ptr)>;
    void setFalhaAbertura(FalhaAbertura handler) { falhaAbertura_ = std::move(handler); }

    // The printed report, with the window's print-time handlers bound to it.
    TppRelMapeamento& ppRel() { return *ppRel_; }

    // Filter panel.
    QLabel* Label1;
    LookupComboBox* DBLookupComboBoxLinha;
    QLabel* Label2;
    DateMaskEdit* cxDateEditDataAbate;
    QLabel* lblDestino;
    QPlainTextEdit* edtDestinos;
    QToolButton* b_pesquisaDestino;
    QLabel* lblDestinos;
    QLabel* lblLote;
    QPlainTextEdit* edtLote;
    QToolButton* btnLote;
    QLabel* txtLote;
    QLabel* lblCamara;
    QPlainTextEdit* edtCamara;
    QToolButton* btnCamara;
    QLabel* txtCamara;
    QCheckBox* chkExibirConformePara;
    QCheckBox* chkExibirAssinatura;

    // Datasets: query -> provider -> client dataset -> data source -> pipeline.
    dataset::Query Q_LinhaProducao;
    dataset::DataSetProvider dsp_LinhaProducao;
    dataset::ClientDataSet cds_LinhaProducao;
    dataset::DataSource ds_LinhaProducao;

    dataset::Query Q_Relatorio;
    dataset::DataSetProvider dsp_Relatorio;
    dataset::ClientDataSet cds_Relatorio;
    dataset::DataSource DS_Relatorio;

    dataset::Query Q_Classificado;
    dataset::DataSetProvider dsp_classificado;
    dataset::ClientDataSet cds_classificado;
    dataset::DataSource DS_Classificado;

    dataset::Query Q_Resumo;
    dataset::DataSetProvider dsp_resumo;
    dataset::ClientDataSet cds_Resumo;
    dataset::DataSource Ds_Resumo;

    dataset::Query Q_Lotes;
    dataset::DataSetProvider Dsp_Lotes;
    dataset::ClientDataSet cds_lotes;
    dataset::DataSource ds_lotes;

    dataset::Query Q_Legenda;
    dataset::DataSetProvider dsp_Legenda;
    dataset::ClientDataSet cds_Legenda;
    dataset::DataSource DS_LEgenda;

    dataset::Query Q_LegendaAnomallias;
    dataset::DataSetProvider dsp_LegendaAnomallias;
    dataset::ClientDataSet cds_LegendaAnomalias;
    dataset::DataSource DS_LegendaAnomallias;

    dataset::Query Q_ConformePara;
    dataset::DataSetProvider dsp_ConformePara;
    dataset::ClientDataSet cds_ConformePara;
    dataset::DataSource ds_ConformePara;

    // Form state, read by tests and by the printed report.
    bool imprimiDataEmissao() const { return ImprimiDataEmissao; }
    qint32 considerarCarcacaAAB() const { return considerar_carcaca_A_AB; }
    qint16 filtroProcedenciaAtivo() const { return filtrarProcedencia; }
    qint16 filtroLoteAtivo() const { return filtrarLote; }
    const QString& textoFiltroProcedencia() const { return listaProcedenciaFiltro; }
    const QString& textoFiltroLote() const { return listaLoteFiltro; }
    const QString& sqlResumoSalvo() const { return sqlResumoOriginal; }

    // The first pages need not wait for every chamber's rows (on by default):
    // the run fetches the first chamber's carcass list and leaves the other
    // chambers' and the summary to the moment the layout reaches them. Off,
    // the run fetches them all before the layout starts (a comparison baseline).
    void setBuscaPorPartes(bool on) { buscaPorPartes_ = on; }
    bool buscaPorPartes() const { return buscaPorPartes_; }

    // Steps a run uses, callable on their own.
    void CarregarFiltroProcedencia();
    void CarregarFiltroLote();
    QString MontarListaCamaras();
    void AbrirClassificado();
    void CarregarLegendas();

    // Print-time handlers (bound to the report at creation).
    void ppRelBeforePrint(report::Component* Sender);
    void ppHeaderBand2BeforePrint(report::Component* Sender);
    void ppDetailBand6BeforePrint(report::Component* Sender);
    void ppSummaryBand6BeforePrint(report::Component* Sender);
    void ppSummaryBand5BeforePrint(report::Component* Sender);
    // Before each chamber header: the lot list of the chamber about to print.
    void CarregarLotesCamara();

protected:
    void B_VisualizaClick(QObject* Sender) override;

    void FormShow(QObject* Sender);
    void DBLookupComboBoxLinhaCloseUp(QObject* Sender);
    void b_pesquisaDestinoClick(QObject* Sender);
    void btnLoteClick(QObject* Sender);
    void btnCamaraClick(QObject* Sender);
    void edtDestinosKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void edtLoteKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void edtCamaraKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void edtDestinosExit(QObject* Sender);
    void edtLoteExit(QObject* Sender);
    void edtCamaraExit(QObject* Sender);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void criarPainel();
    void criarDatasets();
    void criarRelatorio();
    // Throws ui::Error with the "library released" message once the data module is gone.
    void exigirModulo() const;
    void soltarConexao();
    void lerParametrosEmpresa(bool comDesclassificacaoBanda);
    double codigoEmpresaLinha() const;
    // Writes the memo's lines under the key (as text or as integers), builds
    // the lookup and appends what the user chose to the memo.
    void pesquisarMemo(QPlainTextEdit* memo, int chave, bool inteiros, const QStringList& sql,
                       const std::function<void()>& sair);
    void vincularParametrosRun(dataset::Query& q);
    void executarConsultas();
    void mostrarPreview();
    void imprimir();
    void reabrirLotes();
    // The run's carcass list comes in two steps, so that the first pages need
    // not wait for every chamber's rows: the first chamber's rows (the run's
    // statement narrowed to that chamber), then, as soon as the layout reaches
    // another chamber, the statement of every chamber of the run. The summary
    // is fetched when the layout reaches it. Same statements, same rows: only
    // the moment they are fetched moves.
    void abrirDetalhe(const QStringList& sql);
    void garantirDetalheDaCamaraAtual();
    void garantirResumo();

    bool ImprimiDataEmissao = false;
    qint32 considerar_carcaca_A_AB = 0;
    qint16 filtrarProcedencia = 0;
    qint16 filtrarLote = 0;
    QString listaProcedenciaFiltro;
    QString listaLoteFiltro;
    bool vCamara = false;
    QString sqlResumoOriginal;
    QStringList sqlClassificadoDoRun_;            // every chamber of the run
    std::optional<qint64> detalheSoDaCamara_;     // the one chamber the open detail holds, if only one
    bool buscaPorPartes_ = true;

    PesquisaMultipla pesquisa_;
    FalhaAbertura falhaAbertura_;
    QPointer<TGlobal_Library> FModulo;  // null once LibExit destroyed it
    std::unique_ptr<TppRelMapeamento> ppRel_;  // after the datasets: it goes first
};

// The memo's lines as the user sees them (a final line break adds no line).
QStringList memoLines(const QPlainTextEdit* memo);
// The memo's non-blank lines as whole numbers, all converted before any is
// used; the conversion error of the first bad line otherwise.
QVariantList memoIntegers(const QPlainTextEdit* memo);
// Whole numbers as the values written under a key of ZOLTA.CLAUSULA_IN.
QVariantList integerVariants(const QList<qint64>& values);
