/*
 * Builds one fixed report over in-memory data for the report tests, filling both the data and the
 * layout in the constructor. Seven MemoryPipeline objects hold chambers, carcasses, lots, a
 * chamber summary and three legend lists; carcasses and lots are linked to the chamber pipeline
 * through ID_CAMARA. The main report walks chambers, with one group per chamber, a detail band
 * holding a two-column carcass subreport, and a summary band with the summary subreport, legends
 * and signatures. Before-print lambdas capture this and count events that the tests read, so the
 * object must stay alive while report prints. rowIds and lotRows record what the carcass rows and
 * lot totals should show.
 */
#include "SampleReport.h"

using namespace report;

namespace {

// Adds a Label named name to band and sets its caption, geometry (left, top, width, height), point
// size, boldness and alignment; the returned reference lets callers change more.
Label& label(Band& band, const QString& name, const QString& caption, double l, double t, double w,
             double h, double size = 8, bool bold = false, Align align = Align::Left) {
    auto& e = band.add<Label>(name);
    e.setCaption(caption);
    e.setGeometry(l, t, w, h);
    e.font.sizePt = size;
    e.font.bold = bold;
    e.alignment = align;
    return e;
}

// Like label, but the text comes from field of pipeline p; there is no bold parameter, so callers
// set font.bold on the result, as the chamber name and lot header do.
DBText& dbText(Band& band, const QString& name, Pipeline* p, const QString& field, double l, double t,
               double w, double h, double size = 8, Align align = Align::Left) {
    auto& e = band.add<DBText>(name);
    e.pipeline = p;
    e.field = field;
    e.setGeometry(l, t, w, h);
    e.font.sizePt = size;
    e.alignment = align;
    return e;
}

// An outlined Shape with a 0.75 pt pen; callers add brushColor or stretchWithParent on the result.
Shape& frame(Band& band, const QString& name, double l, double t, double w, double h) {
    auto& s = band.add<Shape>(name);
    s.setGeometry(l, t, w, h);
    s.penWidthPt = 0.75;
    return s;
}

// A legend box: silver title bar and one framed line per row.
void legend(SubReport& sub, Pipeline* p, const QString& title, const QString& prefix) {
    // The legend's own inner report walks p: a silver title bar, one detail row per entry and a
    // summary line that closes the box.
    Report& r = sub.report();
    r.pipeline = p;
    Band& t = r.titleBand();
    t.height = 5;
    auto& bar = t.add<Shape>(prefix + QStringLiteral("Bar"));
    bar.setGeometry(0, 0, 107.156, 5);
    bar.brushColor = QColor(192, 192, 192);
    label(t, prefix + QStringLiteral("Title"), title, 1, 0.5, 100, 4, 9, true);
    Band& d = r.detail();
    d.height = 4;
    // Left and right rules stretch with each detail row, so the rows' sides join into one
    // continuous frame however many rows p holds.
    auto& l = d.add<Line>(prefix + QStringLiteral("Left"));
    l.setGeometry(0, 0, 0.3, 4);
    l.position = LinePosition::Left;
    l.stretchWithParent = true;
    auto& rr = d.add<Line>(prefix + QStringLiteral("Right"));
    // 106.856 + 0.3 = 107.156, the bar width, so the right rule's outer edge meets the end of the
    // title bar and of the closing line.
    rr.setGeometry(106.856, 0, 0.3, 4);
    rr.position = LinePosition::Right;
    rr.stretchWithParent = true;
    dbText(d, prefix + QStringLiteral("Text"), p, QStringLiteral("DESCRICAO"), 1, 0.5, 100, 3.5);
    Band& s = r.summary();
    s.height = 0.5;
    auto& close = s.add<Line>(prefix + QStringLiteral("Close"));
    close.setGeometry(0, 0, 107.156, 0.5);
}

}  // namespace

// rowId(2, 3, 7) gives R2-03-007: lot is padded to two digits and sequence to three, and wider
// values are kept whole, not cut.
QString SampleReport::rowId(int chamber, int lot, int seq) {
    return QStringLiteral("R%1-%2-%3").arg(chamber).arg(lot, 2, 10, QChar(u'0')).arg(seq, 3, 10, QChar(u'0'));
}

// lotHeader(1, 0) gives GH1-00; it is stored as LOTE_CAB and printed in each lot group header.
QString SampleReport::lotHeader(int chamber, int lot) {
    return QStringLiteral("GH%1-%2").arg(chamber).arg(lot, 2, 10, QChar(u'0'));
}

