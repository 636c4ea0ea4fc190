// Page breaking on display lists, with fixed-size blocks instead of text where possible.
#include "SampleReport.h"

#include "PdfText.h"
#include "platform/report/LayoutEngine.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/TextSearch.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace report;

namespace {

// A portrait page with a 20 mm body per page: 10 mm margins, 10 mm header, 10 mm footer
// on a 60 mm tall paper.
struct Fixture {
    MemoryPipeline rows{"rows", {"ID", "GRP", "H", "V"}};
    Report r;
    Fixture() {
        r.page.paperSize = QSizeF(100, 60);
        r.page.margins = QMarginsF(10, 10, 10, 10);
        r.pipeline = &rows;
        r.pageHeader().height = 10;
        r.pageFooter().height = 10;
        auto& pn = r.pageFooter().add<SystemVariable>("pn");
        pn.variable = SystemVariableType::PageDescription;
        pn.setGeometry(0, 0, 80, 5);
    }
    // Rows of `height` mm, each printing its ID.
    void idRows(double height) {
        r.detail().height = height;
        auto& id = r.detail().add<DBText>("id");
        id.pipeline = &rows;
        id.field = "ID";
        id.setGeometry(0, 0, 40, height);
    }
    // A group on GRP whose header, `height` mm, prints the group's value.
    Group& groupOnGrp(double height) {
        Group& g = r.addGroup("g");
        g.breakField = "GRP";
        g.header().height = height;
        auto& h = g.header().add<DBText>("h");
        h.pipeline = &rows;
        h.field = "GRP";
        h.setGeometry(0, 0, 40, height);
        return g;
    }
    Label& detailLabel(double height) {
        Band& d = r.detail();
        d.height = height;
        auto& l = d.add<Label>("id");
        l.setGeometry(0, 0, 40, height);
        return l;
    }
};

// The texts of a page, with the top of each line.
std::vector<std::pair<QString, double>> texts(const Document& doc, int page, TextMeasurer& m) {
    std::vector<std::pair<QString, double>> out;
    for (const DisplayItem& item : doc.pages[size_t(page)].items)
        if (auto* t = std::get_if<TextRun>(&item))
            out.emplace_back(t->text, t->baseline.y() - m.ascent(m.fontId(doc.fonts[size_t(t->font)])));
    return out;
}

// One master row whose detail band holds, `listTop` mm down, a two-column
// list of lots kept together: lots given as (lot, rows), rows of `rowHeight`
// mm, on a page with a 20 mm body.
struct LotList {
    MemoryPipeline master{"m", {"K"}};
    MemoryPipeline rows{"rows", {"K", "LOT", "SEQ"}};
    Report r;
    Report* list = nullptr;
    Group* lot = nullptr;
    LotList(std::initializer_list<std::pair<int, int>> lots, double listTop, double rowHeight) {
        master.addRow({1});
        int seq = 0;
        for (auto [l, n] : lots)
            for (int i = 0; i < n; ++i) rows.addRow({1, l, ++seq});
        r.page.paperSize = QSizeF(100, 60);
        r.page.margins = QMarginsF(10, 10, 10, 10);
        r.pipeline = &master;
        r.pageHeader().height = 10;
        r.pageFooter().height = 10;
        r.detail().height = listTop + 5;
        auto& sub = r.detail().add<SubReport>("list");
        sub.setGeometry(0, listTop, 80, 5);
        list = &sub.report();
        list->pipeline = &rows;
        list->columns = 2;
        list->columnWidth = 40;
        lot = &list->addGroup("lot");
        lot->breakField = "LOT";
        lot->keepTogether = true;
        list->detail().height = rowHeight;
        auto& t = list->detail().add<DBText>("seq");
        t.pipeline = &rows;
        t.field = "SEQ";
        t.setGeometry(0, 0, 20, rowHeight);
    }
    // A 4 mm "Seq" heading atop every column of the list.
    void addHeading() {
        list->columnHeader().height = 4;
        auto& heading = list->columnHeader().add<Label>("heading");
        heading.setCaption("Seq");
        heading.setGeometry(0, 0, 20, 4);
    }
    // A 2 mm "TOTAL" line closing every lot.
    void addTotal() {
        lot->footer().height = 2;
        auto& total = lot->footer().add<Label>("total");
        total.setCaption("TOTAL");
        total.setGeometry(0, 0, 20, 2);
    }
};

}  // namespace

TEST(Layout, FixedBlocksFillPagesOnceEachAndStayAboveTheFooter) {
    Fixture f;
    for (int i = 0; i < 23; ++i) f.rows.addRow({i, 0, 0, 0});
    auto& id = f.r.detail().add<DBText>("id");
    id.pipeline = &f.rows;
    id.field = "ID";
    id.setGeometry(0, 0, 40, 6);
    f.r.detail().height = 6;  // three per 20 mm body
    const Document doc = f.r.generate();
    EXPECT_EQ(doc.pageCount(), 8);  // 23 rows, 3 per page
    TextMeasurer m;
    QMap<QString, int> seen;
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const DisplayItem& item : doc.pages[size_t(p)].items) {
            if (auto* t = std::get_if<TextRun>(&item)) {
                if (t->text.startsWith("Página")) {
                    EXPECT_EQ(t->text, QStringLiteral("Página %1 de 8").arg(p + 1));
                    continue;
                }
                ++seen[t->text];
                EXPECT_LE(t->baseline.y(), 40 + 1e-6);  // body ends at 60 - 10 - 10
            }
        }
    }
    EXPECT_EQ(seen.size(), 23);
    for (int n : seen) EXPECT_EQ(n, 1);
}

