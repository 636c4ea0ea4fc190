// The run of the chamber-mapping window (preview and print) and the handlers
// the report engine calls while it lays the map out.
#include "reports/chamber_mapping/U_RMapeamentoCamaraResfriamentoV6.h"

#include "data/RotinasBanco.h"
#include "forms/PrintProgress.h"
#include "forms/QueryProgress.h"
#include "forms/U_Preview7.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Snapshot.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "reports/chamber_mapping/ChamberMappingSql.h"
#include "reports/chamber_mapping/DateMaskEdit.h"
#include "reports/chamber_mapping/LegendItems.h"
#include "reports/chamber_mapping/LookupComboBox.h"
#include "reports/chamber_mapping/design/ppRel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QToolButton>
#include <algorithm>
#include <optional>

using namespace chambermapping;

namespace {

void bindParamFloat(dataset::Query& q, const char* name, double value)
{
    if (dataset::Param* p = q.findParam(QString::fromLatin1(name)))
        p->setAsFloat(value);
}

void bindParamDate(dataset::Query& q, const char* name, const QDate& value)
{
    if (dataset::Param* p = q.findParam(QString::fromLatin1(name))) {
        p->setAsDate(value);
        if (!value.isValid())
            p->clear();  // an empty date editor finds nothing
    }
}

}  // namespace

// ---- the report -------------------------------------------------------------------

void TF_RMapeamentoCamaraResfriamentoV6::criarRelatorio()
{
    TppRelMapeamento::DataSets ds;
    ds.cds_Relatorio = &cds_Relatorio;
    ds.cds_classificado = &cds_classificado;
    ds.cds_lotes = &cds_lotes;
    ds.cds_Resumo = &cds_Resumo;
    ds.cds_Legenda = &cds_Legenda;
    ds.cds_ConformePara = &cds_ConformePara;
    ds.cds_LegendaAnomalias = &cds_LegendaAnomalias;
    ppRel_ = std::make_unique<TppRelMapeamento>(ds);
    TppRelMapeamento& rel = *ppRel_;
    rel.ppRelBeforePrint = [this] { ppRelBeforePrint(&ppRel_->ppRel); };
    rel.ppHeaderBand2BeforePrint = [this] { ppHeaderBand2BeforePrint(ppRel_->ppHeaderBand2); };
    rel.ppGroupHeaderBand2BeforePrint = [this] {
        garantirDetalheDaCamaraAtual();  // the header shows the chamber's total
        CarregarLotesCamara();
    };
    rel.ppDetailBand3BeforePrint = [this] { garantirDetalheDaCamaraAtual(); };
    rel.ppSummaryBand4BeforePrint = [this] { garantirResumo(); };
    rel.ppDetailBand6BeforePrint = [this] { ppDetailBand6BeforePrint(ppRel_->ppDetailBand6); };
    rel.ppSummaryBand6BeforePrint = [this] { ppSummaryBand6BeforePrint(ppRel_->ppSummaryBand6); };
    rel.ppSummaryBand5BeforePrint = [this] { ppSummaryBand5BeforePrint(ppRel_->ppSummaryBand5); };
}

// ---- the run -------------------------------------------------------------------------

void TF_RMapeamentoCamaraResfriamentoV6::vincularParametrosRun(dataset::Query& q)
{
    bindParamFloat(q, "ID_LINHA_PRODUCAO", DBLookupComboBoxLinha->keyValue().toDouble());
    bindParamDate(q, "DATA_ABATE", cxDateEditDataAbate->date());
    bindParamFloat(q, "filtrarProcedencia", filtrarProcedencia);
    bindParamFloat(q, "filtrarLote", filtrarLote);
}

