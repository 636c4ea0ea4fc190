#pragma once
// The printed chill-chamber mapping report: every band, element, font and
// position of the report object `ppRel`, in millimetres, over the seven client
// datasets of the report window. The window owns the datasets and binds its
// print-time handlers to the callbacks below; this class owns the report and
// its pipelines and does no database work of its own.
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/DataSetPipeline.h"
#include "platform/report/OutputProgress.h"
#include "platform/report/Report.h"

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

class TppRelMapeamento {
public:
    // The window's client datasets, by the names it gives them.
    struct DataSets {
        dataset::ClientDataSet* cds_Relatorio = nullptr;         // chambers (master, groups on NUMERO_CAMARA)
        dataset::ClientDataSet* cds_classificado = nullptr;      // carcasses, detail of cds_Relatorio on ID_CAMARA
        dataset::ClientDataSet* cds_lotes = nullptr;             // lots of the current chamber
        dataset::ClientDataSet* cds_Resumo = nullptr;            // summary rows
        dataset::ClientDataSet* cds_Legenda = nullptr;           // "Legenda Habilitações"
        dataset::ClientDataSet* cds_ConformePara = nullptr;      // "Legenda Conforme Para"
        dataset::ClientDataSet* cds_LegendaAnomalias = nullptr;  // "Legenda Anomalias"
    };

    explicit TppRelMapeamento(const DataSets& dataSets);
    ~TppRelMapeamento();
    // Bands call back into this object, so it never moves.
    TppRelMapeamento(const TppRelMapeamento&) = delete;
    TppRelMapeamento& operator=(const TppRelMapeamento&) = delete;

    // ---- Print-time events. The window assigns its handlers; an unset one is skipped.
    std::function<void()> ppRelBeforePrint;           // once per generation, before the first page
    std::function<void()> ppHeaderBand2BeforePrint;   // page header, every page
    // Chamber header, right before each chamber's header prints, with cds_Relatorio on
    // that chamber's row: the moment to reload cds_lotes so the header lists its lots
    // (the first chamber's included).
    std::function<void()> ppGroupHeaderBand2BeforePrint;
    // Each chamber row, before its carcass list is laid out: what the list reads
    // must hold that chamber's rows by then.
    std::function<void()> ppDetailBand3BeforePrint;
    std::function<void()> ppDetailBand6BeforePrint;   // every carcass row
    std::function<void()> ppSummaryBand6BeforePrint;  // a chamber's carcass list is complete
    std::function<void()> ppSummaryBand4BeforePrint;  // the summary, before its first row is read
    std::function<void()> ppSummaryBand5BeforePrint;  // after the summary rows, before the totals and legends

    // ---- Output.
    void printToPdf(const QString& fileName);
    // Lays the map out and prints it (report::printReport); remembers whether
    // the writer delivered every page, for those who drive the window unattended.
    void printTo(QPrinter& printer, const std::function<void(int pagesLaidOut)>& onPage = {},
                 const report::OutputProgress& written = {});
    bool lastOutputDelivered() const { return lastOutputDelivered_; }
    report::Document generate();

    // ---- The report and its pipelines.
    report::Report ppRel{QStringLiteral("ppRel")};
    report::DataSetPipeline ppBDEPipeline1, ppBDEPipeline2, ppBDEPipeline5, ppBDEPipeline4,
        ppBDEPipeline3, ppResumoConformePara, ppBDEPipeline6;

    // ---- Bands.
    report::Band* ppHeaderBand2 = nullptr;
    report::Group* ppGroup2 = nullptr;
    report::Band* ppGroupHeaderBand2 = nullptr;
    report::Band* ppDetailBand3 = nullptr;
    report::Band* ppSummaryBand4 = nullptr;
    report::Band* ppFooterBand2 = nullptr;
    report::Band* ppColumnHeaderBand1 = nullptr;
    report::Band* ppDetailBand6 = nullptr;
    report::Group* ppGroup1 = nullptr;
    report::Band* ppSummaryBand6 = nullptr;
    report::Band* ppTitleBand1 = nullptr;
    report::Band* ppDetailBand7 = nullptr;
    report::Band* ppSummaryBand5 = nullptr;

    // ---- Elements that handlers and the run touch.
    report::Image* ppImage2 = nullptr;
    report::Label* pplblProcedencia = nullptr;
    report::Label* pplblLote = nullptr;
    report::Label* ppLabel18 = nullptr;
    report::DBText* ppDBText17 = nullptr;
    report::Label* ppLabel40 = nullptr;
    report::SystemVariable* ppSystemVariable2 = nullptr;
    report::SystemVariable* ppSystemVariable4 = nullptr;
    report::Shape* ppShape45 = nullptr;
    report::DBText* ppDBText4 = nullptr;
    report::DBCalc* ppDBCalcTotalLote = nullptr;
    report::Region* ppRegionAssinatura = nullptr;
    report::Region* ppRegionConformePara = nullptr;
    report::Region* ppRegionDadosConformePara = nullptr;
    report::Region* ppRegionTotalPorLote = nullptr;
    report::Region* ppRegionResumoConformePara = nullptr;
    report::Region* ppRegionResumoDadosConformePara = nullptr;
    report::Region* ppRegionResumoTotalConformePara = nullptr;
    report::SubReport* ppSubReport1 = nullptr;  // lots of the chamber
    report::SubReport* ppSubReport4 = nullptr;  // carcass list
    report::SubReport* ppSubReport5 = nullptr;  // chamber summary
    report::SubReport* ppSubReport6 = nullptr;  // "Legenda Habilitações"
    report::SubReport* ppSubReport3 = nullptr;  // "Legenda Conforme Para"
    report::SubReport* ppSubReport2 = nullptr;  // "Legenda Anomalias"

private:
    void buildPageHeader();
    void buildChamberHeader();
    void buildCarcassList();
    void buildSummary();
    report::SubReport& buildLegend(report::Band& band, const QString& name, const QString& title,
                                   report::Pipeline& pipeline, double top);
    void buildPageFooter();
    void bindEvents();
    void describeDocument();

    bool lastOutputDelivered_ = false;
};