TEST(Layout, GroupHeaderGoesWithItsFirstRowAndGroupsCanStartNewPages) {
    for (bool newPage : {false, true}) {
        Fixture f;
        // Group 1: 2 rows, group 2: 3 rows. Rows 5 mm, header 5 mm.
        for (int i = 0; i < 5; ++i) f.rows.addRow({i, i < 2 ? 1 : 2, 0, 0});
        f.idRows(5);
        Group& g = f.groupOnGrp(5);
        g.newPage = newPage;
        f.r.find<DBText>("h")->font.bold = true;
        // Page 1: header 1, row 0, row 1 (15 mm); header 2 would fit alone at the foot (5 mm left).
        const Document doc = f.r.generate();
        TextMeasurer m;
        const auto p1 = texts(doc, 0, m);
        for (const auto& [t, y] : p1) EXPECT_NE(t, "2") << "header 2 left alone on page 1";
        const auto p2 = texts(doc, 1, m);
        ASSERT_GE(p2.size(), 2u);
        EXPECT_EQ(p2[0].first, "2");
        EXPECT_NEAR(p2[0].second, 20, 0.01);  // at the top of the body
        EXPECT_EQ(p2[1].first, "2");          // ids 2.. follow; "2" is also row id 2
    }
}

TEST(Layout, AReprintedGroupHeaderOpensEveryFurtherPageOfItsGroup) {
    // Group A: 7 rows, group B: 2 rows. Rows 5 mm, header 5 mm, 20 mm body: a page holds
    // the header and three rows. A's header opens each of its pages; B starts on a page
    // of its own with one header; every row prints once.
    for (bool reprint : {true, false}) {
        SCOPED_TRACE(reprint ? "reprinted" : "printed once");
        Fixture f;
        for (int i = 0; i < 9; ++i) f.rows.addRow({QStringLiteral("r%1").arg(i), i < 7 ? "A" : "B", 0, 0});
        f.idRows(5);
        Group& g = f.groupOnGrp(5);
        g.newPage = true;
        g.reprintOnSubsequentPages = reprint;
        int events = 0;
        g.header().beforePrint = [&] { ++events; };
        const Document doc = f.r.generate();
        TextMeasurer m;
        std::vector<QString> firsts;
        QMap<QString, int> rows;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const auto t = texts(doc, p, m);
            ASSERT_FALSE(t.empty());
            firsts.push_back(t[0].first);
            for (const auto& [text, top] : t)
                if (text.startsWith('r')) ++rows[text];
        }
        const std::vector<QString> expected =
            reprint ? std::vector<QString>{"A", "A", "A", "B"} : std::vector<QString>{"A", "r3", "B"};
        EXPECT_EQ(firsts, expected);
        EXPECT_EQ(events, reprint ? 4 : 2);
        EXPECT_EQ(rows.size(), 9);
        for (int n : rows) EXPECT_EQ(n, 1);
    }
}

TEST(Layout, HeadingsTallerThanAFreshPageAreAnErrorNotAnEndlessRecursion) {
    // Rule: the headings every further page repeats must fit a fresh page; where
    // they do not, each new page would open another. 20 mm body, 5 mm rows; the
    // reprinted group header grows on its reprints to the height of the case.
    // Headings that fit but leave no room for a row (19 mm) end in the engine's
    // page limit, a refusal as well.
    for (const double reprinted : {10.0, 15.0, 19.0, 21.0, 40.0, 400.0}) {
        SCOPED_TRACE(reprinted);
        Fixture f;
        for (int i = 0; i < 12; ++i) f.rows.addRow({QStringLiteral("r%1").arg(i), "A", 0, 0});
        f.idRows(5);
        Group& g = f.groupOnGrp(5);
        g.reprintOnSubsequentPages = true;
        int prints = 0;
        g.header().beforePrint = [&] {
            if (++prints > 1) g.header().height = reprinted;
        };
        if (reprinted > 15) {
            try {
                f.r.generate();
                ADD_FAILURE() << "laid out";
            } catch (const ReportError& e) {
                const QString expected = reprinted > 20 ? QStringLiteral("não cabem numa página inteira")
                                                        : QStringLiteral("páginas foram geradas sem chegar ao fim");
                EXPECT_TRUE(e.message().contains(expected)) << e.message().toStdString();
            }
            continue;
        }
        const Document doc = f.r.generate();
        TextMeasurer m;
        QMap<QString, int> rows;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const auto& [text, top] : texts(doc, p, m))
                if (text.startsWith('r')) ++rows[text];
        EXPECT_EQ(rows.size(), 12);
        for (int n : rows) EXPECT_EQ(n, 1);
    }
}

TEST(Layout, KeepTogetherGroupMovesToTheNextColumnAndCountsRestart) {
    // Lots of 2, 3 and 2 rows; each column holds 4 rows of 5 mm (20 mm body).
    LotList f({{1, 2}, {2, 3}, {3, 2}}, 0, 4);
    Report& r = f.r;
    Group& g = *f.lot;
    g.footer().height = 4;
    auto& count = g.footer().add<DBCalc>("count");
    count.calc = CalcType::Count;
    count.resetGroup = &g;
    count.setGeometry(20, 0, 10, 4);
    count.displayFormat = "'n='0";
    const Document doc = r.generate();
    TextMeasurer m;
    // Column 1: lot 1 (2 rows + footer = 12 mm); lot 2 needs 16 mm and only 8 are left:
    // it moves whole to column 2; lot 3 then goes to page 2.
    std::map<QString, QPointF> at;
    int page = 0;
    for (const Page& p : doc.pages) {
        for (const DisplayItem& item : p.items)
            if (auto* tr = std::get_if<TextRun>(&item))
                at[tr->text + (tr->text.startsWith("n=") ? QString::number(tr->baseline.x()) + "/" + QString::number(page) : QString())] =
                    QPointF(tr->baseline.x(), page);
        ++page;
    }
    EXPECT_EQ(at["1"].x(), 10);
    EXPECT_EQ(at["3"].x(), 50);  // first row of lot 2 in column 2
    EXPECT_EQ(at["5"].x(), 50);
    EXPECT_EQ(at["6"].y(), 1);   // lot 3 on page 2
    QStringList counts;
    for (const auto& [k, v] : at)
        if (k.startsWith("n=")) counts << k.left(3);
    counts.sort();
    EXPECT_EQ(counts, (QStringList{"n=2", "n=2", "n=3"}));
    EXPECT_EQ(doc.pageCount(), 2);
}

