#include "ppRel.h"

#include "platform/report/ReportOutput.h"

#include <QColor>
#include <QRectF>
#include <tuple>

using namespace report;

namespace {

const QColor kSilver(192, 192, 192);

FontSpec arial(double size, bool bold = false) { return FontSpec{QStringLiteral("Arial"), size, bold}; }

// A text element of a band or region in one call.
template <class T, class Container>
T& text(Container& c, const QString& name, double left, double top, double width, double height,
        const FontSpec& font, Align align = Align::Left) {
    T& t = c.template add<T>(name);
    t.setGeometry(left, top, width, height);
    t.font = font;
    t.alignment = align;
    return t;
}

template <class Container>
Label& label(Container& c, const QString& name, const QString& caption, double left, double top,
             double width, double height, const FontSpec& font, Align align = Align::Left) {
    Label& l = text<Label>(c, name, left, top, width, height, font, align);
    l.setCaption(caption);
    return l;
}

template <class Container>
DBText& dbText(Container& c, const QString& name, Pipeline& p, const QString& field, double left,
               double top, double width, double height, const FontSpec& font, Align align = Align::Left) {
    DBText& d = text<DBText>(c, name, left, top, width, height, font, align);
    d.pipeline = &p;
    d.field = field;
    return d;
}

// A rectangle; a frame by default, a borderless filled bar with `fill` and no pen.
template <class Container>
Shape& shape(Container& c, const QString& name, double left, double top, double width, double height,
             QColor fill = {}, bool border = true) {
    Shape& s = c.template add<Shape>(name);
    s.setGeometry(left, top, width, height);
    s.brushColor = fill;
    if (!border) s.penWidthPt = 0;
    return s;
}

// An identifier or a number: printed whole, never cut (beside its box where the
// room is free, else smaller, else on more lines).
template <class T>
T& whole(T& t) {
    t.overflow = Overflow::NeverCut;
    return t;
}

// A cell frame that runs to the bottom of its band when the band grows.
template <class Container>
Shape& cell(Container& c, const QString& name, double left, double width, double height, QColor fill = {}) {
    Shape& s = shape(c, name, left, 0, width, height, fill);
    s.stretchWithParent = true;
    return s;
}

// The text box of a cell: 0.7 mm clear of the border on the side the text is
// aligned to, as designed, and 0.2 mm on the others, so a value as wide as its
// cell still fits whole without moving the text. What is wider is cut with a
// mark, or, for an identifier, takes the cell's room or a smaller size.
QRectF cellText(double left, double width, Align align) {
    const double inL = align == Align::Left ? 0.7 : 0.2;
    const double inR = align == Align::Right ? 0.7 : 0.2;
    return QRectF(left + inL, 0, width - inL - inR, 0);
}

template <class Container>
Line& line(Container& c, const QString& name, LinePosition pos, double left, double top, double width,
           double height) {
    Line& l = c.template add<Line>(name);
    l.setGeometry(left, top, width, height);
    l.position = pos;
    return l;
}

}  // namespace

TppRelMapeamento::TppRelMapeamento(const DataSets& ds)
    : ppBDEPipeline1(QStringLiteral("ppBDEPipeline1"), ds.cds_Relatorio),
      ppBDEPipeline2(QStringLiteral("ppBDEPipeline2"), ds.cds_classificado),
      ppBDEPipeline5(QStringLiteral("ppBDEPipeline5"), ds.cds_lotes),
      ppBDEPipeline4(QStringLiteral("ppBDEPipeline4"), ds.cds_Resumo),
      ppBDEPipeline3(QStringLiteral("ppBDEPipeline3"), ds.cds_Legenda),
      ppResumoConformePara(QStringLiteral("ppResumoConformePara"), ds.cds_ConformePara),
      ppBDEPipeline6(QStringLiteral("ppBDEPipeline6"), ds.cds_LegendaAnomalias) {
    ppRel.page.orientation = Orientation::Landscape;  // A4, 6.35 mm margins
    ppRel.page.printerName = QStringLiteral("Default");
    ppRel.page.documentName = QStringLiteral("Report");
    ppRel.pipeline = &ppBDEPipeline1;

    buildPageHeader();
    buildChamberHeader();
    buildCarcassList();
    buildSummary();
    buildPageFooter();
    bindEvents();
}