void TF_RMapeamentoCamaraResfriamentoV6::B_VisualizaClick(QObject* Sender)
{
    exigirModulo();
    TCF_Print_Form7::B_VisualizaClick(Sender);
    // Busy from the click until a message, the preview or the print dialog
    // hands the window back to the user; the statements with a box that can
    // cancel them (an interrupted statement ends the run without a message).
    auto ocupado = std::make_unique<ui::WaitCursor>();
    auto consulta = std::make_unique<QueryProgress>(this, Q_Relatorio.connection());
    // One generation of the report: from here to the last page, every reopen
    // of a dataset on the same statement and values reads the rows already
    // fetched, so the map comes from one state of the database.
    std::optional<dataset::Snapshot> geracao;
    try {
        // The wording of the totals and the emission date belong to the company of
        // the line being printed, which may have changed since the window showed.
        lerParametrosEmpresa(true);
        if (dataset::Connection* conexao = Q_Relatorio.connection())
            geracao.emplace(*conexao);
        executarConsultas();
    } catch (const dataset::StatementInterrupted&) {
        return;
    }
    consulta.reset();
    if (cds_Relatorio.isEmpty()) {
        ocupado.reset();
        ui::information(QStringLiteral("Nenhum Mapeamento Encontrado Nesta Data! "));
        return;
    }
    ocupado.reset();
    if (Sender == static_cast<QObject*>(B_Visualiza))
        mostrarPreview();
    else if (Sender == static_cast<QObject*>(B_Imprime))
        imprimir();
}

// The statements of one run, up to the report ready to lay out; stops with
// the chamber list when it is empty.
void TF_RMapeamentoCamaraResfriamentoV6::executarConsultas()
{
    vCamara = true;
    CarregarFiltroProcedencia();
    CarregarFiltroLote();
    ppRel_->ppRegionAssinatura->setVisible(chkExibirAssinatura->isChecked());
    GravarClausulaIn(1, memoIntegers(edtCamara));

    cds_Relatorio.close();
    vincularParametrosRun(Q_Relatorio);
    cds_Relatorio.open();
    if (cds_Relatorio.isEmpty())
        return;

    AbrirClassificado();

    cds_Resumo.close();
    Q_Resumo.clearSql();
    Q_Resumo.setSqlText(sqlResumoOriginal);
    const QString camaras = MontarListaCamaras();
    if (!camaras.trimmed().isEmpty())
        ReplaceInSQL(Q_Resumo, kChamberMarker, summaryChamberCondition(camaras));
    vincularParametrosRun(Q_Resumo);
    if (!buscaPorPartes_)
        garantirResumo();  // else when the layout reaches the summary

    const bool conformePara = chkExibirConformePara->isChecked();
    for (report::Component* c : std::initializer_list<report::Component*>{
             ppRel_->ppRegionConformePara, ppRel_->ppRegionDadosConformePara, ppRel_->ppRegionTotalPorLote,
             ppRel_->ppRegionResumoConformePara, ppRel_->ppRegionResumoDadosConformePara,
             ppRel_->ppRegionResumoTotalConformePara, ppRel_->ppSubReport3})
        c->setVisible(conformePara);

    // One name for every file made of this map: print to file and the preview's PDF.
    ppRel_->ppRel.page.outputName = QStringLiteral("R08 Mapeamento Linha %1 %2")
                                        .arg(DBLookupComboBoxLinha->keyValue().toLongLong())
                                        .arg(cxDateEditDataAbate->date().toString(QStringLiteral("yyyy-MM-dd")));
    // What a signed copy states, the same as r08-report --sign states.
    ppRel_->ppRel.info.signingReason = QStringLiteral("Mapeamento de Câmaras de Resfriamento - Linha %1 - %2")
                                           .arg(DBLookupComboBoxLinha->keyValue().toLongLong())
                                           .arg(cxDateEditDataAbate->date().toString(QStringLiteral("dd/MM/yyyy")));
}

void TF_RMapeamentoCamaraResfriamentoV6::AbrirClassificado()
{
    QList<qint64> camaras;
    for (int row = 0; row < cds_Relatorio.recordCount(); ++row) {
        cds_Relatorio.setRecNo(row + 1);
        camaras << integerValue(cds_Relatorio.fieldByName(QStringLiteral("id_camara")).value());
    }
    cds_Relatorio.first();

    cds_classificado.close();
    cds_classificado.setMasterSource(&DS_Relatorio);
    cds_classificado.setIndexFieldNames(QStringLiteral("ID_CAMARA;SEQ_LOTE;SEQUENCIA_ABATE;BANDA"));
    cds_classificado.setMasterFields(QStringLiteral("ID_CAMARA"));
    // Always from the stored text: a list of an earlier run never leaks into this one.
    const QStringList texto = storedSqlLines(QStringLiteral("Q_Classificado"));
    sqlClassificadoDoRun_ = narrowDetailToChambers(texto, camaras);
    vCamara = false;
    const bool emPartes = buscaPorPartes_ && std::any_of(camaras.cbegin(), camaras.cend(),
                                                         [&](qint64 c) { return c != camaras.first(); });
    detalheSoDaCamara_.reset();
    if (emPartes)
        detalheSoDaCamara_ = camaras.first();
    abrirDetalhe(emPartes ? narrowDetailToChambers(texto, {camaras.first()}) : sqlClassificadoDoRun_);
}

