#pragma once
// A small slaughter day in a real SQLite file, the report's seven client
// datasets over it, and handlers bound the way the report window binds them.
#include "reports/chamber_mapping/design/ppRel.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

struct Carcass {
    int idCamara, lote, seq;
    QString banda, classificacao, sisbov, anomalias, status;
    int graxaria;
};

struct Chamber {
    int idCamara, numero;
    QString nome;
};

struct Switches {
    bool conformePara = true;
    bool assinaturas = true;
    bool emissao = true;
    bool meiasCarcacas = true;
};

// The day: three chambers; the first has 10 lots (one of them lot 0) and enough
// carcasses to fill both columns of two pages; the second has a rendering row.
struct Day {
    std::vector<Chamber> chambers;
    std::vector<Carcass> carcasses;
    std::map<int, std::vector<int>> lots;  // per chamber, ascending
    std::map<int, QString> reasons{{12, "HEMATOMA"}};  // declassification reasons, by code
    static Day standard();
};

class Fixture {
public:
    explicit Fixture(const Day& day, const Switches& sw = {});
    ~Fixture();

    // Writes the PDF; also counts the events raised.
    void printToPdf(const QString& file);

    Day day;
    Switches sw;
    dataset::Connection db;
    dataset::Query Q_Relatorio{&db}, Q_Classificado{&db}, Q_Lotes{&db}, Q_Resumo{&db}, Q_Legenda{&db},
        Q_ConformePara{&db}, Q_LegendaAnomalias{&db};
    dataset::DataSetProvider dsp_Relatorio{&Q_Relatorio}, dsp_classificado{&Q_Classificado},
        dsp_Lotes{&Q_Lotes}, dsp_resumo{&Q_Resumo}, dsp_Legenda{&Q_Legenda},
        dsp_ConformePara{&Q_ConformePara}, dsp_LegendaAnomalias{&Q_LegendaAnomalias};
    dataset::ClientDataSet cds_Relatorio, cds_classificado, cds_lotes, cds_Resumo, cds_Legenda,
        cds_ConformePara, cds_LegendaAnomalias;
    dataset::DataSource DS_Relatorio{&cds_Relatorio};
    std::unique_ptr<TppRelMapeamento> rel;

    int relBeforePrint = 0, groupHeaderBeforePrint = 0, carcassListsDone = 0, legendsReloaded = 0;
    std::vector<int> lotsLoadedFor;  // chamber id each time the lots were reloaded for a header

private:
    void reloadLots();
    QString dbFile_;
};