TppRelMapeamento::~TppRelMapeamento() = default;

// ------------------------------------------------------------------ page header

void TppRelMapeamento::buildPageHeader() {
    Band& b = ppRel.pageHeader();
    b.setName(QStringLiteral("ppHeaderBand2"));
    b.height = 42.333;
    b.canGrow = true;
    ppHeaderBand2 = &b;

    Image& logo = b.add<Image>(QStringLiteral("ppImage2"));
    logo.setGeometry(0, 0, 40.7, 15.3);
    logo.stretch = true;
    logo.maintainAspectRatio = false;
    logo.center = true;
    ppImage2 = &logo;

    label(b, "ppLabel11", QStringLiteral("Mapeamento de Câmaras de Resfriamento"), 150.0, 8.7, 134.3, 6.0,
          arial(14, true), Align::Right);

    // The frame runs from 15.6 mm to the band's bottom, also when the band grows.
    Shape& frame = shape(b, "ppShape9", 0, 15.6, 284.3, 26.733);
    frame.stretchWithParent = true;

    // Five label/value lines: labels end at 26.7 mm, values start at 27.5 mm.
    const double lineTop[] = {16.4, 20.1, 23.8, 27.5, 31.2};
    auto row = [&](int i, const char* labelName, const QString& caption) -> Label& {
        return label(b, labelName, caption, 0.5, lineTop[i], 26.2, 3.5, arial(8, true), Align::Right);
    };
    row(0, "ppLabel13", QStringLiteral("Linha Produção:"));
    dbText(b, "ppDBText5", ppBDEPipeline1, "DESCRICAO_LINHA", 27.5, lineTop[0], 200.0, 3.5, arial(8));
    row(1, "ppLabel14", QStringLiteral("Data do Abate:"));
    whole(dbText(b, "ppDBText8", ppBDEPipeline1, "DATA_ABATE", 27.5, lineTop[1], 60.0, 3.5, arial(8)));
    // The filters name destinations, lots and chambers: they print whole, and a list
    // that needs more lines pushes the lines below it down.
    row(2, "ppLabel4", QStringLiteral("Habilitação:"));
    pplblProcedencia = &whole(label(b, "pplblProcedencia", QString(), 27.5, lineTop[2], 240.0, 3.5, arial(8)));
    Label& lotLabel = row(3, "ppLabel6", QStringLiteral("Lote:"));
    pplblLote = &whole(label(b, "pplblLote", QString(), 27.5, lineTop[3], 240.0, 3.5, arial(8)));
    lotLabel.shiftRelativeTo = pplblLote->shiftRelativeTo = pplblProcedencia;
    Label& chamberLabel = row(4, "ppLabel3", QStringLiteral("Câmara:"));
    DBText& chambers =
        whole(dbText(b, "pplblCamara", ppBDEPipeline1, "DESCRICAOFILTROCAMARA", 27.5, lineTop[4], 240.0, 3.5, arial(8)));
    chamberLabel.shiftRelativeTo = chambers.shiftRelativeTo = pplblLote;

    // Bottom line of the frame, ending 11 mm before the right edge. It follows the
    // last filter line down by as much as the filters grew (their lines span the
    // same width, so a fixed place at the bottom could fall on a wrapped list),
    // and the frame grows below it. The SIF number prints whole.
    whole(dbText(b, "ppDBText18", ppBDEPipeline1, "SIF", 143.3, 37.6, 130.0, 3.5, arial(8), Align::Right))
        .shiftRelativeTo = &chambers;

    // Silver "R08" box in the frame's bottom right corner, inside its border.
    shape(b, "ppShape10", 274.3, 36.3, 9.7, 5.7, kSilver, false).anchorBottom = true;
    label(b, "ppLabel22", QStringLiteral("R08"), 274.3, 37.0, 9.7, 4.6, arial(11, true), Align::Center)
        .anchorBottom = true;
}

// ------------------------------------------------------------------ chamber header