void TF_RMapeamentoCamaraResfriamentoV6::abrirDetalhe(const QStringList& sql)
{
    cds_classificado.close();
    Q_Classificado.setSql(sql);
    vincularParametrosRun(Q_Classificado);
    cds_classificado.open();
}

// Before a chamber's header or carcass list reads the detail: a chamber other
// than the first brings the rows of every chamber of the run, once.
void TF_RMapeamentoCamaraResfriamentoV6::garantirDetalheDaCamaraAtual()
{
    if (!detalheSoDaCamara_ || !cds_Relatorio.active() || cds_Relatorio.isEmpty())
        return;
    if (integerValue(cds_Relatorio.fieldByName(QStringLiteral("ID_CAMARA")).value()) == *detalheSoDaCamara_)
        return;
    detalheSoDaCamara_.reset();
    abrirDetalhe(sqlClassificadoDoRun_);
}

void TF_RMapeamentoCamaraResfriamentoV6::garantirResumo()
{
    if (!cds_Resumo.active())
        cds_Resumo.open();
}

void TF_RMapeamentoCamaraResfriamentoV6::CarregarLegendas()
{
    // Read by row index: the summary's cursor belongs to the report laying it out.
    std::vector<SummaryLegendRow> linhas;
    if (cds_Resumo.active()) {
        dataset::Field& classificacao = cds_Resumo.fieldByName(QStringLiteral("CLASSIFICACAO_RASTREABILIDADE"));
        dataset::Field& anomalias = cds_Resumo.fieldByName(QStringLiteral("ANOMALIAS"));
        dataset::Field& status = cds_Resumo.fieldByName(QStringLiteral("status"));
        for (int row = 0; row < cds_Resumo.recordCount(); ++row)
            linhas.push_back({cds_Resumo.valueAt(row, classificacao.index()),
                              cds_Resumo.valueAt(row, anomalias.index()),
                              cds_Resumo.valueAt(row, status.index())});
    }
    const LegendLists listas = legendListsFromSummary(linhas);
    QVariantList classificacoes, anomalias, status;
    for (const QString& c : listas.classifications)
        classificacoes << QVariant(c);
    for (qint32 codigo : listas.anomalyCodes)
        anomalias << QVariant(static_cast<int>(codigo));
    for (const QString& codigo : listas.statusCodes)
        status << QVariant(codigo);
    GravarClausulaIn(5, classificacoes);
    // An anomaly or status item that cannot be written is left out of its legend.
    GravarClausulaIn(6, anomalias, true);
    GravarClausulaIn(7, status, true);
}

void TF_RMapeamentoCamaraResfriamentoV6::mostrarPreview()
{
    // The statements the layout itself runs (the later chambers' carcass
    // lists, the summary) hand the preview its turn, as the layout's pages
    // do, so that it keeps painting and answering (a cancel is taken at the
    // next page).
    dataset::Connection* conexao = Q_Relatorio.connection();
    if (conexao)
        conexao->setBusyHandler([] {
            QCoreApplication::processEvents();
            return true;
        });
    const auto devolver = qScopeGuard([conexao] {
        if (conexao)
            conexao->setBusyHandler({});
    });
    runPreview7(ppRel_->ppRel, this);  // owned by the report form
}

void TF_RMapeamentoCamaraResfriamentoV6::imprimir()
{
    QPrinter* impressora = printer();
    // A printer aimed at a file prints without asking (unattended archiving).
    const bool paraArquivo = impressora->outputFormat() == QPrinter::PdfFormat &&
                             !impressora->outputFileName().isEmpty();
    setPaper(ppRel_->ppRel.page);  // the dialog shows the map's paper: A4 landscape
    if (!paraArquivo && ppRel_->ppRel.showPrintDialog) {
        setOutputName(ppRel_->ppRel.page.outputName);  // the dialog's default file name
        if (PrintDialog1()->exec() != QDialog::Accepted)
            return;
    }
    ui::WaitCursor ocupado;  // laying the pages out and sending them
    PrintProgress progresso(this);
    try {
        ppRel_->printTo(*impressora, [&progresso](int paginas) { progresso(paginas); },
                        [&progresso](int pagina, int total) { return progresso.written(pagina, total); });
    } catch (const report::OutputCancelled&) {
        // Cancelled while sending: nothing printed, no file left; nothing to say.
    }
}

