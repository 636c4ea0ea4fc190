#include "reports/chamber_mapping/FilterLists.h"

#include "reports/chamber_mapping/ChamberMappingSql.h"

#include <algorithm>
#include <iterator>

namespace chambermapping {

namespace {

QString headerOrAll(const QStringList& shown)
{
    const QString joined = shown.join(QStringLiteral(", "));
    return joined.trimmed().isEmpty() ? kAllFeminine : joined;
}

QStringList nonBlankLines(const QStringList& memoLines)
{
    QStringList kept;
    std::copy_if(memoLines.begin(), memoLines.end(), std::back_inserter(kept),
                 [](const QString& line) { return !line.trimmed().isEmpty(); });
    return kept;
}

}  // namespace

DestinationFilter destinationFilter(const QStringList& memoLines)
{
    DestinationFilter filter;
    filter.values = nonBlankLines(memoLines);
    filter.flag = filter.values.isEmpty() ? 0 : 1;
    filter.headerText = headerOrAll(filter.values);
    return filter;
}

LotFilter lotFilter(const QStringList& memoLines)
{
    const QStringList shown = nonBlankLines(memoLines);
    LotFilter filter;
    filter.values = integerLines(shown);
    filter.flag = shown.isEmpty() ? 0 : 1;
    filter.headerText = headerOrAll(shown);
    return filter;
}

QString memoStateText(const QString& memoText, const QString& placeholder)
{
    return memoText.trimmed().isEmpty() ? placeholder : QString();
}

}  // namespace chambermapping