void TppRelMapeamento::buildChamberHeader() {
    Group& g = ppRel.addGroup(QStringLiteral("ppGroup2"));
    g.breakField = QStringLiteral("NUMERO_CAMARA");
    g.newPage = true;
    // Every further page of a long chamber says which chamber it is, with its lots.
    g.reprintOnSubsequentPages = true;
    g.footer().setVisible(false);
    g.footer().height = 0;
    ppGroup2 = &g;

    Band& b = g.header();
    b.setName(QStringLiteral("ppGroupHeaderBand2"));
    b.height = 17.463;
    b.canGrow = true;
    ppGroupHeaderBand2 = &b;

    Shape& frame = shape(b, "ppShape14", 0, 0, 284.3, 17.463);
    frame.stretchWithParent = true;  // grows with the lot list
    shape(b, "ppShape11", 0, 0, 249.8, 5.6, kSilver, false);
    shape(b, "ppShape15", 249.0, 0, 35.3, 5.6, Qt::black, false);

    label(b, "ppLabel24", QStringLiteral("Câmara:"), 0.5, 1.2, 12.5, 3.5, arial(8, true), Align::Right);
    dbText(b, "ppDBText20", ppBDEPipeline1, "CAMARA", 13.8, 1.2, 230.0, 3.5, arial(8, true));
    DBText& maturation =
        dbText(b, "ppDBText19", ppBDEPipeline1, "DESC_MATURACAO", 249.0, 1.2, 35.3, 3.5, arial(8, true), Align::Center);
    maturation.color = Qt::white;

    label(b, "ppLabel26", QStringLiteral("Data Fechamento:"), 1.0, 6.6, 26.0, 3.5, arial(8, true));
    DBText& closing =
        whole(dbText(b, "ppDBText22", ppBDEPipeline1, "DATA_FECHAMENTO_CAMARA", 27.5, 6.6, 40.0, 3.5, arial(8, true)));
    closing.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn");

    ppLabel18 = &label(b, "ppLabel18", QStringLiteral("Total de Meias Carcaças na Câmara:"), 111.9, 6.6, 49.2,
                       3.5, arial(8, true));
    ppDBText17 = &whole(dbText(b, "ppDBText17", ppBDEPipeline2, "TOTAL_CAMARA", 161.1, 6.6, 14.3, 3.5, arial(8),
                               Align::Right));
    ppDBText17->blankWhenZero = true;

    label(b, "ppLabel19", QStringLiteral("Identificação dos Lotes:"), 111.9, 11.0, 34.0, 3.5, arial(8, true));

    // The lot list: 8 cells per row, left to right, a row more for every further 8 lots.
    SubReport& lots = b.add<SubReport>(QStringLiteral("ppSubReport1"));
    lots.setGeometry(146.3, 11.0, 48.7, 3.969);
    ppSubReport1 = &lots;
    Report& r = lots.report();
    r.pipeline = &ppBDEPipeline5;
    r.columns = 8;
    r.columnWidth = 5.033;
    r.columnPositions = {3.810, 8.842, 13.874, 18.905, 23.937, 28.969, 34.001, 39.032};
    r.traversal = ColumnTraversal::AcrossThenDown;
    Band& cellBand = r.detail();
    cellBand.setName(QStringLiteral("ppDetailBand2"));
    cellBand.height = 3.969;
    cellBand.canGrow = false;
    // The 3.175 mm box ends at its cell's right end: a lot wider than the box
    // (lot 100 on) takes the rest of the cell on its left, where nothing prints.
    DBText& lot = whole(dbText(cellBand, "ppDBText16", ppBDEPipeline5, "LOTE", 5.033 - 3.175, 0.4, 3.175, 3.2,
                               arial(7), Align::Right));
    lot.blankWhenZero = true;
}

// ------------------------------------------------------------------ carcass list

