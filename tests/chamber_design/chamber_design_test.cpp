// The chill-chamber mapping report printed to a real PDF over a small day in
// SQLite, read back with pdftotext (words and their boxes, in mm) and, for
// colours, rendered with pdftoppm.
#include "Fixture.h"
#include "tests/report/PdfText.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr double kMargin = 6.35;
// Newspaper columns of the carcass list. The second starts 0.725 mm left of the designed
// 145.325 mm so that its last cell ends at the printable width (it ended 0.7 mm past it).
constexpr double kCol[2] = {kMargin, kMargin + 144.6};
constexpr double kTol = 0.5;
const QRegularExpression kSisbov("^BR\\d+$");
const QRegularExpression kNumber("^\\d[\\d.]*$");

struct Printed {
    QString file;
    QVector<PdfPage> pages;
    int relBeforePrint = 0, groupHeaders = 0, listsDone = 0, legends = 0;
    std::vector<int> lotsLoadedFor;
};

void keepArtefact(const QString& file) {
    const QString dir = QString::fromLocal8Bit(qgetenv("R08_ARTEFACTS"));
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    const QString target = dir + "/" + QFileInfo(file).fileName();
    QFile::remove(target);
    QFile::copy(file, target);
}

Printed print(const Switches& sw, const QString& file) {
    Fixture f(Day::standard(), sw);
    f.printToPdf(file);
    Printed p;
    p.file = file;
    QString error;
    p.pages = readPdf(file, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    p.relBeforePrint = f.relBeforePrint;
    p.groupHeaders = f.groupHeaderBeforePrint;
    p.listsDone = f.carcassListsDone;
    p.legends = f.legendsReloaded;
    p.lotsLoadedFor = f.lotsLoadedFor;
    keepArtefact(file);
    return p;
}

const Printed& standard() {
    static Printed p = print(Switches{}, "chamber_map.pdf");
    return p;
}

const Printed& switchedOff() {
    Switches sw;
    sw.conformePara = false;
    sw.assinaturas = false;
    sw.emissao = false;
    static Printed p = print(sw, "chamber_map_plain.pdf");
    return p;
}

// Chamber pages carry the carcass list's headings; the pages after them hold the summary.
bool isSummaryPage(const PdfPage& page) { return page.find("SISBOV").isEmpty(); }

const Chamber* chamberNamedOn(const PdfPage& page, const Day& day) {
    for (const Chamber& c : day.chambers)
        if (!page.find(c.nome.section(' ', 1)).isEmpty()) return &c;
    return nullptr;
}

double centerY(const PdfWord& w) { return (w.y0 + w.y1) / 2; }

// Words on the same printed line as `w`, inside [x0, x1].
QVector<PdfWord> onLine(const PdfPage& page, const PdfWord& w, double x0, double x1) {
    QVector<PdfWord> out;
    for (const PdfWord& o : page.words)
        if (std::abs(centerY(o) - centerY(w)) < 0.8 && o.x0 >= x0 - kTol && o.x1 <= x1 + kTol) out << o;
    return out;
}

int columnOf(const PdfWord& w) { return w.x0 < kCol[1] ? 0 : 1; }

// A carcass row or a lot total as read back, in reading order.
struct Item {
    int page, column;
    double y;
    bool total;
    QString sisbov;
    int lot = -1;
    int count = 0;
    int chamber = 0;  // id of the chamber whose header last printed
};

std::vector<Item> readCarcassList(const Printed& p, const Day& day) {
    std::vector<Item> items;
    int chamber = 0;
    for (int i = 0; i < p.pages.size(); ++i) {
        const PdfPage& page = p.pages[i];
        if (isSummaryPage(page)) continue;
        if (const Chamber* c = chamberNamedOn(page, day)) chamber = c->idCamara;
        for (const PdfWord& w : page.words) {
            if (kSisbov.match(w.text).hasMatch()) {
                const int col = columnOf(w);
                Item it{i, col, centerY(w), false, w.text};
                it.chamber = chamber;
                const auto lot = onLine(page, w, kCol[col], kCol[col] + 6.085);
                if (lot.size() == 1) it.lot = lot[0].text.toInt();
                items.push_back(it);
            } else if (w.text == "TOTAL:") {
                const int col = columnOf(w);
                Item it{i, col, centerY(w), true, {}};
                it.chamber = chamber;
                const auto n = onLine(page, w, kCol[col] + 11.113, kCol[col] + 18.257);
                it.count = n.size() == 1 ? n[0].text.toInt() : -1;
                items.push_back(it);
            }
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return std::tie(a.page, a.column, a.y) < std::tie(b.page, b.column, b.y);
    });
    return items;
}

void expectEveryCarcassOnceUnderItsChamber(const Printed& p) {
    const Day day = Day::standard();
    std::map<QString, const Carcass*> expected;
    for (const Carcass& c : day.carcasses) expected[c.sisbov] = &c;
    std::set<QString> seen;
    for (const Item& it : readCarcassList(p, day)) {
        if (it.total) continue;
        ASSERT_TRUE(expected.count(it.sisbov)) << it.sisbov.toStdString();
        EXPECT_TRUE(seen.insert(it.sisbov).second) << it.sisbov.toStdString() << " printed twice";
        const Carcass& c = *expected[it.sisbov];
        EXPECT_EQ(it.chamber, c.idCamara) << it.sisbov.toStdString() << " on page " << it.page + 1;
        EXPECT_EQ(it.lot, c.lote) << it.sisbov.toStdString();
    }
    EXPECT_EQ(seen.size(), expected.size());
}

QImage render(const QString& pdf, int page, int dpi, const QString& keepAs = {}) {
    const QString stem = QStringLiteral("page%1").arg(page);
    QProcess pp;
    pp.start("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", "-f", QString::number(page), "-l",
                          QString::number(page), pdf, stem});
    EXPECT_TRUE(pp.waitForFinished(60000) && pp.exitCode() == 0) << pp.readAllStandardError().toStdString();
    QImage img(stem + ".png");
    if (!keepAs.isEmpty()) {
        QFile::remove(keepAs);
        QFile::copy(stem + ".png", keepAs);
        keepArtefact(keepAs);
    }
    return img;
}

}  // namespace