TEST(Layout, ContentThatCanNeverFitEndsWithAClearError) {
    Fixture f;
    f.rows.addRow({1, 0, 0, 0});
    f.detailLabel(5).setCaption("x");
    f.r.pageHeader().height = 25;
    f.r.pageFooter().height = 20;  // nothing left of the 40 mm between the margins
    try {
        f.r.generate();
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains("não deixam espaço")) << e.message().toStdString();
    }
}

TEST(Layout, EventsRunInOrderAndCanChangeCaptionsColoursAndData) {
    SampleReport s;
    // A handler that reloads a dataset at the end of each chamber's list:
    // here it empties the lots of chamber 2 before its header prints.
    s.report.find<Band>("ppGroup2Header")->beforePrint = [&] {
        if (s.chambers->currentValue("ID_CAMARA").toInt() == 2) {
            s.lots->clear();
            s.lots->setMaster(s.chambers.get(), "ID_CAMARA", "ID_CAMARA");
        }
    };
    const Document doc = s.report.generate();
    EXPECT_EQ(s.reportEvents, 1);
    // A lot that is moved whole to the next column is laid out again, and so are
    // its events: they run at least once for every page and row.
    EXPECT_GE(s.headerEvents, doc.pageCount());
    EXPECT_GE(s.detailEvents, s.rowIds.size());
    EXPECT_EQ(s.carcassListEnds, 3);
    bool caption = false, red = false, whiteOnRed = false;
    for (const Page& p : doc.pages)
        for (const DisplayItem& item : p.items) {
            if (auto* t = std::get_if<TextRun>(&item)) {
                caption = caption || t->text == "<Todas>";
                whiteOnRed = whiteOnRed || (t->color == QColor(Qt::white).rgba() && t->text == "UE CHINA");
            }
            if (auto* r = std::get_if<RectItem>(&item)) red = red || r->fill == QColor(Qt::red).rgba();
        }
    EXPECT_TRUE(caption);
    EXPECT_TRUE(red);
    EXPECT_TRUE(whiteOnRed);
    // A second generation runs the report's event again.
    s.report.generate();
    EXPECT_EQ(s.reportEvents, 2);
}

TEST(Layout, ComponentsAreFoundByNameAcrossBandsRegionsAndSubReports) {
    SampleReport s;
    EXPECT_NE(s.report.find<Label>("ppLabel18"), nullptr);
    EXPECT_NE(s.report.find<Region>("ppRegionTotalPorLote"), nullptr);   // region in a sub-report's group footer
    EXPECT_NE(s.report.find<DBMemo>("ppDBText4"), nullptr);              // inside a region
    EXPECT_NE(s.report.find<SubReport>("ppSubReport3"), nullptr);        // in a sub-report's summary
    EXPECT_NE(s.report.find<Group>("ppGroup1"), nullptr);
    EXPECT_EQ(s.report.find<Label>("ppDBText4"), nullptr);              // wrong kind
    EXPECT_EQ(s.report.findComponent("nope"), nullptr);
}

TEST(Layout, SignatureRegionKeepsItsDistanceToTheGrownBandsBottom) {
    SampleReport s;
    for (int i = 4; i <= 30; ++i) s.legendA->addRow({QStringLiteral("LEGA%1").arg(i)});
    const Document doc = s.report.generate();
    TextMeasurer m;
    double lastLegend = 0, inspector = 0;
    for (const auto& [t, y] : texts(doc, doc.pageCount() - 1, m)) {
        if (t.startsWith("LEGC")) lastLegend = std::max(lastLegend, y);
        if (t == "Inspetor da Rastreabilidade") inspector = y;
    }
    ASSERT_GT(inspector, 0);
    EXPECT_GT(inspector, lastLegend);
}

TEST(Layout, ElementsBecomeDisplayItemsWhereTheyWereDesigned) {
    Fixture f;
    f.rows.addRow({1, 0, 0, 0});
    f.r.pageHeader().height = 10;
    Band& d = f.r.detail();
    d.height = 8;
    auto& img = d.add<Image>("ppImage2");
    img.setGeometry(1, 0, 40.7, 15.3);  // taller than the band: the band grows
    img.picture = QImage(10, 10, QImage::Format_RGB32);
    img.picture.fill(Qt::blue);
    auto& bar = d.add<Shape>("ppShape15");
    bar.setGeometry(50, 0, 20, 5.6);
    bar.brushColor = Qt::black;
    bar.penWidthPt = 0;
    auto& white = d.add<Label>("ppDBText19");
    white.setCaption("MATURADA");
    white.setGeometry(50, 0, 20, 5);
    white.color = Qt::white;
    white.alignment = Align::Center;
    auto& rule = d.add<Line>("ppLine21");
    rule.setGeometry(0, 2, 80, 1);
    rule.position = LinePosition::Bottom;
    rule.penWidthPt = 0.75;
    // A hidden label collapses; the one shifted after it moves up into its place.
    auto& hidden = d.add<Label>("hidden");
    hidden.setCaption("oculto");
    hidden.setGeometry(0, 16, 20, 4);
    hidden.setVisible(false);
    auto& after = d.add<Label>("after");
    after.setCaption("depois");
    after.setGeometry(0, 21, 20, 4);
    after.shiftRelativeTo = &hidden;
    const Document doc = f.r.generate();
    ASSERT_GE(doc.pageCount(), 1);
    const double top = 10 + 10;  // margin + page header
    bool image = false, barFound = false, text = false, line = false;
    TextMeasurer m;
    for (const DisplayItem& item : doc.pages[0].items) {
        if (auto* i = std::get_if<ImageItem>(&item)) {
            image = true;
            EXPECT_EQ(i->rect, QRectF(11, top, 40.7, 15.3));  // stretched, aspect not kept
        } else if (auto* r = std::get_if<RectItem>(&item)) {
            barFound = r->fill == QColor(Qt::black).rgba() && qAlpha(r->border) == 0 && r->rect == QRectF(60, top, 20, 5.6);
        } else if (auto* t = std::get_if<TextRun>(&item)) {
            if (t->text == "MATURADA") {
                text = true;
                EXPECT_EQ(t->color, QColor(Qt::white).rgba());
                EXPECT_NEAR(t->baseline.x() + t->width / 2, 70, 1e-6);  // centred in its box
            }
            if (t->text == "depois") {
                const double lineTop = t->baseline.y() - m.ascent(m.fontId(FontSpec{}));
                EXPECT_NEAR(lineTop, top + 16, 1e-6);  // took the hidden one's place
            }
            EXPECT_NE(t->text, "oculto");
        } else if (auto* l = std::get_if<LineItem>(&item)) {
            if (std::abs(l->from.y() - l->to.y()) < 1e-9 && l->from.x() == 10) {
                line = true;
                EXPECT_NEAR(l->from.y(), top + 3 - ptToMm(0.75) / 2, 1e-6);
                EXPECT_NEAR(l->width, ptToMm(0.75), 1e-9);
            }
        }
    }
    EXPECT_TRUE(image);
    EXPECT_TRUE(barFound);
    EXPECT_TRUE(text);
    EXPECT_TRUE(line);
}

