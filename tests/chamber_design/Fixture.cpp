/*
 * Builds one slaughter day of chamber data in a fresh SQLite file and runs the chamber-map design
 * over it, with before-print handlers standing in for the window's. Day::standard makes the
 * chambers, lots and carcasses. The constructor creates the tables, inserts the day, sets each
 * query's SQL and links each client dataset to its provider. It then opens the master, the
 * master-detail carcass set and the summary, and builds TppRelMapeamento over the seven datasets.
 * The handlers count their calls and reloadLots records the chamber of each lot reload, so tests
 * can see when the design fires them.
 */
#include "Fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QUuid>

Day Day::standard() {
    Day d;
    d.chambers = {{11, 1, "CAMARA NORTE"}, {22, 2, "CAMARA SUL"}, {33, 3, "CAMARA LESTE"}};
    // Pre-incremented below, so the first carcass gets BR1001 and each one after a new number.
    int sisbov = 1000;
    // Appends the lot to its chamber and count carcasses. The sequence is lot * 100 + i + 1, so
    // lot 3's third carcass (i = 2) is 303. Halves alternate A and B, and i divisible by 3 gives
    // CHI, else UE. Every fifth (i = 0, 5, …) gets anomaly "12". graxariaAt marks one carcass as
    // rendering with status GRAX, and -1 marks none.
    auto add = [&](int camara, int lote, int count, int graxariaAt = -1) {
        d.lots[camara].push_back(lote);
        for (int i = 0; i < count; ++i) {
            Carcass c;
            c.idCamara = camara;
            c.lote = lote;
            c.seq = lote * 100 + i + 1;
            c.banda = i % 2 ? "B" : "A";
            c.classificacao = i % 3 ? "UE" : "CHI";
            c.sisbov = QString("BR%1").arg(++sisbov);
            c.anomalias = i % 5 == 0 ? "12" : "";
            c.status = i % 3 ? "UE,CHI" : "CHI";
            c.graxaria = 0;
            if (i == graxariaAt) {
                c.graxaria = 1;
                c.status = "GRAX";
            }
            d.carcasses.push_back(c);
        }
    };
    // Chamber 1: lot 0 and nine more lots, 150 rows, runs over three pages.
    add(11, 0, 6);
    // Lots 1 to 9 alternate sizes: odd lots take 17 carcasses, even lots 16.
    for (int lot = 1; lot <= 9; ++lot) add(11, lot, lot % 2 ? 17 : 16);
    // Chamber 2: a rendering row in the middle of a lot, and a long status that wraps.
    add(22, 3, 6, 2);
    add(22, 12, 8);
    add(22, 14, 5);
    // back() is the last carcass added, the fifth of lot 14.
    d.carcasses.back().status =
        "UE,CHI,EUA,RUS,CHN,HK,ARAB,ISR,CAN,MEX,CHL,JAP,KOR,SGP,IRN,EGY,ALG,ANG,VNZ,PER,URU,PAR,BOL,COL,ECU,CUB";
    // Chamber 3: a single small lot; its last half has five anomaly codes, more than
    // its cell holds, beside a SISBOV number that nearly fills its own cell.
    add(33, 7, 4);
    // back() here is the fourth carcass of lot 7, sequence 704.
    d.carcasses.back().anomalias = "12,13,31,32,41,42";
    d.carcasses.back().sisbov = "BR105350012345";
    // Each chamber's lot list is sorted, whatever order the lots were added in.
    for (auto& [camara, lots] : d.lots) std::sort(lots.begin(), lots.end());
    return d;
}

namespace {
void exec(dataset::Connection& db, const QString& sql, const dataset::BoundParams& p = {}) { db.execute(sql, p); }
}  // namespace

