// Every identifier and number of the map prints whole and true, over generated
// days: a chamber with more than a hundred lots (three-digit lots in the
// header's 3.175 mm boxes), four-digit lots, 20-digit ear tags beside 15-digit
// SISBOV numbers, long qualification codes, long anomaly lists and long names.
// The PDF is read back with pdftotext -bbox and compared with the day itself:
//   - every carcass row once, its lot, sequence, side, qualification, SISBOV and
//     the count of its lot equal to the database's values in full;
//   - every chamber header's lots, in order, and its carcass count;
//   - every summary row's qualification and counts, and the totals;
//   - every page's "Página n de N";
//   - no two words' boxes overlap on any page;
//   - a free text that does not fit (anomaly lists, chamber names in the
//     summary) is its value's beginning followed by the cut mark, never a
//     shorter text passing for the whole.
// Against the engine that cut every value at its box's edge, rows with ear tags
// are missing (their tags printed shortened), lots 100 on read "10", "11", ...,
// and the long chamber name ends with no mark.
#include "Fixture.h"
#include "tests/report/PdfText.h"

#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

// Texts in failure messages as text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr double kMargin = 6.35;
constexpr double kCol[2] = {kMargin, kMargin + 144.6};
const QString kMark = QString(QChar(0x2026));

// Cells of a carcass row, from the left of its column.
struct Cell {
    double left, right;
};
constexpr Cell kLot{0, 6.085}, kSeq{5.821, 14.023}, kSide{13.758, 21.960}, kQual{21.696, 34.393},
    kTag{34.128, 55.561}, kAnomalies{55.297, 70.381};

double centerY(const PdfWord& w) { return (w.y0 + w.y1) / 2; }
double centerX(const PdfWord& w) { return (w.x0 + w.x1) / 2; }

// The words of the printed line at `y` whose middle falls in [x0, x1], left to right.
QVector<PdfWord> atLine(const PdfPage& page, double y, double x0, double x1) {
    QVector<PdfWord> out;
    for (const PdfWord& o : page.words)
        if (std::abs(centerY(o) - y) < 1.0 && centerX(o) >= x0 && centerX(o) <= x1) out << o;
    std::sort(out.begin(), out.end(), [](const PdfWord& a, const PdfWord& b) { return a.x0 < b.x0; });
    return out;
}

QVector<PdfWord> onLine(const PdfPage& page, const PdfWord& w, double x0, double x1) {
    return atLine(page, centerY(w), x0, x1);
}

QString joined(const QVector<PdfWord>& words) {
    QStringList parts;
    for (const PdfWord& w : words) parts << w.text;
    return parts.join(u' ');
}