TEST(Layout, AKeepTogetherGroupTallerThanAFrameFlowsWithoutMoving) {
    MemoryPipeline rows("rows", {"LOT", "SEQ"});
    for (int i = 0; i < 2; ++i) rows.addRow({1, i});
    for (int i = 0; i < 12; ++i) rows.addRow({2, 100 + i});  // 48 mm: more than the 20 mm body
    Report r;
    r.page.paperSize = QSizeF(100, 60);
    r.page.margins = QMarginsF(10, 10, 10, 10);
    r.pageHeader().height = 10;
    r.pageFooter().height = 10;
    r.pipeline = &rows;
    Group& g = r.addGroup("g");
    g.breakField = "LOT";
    g.keepTogether = true;
    r.detail().height = 4;
    auto& t = r.detail().add<DBText>("t");
    t.pipeline = &rows;
    t.field = "SEQ";
    t.setGeometry(0, 0, 20, 4);
    const Document doc = r.generate();
    TextMeasurer m;
    // Lot 2 starts right after lot 1 on page 1 instead of leaving the page's rest empty.
    const auto p1 = texts(doc, 0, m);
    ASSERT_EQ(p1.size(), 5u);
    EXPECT_EQ(p1[2].first, "100");
    EXPECT_EQ(doc.pageCount(), 3);
}

TEST(Layout, AKeepTogetherGroupStartsInAFrameThatHoldsOnlyHeaders) {
    // A chamber line, then a two-column list with its own heading. The first lot
    // is taller than what is left under the headings on page 1 but would fit
    // a fresh page: it starts where it is rather than leaving page 1 with only
    // headings. A later lot that does not fit still moves on whole.
    LotList f({{1, 6}, {2, 2}, {3, 5}}, 6, 2);
    Report& r = f.r;
    auto& chamber = r.detail().add<Label>("chamber");
    chamber.setCaption("CHAMBER");
    chamber.setGeometry(0, 0, 40, 6);
    f.addHeading();
    f.addTotal();
    const Document doc = r.generate();

    // Page and column (0 or 1) of each row by its number; TOTAL lines in order.
    std::map<QString, std::pair<int, int>> at;
    std::vector<std::pair<int, int>> totals;
    for (int page = 0; page < doc.pageCount(); ++page)
        for (const DisplayItem& item : doc.pages[size_t(page)].items)
            if (auto* tr = std::get_if<TextRun>(&item)) {
                const std::pair<int, int> where{page, tr->baseline.x() < 50 ? 0 : 1};
                if (tr->text == "TOTAL") totals.push_back(where);
                else at[tr->text] = where;
            }
    // 10 mm are left under the headings on page 1: lot 1 (6 rows and its total,
    // 14 mm) runs down column 1 and on into column 2.
    EXPECT_EQ(at["1"], std::make_pair(0, 0));
    EXPECT_EQ(at["5"], std::make_pair(0, 0));
    EXPECT_EQ(at["6"], std::make_pair(0, 1));
    // Lot 2 (6 mm) fits below it in column 2; lot 3 (12 mm) no longer does and
    // moves whole to page 2, which has room for it.
    EXPECT_EQ(at["7"], std::make_pair(0, 1));
    EXPECT_EQ(at["9"], std::make_pair(1, 0));
    EXPECT_EQ(at["13"], std::make_pair(1, 0));
    EXPECT_EQ(totals, (std::vector<std::pair<int, int>>{{0, 1}, {0, 1}, {1, 0}}));
}

TEST(Layout, AGroupFooterNeverStandsAloneAtTheTopOfAColumn) {
    // Lot 1's five rows fill column 1 exactly (10 mm under the headings): its
    // last row goes on to column 2 with the TOTAL line rather than leaving it alone.
    LotList f({{1, 5}, {2, 1}}, 6, 2);
    f.addHeading();
    f.addTotal();
    const Document doc = f.r.generate();
    std::vector<std::pair<QString, double>> column2;  // text and top, in order
    for (const DisplayItem& item : doc.pages[0].items)
        if (auto* tr = std::get_if<TextRun>(&item); tr && tr->baseline.x() >= 50)
            column2.emplace_back(tr->text, tr->baseline.y());
    ASSERT_EQ(column2.size(), 5u);
    EXPECT_EQ(column2[0].first, "Seq");
    EXPECT_EQ(column2[1].first, "5");
    EXPECT_EQ(column2[2].first, "TOTAL");
    EXPECT_EQ(column2[3].first, "6");
    EXPECT_EQ(doc.pageCount(), 1);
}

