#include "reports/chamber_mapping/FilterLists.h"

#include "reports/chamber_mapping/ChamberMappingSql.h"

namespace chambermapping {

namespace {

QString headerOrAll(const QStringList& shown)
{
    const QString joined = shown.join(QStringLiteral(", "));
    return joined.trimmed().isEmpty() ? kAllFeminine : joined;
}

}  // namespace

DestinationFilter destinationFilter(const QStringList& memoLines)
{
    DestinationFilter filter;
    for (const QString& line : memoLines) {
        if (line.trimmed().isEmpty())
            continue;
        filter.values << line;
        filter.flag = 1;
    }
    filter.headerText = headerOrAll(filter.values);
    return filter;
}

LotFilter lotFilter(const QStringList& memoLines)
{
    LotFilter filter;
    QStringList shown;
    for (const QString& line : memoLines) {
        if (line.trimmed().isEmpty())
            continue;
        filter.values << toInteger(line);
        filter.flag = 1;
        shown << line;
    }
    filter.headerText = headerOrAll(shown);
    return filter;
}

QString memoStateText(const QString& memoText, const QString& placeholder)
{
    return memoText.trimmed().isEmpty() ? placeholder : QString();
}

}  // namespace chambermapping
