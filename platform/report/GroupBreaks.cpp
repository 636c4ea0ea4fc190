#include "GroupBreaks.h"

#include "Pipeline.h"
#include "Report.h"

namespace report {

int GroupBreaks::levels() const { return int(report_.groups().size()); }

QVariant GroupBreaks::key(int level, int row) const {
    const Group& g = *report_.groups()[size_t(level)];
    Pipeline* p = g.pipeline ? g.pipeline : report_.pipeline;
    return p ? p->value(row, g.breakField) : QVariant();
}

int GroupBreaks::changedLevel(int row, int other, int upTo) const {
    const int n = upTo < 0 ? levels() : upTo;
    for (int g = 0; g < n; ++g)
        if (key(g, row) != key(g, other)) return g;
    return levels();
}

int GroupBreaks::groupEnd(int row, int level, int rowCount) const {
    int end = row + 1;
    while (end < rowCount && changedLevel(end, row, level + 1) > level) ++end;
    return end;
}

}  // namespace report