TEST(Layout, AKeptTogetherSubReportOfABandThatOpensAPageStaysThere) {
    // The summary starts a page; its sub-report, 2 mm below the band's top and taller
    // than a page, must not be moved on and leave that page blank.
    Fixture f;
    f.rows.addRow({1, 1, 4, "A"});
    f.detailLabel(4).setCaption("detail");
    MemoryPipeline lines("lines", {"N"});
    for (int i = 0; i < 12; ++i) lines.addRow({i});
    Band& s = f.r.summary();
    s.newPage = true;
    s.height = 6;
    auto& sub = s.add<SubReport>("sub");
    sub.setGeometry(0, 2, 80, 4);
    sub.keepTogether = true;
    sub.report().pipeline = &lines;
    sub.report().detail().height = 4;
    auto& n = sub.report().detail().add<DBText>("n");
    n.pipeline = &lines;
    n.field = "N";
    n.setGeometry(0, 0, 20, 4);
    const Document doc = f.r.generate();
    TextMeasurer m;
    const auto p2 = texts(doc, 1, m);
    ASSERT_GE(p2.size(), 2u);
    EXPECT_EQ(p2[0].first, "0");
    EXPECT_EQ(doc.pageCount(), 4);
}

TEST(Layout, ColumnHeaderOfTheRootReportOpensEveryPage) {
    Fixture f;
    for (int i = 0; i < 7; ++i) f.rows.addRow({i, 0, 0, 0});
    auto& id = f.r.detail().add<DBText>("id");
    id.pipeline = &f.rows;
    id.field = "ID";
    id.setGeometry(0, 0, 40, 6);
    f.r.detail().height = 6;
    f.r.columnHeader().height = 5;
    auto& cab = f.r.columnHeader().add<Label>("cab");
    cab.setCaption("CAB");
    cab.setGeometry(0, 0, 40, 5);
    const Document doc = f.r.generate();
    TextMeasurer m;
    EXPECT_EQ(doc.pageCount(), 4);  // 5 mm heading + two 6 mm rows per 20 mm body
    for (int p = 0; p < doc.pageCount(); ++p) {
        const auto t = texts(doc, p, m);
        ASSERT_GE(t.size(), 2u);
        EXPECT_EQ(t[0].first, "CAB");
        EXPECT_NEAR(t[0].second, 20, 1e-6);
        EXPECT_NEAR(t[1].second, 25, 1e-6);
    }
}

TEST(Layout, PagesOfBlankRowsAreNotMistakenForEndlessOutput) {
    Fixture f;
    for (int i = 0; i < 40; ++i) f.rows.addRow({QVariant(), 0, 0, 0});
    auto& id = f.r.detail().add<DBText>("id");
    id.pipeline = &f.rows;
    id.field = "ID";  // null: prints nothing
    id.setGeometry(0, 0, 40, 5);
    f.r.detail().height = 5;
    Document doc;
    EXPECT_NO_THROW(doc = f.r.generate());
    EXPECT_EQ(doc.pageCount(), 10);
}

TEST(Layout, FreeTextWiderThanItsBoxIsCutWithAMarkAndKeptWholeForSearching) {
    // Whatever the alignment, a free text too wide for its box starts at the box's left
    // and stops, in whole characters and followed by the cut mark, inside it; a value
    // that fits keeps its alignment. The run keeps the whole text, so a search finds it.
    // (Before the cut mark, a cut text ended at the box's edge with no sign of the cut.)
    const QString wide = QStringLiteral("12,13,31,32,41,42");
    struct Case {
        Align align;
        QString caption;
        bool cut;
    };
    for (const Case& c : {Case{Align::Left, wide, true}, Case{Align::Center, wide, true}, Case{Align::Right, wide, true},
                          Case{Align::Center, "12", false}, Case{Align::Right, "12", false}}) {
        SCOPED_TRACE(c.caption.toStdString() + " align " + std::to_string(int(c.align)));
        Fixture f;
        f.rows.addRow({1, 0, 0, 0});
        f.r.detail().height = 5;
        auto& l = f.r.detail().add<Label>("ppDBText14");
        l.setCaption(c.caption);
        l.setGeometry(30, 0, 10, 4);
        l.alignment = c.align;
        l.font.sizePt = 7;
        const Document doc = f.r.generate();
        const TextRun* run = nullptr;
        for (const DisplayItem& item : doc.pages[0].items)
            if (auto* t = std::get_if<TextRun>(&item); t && !t->text.startsWith("Página")) run = t;
        ASSERT_TRUE(run);
        const double boxLeft = 10 + 30, boxRight = boxLeft + 10;
        EXPECT_GE(run->baseline.x(), boxLeft - 1e-6);
        EXPECT_LE(run->baseline.x() + run->width, boxRight + 1e-6);
        EXPECT_EQ(run->text, c.caption);
        EXPECT_EQ(findText(doc, c.caption).size(), 1u);
        if (c.cut) {
            EXPECT_NEAR(run->baseline.x(), boxLeft, 1e-6);
            EXPECT_TRUE(run->cut());
            const QString printed = run->printed();
            EXPECT_TRUE(printed.endsWith(QChar(kCutMark))) << printed.toStdString();
            EXPECT_TRUE(wide.startsWith(printed.chopped(1)));
            EXPECT_GT(printed.size(), 3);
            EXPECT_LT(printed.size(), wide.size());
            TextMeasurer m;
            EXPECT_NEAR(run->width, m.width(m.fontId(doc.fonts[size_t(run->font)]), printed), 1e-3);
        } else {
            EXPECT_FALSE(run->cut());
            const double expected = c.align == Align::Right ? boxRight - run->width : boxLeft + (10 - run->width) / 2;
            EXPECT_NEAR(run->baseline.x(), expected, 1e-4);
        }
    }
}

