#pragma once
// Private state of ClientDataSet, shared with Field.
#include "ClientDataSet.h"
#include "ColumnStore.h"
#include "FetchedRows.h"

#include <QPointer>
#include <map>
#include <unordered_map>

namespace dataset {

struct ClientDataSet::Impl {
    ClientDataSet* q = nullptr;
    DataSetProvider* provider = nullptr;
    bool active = false;
    DataSetState state = DataSetState::Inactive;

    std::deque<Field> fields;
    // The rows held, shared with any other dataset or generation that fetched
    // the same statement; null while closed.
    std::shared_ptr<const FetchedRows> held;
    int rowCount = 0;  // rows held (all of them, before the master filter)
    const std::vector<ColumnStore>& columns() const {
        static const std::vector<ColumnStore> none;
        return held ? held->stores : none;
    }

    // Index order of every held row, and the rows visible now (a run of it).
    std::vector<int> order;
    bool orderIsIdentity = true;
    std::vector<int> view;
    bool viewIsIdentity = true;

    int cursor = -1;  // position in the visible rows; -1 when none
    bool bof = true;
    bool eof = true;

    QString indexFieldNames;
    QString masterFieldNames;
    QPointer<DataSource> master;
    QMetaObject::Connection masterLink;
    QMetaObject::Connection masterDataSetLink;
    QVariantList lastMasterKey;
    bool lastMasterHadRow = false;

    // Posted local edits by (held row, column), and the pending ones of the current row.
    std::unordered_map<quint64, QVariant> edits;
    std::map<int, QVariant> pending;

    int visibleCount() const { return viewIsIdentity ? rowCount : int(view.size()); }
    int heldRow(int visible) const { return viewIsIdentity ? visible : view[size_t(visible)]; }
    bool hasCurrent() const { return active && cursor >= 0 && cursor < visibleCount(); }
    int currentHeldRow() const { return heldRow(cursor); }
    static quint64 editKey(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

    // An edited value of (row, column), or nullptr when the stored value stands.
    const QVariant* editedValue(int row, int column, bool current) const {
        if (current && state == DataSetState::Edit) {
            const auto p = pending.find(column);
            if (p != pending.end())
                return &p->second;
        }
        if (!edits.empty()) {
            const auto e = edits.find(editKey(row, column));
            if (e != edits.end())
                return &e->second;
        }
        return nullptr;
    }

    QVariant valueOf(int row, int column, bool current) const {
        if (const QVariant* v = editedValue(row, column, current))
            return *v;
        return columns()[size_t(column)].value(row);
    }

    int fieldIndex(const QString& name) const;
    std::vector<int> resolve(const QString& names, bool* ok) const;  // "A;B" -> column numbers
    int compareHeld(int a, int b, const std::vector<int>& keys) const;
    void sort();
    void filter();
    void checkBrowse();  // posts a pending edit before the cursor moves
};

}  // namespace dataset
