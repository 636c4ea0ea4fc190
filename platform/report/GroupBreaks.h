#pragma once
#include <QVariant>


namespace report {

class Report;

// Where a report's groups begin and end, read from their break fields. Levels
// count from the outermost group (0) to the innermost (levels() - 1). The
// report's groups and pipeline are read as they stand at each question.
class GroupBreaks {
public:
    explicit GroupBreaks(const Report& report) : report_(report) {}

    int levels() const;
    // The outermost level, below `upTo` (default: all), whose break field
    // differs between two rows; levels() when every one of them goes on.
    int changedLevel(int row, int other, int upTo = -1) const;
    // The row after the last of the group at `level` that holds `row`.
    int groupEnd(int row, int level, int rowCount) const;

private:
    QVariant key(int level, int row) const;

    const Report& report_;
};

}  // namespace report