TEST(Layout, FreeTextCutByAFixedBoxsFootEndsWithTheMark) {
    // Three words wrapped in a box one line high: the first line prints, with the mark;
    // its run keeps the rest of the text.
    Fixture f;
    f.rows.addRow({1, 0, 0, 0});
    f.r.detail().height = 5;
    auto& l = f.r.detail().add<Label>("memo");
    l.setCaption("alpha beta gamma");
    l.setGeometry(0, 0, 14, 4);
    l.wrap = WrapMode::Word;
    const Document doc = f.r.generate();
    std::vector<const TextRun*> runs;
    for (const DisplayItem& item : doc.pages[0].items)
        if (auto* t = std::get_if<TextRun>(&item); t && !t->text.startsWith("Página")) runs.push_back(t);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0]->printed().endsWith(QChar(kCutMark))) << runs[0]->printed().toStdString();
    EXPECT_EQ(runs[0]->text, "alpha beta gamma");
    EXPECT_LE(runs[0]->baseline.x() + runs[0]->width, 10 + 14 + 1e-6);
}

// An identifier never loses a character. Each case puts a 9 pt value in a box
// ending at 24 mm (right-aligned) or starting at 18 mm (left-aligned), with
// another text beside it, and says how it must print: at its own size beside
// its box, at a smaller size, or wrapped with the band grown.
TEST(Layout, AnIdentifierWiderThanItsBoxPrintsWhole) {
    struct Case {
        const char* what;
        QString value;
        Align align;
        double neighbourLeft;  // left of a neighbouring text's 2 mm box
        double boxWidth;
        bool fullSize, wraps;
    };
    const Case cases[] = {
        // Right-aligned, room on the left up to the neighbour: same size, grows left.
        {"room on the left", "1234", Align::Right, 0, 4, true, false},
        // The same value with the neighbour right against the box: a smaller size.
        {"no room, smaller", "1234", Align::Right, 16, 4, false, false},
        // Left-aligned grows right; a neighbour on the left does not bound it.
        {"left-aligned grows right", "1234", Align::Left, 16, 4, true, false},
        // Far too long for any size down to the floor: more lines, the band grows.
        {"wraps", "1234567890123456789012345", Align::Right, 0, 10, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.rows.addRow({1, 0, 0, 0});
        f.r.detail().height = 4;
        f.r.detail().canGrow = false;  // a never-cut text grows even such a band
        auto& n = f.r.detail().add<Label>("neighbour");
        n.setCaption("x");
        n.setGeometry(c.neighbourLeft, 0, 2, 4);
        n.alignment = Align::Left;
        auto& id = f.r.detail().add<Label>("id");
        id.setCaption(c.value);
        id.setGeometry(c.align == Align::Right ? 24 - c.boxWidth : 18, 0, c.boxWidth, 4);
        id.alignment = c.align;
        id.font.sizePt = 9;
        id.overflow = Overflow::NeverCut;
        const Document doc = f.r.generate();
        QString printed;
        std::vector<const TextRun*> runs;
        const TextRun* neighbour = nullptr;
        for (const DisplayItem& item : doc.pages[0].items)
            if (auto* t = std::get_if<TextRun>(&item); t && !t->text.startsWith("Página")) {
                if (t->text == "x") neighbour = t;
                else runs.push_back(t);
            }
        ASSERT_TRUE(neighbour);
        ASSERT_FALSE(runs.empty());
        for (const TextRun* r : runs) {
            EXPECT_FALSE(r->cut());
            printed += r->printed();
            // Never over the neighbour's ink.
            const bool overNeighbour = r->baseline.x() < neighbour->baseline.x() + neighbour->width &&
                                       r->baseline.x() + r->width > neighbour->baseline.x();
            EXPECT_FALSE(overNeighbour && std::abs(r->baseline.y() - neighbour->baseline.y()) < 1);
            const double size = doc.fonts[size_t(r->font)].sizePt;
            if (c.fullSize || c.wraps) {
                EXPECT_EQ(size, 9);
            } else {
                EXPECT_LT(size, 9);
                EXPECT_GE(size, kSmallestShrinkPt);
            }
        }
        EXPECT_EQ(printed, c.value) << "every character, once";
        EXPECT_EQ(runs.size() > 1, c.wraps);
        if (c.align == Align::Right && !c.wraps) {
            EXPECT_NEAR(runs[0]->baseline.x() + runs[0]->width, 10 + 24, 1e-3) << "the aligned edge stays";
        }
        if (c.wraps) {
            // One line under the other, the band grown to hold them.
            TextMeasurer m;
            const double lh = m.lineHeight(m.fontId(doc.fonts[size_t(runs[0]->font)]));
            EXPECT_NEAR(runs.back()->baseline.y() - runs.front()->baseline.y(), lh * double(runs.size() - 1), 1e-3);
        }
    }
}

TEST(Layout, APageDescriptionFilledInAfterLayoutStaysInItsBox) {
    Fixture f;
    f.rows.addRow({1, 0, 0, 0});
    f.detailLabel(5).setCaption("x");
    auto& narrow = f.r.pageHeader().add<SystemVariable>("narrow");
    narrow.variable = SystemVariableType::PageDescription;
    narrow.alignment = Align::Right;
    narrow.setGeometry(60, 0, 8, 4);
    const Document doc = f.r.generate();
    int seen = 0;
    for (const DisplayItem& item : doc.pages[0].items)
        if (auto* t = std::get_if<TextRun>(&item); t && t->baseline.x() >= 70 - 1e-6) {
            ++seen;
            // The whole text is kept; what prints ends with the cut mark (it ended at the
            // box's edge with no mark before), as any free text too wide for its box.
            EXPECT_EQ(t->text, QStringLiteral("Página 1 de 1"));
            EXPECT_TRUE(t->printed().endsWith(QChar(kCutMark))) << t->printed().toStdString();
            EXPECT_LE(t->baseline.x() + t->width, 78 + 1e-6);
        }
    EXPECT_EQ(seen, 1);
}

TEST(Layout, ASubReportTitleThatCannotGrowMovesWholeWithItsFirstRow) {
    // A 5 mm legend title under a 20 mm body: where the sub-report starts too low for
    // the title (3 mm left) or for the title and its first row (7 mm left), the title
    // moves whole to the next page and its first row follows right under it.
    for (double listTop : {17.0, 13.0}) {
        SCOPED_TRACE("list top " + std::to_string(listTop));
        Fixture f;
        f.rows.addRow({1, 0, 0, 0});
        f.r.detail().height = listTop + 1;
        MemoryPipeline lines("lines", {"N"});
        for (int i = 0; i < 3; ++i) lines.addRow({i});
        auto& sub = f.r.detail().add<SubReport>("ppSubReport2");
        sub.setGeometry(0, listTop, 80, 1);
        Report& legend = sub.report();
        legend.pipeline = &lines;
        Band& title = legend.titleBand();
        title.height = 5;
        auto& bar = title.add<Shape>("bar");
        bar.setGeometry(0, 0, 80, 5);
        bar.brushColor = Qt::gray;
        auto& caption = title.add<Label>("caption");
        caption.setCaption("Legenda Anomalias");
        caption.setGeometry(1, 0.9, 70, 3.6);
        legend.detail().height = 4;
        auto& n = legend.detail().add<DBText>("n");
        n.pipeline = &lines;
        n.field = "N";
        n.setGeometry(0, 0, 20, 4);
        const Document doc = f.r.generate();
        ASSERT_GE(doc.pageCount(), 2);
        int bars = 0;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const DisplayItem& item : doc.pages[size_t(p)].items)
                if (auto* r = std::get_if<RectItem>(&item); r && r->fill == QColor(Qt::gray).rgba()) {
                    ++bars;
                    EXPECT_EQ(p, 1);
                    EXPECT_NEAR(r->rect.top(), 20, 1e-6);
                    EXPECT_NEAR(r->rect.height(), 5, 1e-6);
                }
        EXPECT_EQ(bars, 1) << "the title bar in one piece";
        TextMeasurer m;
        const auto p2 = texts(doc, 1, m);
        ASSERT_GE(p2.size(), 2u);
        EXPECT_EQ(p2[0].first, "Legenda Anomalias");
        EXPECT_EQ(p2[1].first, "0");
        EXPECT_NEAR(p2[1].second, 25, 1e-6);
        for (const auto& [text, top] : texts(doc, 0, m)) EXPECT_NE(text, "Legenda Anomalias");
        // As a reader of the PDF sees it: the title only on page 2, whole, above its first row.
        const QTemporaryDir dir;
        const QString file = dir.filePath("legend_title.pdf");
        writePdf(doc, file);
        QString error;
        const QVector<PdfPage> pdf = readPdf(file, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_EQ(pdf.size(), doc.pageCount());
        EXPECT_TRUE(pdf[0].find("Legenda").isEmpty());
        ASSERT_EQ(pdf[1].find("Legenda").size(), 1);
        const PdfWord printed = pdf[1].find("Legenda")[0];
        EXPECT_GE(printed.y0, 20.0);
        EXPECT_LE(printed.y1, 25.0);
        ASSERT_EQ(pdf[1].find("0").size(), 1);
        EXPECT_GE(pdf[1].find("0")[0].y0, printed.y1);
    }
}

// Every text of every page, in order.
QStringList allTexts(const Document& doc) {
    QStringList out;
    for (const Page& page : doc.pages)
        for (const DisplayItem& item : page.items)
            if (auto* t = std::get_if<TextRun>(&item)) out << t->text;
    return out;
}

// A handler that throws inside the lot list of a chamber header ends that run
// with the error; the report is left as it was, so the next runs print exactly
// what a report that never failed prints (the header's own handler included).
// Bands are measured as they will print: after their before-print handler, wherever
// the engine decides whether they fit with what must follow them. Each case grows a
// band from its handler by showing a 12 mm shape, on a page with a 20 mm body.
TEST(Layout, AFooterStaysWithALastRowGrownByItsHandler) {
    // Rows of 2 mm in one group with a 4 mm footer; the handler grows the fourth and last
    // row to 12 mm. Rows 1 to 3 take 6 mm: row 4 and the footer (16 mm) do not fit the
    // 14 mm left, so both go to page 2. Measured before the handler, row 4 (2 mm) and the
    // footer seemed to fit: row 4 filled page 1 to 18 mm and the footer stood alone on page 2.
    Fixture f;
    for (int i = 1; i <= 4; ++i) f.rows.addRow({i, 1, 0, 0});
    f.idRows(2);
    Band& detail = f.r.detail();
    auto& grown = detail.add<Shape>("grown");
    grown.setGeometry(50, 0, 10, 12);
    Group& g = f.r.addGroup("g");
    g.breakField = "GRP";
    g.footer().height = 4;
    g.footer().add<Label>("footer").setCaption("F");
    f.r.find<Label>("footer")->setGeometry(0, 0, 20, 4);
    detail.beforePrint = [&] { grown.setVisible(f.rows.currentValue("ID").toInt() == 4); };
    const Document doc = f.r.generate();
    TextMeasurer m;
    auto pageOf = [&](const QString& text) {
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const auto& [t, y] : texts(doc, p, m))
                if (t == text) return p;
        return -1;
    };
    EXPECT_EQ(pageOf("3"), 0);
    EXPECT_EQ(pageOf("4"), 1);
    EXPECT_EQ(pageOf("F"), 1) << "the footer goes with its last row";
}