SampleReport::SampleReport(const SampleOptions& o) : options(o) {
    chambers = std::make_unique<MemoryPipeline>(
        QStringLiteral("ppBDEPipeline1"),
        QStringList{"ID_CAMARA", "CAMARA", "DATA_FECHAMENTO", "TOTAL_CAMARA", "USUARIO"});
    carcasses = std::make_unique<MemoryPipeline>(
        QStringLiteral("ppBDEPipeline2"),
        QStringList{"ID_CAMARA", "SEQ_LOTE", "SEQUENCIA_ABATE", "NUMERO_DIA", "STATUS", "GRAXARIA", "LOTE_CAB"});
    lots = std::make_unique<MemoryPipeline>(QStringLiteral("ppBDEPipeline5"), QStringList{"ID_CAMARA", "LOTE"});
    summary = std::make_unique<MemoryPipeline>(
        QStringLiteral("ppBDEPipeline4"), QStringList{"CAMARA", "STATUS", "ANOMALIAS", "TOTAL_CAMARA"});
    legendA = std::make_unique<MemoryPipeline>(QStringLiteral("ppBDEPipeline3"), QStringList{"DESCRICAO"});
    legendB = std::make_unique<MemoryPipeline>(QStringLiteral("ppResumoConformePara"), QStringList{"DESCRICAO"});
    legendC = std::make_unique<MemoryPipeline>(QStringLiteral("ppBDEPipeline6"), QStringList{"DESCRICAO"});
    // Both detail pipelines are linked to chambers on ID_CAMARA at each end, which is what keeps
    // every chamber group to its own lots and carcasses.
    carcasses->setMaster(chambers.get(), "ID_CAMARA", "ID_CAMARA");
    lots->setMaster(chambers.get(), "ID_CAMARA", "ID_CAMARA");

    // Data: lot k of a chamber has rowsPerLot + (k % 5) - 2 rows (at least one);
    // lot number 0 exists in the first chamber to show a blank lot cell.
    for (int c = 1; c <= o.chambers; ++c) {
        // Counts this chamber's carcass rows; it feeds TOTAL_CAMARA in both the chamber and
        // summary pipelines.
        int total = 0;
        for (int k = 0; k < o.lotsPerChamber; ++k) {
            // Chamber 1 numbers its lots from 0, so with 11 lots it has 0–10 while the others have
            // 1–11; lot 0 prints blank because the lot cell uses blankWhenZero.
            const int lot = c == 1 ? k : k + 1;
            // With rowsPerLot 7: k = 0 gives 5 rows, k = 2 gives 7, k = 4 gives 9 and k = 5 starts
            // again at 5; with rowsPerLot 1 and k = 0 the max lifts −1 to 1.
            const int rows = std::max(1, o.rowsPerLot + (k % 5) - 2);
            lots->addRow({c, lot});
            // Key format matches lotHeader's padding, so lot 3 of chamber 1 is C1-L03 and lot 0 is
            // C1-L00.
            lotRows[QStringLiteral("C%1-L%2").arg(c).arg(lot, 2, 10, QChar(u'0'))] = rows;
            for (int s = 1; s <= rows; ++s) {
                const QString id = rowId(c, lot, s);
                rowIds << id;
                // Every ninth status is long enough to wrap over several lines.
                const QString status = s % 9 == 4
                    ? QStringLiteral("UE CHINA EUA CHILE RUSSIA ARABIA EGITO IRA HONG KONG SINGAPURA FILIPINAS "
                                     "VIETNA TAILANDIA MALASIA INDONESIA JAPAO COREIA ISRAEL")
                    : QStringLiteral("UE CHINA");
                // Values follow the pipeline's field order; GRAXARIA is 1 on sequences 7, 14, …,
                // which the detail handler turns into a red cell with white text.
                carcasses->addRow({c, lot, s, id, status, s % 7 == 0 ? 1 : 0, lotHeader(c, lot)});
                ++total;
            }
        }
        // The last chamber's TOTAL_CAMARA is 0 when there are several chambers, so its header
        // total prints blank; a single chamber keeps its real total. Each chamber closes one
        // minute later, e.g. 17:06 for chamber 1.
        chambers->addRow({c, QStringLiteral("CAMARA %1").arg(c), QDateTime(QDate(2026, 12, 14), QTime(17, 5 + c)),
                          c == o.chambers && o.chambers > 1 ? 0 : total, QStringLiteral("operador")});
        // The summary keeps every chamber's real total. Chamber 1 gets a long comma list with no
        // spaces, which the summary memo can only wrap at any character.
        summary->addRow({QStringLiteral("CAMARA %1").arg(c),
                         c == 1 ? QStringLiteral("UE,CHINA,EUA,CHILE,RUSSIA,ARABIA,EGITO,IRA,HONGKONG,"
                                                 "SINGAPURA,FILIPINAS,VIETNA,TAILANDIA,MALASIA")
                                : QStringLiteral("UE"),
                         QStringLiteral("12,14"), total});
    }
    // Three entries per legend, each tagged with its legend letter and index so tests can find
    // them.
    for (int i = 1; i <= 3; ++i) {
        legendA->addRow({QStringLiteral("LEGA%1 habilitação %1").arg(i)});
        legendB->addRow({QStringLiteral("LEGB%1 conforme %1").arg(i)});
        legendC->addRow({QStringLiteral("LEGC%1 anomalia %1").arg(i)});
    }

    Report& r = report;
    // A4 turned landscape: with four 6.35 margins the printable width is 297 − 2 × 6.35 = 284.3,
    // the width of the full-width frames and subreports below.
    r.page.paperSize = QSizeF(210, 297);
    r.page.orientation = Orientation::Landscape;
    r.page.margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);
    r.pipeline = chambers.get();

    // Page header.
    Band& header = r.pageHeader();
    header.height = kHeaderHeight;
    label(header, "ppLabel11", "Mapeamento de Câmaras de Resfriamento", 150, 8.7, 134.3, 6, 14, true, Align::Right);
    label(header, "ppLabel6", "Lote:", 0, 3, 26.7, 4, 8, true, Align::Right);
    label(header, "pplblLote", "", 27.5, 3, 80, 4);
    // Looks up the footer's print date and its caption by name at print time, after the whole
    // layout exists; these names must match ppSystemVariable2 and ppLabel40 created in the footer.
    header.beforePrint = [this] {
        ++headerEvents;
        report.find<Component>("ppSystemVariable2")->setVisible(options.printDate);
        report.find<Component>("ppLabel40")->setVisible(options.printDate);
    };
    // Before the report prints, the empty header lot caption becomes <Todas> and the chamber total
    // label ppLabel18 loses its design text Total.
    r.beforePrint = [this] {
        ++reportEvents;
        report.find<Label>("pplblLote")->setCaption(QStringLiteral("<Todas>"));
        report.find<Label>("ppLabel18")->setCaption(QStringLiteral("Total de Carcaças na Câmara:"));
    };

    // Chamber group: each on a new page, the header grows with the lot list.
    Group& g2 = r.addGroup("ppGroup2");
    // A change of ID_CAMARA starts a new group, and newPage puts each chamber on a page of its
    // own.
    g2.breakField = "ID_CAMARA";
    g2.newPage = true;
    Band& gh = g2.header();
    gh.height = 17.463;
    auto& box = frame(gh, "ppShape14", 0, 0, 284.3, 17.463);
    // The outer frame stretches with the header, which grows when the lot list needs more than one
    // line.
    box.stretchWithParent = true;
    auto& silver = gh.add<Shape>("ppShape11");
    silver.setGeometry(0, 0, 249.8, 5.6);
    silver.brushColor = QColor(192, 192, 192);
    silver.penWidthPt = 0;
    label(gh, "ppLabel24", "Câmara:", 0, 1, 26.7, 4, 8, true, Align::Right);
    dbText(gh, "ppDBText20", chambers.get(), "CAMARA", 27.5, 1, 60, 4).font.bold = true;
    label(gh, "ppLabel26", "Data Fechamento:", 0, 6.5, 26.7, 4, 8, true, Align::Right);
    // In this picture nn is minutes, so chamber 1 prints 14/12/2026 17:06.
    dbText(gh, "ppDBText22", chambers.get(), "DATA_FECHAMENTO", 27.5, 6.5, 40, 4).displayFormat = "dd/mm/yyyy hh:nn";
    label(gh, "ppLabel18", "Total", 111.9, 6.5, 49, 4, 8, true);
    auto& total = dbText(gh, "ppDBText17", chambers.get(), "TOTAL_CAMARA", 161.1, 6.5, 14.3, 4, 8, Align::Right);
    // With the last chamber's zero total this leaves the cell empty; other totals get thousands
    // grouping.
    total.blankWhenZero = true;
    total.displayFormat = "#,0;-#,0";
    label(gh, "ppLabel19", "Identificação dos Lotes:", 111.9, 11.5, 34, 4, 8, true);
    auto& lotList = gh.add<SubReport>("ppSubReport1");
    lotList.setGeometry(146.3, 11.5, 48.7, 3.969);
    {
        Report& lr = lotList.report();
        lr.pipeline = lots.get();
        // Eight cells filled across then down: 11 lots give one full line and three cells on the
        // next. Column positions step by about 5.032 (8.842 − 3.810).
        lr.columns = 8;
        lr.columnWidth = 5.033;
        lr.columnPositions = {3.810, 8.842, 13.874, 18.905, 23.937, 28.969, 34.001, 39.032};
        lr.traversal = ColumnTraversal::AcrossThenDown;
        Band& d = lr.detail();
        d.height = 3.969;
        auto& cell = dbText(d, "ppDBText2", lots.get(), "LOTE", 0, 0, 3.175, 3.969, 7, Align::Right);
        // Lot 0 of the first chamber prints as an empty cell.
        cell.blankWhenZero = true;
    }

    // Detail: the carcass list in two newspaper columns.
    Band& detail = r.detail();
    detail.height = 4;
    auto& list = detail.add<SubReport>("ppSubReport4");
    list.setGeometry(0, 0, 284.3, 4);
    {
        Report& cr = list.report();
        cr.pipeline = carcasses.get();
        cr.columns = 2;
        cr.columnWidth = kColumnWidth;
        Band& ch = cr.columnHeader();
        ch.height = 8.202;
        struct Col { const char* heading; double left, width; Align align; };
        // One table drives both the heading boxes and the first three detail frames, so headings
        // and cells line up; the fourth column matches the status region at 35.5 with width 104.2.
        const Col cols[] = {{"Lote", 0, 6.085, Align::Right}, {"Seq.", 5.821, 8.202, Align::Right},
                            {"SISBOV", 13.758, 22, Align::Center}, {"Conforme Para", 35.5, 104.2, Align::Center}};
        int n = 0;
        for (const Col& c : cols) {
            frame(ch, QStringLiteral("ppShapeH%1").arg(++n), c.left, 0, c.width, 8.202);
            label(ch, QStringLiteral("ppLabelH%1").arg(n), c.heading, c.left, 2, c.width, 4, 7, false, c.align);
        }
        Group& g1 = cr.addGroup("ppGroup1");
        // A change of SEQ_LOTE starts a lot: a new LOTE_CAB header, and through resetGroup a fresh
        // count in the footer.
        g1.breakField = "SEQ_LOTE";
        g1.keepTogether = true;
        g1.header().height = 3.5;
        dbText(g1.header(), "ppDBTextLot", carcasses.get(), "LOTE_CAB", 1, 0, 40, 3.5, 7).font.bold = true;

        Band& d = cr.detail();
        d.height = 2.910;
        // Pairs with cols[0..2]: SEQ_LOTE under Lote, SEQUENCIA_ABATE under Seq., and NUMERO_DIA,
        // the row id, centred under SISBOV.
        const char* fields[] = {"SEQ_LOTE", "SEQUENCIA_ABATE", "NUMERO_DIA"};
        for (int i = 0; i < 3; ++i) {
            auto& f = frame(d, QStringLiteral("ppShapeD%1").arg(i + 1), cols[i].left, 0, cols[i].width, 2.910);
            f.stretchWithParent = true;
            // Text is inset 0.3 on each side inside its frame.
            dbText(d, QStringLiteral("ppDBTextD%1").arg(i + 1), carcasses.get(), fields[i], cols[i].left + 0.3, 0,
                   cols[i].width - 0.6, 2.910, 7, i == 2 ? Align::Center : Align::Right);
        }
        // The shape and memo sit in one region so that showStatus hides both together.
        auto& region = d.add<Region>("ppRegionDadosConformePara");
        region.setGeometry(35.5, 0, 104.2, 2.910);
        auto& cell = region.add<Shape>("ppShape45");
        // Children of a region take the band's coordinates, so the cell repeats the region's left
        // of 35.5 rather than starting at 0.
        cell.setGeometry(35.5, 0, 104.2, 2.910);
        cell.stretchWithParent = true;
        auto& status = region.add<DBMemo>("ppDBText4");
        status.pipeline = carcasses.get();
        status.field = "STATUS";
        status.setGeometry(35.8, 0, 103.6, 2.910);
        status.font.sizePt = 7;
        status.alignment = Align::Center;
        region.setVisible(o.showStatus);
        // Recolours the status cell from the current carcass row before each detail band prints;
        // it holds references to cell and status, which must remain the report's components.
        d.beforePrint = [this, &cell, &status] {
            ++detailEvents;
            const bool grax = carcasses->currentValue("GRAXARIA").toInt() == 1;
            cell.brushColor = grax ? QColor(Qt::red) : QColor(Qt::white);
            status.color = grax ? QColor(Qt::white) : QColor(Qt::black);
        };

        Band& gf = g1.footer();
        gf.height = 3.175;
        auto& totals = gf.add<Region>("ppRegionTotalPorLote");
        totals.setGeometry(0, 0, 139.701, 3.175);
        auto& tf = totals.add<Shape>("ppShape8");
        tf.setGeometry(0, 0, 139.701, 3.175);
        auto& tl = totals.add<Label>("ppLabel20");
        tl.setCaption("TOTAL:");
        tl.setGeometry(1, 0, 10, 3.175);
        tl.font.sizePt = 7;
        // Counts SEQUENCIA_ABATE rows and restarts at each lot, so a 5-row lot prints TOTAL: 5,
        // the number stored in lotRows.
        auto& count = totals.add<DBCalc>("ppDBCalc1");
        count.setGeometry(11.113, 0, 7.144, 3.175);
        count.alignment = Align::Right;
        count.font.sizePt = 7;
        count.calc = CalcType::Count;
        count.field = "SEQUENCIA_ABATE";
        count.resetGroup = &g1;
        count.displayFormat = "#,0;-#,0";

        Band& cs = cr.summary();
        // A zero-height summary that prints nothing; its handler counts each finished carcass
        // list.
        cs.height = 0;
        cs.beforePrint = [this] { ++carcassListEnds; };
    }

    // Summary: a new page with the chamber summary kept together.
    Band& sb = r.summary();
    sb.newPage = true;
    sb.height = 10;
    auto& sum = sb.add<SubReport>("ppSubReport5");
    sum.setGeometry(0, 3.175, 284.3, 5);
    sum.keepTogether = true;
    {
        Report& sr = sum.report();
        sr.pipeline = summary.get();
        Band& t = sr.titleBand();
        t.height = 8.467;
        struct Col { const char* heading; double left, width; };
        const Col cols[] = {{"Câmara", 0.265, 55.033}, {"Conforme Para", 77.570, 69.491},
                            {"Motivo Desclassificação", 147.109, 41.540}, {"Total", 188.384, 12.172}};
        int n = 0;
        for (const Col& c : cols) {
            auto& s = frame(t, QStringLiteral("ppShapeT%1").arg(++n), c.left, 0, c.width, 8.467);
            s.brushColor = QColor(192, 192, 192);
            label(t, QStringLiteral("ppLabelT%1").arg(n), c.heading, c.left, 2, c.width, 4, 8, true, Align::Center);
        }
        Band& d = sr.detail();
        d.height = 4.498;
        dbText(d, "ppDBText30", summary.get(), "CAMARA", 1, 0.5, 54, 4);
        auto& memo = d.add<DBMemo>("ppDBMemo1");
        memo.pipeline = summary.get();
        memo.field = "STATUS";
        // The comma list has no spaces, so only any-character wrapping can break it to fit 68.5
        // wide.
        memo.wrap = WrapMode::AnyCharacter;
        memo.setGeometry(78, 0.5, 68.5, 4);
        auto& anomalies = d.add<DBMemo>("ppDBMemo2");
        anomalies.pipeline = summary.get();
        anomalies.field = "ANOMALIAS";
        anomalies.wrap = WrapMode::AnyCharacter;
        anomalies.setGeometry(147.6, 0.5, 40.5, 4);
        dbText(d, "ppDBText33", summary.get(), "TOTAL_CAMARA", 188.384, 0.5, 12.172, 4, 8, Align::Right);
        int v = 0;
        // Vertical rules on the column edges; the last, 200.555, is about 188.384 + 12.172 and
        // closes the Total column.
        for (double x : {0.0, 55.033, 77.788, 147.374, 188.649, 200.555}) {
            auto& rule = d.add<Line>(QStringLiteral("ppLineV%1").arg(++v));
            rule.setGeometry(x, 0, 0.3, 4.498);
            rule.position = LinePosition::Left;
            rule.stretchWithParent = true;
        }
        Band& s = sr.summary();
        s.height = 68.527;
        frame(s, "ppShapeTot", 0.265, 0, 200.29, 5.556);
        label(s, "ppLabel28", "Total", 0.265, 1, 6.6, 4, 8, true, Align::Right);
        auto& sumTotal = s.add<DBCalc>("ppDBCalc5");
        sumTotal.pipeline = summary.get();
        sumTotal.field = "TOTAL_CAMARA";
        sumTotal.calc = CalcType::Sum;
        sumTotal.setGeometry(188.384, 1, 12.172, 4);
        sumTotal.alignment = Align::Right;
        sumTotal.displayFormat = "#,0;-#,0";
        auto& l6 = s.add<SubReport>("ppSubReport6");
        l6.setGeometry(0, 8.996, 107.156, 9.5);
        legend(l6, legendA.get(), "Legenda Habilitações", "ppLegA");
        auto& l3 = s.add<SubReport>("ppSubReport3");
        l3.setGeometry(0, 20, 107.156, 9.5);
        // Each legend is placed relative to the one above it: l3 follows l6 and l2 follows l3.
        // When showSecondLegend is false, l3 is hidden but l2 still refers to it.
        l3.shiftRelativeTo = &l6;
        legend(l3, legendB.get(), "Legenda Conforme Para", "ppLegB");
        l3.setVisible(o.showSecondLegend);
        auto& l2 = s.add<SubReport>("ppSubReport2");
        l2.setGeometry(0, 31, 107.156, 5.5);
        l2.shiftRelativeTo = &l3;
        legend(l2, legendC.get(), "Legenda Anomalias", "ppLegC");
        auto& sig = s.add<Region>("ppRegionAssinatura");
        sig.setGeometry(0, 36.778, 284.3, 22.490);
        // The signature region is anchored to the bottom of the summary band rather than placed
        // after the legends.
        sig.anchorBottom = true;
        auto& r1 = sig.add<Line>("ppLine1");
        // Signature lines at 50 lie inside the region's span of 36.778 to 59.268, again in band
        // coordinates.
        r1.setGeometry(8.658, 50, 81.756, 0.3);
        auto& r2 = sig.add<Line>("ppLine2");
        r2.setGeometry(185.483, 50, 81.756, 0.3);
        auto& c1 = sig.add<Label>("ppLabel41");
        c1.setCaption("Inspetor da Rastreabilidade");
        c1.setGeometry(8.658, 51, 81.756, 4);
        c1.alignment = Align::Center;
        auto& c2 = sig.add<Label>("ppLabel42");
        c2.setCaption("Supervisor da Rastreabilidade");
        c2.setGeometry(185.483, 51, 81.756, 4);
        c2.alignment = Align::Center;
        sig.setVisible(o.showSignatures);
    }

    // Page footer.
    Band& footer = r.pageFooter();
    footer.height = kFooterHeight;
    auto& rule = footer.add<Line>("ppLine21");
    rule.setGeometry(0, 0, 284.3, 0.3);
    label(footer, "ppLabel34", "QUENDARA Software", 0, 2, 50, 4);
    label(footer, "ppLabel37", "Usuário:", 61.4, 2, 14, 4, 8, false, Align::Right);
    dbText(footer, "ppDBText31", chambers.get(), "USUARIO", 76.2, 2, 40, 4);
    label(footer, "ppLabel40", "Emissão:", 183.9, 2, 14, 4);
    // ppSystemVariable2 and ppLabel40 are the two names the page header handler shows or hides by
    // printDate.
    auto& when = footer.add<SystemVariable>("ppSystemVariable2");
    when.variable = SystemVariableType::PrintDateTime;
    when.displayFormat = "dd/mm/yyyy hh:nn";
    when.setGeometry(198.5, 2, 40, 4);
    auto& pages = footer.add<SystemVariable>("ppSystemVariable4");
    // PageDescription supplies the page-of-pages text at the right end of the footer.
    pages.variable = SystemVariableType::PageDescription;
    pages.setGeometry(250, 2, 34.3, 4);
    pages.alignment = Align::Right;
}