void TppRelMapeamento::buildCarcassList() {
    Band& d = ppRel.detail();
    d.setName(QStringLiteral("ppDetailBand3"));
    d.height = 11.112;
    d.canGrow = true;
    ppDetailBand3 = &d;

    SubReport& list = d.add<SubReport>(QStringLiteral("ppSubReport4"));
    list.setGeometry(0, 0, 284.3, 11.112);
    ppSubReport4 = &list;
    Report& r = list.report();
    r.pipeline = &ppBDEPipeline2;
    r.columns = 2;
    r.columnWidth = 145.325;
    // The second column starts 0.725 mm left of 145.325 mm, so that its last cell
    // (139.699 mm wide) ends at the printable width instead of past it.
    r.columnPositions = {0.0, 144.6};
    r.traversal = ColumnTraversal::DownThenAcross;

    // Column headings, framed as high as their band.
    Band& ch = r.columnHeader();
    ch.setName(QStringLiteral("ppColumnHeaderBand1"));
    ch.height = 8.202;
    ch.canGrow = false;
    ppColumnHeaderBand1 = &ch;
    const double hTop = 2.6, hH = 3.0;
    auto heading = [&](const char* frameName, const char* labelName, const QString& caption, double left,
                       double width, Align align, bool bold = false) {
        shape(ch, frameName, left, 0, width, 8.202);
        const QRectF box = cellText(left, width, align);
        label(ch, labelName, caption, box.left(), hTop, box.width(), hH, arial(7, bold), align);
    };
    heading("ppShape26", "ppLabel27", QStringLiteral("Lote"), 0.000, 6.085, Align::Right);
    heading("ppShape27", "ppLabel28", QStringLiteral("Seq."), 5.821, 8.202, Align::Right);
    heading("ppShape28", "ppLabel29", QStringLiteral("Banda"), 13.758, 8.202, Align::Right);
    heading("ppShape29", "ppLabel30", QStringLiteral("Habilitação"), 21.696, 12.700, Align::Center);
    heading("ppShape30", "ppLabel31", QStringLiteral("SISBOV"), 34.128, 21.698, Align::Center, true);
    shape(ch, "ppShape31", 55.562, 0, 14.809, 8.202);
    const QRectF reason = cellText(55.562, 14.809, Align::Center);
    label(ch, "ppLabel32", QStringLiteral("Motivo Des-"), reason.left(), 1.1, reason.width(), hH, arial(7), Align::Center);
    label(ch, "ppLabel33", QStringLiteral("classificação"), reason.left(), 4.1, reason.width(), hH, arial(7), Align::Center);
    heading("ppShape32", "ppLabel35", QStringLiteral("Conforme Para"), 70.106, 69.583, Align::Center);
    // The heading of the status column prints in every case; its region holds nothing
    // so that switching the column off leaves the heading row intact.
    Region& headRegion = ch.add<Region>(QStringLiteral("ppRegionConformePara"));
    headRegion.setGeometry(70.106, 0, 69.583, 8.202);
    ppRegionConformePara = &headRegion;

    // Carcass rows: framed cells that grow with the wrapped status text.
    Band& row = r.detail();
    row.setName(QStringLiteral("ppDetailBand6"));
    row.height = 2.910;
    row.canGrow = true;
    ppDetailBand6 = &row;
    const double tTop = 0.15, tH = 2.6;
    auto field = [&](const char* frameName, const char* textName, const QString& fieldName, double left,
                     double width, Align align) -> DBText& {
        cell(row, frameName, left, width, 2.910);
        const QRectF box = cellText(left, width, align);
        return dbText(row, textName, ppBDEPipeline2, fieldName, box.left(), tTop, box.width(), tH, arial(7), align);
    };
    whole(field("ppShape38", "ppDBText9", "SEQ_LOTE", 0.000, 6.085, Align::Right));
    whole(field("ppShape39", "ppDBText10", "SEQUENCIA_ABATE", 5.821, 8.202, Align::Right));
    whole(field("ppShape40", "ppDBText11", "BANDA", 13.758, 8.202, Align::Right));
    whole(field("ppShape41", "ppDBText12", "CLASSIFICACAO", 21.696, 12.697, Align::Left));
    whole(field("ppShape42", "ppDBText13", "NUMERO_DIA", 34.128, 21.433, Align::Center));
    field("ppShape43", "ppDBText14", "ANOMALIAS", 55.297, 15.084, Align::Center);  // a list: cut with a mark

    Region& status = row.add<Region>(QStringLiteral("ppRegionDadosConformePara"));
    status.setGeometry(70.115, 0, 69.584, 2.910);
    status.keepTogether = true;
    ppRegionDadosConformePara = &status;
    ppShape45 = &cell(status, "ppShape45", 70.115, 69.584, 2.910, Qt::white);
    ppDBText4 = &dbText(status, "ppDBText4", ppBDEPipeline2, "STATUS", 70.515, tTop, 68.784, tH, arial(7),
                        Align::Center);
    ppDBText4->wrap = WrapMode::Word;
    ppDBText4->stretch = true;

    // One lot per column where it fits; its count closes it.
    Group& lot = r.addGroup(QStringLiteral("ppGroup1"));
    lot.breakField = QStringLiteral("SEQ_LOTE");
    lot.keepTogether = true;
    lot.header().setName(QStringLiteral("ppGroupHeaderBand1"));
    lot.header().height = 0;
    lot.footer().setName(QStringLiteral("ppGroupFooterBand1"));
    lot.footer().height = 3.175;
    lot.footer().canGrow = false;
    ppGroup1 = &lot;
    Region& total = lot.footer().add<Region>(QStringLiteral("ppRegionTotalPorLote"));
    total.setGeometry(0, 0, 139.701, 3.175);
    ppRegionTotalPorLote = &total;
    shape(total, "ppShape46", 0, 0, 139.701, 3.175);
    label(total, "ppLabel38", QStringLiteral("TOTAL:"), 1.0, 0.25, 10.0, 2.7, arial(7));
    DBCalc& count =
        whole(text<DBCalc>(total, "ppDBCalcTotalLote", 11.113, 0.25, 7.144, 2.7, arial(7), Align::Right));
    count.pipeline = &ppBDEPipeline2;
    count.field = QStringLiteral("SEQUENCIA_ABATE");
    count.calc = CalcType::Count;
    count.resetGroup = &lot;
    count.displayFormat = QStringLiteral("#,0;-#,0");
    ppDBCalcTotalLote = &count;

    Band& cf = r.columnFooter();
    cf.setName(QStringLiteral("ppColumnFooterBand1"));
    cf.height = 0;
    Band& sum = r.summary();
    sum.setName(QStringLiteral("ppSummaryBand6"));
    sum.height = 0;
    ppSummaryBand6 = &sum;
}

