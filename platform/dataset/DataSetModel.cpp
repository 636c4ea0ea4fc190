#include "DataSetModel.h"

#include "ClientDataSet.h"
#include "DatabaseError.h"

namespace dataset {

DataSetModel::DataSetModel(ClientDataSet* dataSet, QObject* parent) : QAbstractTableModel(parent) {
    setDataSet(dataSet);
}

void DataSetModel::setDataSet(ClientDataSet* dataSet) {
    if (dataSet == dataSet_)
        return;
    beginResetModel();
    if (dataSet_)
        disconnect(dataSet_, nullptr, this, nullptr);
    dataSet_ = dataSet;
    if (dataSet) {
        connect(dataSet, &ClientDataSet::rowsAboutToChange, this, [this] { beginResetModel(); });
        connect(dataSet, &ClientDataSet::rowsChanged, this, [this] { endResetModel(); });
        connect(dataSet, &ClientDataSet::valueChanged, this, [this](int row, int column) {
            const QModelIndex at = index(row, column);
            emit dataChanged(at, at);
        });
        connect(dataSet, &QObject::destroyed, this, [this] {
            beginResetModel();
            endResetModel();
        });
    }
    endResetModel();
}

ClientDataSet* DataSetModel::dataSet() const { return dataSet_; }

int DataSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !dataSet_)
        return 0;
    return dataSet_->recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !dataSet_ || !dataSet_->active())
        return 0;
    return dataSet_->fieldCount();
}

namespace {
bool isChecked(const QVariant& v) {
    if (v.isNull())
        return false;
    bool ok = false;
    const double number = v.toString().trimmed().toDouble(&ok);
    return ok && number == 1;
}
}  // namespace

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !dataSet_)
        return {};
    const bool checkBox = editable_.contains(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // A check-box column shows its box, not the "1"/"0" behind it.
        return checkBox ? QVariant() : dataSet_->valueAt(index.row(), index.column());
    case Qt::EditRole:
        return dataSet_->valueAt(index.row(), index.column());
    case Qt::CheckStateRole:
        if (!checkBox)
            return {};
        return isChecked(dataSet_->valueAt(index.row(), index.column())) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (!dataSet_ || section < 0 || section >= dataSet_->fieldCount())
        return {};
    return dataSet_->fields()[size_t(section)].fieldName();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable_.contains(index.column()))
        f |= Qt::ItemIsEditable | Qt::ItemIsUserCheckable;
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !dataSet_ || !editable_.contains(index.column()))
        return false;
    QVariant newValue = value;
    if (role == Qt::CheckStateRole) {
        const bool on = value.toInt() == Qt::Checked;
        const QVariant current = dataSet_->valueAt(index.row(), index.column());
        // Keep the column's own kind of value: text "1"/"0" or the numbers 1/0.
        if (current.metaType().id() == QMetaType::QString)
            newValue = on ? QStringLiteral("1") : QStringLiteral("0");
        else
            newValue = on ? 1 : 0;
    } else if (role != Qt::EditRole) {
        return false;
    }
    try {
        dataSet_->setRecNo(index.row() + 1);
        dataSet_->edit();
        Field& field = const_cast<Field&>(dataSet_->fields()[size_t(index.column())]);
        field.setValue(newValue);
        dataSet_->post();
    } catch (const DatabaseError&) {
        dataSet_->cancel();
        return false;
    }
    return true;
}

void DataSetModel::setEditableColumns(QList<int> columns) {
    editable_ = std::move(columns);
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

}  // namespace dataset