TEST(ChamberDesign, PageHeaderFiltersAndFooterOnEveryPage) {
    const Printed& p = standard();
    ASSERT_GE(p.pages.size(), 5);  // chamber 1 over two pages, chambers 2 and 3, the summary
    for (int i = 0; i < p.pages.size(); ++i) {
        const PdfPage& page = p.pages[i];
        const QString text = page.joined();
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_TRUE(text.contains("Mapeamento de Câmaras de Resfriamento"));
        EXPECT_TRUE(text.contains("Linha Produção: 7 - ABATE BOVINOS"));
        EXPECT_TRUE(text.contains("Data do Abate: 14/12/2026"));
        EXPECT_TRUE(text.contains("Habilitação: UE, CHI"));
        EXPECT_TRUE(text.contains("Lote: <Todas>"));
        EXPECT_TRUE(text.contains("Câmara: 1,2,3"));
        EXPECT_TRUE(text.contains("Serviço de Inspeção Federal - 4321 - ARAGUARI-MG"));
        EXPECT_FALSE(page.find("R08").isEmpty());
        EXPECT_TRUE(text.contains("QUENDARA Software"));
        EXPECT_TRUE(text.contains("Usuário: INSPETOR"));
        EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(p.pages.size())));
        EXPECT_EQ(page.find("Emissão:").size(), 1);
    }
    EXPECT_EQ(p.relBeforePrint, 1);
}