// ------------------------------------------------------------------ summary

SubReport& TppRelMapeamento::buildLegend(Band& band, const QString& name, const QString& title,
                                         Pipeline& pipeline, double top) {
    constexpr double kWidth = 107.156;
    SubReport& s = band.add<SubReport>(name);
    s.setGeometry(0, top, kWidth, 5.0);
    Report& r = s.report();
    r.pipeline = &pipeline;

    Band& t = r.titleBand();
    t.setName(name + QStringLiteral("Title"));
    t.height = 5.0;
    t.repeatOnFurtherPages = true;  // a legend continued on a new page says again what it lists
    shape(t, name + QStringLiteral("TitleBar"), 0, 0, kWidth, 5.0, kSilver);
    label(t, name + QStringLiteral("TitleLabel"), title, 1.0, 0.9, kWidth - 2.0, 3.6, arial(9, true));

    Band& d = r.detail();
    d.setName(name + QStringLiteral("Detail"));
    d.height = 4.0;
    Line& left = line(d, name + QStringLiteral("LeftBorder"), LinePosition::Left, 0, 0, kWidth, 4.0);
    left.stretchWithParent = true;
    Line& right = line(d, name + QStringLiteral("RightBorder"), LinePosition::Right, 0, 0, kWidth, 4.0);
    right.stretchWithParent = true;
    DBText& desc = dbText(d, name + QStringLiteral("Descricao"), pipeline, "DESCRICAO", 1.0, 0.5, kWidth - 2.0,
                          3.2, arial(8));
    desc.wrap = WrapMode::Word;
    desc.stretch = true;

    Band& end = r.summary();
    end.setName(name + QStringLiteral("Summary"));
    end.height = 0.3;
    line(end, name + QStringLiteral("ClosingRule"), LinePosition::Top, 0, 0, kWidth, 0.3);
    return s;
}