TEST(Layout, ATitleOrGroupHeaderGrownByItsHandlerStaysWithWhatFollows) {
    // A title: a legend sub-report 10 mm down the body, its 2 mm title grown to 12 mm by
    // its handler, rows of 4 mm: title and first row (16 mm) do not fit the 10 mm left,
    // and move on together (measured before the handler, 6 mm seemed to fit).
    // A group header: 6 mm of rows, then a 2 mm header grown to 12 mm, rows of 4 mm.
    for (bool title : {true, false}) {
        SCOPED_TRACE(title ? "title" : "group header");
        Fixture f;
        Band* grownBand = nullptr;
        MemoryPipeline lines("lines", {"N"});
        for (int i = 0; i < 3; ++i) lines.addRow({i});
        if (title) {
            f.rows.addRow({1, 0, 0, 0});
            f.r.detail().height = 11;
            auto& sub = f.r.detail().add<SubReport>("legend");
            sub.setGeometry(0, 10, 80, 1);
            Report& legend = sub.report();
            legend.pipeline = &lines;
            grownBand = &legend.titleBand();
            legend.detail().height = 4;
            auto& n = legend.detail().add<DBText>("n");
            n.pipeline = &lines;
            n.field = "N";
            n.setGeometry(0, 0, 20, 4);
        } else {
            for (int i = 0; i < 6; ++i) f.rows.addRow({i, i < 3 ? 1 : 2, 0, 0});
            f.idRows(2);
            f.r.detail().height = 2;
            Group& g = f.r.addGroup("g");
            g.breakField = "GRP";
            grownBand = &g.header();
        }
        grownBand->height = 2;
        auto& caption = grownBand->add<Label>("caption");
        caption.setCaption("TITLE");
        caption.setGeometry(0, 0, 20, 2);
        auto& grown = grownBand->add<Shape>("grown");
        grown.setGeometry(50, 0, 10, 12);
        grown.setVisible(false);
        int calls = 0;
        grownBand->beforePrint = [&] {
            ++calls;
            grown.setVisible(title || f.rows.currentValue("GRP").toInt() == 2);
        };
        const Document doc = f.r.generate();
        TextMeasurer m;
        // The grown band's caption and the first text after it share a page.
        bool checked = false;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const auto t = texts(doc, p, m);
            for (size_t i = 0; i < t.size(); ++i) {
                if (t[i].first != "TITLE" || (!title && p == 0 && i == 0)) continue;
                if (!title && t[i].second < 20 + 1e-6 && p == 0) continue;  // group 1's header
                ASSERT_LT(i + 1, t.size()) << "alone at the foot of page " << p + 1;
                EXPECT_NEAR(t[i + 1].second, t[i].second + 12, 1e-6) << "what follows right below it";
                EXPECT_NEAR(t[i].second, 20, 1e-6) << "moved on to the top of page " << p + 1;
                checked = true;
            }
        }
        EXPECT_TRUE(checked);
        EXPECT_EQ(calls, title ? 1 : 2) << "the handler runs once for each printing";
    }
}

