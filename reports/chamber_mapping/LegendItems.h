#pragma once
// The legend lists of the report's summary: which classifications, anomaly
// codes and conforming-destination codes the summary rows hold.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace chambermapping {

// Splits a comma-joined code text into items. Commas and runs of blanks
// (space and control characters) separate items and blanks around an item are
// dropped, so "1, 2" and "1 2" both give "1" and "2". An item that starts with
// a double quote runs to the closing quote (a doubled quote inside stands for
// one quote) and loses its quotes. An empty place between two commas, before a
// first comma or after a final comma gives an empty item. A text of blanks
// only gives no item.
QStringList splitLegendItems(const QString& text);

// The anomaly code an item stands for, or nothing when it is not a whole number.
std::optional<qint32> anomalyCode(const QString& item);

// One summary row as the legends read it (null variants for null columns).
struct SummaryLegendRow {
    QVariant classification;  // CLASSIFICACAO_RASTREABILIDADE
    QVariant anomalies;       // ANOMALIAS
    QVariant status;          // STATUS
};

// Values to write under keys 5, 6 and 7, row by row and item by item (repeats
// kept: the legend queries read the keys through IN). A null classification
// gives the empty text; items that are not whole numbers give no anomaly code.
struct LegendLists {
    QStringList classifications;  // key 5
    QList<qint32> anomalyCodes;   // key 6
    QStringList statusCodes;      // key 7
};
LegendLists legendListsFromSummary(const std::vector<SummaryLegendRow>& rows);

}  // namespace chambermapping