TEST(ChamberDesign, EachChamberOnItsOwnPageWithHeaderAndLotsEightPerRow) {
    const Printed& p = standard();
    const Day day = Day::standard();
    const double lotLeft = kMargin + 146.3;
    const double cells[8] = {3.810, 8.842, 13.874, 18.905, 23.937, 28.969, 34.001, 39.032};
    int previousPage = -1;
    for (const Chamber& c : day.chambers) {
        SCOPED_TRACE(c.nome.toStdString());
        // The chamber's pages follow one another, each opening with the chamber's header
        // (reprinted on every further page of a long chamber).
        std::vector<int> pages;
        for (int i = 0; i < p.pages.size(); ++i)
            if (!isSummaryPage(p.pages[i]) && chamberNamedOn(p.pages[i], day) == &c) pages.push_back(i);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages.front(), previousPage + 1);
        EXPECT_EQ(pages.back() - pages.front() + 1, int(pages.size())) << "pages of one chamber in a row";
        previousPage = pages.back();
        for (const int page : pages) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            const PdfPage& pg = p.pages[page];
            const QString text = pg.joined();
            EXPECT_TRUE(text.contains(QStringLiteral("Câmara: %1 - %2").arg(c.numero).arg(c.nome)));
            EXPECT_TRUE(text.contains(c.numero % 2 ? "MATURAÇÃO" : "SEM MATURAÇÃO"));
            EXPECT_TRUE(text.contains(QStringLiteral("Data Fechamento: 14/12/2026 18:%1").arg(10 + c.numero)));
            int rows = 0;
            for (const Carcass& k : day.carcasses) rows += k.idCamara == c.idCamara;
            EXPECT_TRUE(text.contains(QStringLiteral("Total de Meias Carcaças na Câmara:")));
            const PdfWord chamberLabel = pg.find("Câmara:").back();  // the header's total label ends with it
            const auto total = onLine(pg, chamberLabel, kMargin + 161.1, kMargin + 175.4);
            ASSERT_EQ(total.size(), 1);
            EXPECT_EQ(total[0].text.toInt(), rows);
            EXPECT_NEAR(total[0].x1, kMargin + 175.4, kTol);
            EXPECT_TRUE(text.contains("Identificação dos Lotes:"));

            // The chamber header sits right under the page header, the lots to the right of their label.
            const PdfWord label = pg.find("Identificação")[0];
            std::vector<PdfWord> lotWords;
            for (const PdfWord& w : pg.words)
                if (w.x0 >= lotLeft - kTol && w.x1 <= lotLeft + 48.7 && w.y0 >= label.y0 - kTol &&
                    w.y1 <= pg.find("Seq.")[0].y0 && kNumber.match(w.text).hasMatch())
                    lotWords.push_back(w);
            const std::vector<int>& lots = day.lots.at(c.idCamara);
            std::vector<int> printed;
            for (size_t i = 0; i < lots.size(); ++i) {
                const int row = int(i / 8), col = int(i % 8);
                // Each lot's box ends at its cell's right end (it began at the cell's left
                // before lots were printed whole), so a lot wider than the box grows left
                // into the part of the cell where nothing prints.
                const double right = lotLeft + cells[col] + 5.033;
                const double rowTop = label.y0 + row * 3.969;
                auto at = std::find_if(lotWords.begin(), lotWords.end(), [&](const PdfWord& w) {
                    return std::abs(w.x1 - right) < kTol && centerY(w) > rowTop - 0.5 && centerY(w) < rowTop + 3.969;
                });
                if (lots[i] == 0) {
                    EXPECT_EQ(at, lotWords.end()) << "lot 0 prints blank";
                    continue;
                }
                ASSERT_NE(at, lotWords.end()) << "lot " << lots[i] << " in row " << row << " cell " << col;
                EXPECT_EQ(at->text.toInt(), lots[i]);
                printed.push_back(lots[i]);
            }
            EXPECT_EQ(printed.size() + std::count(lots.begin(), lots.end(), 0), lots.size());
            EXPECT_EQ(lotWords.size(), printed.size()) << "no lot of another chamber";
        }
    }
    // The chamber header's event comes before each header, on that chamber's row; the
    // carcass list's closing event after its last row, still on the same chamber.
    // The header's event runs for each page it prints on: chamber 1's three pages.
    EXPECT_EQ(p.groupHeaders, 5);
    EXPECT_EQ(p.listsDone, 3);
    EXPECT_EQ(p.lotsLoadedFor, (std::vector<int>{11, 11, 11, 11, 22, 22, 33, 33}));
}