// ---- print time -----------------------------------------------------------------------

void TF_RMapeamentoCamaraResfriamentoV6::ppRelBeforePrint(report::Component* /*Sender*/)
{
    if (report::Image* logo = ppRel_->ppImage2) {
        if (logo->visible() && logo->tag == 0) {
            logo->tag = 1;  // asked once per window, also when it fails
            try {
                if (std::optional<QImage> imagem = GetLogotipoEmpresa())
                    logo->picture = *imagem;
            } catch (...) {
                // the header prints with an empty image box
            }
        }
    }
    ppRel_->pplblProcedencia->setCaption(listaProcedenciaFiltro);
    ppRel_->pplblLote->setCaption(listaLoteFiltro);
    ppRel_->ppLabel18->setCaption(considerar_carcaca_A_AB != 0 ? QStringLiteral("Total de Meias Carcaças na Câmara:")
                                                   : QStringLiteral("Total de Carcaças na Câmara:"));
}

void TF_RMapeamentoCamaraResfriamentoV6::ppHeaderBand2BeforePrint(report::Component* /*Sender*/)
{
    ppRel_->ppLabel40->setVisible(ImprimiDataEmissao);
    ppRel_->ppSystemVariable2->setVisible(ImprimiDataEmissao);
}

void TF_RMapeamentoCamaraResfriamentoV6::ppDetailBand6BeforePrint(report::Component* /*Sender*/)
{
    const bool graxaria = cds_classificado.fieldByName(QStringLiteral("GRAXARIA")).asFloat() == 1;
    ppRel_->ppShape45->brushColor = graxaria ? QColor(Qt::red) : QColor(Qt::white);
    ppRel_->ppDBText4->color = graxaria ? QColor(Qt::white) : QColor(Qt::black);
}

void TF_RMapeamentoCamaraResfriamentoV6::reabrirLotes()
{
    cds_lotes.close();
    bindParamFloat(Q_Lotes, "ID_CAMARA", cds_Relatorio.fieldByName(QStringLiteral("ID_CAMARA")).asFloat());
    bindParamFloat(Q_Lotes, "ID_LINHA_PRODUCAO",
                   cds_Relatorio.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat());
    bindParamDate(Q_Lotes, "DATA_ABATE", cds_Relatorio.fieldByName(QStringLiteral("DATA_ABATE")).asDate());
    bindParamFloat(Q_Lotes, "filtrarProcedencia", filtrarProcedencia);
    bindParamFloat(Q_Lotes, "filtrarLote", filtrarLote);
    cds_lotes.open();
}

void TF_RMapeamentoCamaraResfriamentoV6::CarregarLotesCamara()
{
    reabrirLotes();
}

void TF_RMapeamentoCamaraResfriamentoV6::ppSummaryBand6BeforePrint(report::Component* /*Sender*/)
{
    reabrirLotes();

    cds_classificado.close();
    bindParamFloat(Q_Classificado, "ID_LINHA_PRODUCAO",
                   cds_Relatorio.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat());
    bindParamDate(Q_Classificado, "DATA_ABATE", cds_Relatorio.fieldByName(QStringLiteral("DATA_ABATE")).asDate());
    bindParamFloat(Q_Classificado, "filtrarProcedencia", filtrarProcedencia);
    bindParamFloat(Q_Classificado, "filtrarLote", filtrarLote);
    if (vCamara)
        bindParamFloat(Q_Classificado, "ID_CAMARA", cds_Relatorio.fieldByName(QStringLiteral("ID_CAMARA")).asFloat());
    cds_classificado.open();
}

void TF_RMapeamentoCamaraResfriamentoV6::ppSummaryBand5BeforePrint(report::Component* /*Sender*/)
{
    CarregarLegendas();
    for (dataset::ClientDataSet* cds : {&cds_Legenda, &cds_LegendaAnomalias, &cds_ConformePara}) {
        cds->close();
        cds->open();
    }
}