void TppRelMapeamento::buildSummary() {
    Band& b = ppRel.summary();
    b.setName(QStringLiteral("ppSummaryBand4"));
    b.newPage = true;
    b.canGrow = true;
    b.height = 3.175 + 8.467 + 4.498 + 68.527;
    ppSummaryBand4 = &b;

    SubReport& sub = b.add<SubReport>(QStringLiteral("ppSubReport5"));
    sub.setGeometry(0, 3.175, 284.3, 8.467 + 4.498 + 68.527);
    sub.keepTogether = true;
    ppSubReport5 = &sub;
    Report& r = sub.report();
    r.pipeline = &ppBDEPipeline4;

    // Headings: silver cells, bold 8, atop every page the summary runs onto.
    Band& t = r.columnHeader();
    t.setName(QStringLiteral("ppTitleBand1"));
    t.height = 8.467;
    t.canGrow = false;
    ppTitleBand1 = &t;
    struct Column {
        double left, width;
    };
    const Column col[7] = {{0.265, 55.033}, {55.032, 23.020}, {77.570, 69.491}, {147.109, 41.540},
                           {188.384, 12.172}, {200.290, 35.719}, {235.744, 38.100}};
    // "Total" ends 1 mm inside its cell and "Desclassificadas Abate" starts 1 mm inside
    // its own, so the two headings do not run together; the others keep 0.5 mm.
    auto heading = [&](auto& container, int i, const QString& caption, Align align) {
        const QString n = QString::number(i + 1);
        const double inL = i == 5 ? 1.0 : 0.5, inR = i == 4 ? 1.0 : 0.5;
        shape(container, QStringLiteral("ppShapeResumoTitulo") + n, col[i].left, 0, col[i].width, 8.467, kSilver);
        label(container, QStringLiteral("ppLabelResumoTitulo") + n, caption, col[i].left + inL, 2.5,
              col[i].width - inL - inR, 3.5, arial(8, true), align);
    };
    heading(t, 0, QStringLiteral("Câmara"), Align::Left);
    heading(t, 1, QStringLiteral("Habilitação"), Align::Center);
    Region& headRegion = t.add<Region>(QStringLiteral("ppRegionResumoConformePara"));
    headRegion.setGeometry(col[2].left, 0, col[2].width, 8.467);
    ppRegionResumoConformePara = &headRegion;
    heading(headRegion, 2, QStringLiteral("Conforme Para"), Align::Center);
    heading(t, 3, QStringLiteral("Motivo Desclassificação"), Align::Center);
    heading(t, 4, QStringLiteral("Total"), Align::Right);
    heading(t, 5, QStringLiteral("Desclassificadas Abate"), Align::Left);
    heading(t, 6, QStringLiteral("Habilitadas p/ Exportação"), Align::Left);

    // Rows: vertical rules only, memo columns wrapping at any character.
    Band& d = r.detail();
    d.setName(QStringLiteral("ppDetailBand7"));
    d.height = 4.498;
    d.canGrow = true;
    ppDetailBand7 = &d;
    const double rTop = 0.6, rH = 3.4;
    dbText(d, "ppDBText23", ppBDEPipeline4, "CAMARA", 1.0, rTop, 53.5, rH, arial(8));
    whole(dbText(d, "ppDBText24", ppBDEPipeline4, "classificacao_rastreabilidade", 55.6, rTop, 21.8, rH, arial(8)));
    Region& rowRegion = d.add<Region>(QStringLiteral("ppRegionResumoDadosConformePara"));
    rowRegion.setGeometry(77.788, 0, 69.586, 4.498);
    ppRegionResumoDadosConformePara = &rowRegion;
    DBMemo& status = text<DBMemo>(rowRegion, "ppDBMemo1", 78.3, rTop, 68.6, rH, arial(8));
    status.pipeline = &ppBDEPipeline4;
    status.field = QStringLiteral("STATUS");
    status.wrap = WrapMode::AnyCharacter;
    DBMemo& anomalies = text<DBMemo>(d, "ppDBMemo2", 147.9, rTop, 40.3, rH, arial(8));
    anomalies.pipeline = &ppBDEPipeline4;
    anomalies.field = QStringLiteral("ANOMALIAS");
    anomalies.wrap = WrapMode::AnyCharacter;
    whole(dbText(d, "ppDBText25", ppBDEPipeline4, "TOTAL_CAMARA", 188.9, rTop, 11.2, rH, arial(8), Align::Right));
    whole(dbText(d, "ppDBText26", ppBDEPipeline4, "DESCLASSIFICADOS", 200.8, rTop, 34.6, rH, arial(8), Align::Right));
    whole(dbText(d, "ppDBText27", ppBDEPipeline4, "CLASSIFICADOS", 236.0, rTop, 37.2, rH, arial(8), Align::Right));
    int ruleNo = 0;
    for (double x : {55.033, 77.788, 147.374, 188.649, 200.555, 235.744, 273.580}) {
        Line& rule = line(d, QStringLiteral("ppLineResumo%1").arg(++ruleNo), LinePosition::Left, x, 0, 0.3, 4.498);
        rule.stretchWithParent = true;
    }

    // Totals row, legends and signatures.
    Band& s = r.summary();
    s.setName(QStringLiteral("ppSummaryBand5"));
    s.height = 68.527;
    s.canGrow = true;
    ppSummaryBand5 = &s;
    constexpr double kTotalH = 5.556;
    for (int i = 0; i < 7; ++i) {
        const QString n = QString::number(i + 1);
        if (i == 2) {
            Region& tr = s.add<Region>(QStringLiteral("ppRegionResumoTotalConformePara"));
            tr.setGeometry(col[i].left, 0, col[i].width, kTotalH);
            ppRegionResumoTotalConformePara = &tr;
            shape(tr, QStringLiteral("ppShapeResumoTotal") + n, col[i].left, 0, col[i].width, kTotalH);
        } else {
            shape(s, QStringLiteral("ppShapeResumoTotal") + n, col[i].left, 0, col[i].width, kTotalH);
        }
    }
    label(s, "ppLabelResumoTotal", QStringLiteral("Total"), 0.765, 1.0, 6.6, 3.5, arial(8, true), Align::Right);
    auto sum = [&](const char* name, const QString& fieldName, int i) {
        DBCalc& c =
            whole(text<DBCalc>(s, name, col[i].left + 0.5, 1.0, col[i].width - 1.0, 3.5, arial(8), Align::Right));
        c.pipeline = &ppBDEPipeline4;
        c.field = fieldName;
        c.calc = CalcType::Sum;
    };
    sum("ppDBCalcTotalCamara", QStringLiteral("TOTAL_CAMARA"), 4);
    sum("ppDBCalcDesclassificados", QStringLiteral("DESCLASSIFICADOS"), 5);
    sum("ppDBCalcClassificados", QStringLiteral("CLASSIFICADOS"), 6);

    ppSubReport6 = &buildLegend(s, QStringLiteral("ppSubReport6"), QStringLiteral("Legenda Habilitações"),
                                ppBDEPipeline3, 8.996);
    ppSubReport3 = &buildLegend(s, QStringLiteral("ppSubReport3"), QStringLiteral("Legenda Conforme Para"),
                                ppResumoConformePara, 15.996);
    ppSubReport3->shiftRelativeTo = ppSubReport6;
    ppSubReport2 = &buildLegend(s, QStringLiteral("ppSubReport2"), QStringLiteral("Legenda Anomalias"),
                                ppBDEPipeline6, 22.996);
    ppSubReport2->shiftRelativeTo = ppSubReport3;

    // Signatures keep their distance to the band's bottom, below the legends.
    Region& sign = s.add<Region>(QStringLiteral("ppRegionAssinatura"));
    sign.setGeometry(0, 36.778, 284.3, 22.490);
    sign.anchorBottom = true;
    ppRegionAssinatura = &sign;
    const double ruleTop = 36.778 + 12.0;
    for (auto [x, caption, n] : {std::tuple{8.658, QStringLiteral("Inspetor da Rastreabilidade"), 1},
                                 std::tuple{185.483, QStringLiteral("Supervisor da Rastreabilidade"), 2}}) {
        line(sign, QStringLiteral("ppLineAssinatura%1").arg(n), LinePosition::Top, x, ruleTop, 81.756, 0.3);
        label(sign, QStringLiteral("ppLabelAssinatura%1").arg(n), caption, x, ruleTop + 0.8, 81.756, 3.5, arial(8),
              Align::Center);
    }
}