TEST(ChamberDesign, ALongChamberRepeatsItsHeaderAndHeadingsOnEveryPage) {
    const Printed& p = standard();
    const Day day = Day::standard();
    std::map<int, std::set<int>> columnsOnPage;  // page -> columns holding rows of chamber 1
    for (const Item& it : readCarcassList(p, day))
        if (it.chamber == 11 && !it.total) columnsOnPage[it.page].insert(it.column);
    ASSERT_EQ(columnsOnPage.size(), 3u) << "chamber 1 runs over three pages";
    for (const auto& [page, columns] : columnsOnPage) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const PdfPage& pg = p.pages[page];
        ASSERT_EQ(chamberNamedOn(pg, day), &day.chambers[0]);
        const auto header = pg.find("NORTE");
        ASSERT_EQ(header.size(), 1);
        // Under the chamber header, each column of rows opens with its headings.
        for (int column : columns) {
            int headings = 0;
            double firstRow = 1e9;
            for (const PdfWord& w : pg.words) {
                if (columnOf(w) != column) continue;
                if (w.text == "Seq.") {
                    ++headings;
                    EXPECT_GT(w.y0, header[0].y1);
                }
                if (kSisbov.match(w.text).hasMatch()) firstRow = std::min(firstRow, w.y0);
            }
            EXPECT_EQ(headings, 1) << "column " << column;
            for (const PdfWord& w : pg.find("SISBOV")) {
                if (columnOf(w) == column) {
                    EXPECT_LT(w.y1, firstRow);
                }
            }
        }
    }
    expectEveryCarcassOnceUnderItsChamber(p);

    // The summary's headings open each of its pages.
    int summaryPages = 0;
    for (const PdfPage& pg : p.pages) {
        if (!isSummaryPage(pg)) continue;
        ++summaryPages;
        for (const char* heading : {"Motivo", "Desclassificadas", "Habilitadas"}) {
            const auto found = pg.find(heading);
            ASSERT_EQ(found.size(), 1) << heading;
            EXPECT_LT(found[0].y0, kMargin + 42.333 + 8.467 + 3.175 + 1);
        }
    }
    EXPECT_GE(summaryPages, 2);
}

TEST(ChamberDesign, TheLotListGrowsTheChamberHeader) {
    // Chamber 1 has 10 lots (two rows): its carcass headings start one lot row lower than chamber 2's.
    const Printed& p = standard();
    const Day day = Day::standard();
    auto headingTop = [&](int id) {
        for (const PdfPage& pg : p.pages)
            if (const Chamber* c = chamberNamedOn(pg, day); c && c->idCamara == id && !isSummaryPage(pg))
                return pg.find("Seq.")[0].y0;
        return -1.0;
    };
    EXPECT_NEAR(headingTop(11) - headingTop(22), 3.969, 0.1);
}

TEST(ChamberDesign, EveryCarcassRowPrintedOnceUnderItsOwnChamber) {
    expectEveryCarcassOnceUnderItsChamber(standard());
    expectEveryCarcassOnceUnderItsChamber(switchedOff());
    // Both columns are used, and chamber 1 runs over more than one page.
    std::set<std::pair<int, int>> framesOfChamber1;
    for (const Item& it : readCarcassList(standard(), Day::standard()))
        if (it.chamber == 11) framesOfChamber1.insert({it.page, it.column});
    EXPECT_GE(framesOfChamber1.size(), 3u);
}

TEST(ChamberDesign, EachLotTotalEqualsItsPrintedRows) {
    const Day day = Day::standard();
    int rows = 0, totals = 0, lot = -1;
    std::set<std::pair<int, int>> lotsClosed;
    for (const Item& it : readCarcassList(standard(), day)) {
        if (!it.total) {
            if (rows > 0) {
                EXPECT_EQ(it.lot, lot) << "rows of two lots before one total";
            }
            lot = it.lot;
            ++rows;
            continue;
        }
        ++totals;
        EXPECT_EQ(it.count, rows) << "lot " << lot << " on page " << it.page + 1;
        EXPECT_TRUE(lotsClosed.insert({it.chamber, lot}).second);
        rows = 0;
    }
    EXPECT_EQ(rows, 0) << "rows after the last total";
    size_t lots = 0;
    for (const auto& [id, l] : day.lots) lots += l.size();
    EXPECT_EQ(size_t(totals), lots);
}