// A free text prints whole, or its beginning followed by the mark.
::testing::AssertionResult wholeOrMarked(const QString& printed, const QString& value) {
    if (printed == value) return ::testing::AssertionSuccess();
    if (printed.endsWith(kMark) && printed.size() > 1 && value.startsWith(printed.chopped(1)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "printed \"" << printed.toStdString() << "\" for \""
                                         << value.toStdString() << "\"";
}

// A day drawn from `seed`. Sequences and tags are unique, so each printed row
// names its carcass.
Day generatedDay(unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    Day d;
    d.chambers = {{11, 1, "CAMARA NORTE"},
                  {22, 2, "CAMARA SUL"},
                  {33, 107, "CAMARA DE RESFRIAMENTO RAPIDO DO SETOR LESTE - PORTA DOIS"}};
    d.reasons = {{11, "CONTUSAO"},
                 {12, "HEMATOMA"},
                 {13, "ABSCESSO EM REGIAO DE PALETA COM COMPROMETIMENTO MUSCULAR PROFUNDO E RETIRADA DE "
                      "TECIDO ACIMA DO PERMITIDO PELO SERVICO DE INSPECAO"},
                 {21, "FRATURA"}};
    const QStringList quals = {"UE", "CHI", "UE-CHI-EUA", "HILTON", "LISTA-TRACES"};
    const QStringList lists = {"", "12", "11,12", "11,12,13,14,15,21,22,23,31,32,33,41,42"};
    const QStringList statuses = {"UE", "UE,CHI", "UE,CHI,EUA,RUS,CHN,HK,ARAB,ISR,CAN,MEX,CHL,JAP,KOR,SGP"};
    std::set<int> seqs;
    int row = 0;
    auto add = [&](int camara, int lote, int count) {
        d.lots[camara].push_back(lote);
        for (int i = 0; i < count; ++i, ++row) {
            Carcass c;
            c.idCamara = camara;
            c.lote = lote;
            do c.seq = 1 + pick(99999);
            while (!seqs.insert(c.seq).second);
            c.banda = QStringList{"A", "B", "AB"}[pick(3)];
            c.classificacao = quals[pick(quals.size())];
            // One in seven an ear tag of 20 digits, the others a SISBOV number of 15.
            QString digits = QString::number(row).rightJustified(6, u'0');
            while (digits.size() < (row % 7 == 3 ? 20 : 15)) digits.prepend(QChar(u'1' + pick(9)));
            c.sisbov = row % 7 == 3 ? digits : "BR" + digits;
            c.anomalias = lists[pick(lists.size())];
            c.status = statuses[pick(statuses.size())];
            c.graxaria = 0;
            d.carcasses.push_back(c);
        }
    };
    // Chamber 1: lots 94 to 203, one or two carcasses each.
    for (int lot = 94; lot <= 203; ++lot) add(11, lot, 1 + pick(2));
    // Chamber 2: four-digit lots beside small ones.
    for (int lot : {7, 250, 1234, 9876}) add(22, lot, 6 + pick(6));
    // Chamber 3: a long name, lot 0 (a blank cell) and lot 118.
    add(33, 0, 2);
    add(33, 118, 5);
    for (auto& [camara, lots] : d.lots) std::sort(lots.begin(), lots.end());
    return d;
}

struct Printed {
    Day day;
    QVector<PdfPage> pages;
};

Printed print(unsigned seed) {
    Printed p{generatedDay(seed), {}};
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("whole_values_%1.pdf").arg(seed));
    {
        Fixture f(p.day);
        f.printToPdf(file);
    }
    QString error;
    p.pages = readPdf(file, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return p;
}

bool isSummaryPage(const PdfPage& page) { return page.find("SISBOV").isEmpty(); }

class WholeValues : public ::testing::TestWithParam<unsigned> {
protected:
    static const Printed& printed(unsigned seed) {
        static std::map<unsigned, Printed> cache;
        auto it = cache.find(seed);
        if (it == cache.end()) it = cache.emplace(seed, print(seed)).first;
        return it->second;
    }
};

TEST_P(WholeValues, EveryCarcassRowPrintsItsValuesWhole) {
    const Printed& p = printed(GetParam());
    ASSERT_FALSE(p.pages.isEmpty());
    std::map<QString, const Carcass*> byTag;
    for (const Carcass& c : p.day.carcasses) byTag[c.sisbov] = &c;
    std::set<QString> seen;
    int cutLists = 0;
    for (int i = 0; i < p.pages.size(); ++i) {
        const PdfPage& page = p.pages[i];
        for (const PdfWord& w : page.words) {
            const auto known = byTag.find(w.text);
            if (known == byTag.end()) continue;
            const Carcass& c = *known->second;
            SCOPED_TRACE("page " + std::to_string(i + 1) + ", " + c.sisbov.toStdString());
            EXPECT_TRUE(seen.insert(c.sisbov).second) << "printed twice";
            const double x = w.x0 < kCol[1] ? kCol[0] : kCol[1];
            // A cell's text: its line on the row, then the lines a wrapped value took below
            // it, down to the next row or lot total (whose tag or lot cell is not empty).
            auto cell = [&](const Cell& k) {
                QString text;
                double y = centerY(w);
                for (QVector<PdfWord> words = atLine(page, y, x + k.left, x + k.right); !words.isEmpty();) {
                    for (const PdfWord& o : words) {
                        EXPECT_GE(o.x0, x + k.left - 0.05) << o.text.toStdString() << " leaves its cell";
                        EXPECT_LE(o.x1, x + k.right + 0.05) << o.text.toStdString() << " leaves its cell";
                    }
                    text += joined(words);
                    QVector<PdfWord> below;
                    for (const PdfWord& o : page.words)
                        if (centerY(o) > y + 1.5 && centerY(o) < y + 4.0 && centerX(o) >= x + k.left &&
                            centerX(o) <= x + k.right)
                            below << o;
                    if (below.isEmpty()) break;
                    y = centerY(below[0]);
                    if (!atLine(page, y, x + kTag.left, x + kTag.right).isEmpty() ||
                        !atLine(page, y, x + kLot.left, x + kLot.right).isEmpty())
                        break;
                    words = atLine(page, y, x + k.left, x + k.right);
                }
                return text;
            };
            EXPECT_EQ(cell(kLot), QString::number(c.lote));
            EXPECT_EQ(cell(kSeq), QString::number(c.seq));
            EXPECT_EQ(cell(kSide), c.banda);
            EXPECT_EQ(cell(kQual), c.classificacao);
            EXPECT_EQ(cell(kTag), c.sisbov);
            const QString anomalies = cell(kAnomalies);
            EXPECT_TRUE(wholeOrMarked(anomalies, c.anomalias));
            cutLists += anomalies != c.anomalias;
        }
    }
    EXPECT_EQ(seen.size(), p.day.carcasses.size()) << "rows missing, or printed under another value";
    EXPECT_GT(cutLists, 0) << "the day has anomaly lists wider than their cell";
}

TEST_P(WholeValues, EveryLotTotalCountsItsRows) {
    const Printed& p = printed(GetParam());
    std::map<std::pair<int, int>, int> rows;  // (chamber, lot) -> carcasses
    for (const Carcass& c : p.day.carcasses) ++rows[{c.idCamara, c.lote}];
    std::multiset<int> expected, printedCounts;
    for (const auto& [key, n] : rows) expected.insert(n);
    for (const PdfPage& page : p.pages)
        for (const PdfWord& w : page.find("TOTAL:")) {
            const double x = w.x0 < kCol[1] ? kCol[0] : kCol[1];
            const QString n = joined(onLine(page, w, x + 11.113, x + 18.257));
            printedCounts.insert(n.toInt());
            EXPECT_EQ(QString::number(n.toInt()), n);
        }
    EXPECT_EQ(printedCounts, expected);
}

TEST_P(WholeValues, EveryChamberHeaderListsItsLotsWhole) {
    const Printed& p = printed(GetParam());
    std::set<int> headed;
    for (int i = 0; i < p.pages.size(); ++i) {
        const PdfPage& page = p.pages[i];
        const auto label = page.find("Identificação");
        const auto seqHeading = page.find("Seq.");
        if (label.isEmpty() || seqHeading.isEmpty()) continue;
        SCOPED_TRACE("page " + std::to_string(i + 1));
        // The chamber: the number after the header's "Câmara:" label.
        const PdfWord* chamberLabel = nullptr;
        for (const PdfWord& w : page.words)
            if (w.text == "Câmara:" && w.x0 < kMargin + 15 && w.y0 < label[0].y0 &&
                (!chamberLabel || w.y0 > chamberLabel->y0))
                chamberLabel = &w;
        ASSERT_TRUE(chamberLabel);
        const QVector<PdfWord> name = onLine(page, *chamberLabel, chamberLabel->x1, kMargin + 249);
        ASSERT_FALSE(name.isEmpty());
        const Chamber* chamber = nullptr;
        for (const Chamber& c : p.day.chambers)
            if (name[0].text == QString::number(c.numero)) chamber = &c;
        ASSERT_TRUE(chamber) << name[0].text.toStdString();
        EXPECT_EQ(joined(name), QStringLiteral("%1 - %2").arg(chamber->numero).arg(chamber->nome));
        headed.insert(chamber->idCamara);

        // Its lots, read row by row, left to right, each inside the lot list.
        const double listLeft = kMargin + 146.3, listRight = listLeft + 48.7;
        std::vector<PdfWord> lotWords;
        for (const PdfWord& w : page.words)
            if (centerX(w) > listLeft && centerX(w) < listRight && w.y0 >= label[0].y0 - 0.5 &&
                w.y1 <= seqHeading[0].y0)
                lotWords.push_back(w);
        std::sort(lotWords.begin(), lotWords.end(), [](const PdfWord& a, const PdfWord& b) {
            if (std::abs(centerY(a) - centerY(b)) > 1.0) return centerY(a) < centerY(b);
            return a.x0 < b.x0;
        });
        QStringList printedLots, expectedLots;
        for (const PdfWord& w : lotWords) {
            printedLots << w.text;
            EXPECT_GE(w.x0, listLeft);
            EXPECT_LE(w.x1, listRight);
        }
        for (int lot : p.day.lots.at(chamber->idCamara))
            if (lot != 0) expectedLots << QString::number(lot);
        EXPECT_EQ(printedLots, expectedLots);

        // Its carcass count, after the total's label.
        int count = 0;
        for (const Carcass& c : p.day.carcasses) count += c.idCamara == chamber->idCamara;
        const auto closing = page.find("Fechamento:");
        ASSERT_FALSE(closing.isEmpty());
        EXPECT_EQ(joined(onLine(page, closing[0], kMargin + 161.1, kMargin + 176)), QString::number(count));
    }
    EXPECT_EQ(headed.size(), p.day.chambers.size());
}

TEST_P(WholeValues, EverySummaryRowAndTotalPrintsWhole) {
    const Printed& p = printed(GetParam());
    // The summary's rows as its statement groups them.
    struct Row {
        QString camara, qual;
        int total = 0, declassified = 0, classified = 0;
    };
    std::map<std::tuple<int, QString, QString, QString>, Row> groups;
    for (const Carcass& c : p.day.carcasses) {
        const Chamber& ch = *std::find_if(p.day.chambers.begin(), p.day.chambers.end(),
                                          [&](const Chamber& x) { return x.idCamara == c.idCamara; });
        Row& r = groups[{ch.numero, c.classificacao, c.status, c.anomalias}];
        r.camara = QStringLiteral("%1 - %2").arg(ch.numero).arg(ch.nome);
        r.qual = c.classificacao;
        ++r.total;
        ++(c.anomalias.isEmpty() ? r.classified : r.declassified);
    }
    std::multiset<QString> expected, seen;
    int sumTotal = 0, sumDeclassified = 0, sumClassified = 0;
    for (const auto& [key, r] : groups) {
        expected.insert(QStringLiteral("%1|%2|%3|%4").arg(r.qual).arg(r.total).arg(r.declassified).arg(r.classified));
        sumTotal += r.total;
        sumDeclassified += r.declassified;
        sumClassified += r.classified;
    }
    QStringList totalsRows;
    int cutNames = 0;
    for (const PdfPage& page : p.pages) {
        if (isSummaryPage(page) == false) continue;
        for (const PdfWord& w : page.words) {
            if (centerX(w) < kMargin + 188.649 || centerX(w) > kMargin + 200.555) continue;
            if (!QRegularExpression("^\\d+$").match(w.text).hasMatch()) continue;
            const QString declassified = joined(onLine(page, w, kMargin + 200.555, kMargin + 235.744));
            const QString classified = joined(onLine(page, w, kMargin + 235.744, kMargin + 273.580));
            const QString first = joined(onLine(page, w, kMargin, kMargin + 55.033));
            if (first == "Total") {
                totalsRows << QStringLiteral("%1|%2|%3").arg(w.text, declassified, classified);
                continue;
            }
            const QString qual = joined(onLine(page, w, kMargin + 55.033, kMargin + 77.788));
            seen.insert(QStringLiteral("%1|%2|%3|%4").arg(qual, w.text, declassified, classified));
            bool named = false;
            for (const auto& [key, r] : groups) named = named || wholeOrMarked(first, r.camara);
            EXPECT_TRUE(named) << "chamber printed as \"" << first.toStdString() << "\"";
            cutNames += first.endsWith(kMark);
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(totalsRows, QStringList{QStringLiteral("%1|%2|%3").arg(sumTotal).arg(sumDeclassified).arg(sumClassified)});
    EXPECT_GT(cutNames, 0) << "the long chamber name is wider than its summary cell";
}

TEST_P(WholeValues, EveryPageSaysItsNumberAndTheCount) {
    const Printed& p = printed(GetParam());
    const int n = int(p.pages.size());
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(p.pages[i].joined().endsWith(QStringLiteral("Página %1 de %2").arg(i + 1).arg(n)))
            << "page " << i + 1;
}

// Two words overlap when they share more than a sliver both across and down:
// one printed over the other.
TEST_P(WholeValues, NoTwoWordsOverlap) {
    const Printed& p = printed(GetParam());
    for (int i = 0; i < p.pages.size(); ++i) {
        const QVector<PdfWord>& words = p.pages[i].words;
        for (int a = 0; a < words.size(); ++a)
            for (int b = a + 1; b < words.size(); ++b) {
                const PdfWord& u = words[a];
                const PdfWord& v = words[b];
                const double across = std::min(u.x1, v.x1) - std::max(u.x0, v.x0);
                const double down = std::min(u.y1, v.y1) - std::max(u.y0, v.y0);
                const double lower = std::min(u.y1 - u.y0, v.y1 - v.y0);
                EXPECT_FALSE(across > 0.05 && down > 0.4 * lower)
                    << "page " << i + 1 << ": \"" << u.text.toStdString() << "\" and \"" << v.text.toStdString()
                    << "\" overlap";
            }
    }
}

INSTANTIATE_TEST_SUITE_P(GeneratedDays, WholeValues, ::testing::Values(1u, 2u, 3u));

// The chamber header the README shows: lots 94 to 118, each whole in its cell,
// right-aligned at the cell's end, 8 to a row. The PDF stays behind as
// chamber_lots_94_118.pdf for the picture.
TEST(WholeValuesHeader, LotsFrom94To118PrintWholeEightToARow) {
    Day d;
    d.chambers = {{11, 1, "CAMARA NORTE"}};
    for (int lot = 94; lot <= 118; ++lot) {
        d.lots[11].push_back(lot);
        d.carcasses.push_back({11, lot, lot * 10, "A", "UE", QStringLiteral("BR1053500%1").arg(lot * 10, 6, 10, QChar(u'0')),
                               {}, "UE", 0});
    }
    const QString file = QDir::current().absoluteFilePath("chamber_lots_94_118.pdf");
    {
        Fixture f(d);
        f.printToPdf(file);
    }
    const QVector<PdfPage> pages = readPdf(file);
    ASSERT_FALSE(pages.isEmpty());
    const PdfPage& page = pages[0];
    const double listLeft = kMargin + 146.3;
    const double cells[8] = {3.810, 8.842, 13.874, 18.905, 23.937, 28.969, 34.001, 39.032};
    const PdfWord label = page.find("Identificação").value(0);
    for (int i = 0; i < 25; ++i) {
        const double right = listLeft + cells[i % 8] + 5.033;
        const double rowTop = label.y0 + (i / 8) * 3.969;
        const auto words = atLine(page, rowTop + 1.5, right - 5.033, right);
        ASSERT_EQ(words.size(), 1) << "lot " << 94 + i;
        EXPECT_EQ(words[0].text, QString::number(94 + i));
        EXPECT_NEAR(words[0].x1, right, 0.3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