// ------------------------------------------------------------------ page footer

void TppRelMapeamento::buildPageFooter() {
    Band& b = ppRel.pageFooter();
    b.setName(QStringLiteral("ppFooterBand2"));
    b.height = 7.938;
    b.canGrow = false;
    ppFooterBand2 = &b;

    line(b, "ppLine21", LinePosition::Top, 0, 0, 284.3, 0.3);
    const double top = 2.6, h = 3.5;
    label(b, "ppLabel34", QStringLiteral("QUENDARA Software"), 0, top, 40.0, h, arial(8));
    label(b, "ppLabel37", QStringLiteral("Usuário:"), 61.4, top, 12.5, h, arial(8), Align::Right);
    dbText(b, "ppDBText31", ppBDEPipeline1, "USUARIO", 74.6, top, 60.0, h, arial(8));
    ppLabel40 = &label(b, "ppLabel40", QStringLiteral("Emissão:"), 183.9, top, 13.5, h, arial(8));
    ppSystemVariable2 = &whole(text<SystemVariable>(b, "ppSystemVariable2", 197.9, top, 40.0, h, arial(8)));
    ppSystemVariable2->variable = SystemVariableType::PrintDateTime;
    // Right-aligned at the printable width; the box reaches left far enough to hold
    // "Página 888 de 888" whole.
    ppSystemVariable4 =
        &whole(text<SystemVariable>(b, "ppSystemVariable4", 259.3, top, 25.0, h, arial(8), Align::Right));
    ppSystemVariable4->variable = SystemVariableType::PageDescription;
}

