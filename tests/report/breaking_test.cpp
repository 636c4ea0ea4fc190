// Pure pieces of the engine: page breaking, value formatting, line wrapping.
#include "platform/report/Breaking.h"
#include "platform/report/Format.h"
#include "platform/report/TextMeasurer.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace report;

// limit is a whole frame's height; a kept range that fits it moves below the cut whole, one taller
// than it is cut through. In the last case the cut at 11 falls inside 9–12 and moves to 9, which
// lies inside 6–10, so it moves to 6, a free boundary.
TEST(Breaking, CutAvoidsKeptRangesThatFit) {
    struct Case { std::vector<std::pair<double, double>> keep; double available, cut; double limit = -1; };
    const Case cases[] = {
        {{}, 50, 50},
        {{{0, 4}, {4, 8}, {8, 12}}, 10, 8},          // between lines
        {{{0, 4}, {4, 8}, {8, 12}}, 8, 8},           // exactly at a boundary
        {{{2, 9}}, 8, 2},                            // a region that fits a frame moves whole
        {{{2, 30}}, 20, 2, 100},                     // ... also when it is taller than what is left
        {{{0, 300}}, 100, 100, 100},                 // taller than any frame: cut through it
        {{{0, 5}}, 3, 0, 100},                       // the first line does not fit what is left
        {{{0, 10}, {5, 15}}, 12, 0},                 // overlapping ranges move the cut twice
        {{{0, 4}, {6, 10}, {9, 12}}, 11, 6},
    };
    // Overlapping ranges chain: 12 lies in 5–15 and moves to 5, which lies in 0–10 and moves to 0.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(chooseCut(c.keep, c.available, c.limit), c.cut);
}

TEST(Breaking, SplitDividesFramesAndMovesTheRestUp) {
    Block b;
    b.height = 30;
    b.items.push_back({RectItem{QRectF(0, 0, 10, 30), 0, qRgb(0, 0, 0), 0.2}, 0, 30});
    b.items.push_back({TextRun{QPointF(1, 3), "a", 0, qRgb(0, 0, 0), 1}, 0, 4, true});
    b.items.push_back({TextRun{QPointF(1, 23), "b", 0, qRgb(0, 0, 0), 1}, 20, 24, true});
    b.items.push_back({LineItem{QPointF(5, 0), QPointF(5, 30), qRgb(0, 0, 0), 0.2}, 0, 30});
    b.keep = {{0, 4}, {20, 24}};
    auto [head, tail] = splitBlock(b, 12);
    EXPECT_DOUBLE_EQ(head.height, 12);
    EXPECT_DOUBLE_EQ(tail.height, 18);
    ASSERT_EQ(head.items.size(), 3u);  // frame part, "a", rule part
    ASSERT_EQ(tail.items.size(), 3u);
    EXPECT_DOUBLE_EQ(std::get<RectItem>(head.items[0].item).rect.bottom(), 12);
    EXPECT_DOUBLE_EQ(std::get<RectItem>(tail.items[0].item).rect.top(), 0);
    EXPECT_DOUBLE_EQ(std::get<RectItem>(tail.items[0].item).rect.bottom(), 18);
    // Tail items move up by the cut: b's baseline 23 − 12 = 11, and the frame and rule remainders
    // span 0–18.
    EXPECT_DOUBLE_EQ(std::get<TextRun>(tail.items[1].item).baseline.y(), 11);
    EXPECT_DOUBLE_EQ(std::get<LineItem>(head.items[2].item).to.y(), 12);
    EXPECT_DOUBLE_EQ(std::get<LineItem>(tail.items[2].item).to.y(), 18);
    ASSERT_EQ(tail.keep.size(), 1u);
    // Kept range 20–24 follows its line into the tail and starts at 20 − 12 = 8.
    EXPECT_DOUBLE_EQ(tail.keep[0].first, 8);
}