TEST(ChamberDesign, SummaryRowsAddUpToItsTotalsAndLegendsFollow) {
    const Printed& p = standard();
    const Day day = Day::standard();
    // The summary starts on a page of its own right after the last chamber and is the
    // rest of the report; no page is left blank.
    int first = 0;
    while (first < p.pages.size() && !isSummaryPage(p.pages[first])) ++first;
    ASSERT_LT(first, p.pages.size());
    for (int i = first; i < p.pages.size(); ++i) EXPECT_TRUE(isSummaryPage(p.pages[i]));
    const PdfPage& s = p.pages[first];
    EXPECT_FALSE(s.find("Desclassificadas").isEmpty());
    PdfPage all = s;  // legends and signatures may continue on the next page
    for (int i = first + 1; i < p.pages.size(); ++i) {
        EXPECT_FALSE(p.pages[i].find("Inspetor").isEmpty() && p.pages[i].find("Legenda").isEmpty())
            << "page " << i + 1 << " holds no summary content";
        for (PdfWord w : p.pages[i].words) {
            w.y0 += 1000 * (i - first);  // later pages read below earlier ones
            w.y1 += 1000 * (i - first);
            all.words << w;
        }
    }
    EXPECT_TRUE(chamberNamedOn(s, day));  // chambers listed by name
    const double rights[3] = {kMargin + 188.384 + 12.172, kMargin + 200.290 + 35.719, kMargin + 235.744 + 38.100};

    // The totals row goes with the legends and signatures: when the signatures would
    // not fit under the rows' page, all three begin the next page (before, the
    // totals stayed under the rows and the signatures went on without them).
    const auto totalLabels = all.find("Total");
    auto totalsRow = std::find_if(totalLabels.begin(), totalLabels.end(),
                                  [](const PdfWord& w) { return w.x0 < kMargin + 8; });
    ASSERT_NE(totalsRow, totalLabels.end());
    const double totalsY = centerY(*totalsRow);
    double sums[3] = {0, 0, 0}, totals[3] = {-1, -1, -1};
    std::set<double> rowYs;
    for (const PdfWord& w : all.words) {
        if (!kNumber.match(w.text).hasMatch()) continue;
        for (int c = 0; c < 3; ++c) {
            if (w.x1 > rights[c] + 0.2 || w.x1 < rights[c] - 2.0) continue;
            if (std::abs(centerY(w) - totalsY) < 0.8) totals[c] = w.text.toDouble();
            else if (centerY(w) < totalsY) {
                sums[c] += w.text.toDouble();
                rowYs.insert(std::round(centerY(w) * 10) / 10);
            }
        }
    }
    for (int c = 0; c < 3; ++c) EXPECT_EQ(sums[c], totals[c]) << "column " << c;
    EXPECT_EQ(totals[0], double(day.carcasses.size()));
    EXPECT_EQ(totals[0], totals[1] + totals[2]);
    EXPECT_GT(rowYs.size(), 3u);

    // Legends stacked under the totals row, then the signatures.
    const auto legends = all.find("Legenda");
    ASSERT_EQ(legends.size(), 3);
    const double hab = legends[0].y0, conf = legends[1].y0, anom = legends[2].y0;
    EXPECT_FALSE(all.find("Habilitações").isEmpty());
    EXPECT_LT(totalsY, hab);
    EXPECT_LT(hab, conf);
    EXPECT_LT(conf, anom);
    EXPECT_TRUE(all.joined().contains("UE - UNIAO EUROPEIA"));
    EXPECT_TRUE(all.joined().contains("GRAX - GRAXARIA"));
    EXPECT_GT(all.find("HEMATOMA")[0].y0, anom);
    ASSERT_EQ(all.find("Inspetor").size(), 1);
    // Wherever the signatures land, their rules stay 12 mm below the region's top, clear of the
    // page header's frame when they start a page.
    for (const PdfPage& pg : p.pages)
        for (const PdfWord& w : pg.find("Inspetor")) EXPECT_GT(w.y0, kMargin + 42.333 + 12.0);
    EXPECT_GT(all.find("Inspetor")[0].y0, all.find("HEMATOMA")[0].y1);
    EXPECT_EQ(p.legends, 1);
}

TEST(ChamberDesign, SwitchedOffRegionsAreGone) {
    const Printed& p = switchedOff();
    ASSERT_GE(p.pages.size(), 4);
    for (int i = 0; i < p.pages.size(); ++i) {
        const PdfPage& pg = p.pages[i];
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_TRUE(pg.find("TOTAL:").isEmpty());
        EXPECT_TRUE(pg.find("Emissão:").isEmpty());
        EXPECT_FALSE(pg.joined().contains("/2026 ") && pg.joined().contains("Emissão"));
        EXPECT_TRUE(pg.joined().contains("Usuário: INSPETOR"));
        EXPECT_FALSE(pg.find("Página").isEmpty());
        if (isSummaryPage(pg)) {
            EXPECT_TRUE(pg.find("Conforme").isEmpty()) << "no conforming column nor its legend";
            EXPECT_TRUE(pg.find("GRAXARIA").isEmpty());
            EXPECT_TRUE(pg.find("Inspetor").isEmpty());
            EXPECT_TRUE(pg.find("Supervisor").isEmpty());
            EXPECT_FALSE(pg.find("Anomalias").isEmpty());
        } else {
            // The heading of the status column stays, its cells are empty.
            EXPECT_FALSE(pg.find("Conforme").isEmpty());
            for (const PdfWord& w : pg.words)
                if (w.y0 > kMargin + 42.333 + 25 && w.y1 < 210 - kMargin - 7.938)
                    for (int c = 0; c < 2; ++c) {
                        EXPECT_FALSE(w.x0 > kCol[c] + 70.2 && w.x1 < kCol[c] + 139.7) << w.text.toStdString();
                    }
        }
    }
    // The date of printing only with the switch on (the standard print has it on every page).
    for (const PdfPage& pg : standard().pages) EXPECT_EQ(pg.find("Emissão:").size(), 1);
}

