#include "Snapshot.h"

#include <QDate>
#include <QDateTime>

namespace dataset {

bool sameBoundValue(const QVariant& a, const QVariant& b) {
    if (a.metaType() != b.metaType() || a.isNull() != b.isNull())
        return false;
    if (a.isNull())
        return true;
    switch (a.metaType().id()) {
    case QMetaType::Double: return a.toDouble() == b.toDouble();  // never fuzzy
    case QMetaType::Float: return a.toFloat() == b.toFloat();
    case QMetaType::Int: return a.toInt() == b.toInt();
    case QMetaType::LongLong: return a.toLongLong() == b.toLongLong();
    case QMetaType::QString: return a.toString() == b.toString();  // exact case
    case QMetaType::QByteArray: return a.toByteArray() == b.toByteArray();
    case QMetaType::QDate: return a.toDate() == b.toDate();
    case QMetaType::QDateTime: {
        // The same instant written another way may bind as other text.
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x == y && x.timeSpec() == y.timeSpec() && x.offsetFromUtc() == y.offsetFromUtc();
    }
    default: return false;  // a type not compared here is fetched again
    }
}

namespace {
bool sameParams(const BoundParams& a, const BoundParams& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name.compare(b[i].name, Qt::CaseInsensitive) != 0 || !sameBoundValue(a[i].value, b[i].value))
            return false;
    return true;
}
}  // namespace

std::shared_ptr<const FetchedRows> SnapshotCache::find(const QString& sql, const BoundParams& params) const {
    const auto it = entries_.constFind(sql);
    if (it == entries_.constEnd())
        return {};
    for (const Entry& e : *it)
        if (sameParams(e.params, params))
            return e.rows;
    return {};
}

void SnapshotCache::keep(const QString& sql, const BoundParams& params, std::shared_ptr<const FetchedRows> rows) {
    entries_[sql].push_back({params, std::move(rows)});
}

void SnapshotCache::forget() { entries_.clear(); }

int SnapshotCache::size() const {
    int n = 0;
    for (const auto& list : entries_)
        n += int(list.size());
    return n;
}

Snapshot::Snapshot(Connection& connection) : connection_(connection) {
    if (!connection_.snapshotReuse() || connection_.snapshot())
        return;
    own_ = std::make_unique<SnapshotCache>();
    connection_.attachSnapshot(own_.get());
}

Snapshot::~Snapshot() {
    if (own_)
        connection_.attachSnapshot(nullptr);
}

}  // namespace dataset
