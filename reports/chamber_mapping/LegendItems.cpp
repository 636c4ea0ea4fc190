#include "reports/chamber_mapping/LegendItems.h"

#include "reports/chamber_mapping/ChamberMappingSql.h"

namespace chambermapping {

namespace {

bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;  // space and control characters
}

}  // namespace

QStringList splitLegendItems(const QString& text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(text.at(i)))
            ++i;
    };

    skipBlanks();
    if (i == n)
        return items;
    for (;;) {
        // One item (possibly empty) starting at i.
        QString item;
        if (i < n && text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                const QChar c = text.at(i++);
                if (c != QLatin1Char('"')) {
                    item += c;
                } else if (i < n && text.at(i) == QLatin1Char('"')) {
                    item += c;  // doubled quote
                    ++i;
                } else {
                    break;  // closing quote
                }
            }
        } else {
            const qsizetype start = i;
            while (i < n && !isBlank(text.at(i)) && text.at(i) != QLatin1Char(','))
                ++i;
            item = text.mid(start, i - start);
        }
        items << item;

        skipBlanks();
        if (i == n)
            break;
        if (text.at(i) == QLatin1Char(',')) {
            ++i;
            skipBlanks();
            if (i == n) {  // a final comma leaves an empty place behind it
                items << QString();
                break;
            }
        }
        // Otherwise blanks alone separated this item from the next one.
    }
    return items;
}

std::optional<qint32> anomalyCode(const QString& item)
{
    try {
        return toInteger(item);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

LegendLists legendListsFromSummary(const std::vector<SummaryLegendRow>& rows)
{
    LegendLists lists;
    for (const SummaryLegendRow& row : rows) {
        lists.classifications << (row.classification.isNull() ? QString() : row.classification.toString());
        if (!row.anomalies.isNull()) {
            for (const QString& item : splitLegendItems(row.anomalies.toString())) {
                if (const auto code = anomalyCode(item))
                    lists.anomalyCodes << *code;
            }
        }
        if (!row.status.isNull())
            lists.statusCodes << splitLegendItems(row.status.toString());
    }
    return lists;
}

}  // namespace chambermapping