TEST(ChamberDesign, RenderingRowHasARedStatusCellWithWhiteText) {
    const Printed& p = standard();
    int pageNo = -1;
    PdfWord grax{};
    for (int i = 0; i < p.pages.size() && pageNo < 0; ++i)
        if (!isSummaryPage(p.pages[i]))
            for (const PdfWord& w : p.pages[i].words)
                if (w.text == "GRAX") {
                    pageNo = i;
                    grax = w;
                }
    ASSERT_GE(pageNo, 0);
    const int dpi = 200;
    const QImage img = render(p.file, pageNo + 1, dpi);
    ASSERT_FALSE(img.isNull());
    auto px = [&](double xmm, double ymm) { return img.pixelColor(int(xmm * dpi / 25.4), int(ymm * dpi / 25.4)); };
    auto isRed = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    auto isWhite = [](QColor c) { return c.red() > 220 && c.green() > 220 && c.blue() > 220; };
    auto isDark = [](QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; };
    const double cellLeft = kCol[columnOf(grax)] + 70.115;
    const double y = centerY(grax);
    EXPECT_TRUE(isRed(px(cellLeft + 2, y)));
    EXPECT_TRUE(isRed(px(cellLeft + 67, y)));
    // Inside the text: white strokes on red, nothing dark.
    int white = 0, dark = 0;
    for (double x = grax.x0; x < grax.x1; x += 0.05)
        for (double yy = grax.y0 + 0.3; yy < grax.y1 - 0.3; yy += 0.05) {
            white += isWhite(px(x, yy));
            dark += isDark(px(x, yy));
        }
    EXPECT_GT(white, 10);
    EXPECT_EQ(dark, 0);
    // The next row is white again with black text.
    const PdfPage& pg = p.pages[pageNo];
    PdfWord next{};
    double best = 1e9;
    for (const PdfWord& w : pg.words)
        if (kSisbov.match(w.text).hasMatch() && columnOf(w) == columnOf(grax) && centerY(w) > y + 1 &&
            centerY(w) < best) {
            best = centerY(w);
            next = w;
        }
    ASSERT_LT(best, 1e9);
    EXPECT_TRUE(isWhite(px(cellLeft + 2, best)));
    const auto status = onLine(pg, next, cellLeft, cellLeft + 69.6);
    ASSERT_FALSE(status.isEmpty());
    int nextDark = 0;
    for (double x = status[0].x0; x < status[0].x1; x += 0.05) nextDark += isDark(px(x, best));
    EXPECT_GT(nextDark, 0);

    // The logo fills its whole 40.7 x 15.3 mm box (stretched, aspect ratio not kept).
    const QImage first = render(p.file, 1, dpi, "chamber_map_page1.png");
    auto blue = [&](double x, double yy) {
        const QColor c = first.pixelColor(int(x * dpi / 25.4), int(yy * dpi / 25.4));
        return c.blue() > 200 && c.red() < 60 && c.green() < 60;
    };
    EXPECT_TRUE(blue(kMargin + 0.5, kMargin + 0.5));
    EXPECT_TRUE(blue(kMargin + 40.2, kMargin + 14.8));
    EXPECT_FALSE(blue(kMargin + 41.2, kMargin + 7));
    EXPECT_FALSE(blue(kMargin + 20, kMargin + 15.8));
    int summary = 0;
    while (!isSummaryPage(p.pages[summary])) ++summary;
    render(p.file, summary + 1, 100, "chamber_map_summary.png");
}