TEST(Layout, AHandlerThatThrowsOnceLeavesTheReportAsItWas) {
    auto numberHeaders = [](SampleReport& s) {
        auto counter = std::make_shared<int>(0);
        auto previous = s.report.beforePrint;
        s.report.beforePrint = [previous, counter] {
            if (previous) previous();
            *counter = 0;
        };
        Label* caption = s.report.find<Label>("ppLabel19");
        s.report.groups().front()->header().beforePrint = [caption, counter] {
            caption->setCaption(QStringLiteral("Lotes da câmara %1:").arg(++*counter));
        };
    };
    SampleReport clean;
    numberHeaders(clean);
    const QStringList expected = allTexts(clean.report.generate());
    ASSERT_TRUE(expected.contains(QStringLiteral("Lotes da câmara 3:")));

    SampleReport failing;
    numberHeaders(failing);
    Band& lotCell = failing.report.find<SubReport>("ppSubReport1")->report().detail();
    bool thrown = false;
    lotCell.beforePrint = [&thrown] {
        if (!std::exchange(thrown, true)) throw ReportError(QStringLiteral("falha de uma vez"));
    };
    EXPECT_THROW(failing.report.generate(), ReportError);
    ASSERT_TRUE(thrown);
    EXPECT_EQ(allTexts(failing.report.generate()), expected);
    EXPECT_EQ(allTexts(failing.report.generate()), expected);
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// A viewer counts pages as they are laid out and may abandon the layout.
TEST(Layout, EachPageLeftIsReportedOnceAndTheCallbackCanEndTheLayout) {
    Fixture f;
    for (int i = 0; i < 23; ++i) f.rows.addRow({i, 0, 0, 0});
    f.detailLabel(6);
    std::vector<int> heard;
    const Document doc = f.r.generate([&](int pages) { heard.push_back(pages); });
    ASSERT_EQ(doc.pageCount(), 8);
    // Pages 1 to 7 are left for the next; the last one ends with the layout.
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));

    struct Stop {};
    int calls = 0;
    EXPECT_THROW(f.r.generate([&](int pages) {
        ++calls;
        if (pages == 3) throw Stop{};
    }),
                 Stop);
    EXPECT_EQ(calls, 3);
    // The report lays out again in full afterwards.
    EXPECT_EQ(f.r.generate().pageCount(), 8);
}

// A long report prints the same few values hundreds of thousands of times and
// keeps every page until it is written: equal texts must share one copy.
TEST(Layout, EqualTextsShareOneCopy) {
    Fixture f;
    for (int i = 0; i < 12; ++i) f.rows.addRow({i % 3, 0, 0, 0});
    f.idRows(6);
    const Document doc = f.r.generate();
    std::map<QString, std::vector<QString>> runs;
    for (const Page& p : doc.pages)
        for (const DisplayItem& item : p.items)
            if (auto* t = std::get_if<TextRun>(&item); t && !t->text.startsWith("Página")) runs[t->text].push_back(t->text);
    ASSERT_EQ(runs.size(), 3u);
    for (const auto& [text, copies] : runs) {
        ASSERT_EQ(copies.size(), 4u) << qPrintable(text);
        for (const QString& c : copies) EXPECT_TRUE(c.isSharedWith(copies.front())) << qPrintable(text);
    }
}