Fixture::Fixture(const Day& d, const Switches& s) : day(d), sw(s) {
    // An eight-character random prefix keeps fixtures in the same directory from sharing one
    // database file.
    dbFile_ = QDir::current().absoluteFilePath("day-" + QUuid::createUuid().toString(QUuid::Id128).left(8) + ".sqlite");
    db.setDriverName("SQLite");
    db.setDatabase(dbFile_);
    db.open();
    exec(db, "CREATE TABLE camara (id_camara INTEGER, numero_camara INTEGER, descricao TEXT, maturacao INTEGER,"
             " fechamento DATETIME, data_abate DATE)");
    exec(db, "CREATE TABLE carcaca (id_camara INTEGER, seq_lote INTEGER, sequencia_abate INTEGER, banda TEXT,"
             " classificacao TEXT, numero_dia TEXT, anomalias TEXT, status TEXT, graxaria INTEGER)");
    exec(db, "CREATE TABLE destino (sigla TEXT, descricao TEXT)");
    exec(db, "CREATE TABLE motivo (codigo INTEGER, descricao TEXT)");
    // maturacao is numero % 2, so chambers 1 and 3 read MATURAÇÃO and chamber 2 SEM MATURAÇÃO;
    // closing time is 18:(10 + numero), 18:11 for chamber 1.
    for (const Chamber& c : day.chambers)
        exec(db, "INSERT INTO camara VALUES (:I, :N, :D, :M, :F, '2026-12-14')",
             {{"I", c.idCamara}, {"N", c.numero}, {"D", c.nome}, {"M", c.numero % 2},
              {"F", QString("2026-12-14 18:%1:00").arg(10 + c.numero)}});
    for (const Carcass& c : day.carcasses)
        exec(db, "INSERT INTO carcaca VALUES (:I, :L, :S, :B, :C, :N, :A, :ST, :G)",
             {{"I", c.idCamara}, {"L", c.lote}, {"S", c.seq}, {"B", c.banda}, {"C", c.classificacao},
              {"N", c.sisbov}, {"A", c.anomalias.isEmpty() ? QVariant() : QVariant(c.anomalias)},
              {"ST", c.status}, {"G", c.graxaria}});
    // Three destinations: the legend query keeps only UE and CHI, while the conforme-para query
    // lists all three.
    exec(db, "INSERT INTO destino VALUES ('UE', 'UNIAO EUROPEIA'), ('CHI', 'CHINA'), ('GRAX', 'GRAXARIA')");
    for (const auto& [code, description] : day.reasons)
        exec(db, "INSERT INTO motivo VALUES (:C, :D)", {{"C", code}, {"D", description}});

    // One row per chamber, ordered by chamber number, with fixed header texts in place of the
    // company and line lookups.
    Q_Relatorio.setSqlText(
        "SELECT 'Serviço de Inspeção Federal - 4321 - ARAGUARI-MG' AS SIF, '7 - ABATE BOVINOS' AS DESCRICAO_LINHA,"
        " c.data_abate AS DATA_ABATE, c.fechamento AS DATA_FECHAMENTO_CAMARA, c.id_camara AS ID_CAMARA,"
        " c.numero_camara AS NUMERO_CAMARA, c.numero_camara || ' - ' || c.descricao AS CAMARA,"
        " CASE c.maturacao WHEN 1 THEN 'MATURAÇÃO' ELSE 'SEM MATURAÇÃO' END AS DESC_MATURACAO,"
        " 'INSPETOR' AS USUARIO, '1,2,3' AS DESCRICAOFILTROCAMARA"
        " FROM camara c ORDER BY c.numero_camara");
    // TOTAL_CAMARA is a window count over each chamber's carcasses, repeated on every row of that
    // chamber.
    Q_Classificado.setSqlText(
        "SELECT banda AS BANDA, sequencia_abate AS SEQUENCIA_ABATE, seq_lote AS SEQ_LOTE, numero_dia AS NUMERO_DIA,"
        " classificacao AS CLASSIFICACAO, status AS STATUS, anomalias AS ANOMALIAS, graxaria AS GRAXARIA,"
        " id_camara AS ID_CAMARA, COUNT(1) OVER (PARTITION BY id_camara) AS TOTAL_CAMARA FROM carcaca");
    // Its ID_CAMARA parameter is set by reloadLots from the current chamber row.
    Q_Lotes.setSqlText("SELECT DISTINCT seq_lote AS LOTE FROM carcaca WHERE id_camara = :ID_CAMARA ORDER BY seq_lote");
    // Rows with NULL anomalies add to CLASSIFICADOS, all others to DESCLASSIFICADOS.
    Q_Resumo.setSqlText(
        "SELECT c.numero_camara || ' - ' || c.descricao AS CAMARA, k.classificacao AS CLASSIFICACAO_RASTREABILIDADE,"
        " k.status AS STATUS, k.anomalias AS ANOMALIAS,"
        " SUM(CASE WHEN k.anomalias IS NULL THEN 1 ELSE 0 END) AS CLASSIFICADOS,"
        " SUM(CASE WHEN k.anomalias IS NULL THEN 0 ELSE 1 END) AS DESCLASSIFICADOS, COUNT(1) AS TOTAL_CAMARA"
        " FROM carcaca k JOIN camara c ON c.id_camara = k.id_camara"
        " GROUP BY c.numero_camara, c.descricao, k.classificacao, k.status, k.anomalias"
        " ORDER BY 1, 2");
    Q_Legenda.setSqlText("SELECT sigla || ' - ' || descricao AS DESCRICAO FROM destino WHERE sigla IN ('UE', 'CHI')");
    Q_ConformePara.setSqlText("SELECT sigla || ' - ' || descricao AS DESCRICAO FROM destino ORDER BY sigla");
    Q_LegendaAnomalias.setSqlText("SELECT codigo || ' - ' || descricao AS DESCRICAO FROM motivo");

    cds_Relatorio.setProvider(&dsp_Relatorio);
    cds_classificado.setProvider(&dsp_classificado);
    cds_lotes.setProvider(&dsp_Lotes);
    cds_Resumo.setProvider(&dsp_resumo);
    cds_Legenda.setProvider(&dsp_Legenda);
    cds_ConformePara.setProvider(&dsp_ConformePara);
    cds_LegendaAnomalias.setProvider(&dsp_LegendaAnomalias);

    cds_Relatorio.open();
    // The carcass set follows DS_Relatorio by ID_CAMARA and is ordered by chamber, lot, sequence
    // and half, so the master is opened first.
    cds_classificado.setMasterSource(&DS_Relatorio);
    cds_classificado.setIndexFieldNames("ID_CAMARA;SEQ_LOTE;SEQUENCIA_ABATE;BANDA");
    cds_classificado.setMasterFields("ID_CAMARA");
    cds_classificado.open();
    cds_Resumo.open();

    // The report is built only after the datasets it reads are open.
    rel = std::make_unique<TppRelMapeamento>(TppRelMapeamento::DataSets{
        &cds_Relatorio, &cds_classificado, &cds_lotes, &cds_Resumo, &cds_Legenda, &cds_ConformePara,
        &cds_LegendaAnomalias});

    // The run's switches, as the window sets them before printing.
    rel->ppRegionAssinatura->setVisible(sw.assinaturas);
    for (report::Component* c :
         std::initializer_list<report::Component*>{rel->ppRegionConformePara, rel->ppRegionDadosConformePara,
                                                   rel->ppRegionTotalPorLote, rel->ppRegionResumoConformePara,
                                                   rel->ppRegionResumoDadosConformePara,
                                                   rel->ppRegionResumoTotalConformePara, rel->ppSubReport3})
        c->setVisible(sw.conformePara);

    // Handlers doing what the window's do, on these datasets.
    rel->ppRelBeforePrint = [this] {
        ++relBeforePrint;
        // A solid blue 200 × 50 image stands in for the company logo.
        QImage logo(200, 50, QImage::Format_RGB32);
        logo.fill(QColor(0, 0, 255));
        rel->ppImage2->picture = logo;
        rel->pplblProcedencia->setCaption("UE, CHI");
        rel->pplblLote->setCaption("<Todas>");
        rel->ppLabel18->setCaption(sw.meiasCarcacas ? QStringLiteral("Total de Meias Carcaças na Câmara:")
                                                    : QStringLiteral("Total de Carcaças na Câmara:"));
    };
    rel->ppHeaderBand2BeforePrint = [this] {
        rel->ppLabel40->setVisible(sw.emissao);
        rel->ppSystemVariable2->setVisible(sw.emissao);
    };
    // Each chamber group reloads the lots for the chamber row the master is on at that moment.
    rel->ppGroupHeaderBand2BeforePrint = [this] {
        ++groupHeaderBeforePrint;
        reloadLots();
    };
    rel->ppDetailBand6BeforePrint = [this] {
        // A rendering carcass prints white on red, any other black on white.
        const bool red = cds_classificado.fieldByName("GRAXARIA").value().toInt() == 1;
        rel->ppShape45->brushColor = red ? QColor(Qt::red) : QColor(Qt::white);
        rel->ppDBText4->color = red ? QColor(Qt::white) : QColor(Qt::black);
    };
    // After a chamber's carcass list, the lots are reloaded and the carcass set is reopened, so
    // the next part reads it from its start again.
    rel->ppSummaryBand6BeforePrint = [this] {
        ++carcassListsDone;
        reloadLots();
        cds_classificado.close();
        cds_classificado.open();
    };
    rel->ppSummaryBand5BeforePrint = [this] {
        ++legendsReloaded;
        // The three legend datasets are reopened, so each summary reads their rows from the first.
        for (dataset::ClientDataSet* ds : {&cds_Legenda, &cds_LegendaAnomalias, &cds_ConformePara}) {
            ds->close();
            ds->open();
        }
    };
}

Fixture::~Fixture() {
    // The report goes first, while the datasets it was given still exist and the connection is
    // still open; the file is removed only after the close.
    rel.reset();
    db.close();
    QFile::remove(dbFile_);
}

void Fixture::reloadLots() {
    cds_lotes.close();
    // Reads the chamber from the master's current row, so the result depends on where
    // cds_Relatorio stands when a handler runs.
    const int id = cds_Relatorio.fieldByName("ID_CAMARA").value().toInt();
    Q_Lotes.paramByName("ID_CAMARA").setAsFloat(id);
    cds_lotes.open();
    // Records each chamber reloaded for, in order, duplicates included.
    lotsLoadedFor.push_back(id);
}

void Fixture::printToPdf(const QString& file) { rel->printToPdf(file); }