TEST(ChamberDesign, AFreeTextWiderThanItsCellIsCutWithAMarkInsideIt) {
    // "12,13,31,32,41,42" does not fit the anomaly cell: centred, it ran over the
    // SISBOV number to its left. It starts at its cell and stops inside it, and
    // (a change of what prints: it stopped with no sign of the cut before) ends
    // with the cut mark.
    const Printed& p = standard();
    bool seen = false;
    for (const PdfPage& pg : p.pages) {
        for (const PdfWord& sisbov : pg.find("BR105350012345")) {
            seen = true;
            const int col = columnOf(sisbov);
            // The SISBOV cell as seen: up to where the anomaly cell's frame begins.
            const double cellLeft = kCol[col] + 34.128, cellRight = kCol[col] + 55.297;
            EXPECT_GE(sisbov.x0, cellLeft);
            EXPECT_LE(sisbov.x1, cellRight);
            for (const PdfWord& w : pg.words) {
                if (std::abs(centerY(w) - centerY(sisbov)) < 0.8 && w.x1 > cellLeft && w.x0 < cellRight) {
                    EXPECT_EQ(w.text, sisbov.text) << "over the SISBOV cell: " << w.text.toStdString();
                }
            }
            const auto anomaly = onLine(pg, sisbov, kCol[col] + 55.297, kCol[col] + 55.297 + 15.084);
            ASSERT_EQ(anomaly.size(), 1);
            EXPECT_TRUE(anomaly[0].text.startsWith("12,13,31")) << anomaly[0].text.toStdString();
            EXPECT_TRUE(anomaly[0].text.endsWith(QChar(0x2026))) << anomaly[0].text.toStdString();
            EXPECT_TRUE(QStringLiteral("12,13,31,32,41,42").startsWith(anomaly[0].text.chopped(1)));
            EXPECT_LT(anomaly[0].text.size(), 17) << "the whole text cannot fit";
            EXPECT_GE(anomaly[0].x0, kCol[col] + 55.297);
            EXPECT_LE(anomaly[0].x1, kCol[col] + 55.297 + 15.084);
        }
    }
    EXPECT_TRUE(seen);
}

TEST(ChamberDesign, NothingRunsPastThePrintableWidthOrIntoItsNeighbour) {
    const Printed& p = standard();
    // The right column's cells end at the printable width: past their border's half
    // width, nothing drawn in the 1.5 mm to its right along the carcass rows.
    const int dpi = 200;
    const QImage img = render(p.file, 1, dpi);
    ASSERT_FALSE(img.isNull());
    const double right = kMargin + 284.3;
    int rowsChecked = 0, inked = 0;
    for (const PdfWord& w : p.pages[0].words) {
        if (!kSisbov.match(w.text).hasMatch() || columnOf(w) != 1) continue;
        ++rowsChecked;
        for (double x = right + 0.35; x < right + 1.5; x += 0.05) {
            const QColor c = img.pixelColor(int(x * dpi / 25.4), int(centerY(w) * dpi / 25.4));
            inked += c.lightness() < 200;
        }
        // ... while the cell's own right border is there.
        int border = 0;
        for (double x = right - 0.6; x <= right + 0.1; x += 0.05)
            border += img.pixelColor(int(x * dpi / 25.4), int(centerY(w) * dpi / 25.4)).lightness() < 128;
        EXPECT_GT(border, 0);
    }
    EXPECT_GT(rowsChecked, 10);
    EXPECT_EQ(inked, 0);

    // The summary's "Total" and "Desclassificadas Abate" headings keep a clear gap.
    int summary = 0;
    while (!isSummaryPage(p.pages[summary])) ++summary;
    const PdfPage& s = p.pages[summary];
    const PdfWord desc = s.find("Desclassificadas")[0];
    const auto total = onLine(s, desc, kMargin + 188.384, kMargin + 200.556);
    ASSERT_EQ(total.size(), 1);
    EXPECT_EQ(total[0].text, "Total");
    EXPECT_GE(desc.x0 - total[0].x1, 1.5);
    // Moved by 0.5 mm each, within their own cells.
    EXPECT_NEAR(total[0].x1, kMargin + 188.384 + 12.172 - 1.0, kTol);
    EXPECT_NEAR(desc.x0, kMargin + 200.290 + 1.0, kTol);

    // The page description ends at the printable width, whole.
    for (int i = 0; i < p.pages.size(); ++i) {
        const PdfWord last = p.pages[i].words.back();
        EXPECT_EQ(last.text, QString::number(p.pages.size()));
        EXPECT_NEAR(last.x1, right, kTol);
    }
}

