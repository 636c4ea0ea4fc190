#pragma once
#include "Connection.h"
#include "FetchedRows.h"

#include <QHash>
#include <memory>
#include <vector>

namespace dataset {

// The results fetched on one connection during one report generation, by
// statement text and bound values. A client dataset reopened on the same text
// with the same values (of the same types) gets the rows it already fetched
// instead of asking the database again, so the whole generation reads one
// consistent state and each distinct statement runs once. Any other text or
// value fetches. A statement that writes through the connection drops what
// was kept: rows it may have changed are then read afresh.
class SnapshotCache {
public:
    std::shared_ptr<const FetchedRows> find(const QString& sql, const BoundParams& params) const;
    void keep(const QString& sql, const BoundParams& params, std::shared_ptr<const FetchedRows> rows);
    void forget();
    int size() const;

private:
    struct Entry {
        BoundParams params;
        std::shared_ptr<const FetchedRows> rows;
    };
    QHash<QString, std::vector<Entry>> entries_;
};

// One report generation on a connection, for the life of the object: begins
// the reuse of fetched rows and, when it ends (also by an exception), releases
// every row kept only for reuse; datasets still open keep their own. A
// generation begun while another is active joins it. With the connection's
// snapshot reuse switched off it does nothing.
class Snapshot {
public:
    explicit Snapshot(Connection& connection);
    ~Snapshot();
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

private:
    Connection& connection_;
    std::unique_ptr<SnapshotCache> own_;  // null when joined to an outer generation
};

// Whether two bound values send the database the same thing: same type, same value.
bool sameBoundValue(const QVariant& a, const QVariant& b);

}  // namespace dataset