// ------------------------------------------------------------------ events and output

void TppRelMapeamento::bindEvents() {
    // The engine calls these lambdas; they forward to whatever the window bound last.
    auto forward = [](std::function<void()>& handler) {
        return [&handler] {
            if (handler) handler();
        };
    };
    ppRel.beforePrint = [this] {
        if (ppRelBeforePrint) ppRelBeforePrint();
        describeDocument();
    };
    ppHeaderBand2->beforePrint = forward(ppHeaderBand2BeforePrint);
    ppGroupHeaderBand2->beforePrint = forward(ppGroupHeaderBand2BeforePrint);
    ppDetailBand3->beforePrint = forward(ppDetailBand3BeforePrint);
    ppDetailBand6->beforePrint = forward(ppDetailBand6BeforePrint);
    ppSummaryBand6->beforePrint = forward(ppSummaryBand6BeforePrint);
    ppSummaryBand4->beforePrint = forward(ppSummaryBand4BeforePrint);
    ppSummaryBand5->beforePrint = forward(ppSummaryBand5BeforePrint);

    // Bookmarks of an archived file: each chamber where its pages begin, then the summary.
    ppGroupHeaderBand2->outlineTitle = [this] {
        return QStringLiteral("Câmara ") + ppBDEPipeline1.currentValue(QStringLiteral("CAMARA")).toString();
    };
    ppSummaryBand4->outlineTitle = [] { return QStringLiteral("Resumo"); };
}

// The document information of a saved map: what it is, of which line and day, who
// (the database user) printed it and with what.
void TppRelMapeamento::describeDocument() {
    ppRel.info.title = QStringLiteral("R08 - Mapeamento de Câmaras de Resfriamento");
    ppRel.info.creator = QStringLiteral("Plug-in R08 Mapeamento de Câmaras de Resfriamento V6 %1")
                             .arg(QStringLiteral(R08_VERSION));
    ppRel.info.subject.clear();
    ppRel.info.author.clear();
    if (ppBDEPipeline1.rowCount() == 0) return;
    auto first = [&](const char* field) { return ppBDEPipeline1.value(0, QLatin1String(field)); };
    ppRel.info.subject = QStringLiteral("Linha Produção: %1 - Data do Abate: %2")
                             .arg(first("DESCRICAO_LINHA").toString(),
                                  formatValue(first("DATA_ABATE"), {}, false, ppRel.formats));
    ppRel.info.author = first("USUARIO").toString();
}

void TppRelMapeamento::printToPdf(const QString& fileName) { report::printToPdf(ppRel, fileName); }

void TppRelMapeamento::printTo(QPrinter& printer, const std::function<void(int)>& onPage,
                               const OutputProgress& written) {
    // Cleared first: a failure or a cancel throws past the mark.
    lastOutputDelivered_ = false;
    lastOutputDelivered_ = report::printReport(ppRel, printer, onPage, written);
}

Document TppRelMapeamento::generate() { return ppRel.generate(); }