TEST(ChamberDesign, KeyPositionsMatchTheDesign) {
    const Printed& p = standard();
    const PdfPage& first = p.pages[0];
    auto word = [](const PdfPage& pg, const QString& text, int index = 0) {
        const auto found = pg.find(text);
        EXPECT_GT(found.size(), index) << text.toStdString();
        return found.size() > index ? found[index] : PdfWord{};
    };
    // Page header: labels end at 26.7 mm, values start at 27.5 mm; title and SIF at the right.
    EXPECT_NEAR(word(first, "Produção:").x1, kMargin + 26.7, kTol);
    EXPECT_NEAR(word(first, "Abate:").x1, kMargin + 26.7, kTol);
    EXPECT_NEAR(word(first, "7").x0, kMargin + 27.5, kTol);
    EXPECT_NEAR(word(first, "<Todas>").x0, kMargin + 27.5, kTol);
    EXPECT_NEAR(word(first, "Resfriamento").x1, kMargin + 284.3, kTol);
    EXPECT_NEAR(word(first, "ARAGUARI-MG").x1, kMargin + 284.3 - 11.0, kTol);
    // Chamber header.
    EXPECT_NEAR(word(first, "Data", 1).x0, kMargin + 1.0, kTol);
    EXPECT_NEAR(word(first, "14/12/2026", 1).x0, kMargin + 27.5, kTol);
    EXPECT_NEAR(word(first, "Identificação").x0, kMargin + 111.9, kTol);
    EXPECT_NEAR(word(first, "Total").x0, kMargin + 111.9, kTol);

    EXPECT_NEAR(word(first, "NORTE").y0, kMargin + 42.333 + 1.2, 1.0);
    // Carcass list headings of both columns, the SISBOV column centred in its cell.
    const auto seq = first.find("Seq.");
    ASSERT_EQ(seq.size(), 2);
    EXPECT_NEAR(seq[1].x0 - seq[0].x0, 144.6, 0.05);  // 145.325 less the 0.725 mm overrun
    const auto sisbov = first.find("SISBOV");
    EXPECT_NEAR((sisbov[0].x0 + sisbov[0].x1) / 2, kCol[0] + 34.128 + 21.698 / 2, kTol);
    for (const PdfWord& w : first.words) {
        if (!kSisbov.match(w.text).hasMatch()) continue;
        EXPECT_NEAR((w.x0 + w.x1) / 2, kCol[columnOf(w)] + 34.128 + 21.433 / 2, kTol) << w.text.toStdString();
    }
    // Footer.
    EXPECT_NEAR(word(first, "Emissão:").x0, kMargin + 183.9, kTol);
    EXPECT_NEAR(word(first, "QUENDARA").x0, kMargin, kTol);
    const auto pageDesc = first.words.back();
    EXPECT_NEAR(pageDesc.x1, kMargin + 284.3, kTol);
    EXPECT_NEAR(word(first, "QUENDARA").y1, 210 - kMargin - 7.938 + 2.6 + 3.5, 1.5);
    // Summary: sums right-aligned in their cells, the signature captions centred under their rules.
    int summary = 0;
    while (!isSummaryPage(p.pages[summary])) ++summary;
    const PdfPage& s = p.pages[summary];
    EXPECT_NEAR(word(s, "Câmara", 0).x0, kMargin + 0.265 + 0.5, kTol);
    int signPage = summary;
    while (signPage + 1 < p.pages.size() && p.pages[signPage].find("Inspetor").isEmpty()) ++signPage;
    const PdfPage& sp = p.pages[signPage];
    const PdfWord insp = word(sp, "Inspetor");
    const PdfWord rastr = word(sp, "Rastreabilidade", 0);
    EXPECT_NEAR((insp.x0 + rastr.x1) / 2, kMargin + 8.658 + 81.756 / 2, kTol);
    const PdfWord sup = word(sp, "Supervisor");
    const PdfWord rastr2 = word(sp, "Rastreabilidade", 1);
    EXPECT_NEAR((sup.x0 + rastr2.x1) / 2, kMargin + 185.483 + 81.756 / 2, kTol);
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
