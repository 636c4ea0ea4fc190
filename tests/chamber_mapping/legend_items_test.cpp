// Splitting the summary's status and anomaly texts into legend codes.
#include "reports/chamber_mapping/LegendItems.h"

#include <gtest/gtest.h>

using namespace chambermapping;

TEST(LegendItems, SplittingRule)
{
    const struct {
        QString text;
        QStringList items;
    } cases[] = {
        {"", {}},
        {"   \t\n", {}},
        {"UE", {"UE"}},
        {"UE,CHI", {"UE", "CHI"}},
        {"UE, CHI", {"UE", "CHI"}},            // comma and blank: two items, not three
        {"UE ,CHI", {"UE", "CHI"}},
        {"  UE , CHI  ", {"UE", "CHI"}},       // blanks around items dropped
        {"UE CHI", {"UE", "CHI"}},             // a run of blanks separates
        {"UE\tCHI\r\nRUS", {"UE", "CHI", "RUS"}},  // control characters are blanks
        {"UE,,CHI", {"UE", "", "CHI"}},        // empty place between two commas
        {"UE, ,CHI", {"UE", "", "CHI"}},
        {"UE,", {"UE", ""}},                   // after a final comma
        {"UE, ", {"UE", ""}},
        {",UE", {"", "UE"}},
        {",", {"", ""}},
        {"\"A B\",C", {"A B", "C"}},           // quoted item keeps its blanks, loses its quotes
        {"\"A,B\"", {"A,B"}},
        {"\"\"", {""}},
        {"\"A\"\"B\"", {"A\"B"}},              // doubled quote inside a quoted item
        {"\"ABC", {"ABC"}},                    // unterminated quote runs to the end
        {"A\"B", {"A\"B"}},                    // a quote inside an item is plain text
        {"\"A\"B", {"A", "B"}},
        {"1,2,3", {"1", "2", "3"}},
        {"GRAX", {"GRAX"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitLegendItems(c.text), c.items) << "text: [" << c.text.toStdString() << "]";
}

TEST(LegendItems, AnomalyCodeIsAWholeNumberOrNothing)
{
    EXPECT_EQ(anomalyCode("12"), 12);
    EXPECT_EQ(anomalyCode("-3"), -3);
    EXPECT_EQ(anomalyCode(""), std::nullopt);
    EXPECT_EQ(anomalyCode("1.5"), std::nullopt);
    EXPECT_EQ(anomalyCode("X1"), std::nullopt);
    EXPECT_EQ(anomalyCode("99999999999"), std::nullopt);
}

TEST(LegendItems, ListsFromSummaryRows)
{
    const std::vector<SummaryLegendRow> rows = {
        {QString("UE"), QString("3, 7"), QString("UE,CHI")},
        {QVariant(), QString("7,X,"), QString("GRAX")},  // non-numeric and empty items skipped
        {QString("CHI"), QVariant(), QVariant()},
    };
    const LegendLists lists = legendListsFromSummary(rows);
    EXPECT_EQ(lists.classifications, (QStringList{"UE", "", "CHI"}));
    EXPECT_EQ(lists.anomalyCodes, (QList<qint32>{3, 7, 7}));
    EXPECT_EQ(lists.statusCodes, (QStringList{"UE", "CHI", "GRAX"}));
}
