#include "ClientDataSet.h"

#include "ClientDataSet_p.h"
#include "DataSource.h"
#include "DatabaseError.h"
#include "RowSink.h"
#include "Values.h"

#include <algorithm>
#include <numeric>

namespace dataset {

namespace {

DatabaseError fieldNotFound(const QString& name) {
    return DatabaseError(QStringLiteral("Campo \"%1\" não encontrado").arg(name));
}

QStringList splitNames(const QString& names) {
    QStringList out;
    for (const QString& part : names.split(u';', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            out.append(name);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- Impl

int ClientDataSet::Impl::fieldIndex(const QString& name) const {
    const QStringView wanted = QStringView(name).trimmed();
    for (const Field& f : fields)
        if (f.fieldName().compare(wanted, Qt::CaseInsensitive) == 0)
            return f.index();
    return -1;
}

std::vector<int> ClientDataSet::Impl::resolve(const QString& names, bool* ok) const {
    std::vector<int> out;
    *ok = true;
    for (const QString& name : splitNames(names)) {
        const int i = fieldIndex(name);
        if (i < 0)
            *ok = false;
        else
            out.push_back(i);
    }
    return out;
}

int ClientDataSet::Impl::compareHeld(int a, int b, const std::vector<int>& keys) const {
    for (int k : keys) {
        int c;
        if (!edits.empty() && (editedValue(a, k, false) || editedValue(b, k, false)))
            c = compareValues(valueOf(a, k, false), valueOf(b, k, false));
        else
            c = columns()[size_t(k)].compareRows(a, b);
        if (c != 0)
            return c;
    }
    return 0;
}

void ClientDataSet::Impl::sort() {
    bool ok = true;
    const std::vector<int> keys = resolve(indexFieldNames, &ok);
    if (keys.empty()) {
        order.clear();
        orderIsIdentity = true;
        return;
    }
    orderIsIdentity = false;
    // Without local edits the order depends on the fetched rows alone.
    std::shared_ptr<const std::vector<int>>* kept = edits.empty() && held ? &held->orders[keys] : nullptr;
    if (kept && *kept) {
        order = **kept;
        return;
    }
    order.resize(size_t(rowCount));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compareHeld(a, b, keys) < 0; });
    if (kept)
        *kept = std::make_shared<const std::vector<int>>(order);
}

void ClientDataSet::Impl::filter() {
    view.clear();
    viewIsIdentity = false;
    lastMasterKey.clear();
    lastMasterHadRow = false;
    const QStringList masterNames = splitNames(masterFieldNames);
    if (!master || masterNames.isEmpty()) {
        if (orderIsIdentity)
            viewIsIdentity = true;
        else
            view = order;
        return;
    }
    ClientDataSet* m = master->dataSet();
    if (!m || !m->active() || m->isEmpty())
        return;  // no master row, no detail rows
    QVariantList key;
    for (const QString& name : masterNames) {
        Field* f = m->findField(name);
        if (!f)
            return;
        key.append(f->value());
    }
    lastMasterKey = key;
    lastMasterHadRow = true;

    // The detail side: the first index fields, or the master fields' own names.
    bool ok = true;
    const std::vector<int> indexKeys = resolve(indexFieldNames, &ok);
    std::vector<int> detail;
    if (!indexKeys.empty()) {
        if (indexKeys.size() < size_t(key.size()))
            return;
        detail.assign(indexKeys.begin(), indexKeys.begin() + key.size());
    } else {
        detail = resolve(masterFieldNames, &ok);
        if (!ok)
            return;
    }
    for (size_t i = 0; i < detail.size(); ++i) {
        bool converted = false;
        const QVariant v = toDeliveredType(key[qsizetype(i)], fields[size_t(detail[i])].dataType(), &converted);
        if (converted)
            key[qsizetype(i)] = v;
    }

    const bool sortedOnDetail = !indexKeys.empty() && edits.empty();
    if (sortedOnDetail) {
        // The rows are in index order and the detail fields lead the index: one run.
        auto rowVsKey = [&](int row) {
            for (size_t i = 0; i < detail.size(); ++i) {
                const int c = columns()[size_t(detail[i])].compareWith(row, key[qsizetype(i)]);
                if (c != 0)
                    return c;
            }
            return 0;
        };
        const auto lo = std::partition_point(order.begin(), order.end(), [&](int row) { return rowVsKey(row) < 0; });
        const auto hi = std::partition_point(lo, order.end(), [&](int row) { return rowVsKey(row) <= 0; });
        view.assign(lo, hi);
        return;
    }
    auto matches = [&](int row) {
        for (size_t i = 0; i < detail.size(); ++i)
            if (!sameValue(valueOf(row, detail[i], false), key[qsizetype(i)], false))
                return false;
        return true;
    };
    if (orderIsIdentity) {
        for (int row = 0; row < rowCount; ++row)
            if (matches(row))
                view.push_back(row);
    } else {
        for (int row : order)
            if (matches(row))
                view.push_back(row);
    }
}

void ClientDataSet::Impl::checkBrowse() {
    if (state == DataSetState::Edit)
        q->post();
}

// ---------------------------------------------------------------- ClientDataSet

ClientDataSet::ClientDataSet(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) { d->q = this; }

ClientDataSet::~ClientDataSet() {
    QObject::disconnect(d->masterLink);
    QObject::disconnect(d->masterDataSetLink);
}

void ClientDataSet::setProvider(DataSetProvider* provider) { d->provider = provider; }
DataSetProvider* ClientDataSet::provider() const { return d->provider; }

void ClientDataSet::open() {
    if (d->active)
        return;
    if (!d->provider)
        throw DatabaseError(QStringLiteral("Conjunto de dados sem provedor"));
    std::shared_ptr<const FetchedRows> fetched = d->provider->fetchRows();
    const QVector<ColumnInfo>& info = fetched->columns;

    // Keep the field objects (and their flags) when the columns are the same.
    bool sameLayout = d->fields.size() == size_t(info.size());
    for (size_t i = 0; sameLayout && i < d->fields.size(); ++i)
        sameLayout = d->fields[i].fieldName() == info[qsizetype(i)].name
                     && d->fields[i].dataType() == info[qsizetype(i)].type;
    std::deque<Field> fields;
    if (!sameLayout)
        for (int i = 0; i < info.size(); ++i)
            fields.emplace_back(this, i, info[i].name, info[i].type);

    emit rowsAboutToChange();
    if (!sameLayout)
        d->fields = std::move(fields);
    d->rowCount = fetched->rowCount;
    d->held = std::move(fetched);
    d->edits.clear();
    d->pending.clear();
    d->active = true;
    d->state = DataSetState::Browse;

    bool ok = true;
    d->resolve(d->indexFieldNames, &ok);
    if (!ok) {
        const QString names = d->indexFieldNames;
        close();
        throw DatabaseError(QStringLiteral("Campo do índice \"%1\" não encontrado").arg(names));
    }
    d->sort();
    d->filter();
    d->cursor = d->visibleCount() > 0 ? 0 : -1;
    d->bof = true;
    d->eof = d->visibleCount() == 0;
    emit opened();
    emit rowsChanged();
    emit currentChanged();
}

void ClientDataSet::close() {
    if (!d->active)
        return;
    emit rowsAboutToChange();
    d->active = false;
    d->state = DataSetState::Inactive;
    d->held.reset();
    d->rowCount = 0;
    d->order.clear();
    d->order.shrink_to_fit();
    d->orderIsIdentity = true;
    d->view.clear();
    d->view.shrink_to_fit();
    d->viewIsIdentity = true;
    d->edits.clear();
    d->pending.clear();
    d->cursor = -1;
    d->bof = d->eof = true;
    d->lastMasterKey.clear();
    d->lastMasterHadRow = false;
    emit closed();
    emit rowsChanged();
    emit currentChanged();
}

bool ClientDataSet::active() const { return d->active; }
DataSetState ClientDataSet::state() const { return d->state; }

int ClientDataSet::recordCount() const { return d->active ? d->visibleCount() : 0; }
bool ClientDataSet::isEmpty() const { return recordCount() == 0; }

void ClientDataSet::first() {
    d->checkBrowse();
    const int count = recordCount();
    d->cursor = count > 0 ? 0 : -1;
    d->bof = true;
    d->eof = count == 0;
    emit currentChanged();
}

void ClientDataSet::next() {
    d->checkBrowse();
    const int count = recordCount();
    d->bof = false;
    if (d->cursor >= 0 && d->cursor < count - 1) {
        ++d->cursor;
        d->eof = false;
        emit currentChanged();
    } else {
        d->eof = true;
    }
}

void ClientDataSet::prior() {
    d->checkBrowse();
    d->eof = false;
    if (d->cursor > 0) {
        --d->cursor;
        d->bof = false;
        emit currentChanged();
    } else {
        d->bof = true;
    }
}

void ClientDataSet::last() {
    d->checkBrowse();
    const int count = recordCount();
    d->cursor = count - 1;
    d->eof = true;
    d->bof = count == 0;
    emit currentChanged();
}

bool ClientDataSet::eof() const { return !d->active || d->eof; }
bool ClientDataSet::bof() const { return !d->active || d->bof; }
int ClientDataSet::recNo() const { return d->hasCurrent() ? d->cursor + 1 : 0; }

void ClientDataSet::setRecNo(int recNo) {
    if (recNo < 1 || recNo > recordCount() || recNo == d->cursor + 1)
        return;
    d->checkBrowse();
    d->cursor = recNo - 1;
    d->bof = d->eof = false;
    emit currentChanged();
}

bool ClientDataSet::locate(const QString& fieldNames, const QVariantList& values, bool caseInsensitive) {
    const QStringList names = splitNames(fieldNames);
    std::vector<int> columns;
    for (const QString& name : names) {
        const int i = d->fieldIndex(name);
        if (i < 0)
            throw fieldNotFound(name);
        columns.push_back(i);
    }
    if (!d->active || size_t(values.size()) != columns.size())
        return false;
    d->checkBrowse();
    const int count = d->visibleCount();
    for (int r = 0; r < count; ++r) {
        const int row = d->heldRow(r);
        bool match = true;
        for (size_t k = 0; match && k < columns.size(); ++k)
            match = sameValue(d->valueOf(row, columns[k], false), values[qsizetype(k)], caseInsensitive);
        if (match) {
            d->cursor = r;
            d->bof = d->eof = false;
            emit currentChanged();
            return true;
        }
    }
    return false;
}

const std::deque<Field>& ClientDataSet::fields() const { return d->fields; }

Field& ClientDataSet::fieldByName(const QString& name) {
    if (Field* f = findField(name))
        return *f;
    throw fieldNotFound(name);
}

Field* ClientDataSet::findField(const QString& name) {
    const int i = d->fieldIndex(name);
    return i < 0 ? nullptr : &d->fields[size_t(i)];
}

int ClientDataSet::fieldCount() const { return int(d->fields.size()); }

void ClientDataSet::setIndexFieldNames(const QString& names) {
    if (names == d->indexFieldNames)
        return;
    if (d->active) {
        bool ok = true;
        d->resolve(names, &ok);
        if (!ok)
            throw DatabaseError(QStringLiteral("Campo do índice \"%1\" não encontrado").arg(names));
    }
    d->indexFieldNames = names;
    if (!d->active)
        return;
    d->checkBrowse();
    // Stay on the same row when it is still visible.
    const int held = d->hasCurrent() ? d->currentHeldRow() : -1;
    emit rowsAboutToChange();
    d->sort();
    d->filter();
    d->cursor = d->visibleCount() > 0 ? 0 : -1;
    for (int r = 0; held >= 0 && r < d->visibleCount(); ++r)
        if (d->heldRow(r) == held) {
            d->cursor = r;
            break;
        }
    d->bof = d->cursor <= 0;
    d->eof = d->visibleCount() == 0;
    emit rowsChanged();
    emit currentChanged();
}

QString ClientDataSet::indexFieldNames() const { return d->indexFieldNames; }

void ClientDataSet::setMasterSource(DataSource* master) {
    if (master == d->master)
        return;
    QObject::disconnect(d->masterLink);
    QObject::disconnect(d->masterDataSetLink);
    d->master = master;
    if (master) {
        auto follow = [this] {
            if (!d->active)
                return;
            // Only a change of the master's key values moves the detail.
            bool hasRow = false;
            QVariantList key;
            ClientDataSet* m = d->master ? d->master->dataSet() : nullptr;
            if (m && m->active() && !m->isEmpty()) {
                hasRow = true;
                for (const QString& name : splitNames(d->masterFieldNames)) {
                    Field* f = m->findField(name);
                    key.append(f ? f->value() : QVariant());
                }
            }
            if (hasRow == d->lastMasterHadRow && key.size() == d->lastMasterKey.size()) {
                bool same = true;
                for (qsizetype i = 0; same && i < key.size(); ++i)
                    same = sameValue(key[i], d->lastMasterKey[i], false)
                           && key[i].metaType() == d->lastMasterKey[i].metaType();
                if (same)
                    return;
            }
            rebuildView();
        };
        d->masterLink = connect(master, &DataSource::currentChanged, this, follow);
        d->masterDataSetLink = connect(master, &DataSource::dataSetChanged, this, follow);
    }
    if (d->active)
        rebuildView();
}

DataSource* ClientDataSet::masterSource() const { return d->master; }

void ClientDataSet::setMasterFields(const QString& names) {
    if (names == d->masterFieldNames)
        return;
    d->masterFieldNames = names;
    if (d->active)
        rebuildView();
}

QString ClientDataSet::masterFields() const { return d->masterFieldNames; }

void ClientDataSet::rebuildView() {
    if (d->state == DataSetState::Edit)
        post();
    emit rowsAboutToChange();
    d->filter();
    d->cursor = d->visibleCount() > 0 ? 0 : -1;
    d->bof = true;
    d->eof = d->visibleCount() == 0;
    emit rowsChanged();
    emit currentChanged();
}

void ClientDataSet::edit() {
    if (!d->active)
        throw DatabaseError(QStringLiteral("Operação não permitida: o conjunto de dados está fechado"));
    if (!d->hasCurrent())
        throw DatabaseError(QStringLiteral("Operação não permitida: o conjunto de dados está vazio"));
    d->state = DataSetState::Edit;
}

void ClientDataSet::post() {
    if (d->state != DataSetState::Edit)
        return;
    const int held = d->currentHeldRow();
    std::map<int, QVariant> posted;
    posted.swap(d->pending);
    d->state = DataSetState::Browse;
    bool reorder = false;
    bool ok = true;
    const std::vector<int> keys = d->resolve(d->indexFieldNames, &ok);
    const std::vector<int> detail = d->resolve(d->masterFieldNames, &ok);
    for (auto& [column, value] : posted) {
        d->edits[Impl::editKey(held, column)] = value;
        reorder = reorder || std::find(keys.begin(), keys.end(), column) != keys.end()
                  || (d->master && std::find(detail.begin(), detail.end(), column) != detail.end());
    }
    for (const auto& entry : posted)
        emit valueChanged(d->cursor, entry.first);
    if (reorder) {
        // The edited row may move within the index; the cursor follows it.
        emit rowsAboutToChange();
        d->sort();
        d->filter();
        d->cursor = d->visibleCount() > 0 ? 0 : -1;
        for (int r = 0; r < d->visibleCount(); ++r)
            if (d->heldRow(r) == held) {
                d->cursor = r;
                break;
            }
        emit rowsChanged();
        emit currentChanged();
    }
}

void ClientDataSet::cancel() {
    if (d->state != DataSetState::Edit)
        return;
    std::map<int, QVariant> dropped;
    dropped.swap(d->pending);
    d->state = DataSetState::Browse;
    for (const auto& entry : dropped)
        emit valueChanged(d->cursor, entry.first);
}

QVariant ClientDataSet::valueAt(int row, int column) const {
    if (!d->active || row < 0 || row >= d->visibleCount() || column < 0 || column >= int(d->columns().size()))
        return {};
    return d->valueOf(d->heldRow(row), column, row == d->cursor);
}

QVariant ClientDataSet::currentValue(int column) const {
    if (!d->hasCurrent() || column < 0 || column >= int(d->columns().size()))
        return {};
    return d->valueOf(d->currentHeldRow(), column, true);
}

void ClientDataSet::setCurrentValue(int column, const QVariant& value) {
    if (d->state != DataSetState::Edit)
        throw DatabaseError(QStringLiteral("O conjunto de dados não está em modo de edição"));
    if (column < 0 || column >= int(d->fields.size()))
        return;
    bool ok = false;
    const QVariant converted = toDeliveredType(value, d->fields[size_t(column)].dataType(), &ok);
    d->pending[column] = ok ? converted : value;
    emit valueChanged(d->cursor, column);
}

}  // namespace dataset