// Cases show the expected output: . groups thousands and , is the decimal mark; a third picture
// section is used for zero; nn is minutes. Blanking empties a zero, including the string 0, but
// leaves other text. A date-time at midnight with no picture prints the date only.
TEST(Format, NumbersDatesAndBlanks) {
    struct Case { QVariant value; const char* picture; bool blank; const char* text; };
    const Case cases[] = {
        {1234567, "#,0;-#,0", false, "1.234.567"},
        {-1234, "#,0;-#,0", false, "-1.234"},
        {0, "#,0;-#,0", false, "0"},
        {0, "#,0;-#,0", true, ""},
        {0.0, "", true, ""},
        {12.5, "#,0.00", false, "12,50"},
        {1234.5678, "#,##0.0#", false, "1.234,57"},
        {-3.0, "0;(0);zero", false, "(3)"},
        {0.0, "0;(0);zero", false, "zero"},
        {42, "", false, "42"},
        {2.5, "", false, "2,5"},
        {QDate(2026, 3, 7), "dd/mm/yyyy", false, "07/03/2026"},
        {QDateTime(QDate(2026, 12, 14), QTime(9, 5)), "dd/mm/yyyy hh:nn", false, "14/12/2026 09:05"},
        {QDateTime(QDate(2026, 12, 14), QTime(9, 5)), "d/m/yy h:mm", false, "14/12/26 9:05"},
        {QDateTime(QDate(2026, 12, 14), QTime(0, 0)), "", false, "14/12/2026"},
        {QDateTime(QDate(2026, 12, 14), QTime(8, 1, 2)), "", false, "14/12/2026 08:01:02"},
        {QString("0"), "", true, ""},
        {QString("abc"), "", true, "abc"},
        {QVariant(), "#,0", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, c.picture, c.blank).toStdString(), c.text)
            << c.value.toString().toStdString() << " with " << c.picture;
}

TEST(TextMeasurer, WrapsByWordsAndAtAnyCharacter) {
    TextMeasurer m;
    const int f = m.fontId(FontSpec{"Arial", 8});
    const double w = m.width(f, "MMMMMMMMMM");
    // Arial resolves to Liberation Sans, as the last check shows, so the width is fixed in
    // millimetres.
    EXPECT_GT(w, 20);  // 8 pt Liberation Sans: about 2.3 mm per M
    EXPECT_LT(w, 30);
    EXPECT_DOUBLE_EQ(m.width(f, "MMMMMMMMMM"), w);  // cached answer is the same
    // Resolution independent: a fixed value in millimetres for the same text.
    EXPECT_NEAR(m.lineHeight(f), 8 * 25.4 / 72 * 1.15, 0.2);

    const QString text = "UE,CHINA,EUA,CHILE,RUSSIA,ARABIA";
    const QStringList any = m.wrap(f, text, 15, WrapMode::AnyCharacter);
    ASSERT_GT(any.size(), 2);
    EXPECT_EQ(any.join(QString()), text);  // nothing lost or doubled
    for (const QString& line : any) EXPECT_LE(m.width(f, line), 15 + 1e-6);

    // Just wide enough for either two-word pair but narrower than three words, so only one split
    // is right.
    const double two = std::max(m.width(f, "alfa beta"), m.width(f, "gama delta")) + 0.01;
    ASSERT_LT(two, m.width(f, "alfa beta gama"));
    const QStringList words = m.wrap(f, "alfa beta gama delta", two, WrapMode::Word);
    EXPECT_EQ(words, (QStringList{"alfa beta", "gama delta"}));
    // A word wider than the limit must itself be broken, so no line passes 10.
    const QStringList longWord = m.wrap(f, "x SUPERCALIFRAGILISTICO", 10, WrapMode::Word);
    EXPECT_GT(longWord.size(), 2);
    for (const QString& line : longWord) EXPECT_LE(m.width(f, line), 10 + 1e-6);
    EXPECT_EQ(m.wrap(f, "a\nb", 100, WrapMode::Word), (QStringList{"a", "b"}));
    EXPECT_EQ(TextMeasurer::qfont(FontSpec{"Arial", 8}).family(), "Liberation Sans");
}

int main(int argc, char** argv) {
    // Font measuring in Qt needs a QGuiApplication, so it is made before any test runs.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
