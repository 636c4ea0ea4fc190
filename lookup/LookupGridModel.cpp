/*
 * Exposes the client dataset behind a data source as a fixed 11-column table whose columns are
 * bound to fields by name. The model watches the source: when it switches datasets, the model
 * drops the old signals, connects the new dataset's change signals and resets. rowsAboutToChange
 * and rowsChanged bracket one model reset, and resetting_ keeps refresh from starting a second one
 * inside it. resolveFields turns names into field positions whenever rows or bindings change. Cell
 * text is read live through textOf. setData writes check-box ticks back as edits of the dataset.
 */
#include "lookup/LookupGridModel.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"

#include <QDateTime>
#include <QLocale>

namespace lookup {

LookupGridModel::LookupGridModel(dataset::DataSource* source, QObject* parent)
    : QAbstractTableModel(parent), source_(source)
{
    fieldIndex_.fill(-1);
    // The lambda runs once now and again on every dataSetChanged, so the model always watches
    // exactly the current dataset.
    auto watch = [this] {
        if (watched_)
            disconnect(watched_, nullptr, this, nullptr);
        watched_ = dataSet();
        if (watched_) {
            // The view hears of a new set of rows before the dataset changes them.
            connect(watched_, &dataset::ClientDataSet::rowsAboutToChange, this, [this] {
                // The flag lets rowsChanged finish only a reset this handler started, and keeps
                // refresh from nesting a second reset.
                if (!resetting_) {
                    resetting_ = true;
                    beginResetModel();
                }
            });
            connect(watched_, &dataset::ClientDataSet::rowsChanged, this, [this] {
                // Field positions are looked up again before the reset ends, so the view's first
                // reads use the new layout.
                resolveFields();
                if (resetting_) {
                    resetting_ = false;
                    endResetModel();
                }
            });
            connect(watched_, &dataset::ClientDataSet::valueChanged, this, &LookupGridModel::onValueChanged);
        }
        refresh();
    };
    if (source_)
        connect(source_, &dataset::DataSource::dataSetChanged, this, watch);
    watch();
}

dataset::ClientDataSet* LookupGridModel::dataSet() const
{
    return source_ ? source_->dataSet() : nullptr;
}

void LookupGridModel::clearBindings()
{
    beginResetModel();
    // Everything is unbound inside one reset. Calling resolveFields then sets every position to
    // -1.
    fieldNames_.fill(QString());
    captions_.fill(QString());
    hasCaption_.fill(false);
    checkColumn_ = -1;
    resolveFields();
    endResetModel();
}

// Out-of-range columns are ignored. Rebinding drops any custom caption, so the header falls back
// to the new field name.
void LookupGridModel::bindColumn(int column, const QString& fieldName)
{
    if (column < 0 || column >= ColumnCount)
        return;
    fieldNames_[column] = fieldName;
    hasCaption_[column] = false;
    refresh();
}

QString LookupGridModel::boundField(int column) const
{
    return column >= 0 && column < ColumnCount ? fieldNames_[column] : QString();
}

void LookupGridModel::setHeaderCaption(int column, const QString& caption)
{
    if (column < 0 || column >= ColumnCount)
        return;
    captions_[column] = caption;
    hasCaption_[column] = true;
    // Only the header repaints; the cells do not change.
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void LookupGridModel::setCheckColumn(int column)
{
    checkColumn_ = column;
    refresh();
}

void LookupGridModel::beginBulkEdit() { bulk_ = true; }

// One dataChanged covers the whole table, in place of the per-cell signals suppressed while bulk_
// was set.
void LookupGridModel::endBulkEdit()
{
    bulk_ = false;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void LookupGridModel::refresh()
{
    // Inside a dataset-driven reset the field lookup happens in the rowsChanged handler, so
    // nothing is done here.
    if (resetting_)
        return;
    beginResetModel();
    resolveFields();
    endResetModel();
}

void LookupGridModel::resolveFields()
{
    const dataset::ClientDataSet* ds = dataSet();
    for (int c = 0; c < ColumnCount; ++c) {
        fieldIndex_[c] = -1;
        // A column stays at -1 when no dataset is open or no name is bound, and also when no field
        // matches. Names are compared ignoring case, so "nome" binds to a field "NOME".
        if (!ds || !ds->active() || fieldNames_[c].isEmpty())
            continue;
        for (const dataset::Field& f : ds->fields())
            if (f.fieldName().compare(fieldNames_[c], Qt::CaseInsensitive) == 0) {
                fieldIndex_[c] = f.index();
                break;
            }
    }
}

void LookupGridModel::onValueChanged(int row, int fieldIndex)
{
    if (bulk_)
        return;
    // Two columns bound to the same field both get repainted.
    for (int c = 0; c < ColumnCount; ++c)
        if (fieldIndex_[c] == fieldIndex)
            emit dataChanged(index(row, c), index(row, c));
}

int LookupGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    const dataset::ClientDataSet* ds = dataSet();
    return ds && ds->active() ? ds->recordCount() : 0;
}

int LookupGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString LookupGridModel::textOf(const QVariant& value)
{
    // Null and invalid values show as empty text.
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The C locale with shortest form always gives a dot separator and no trailing zeros: 2.50
        // shows as "2.5".
        return QLocale::c().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is treated as a date only and shown as dd/MM/yyyy.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return value.toString();
    }
}

QString LookupGridModel::text(int row, int column) const
{
    const dataset::ClientDataSet* ds = dataSet();
    if (column < 0 || column >= ColumnCount || fieldIndex_[column] < 0 || !ds || !ds->active() || row < 0
        || row >= ds->recordCount())
        return {};
    return textOf(ds->valueAt(row, fieldIndex_[column]));
}

QVariant LookupGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int c = index.column();
    // The check column answers only CheckStateRole, so its field's text is never drawn. Only the
    // text "1" counts as checked.
    if (c == checkColumn_) {
        if (role == Qt::CheckStateRole && fieldIndex_[c] >= 0)
            return text(index.row(), c) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole)
        return text(index.row(), c);
    return {};
}

QVariant LookupGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return hasCaption_[section] ? captions_[section] : fieldNames_[section];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags LookupGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell is selectable but not editable. Only a bound check column can be ticked.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == checkColumn_ && fieldIndex_[checkColumn_] >= 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool LookupGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != checkColumn_
        || fieldIndex_[checkColumn_] < 0)
        return false;
    dataset::ClientDataSet* ds = dataSet();
    if (!ds || !ds->active() || index.row() >= ds->recordCount())
        return false;
    const bool marcar = value.toInt() == Qt::Checked;
    try {
        // Model rows start at 0 and dataset record numbers at 1, so row 0 is record 1.
        ds->setRecNo(index.row() + 1);
        ds->edit();
        ds->fieldByName(fieldNames_[checkColumn_]).setValue(marcar ? 1 : 0);
        ds->post();
    } catch (const std::exception&) {
        // Called from the view's event handling: nothing may escape to Qt.
        if (ds->state() == dataset::DataSetState::Edit)
            ds->cancel();
        return false;
    }
    if (bulk_)
        return true;
    emit dataChanged(index, index);
    return true;
}

}  // namespace lookup
