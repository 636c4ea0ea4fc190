#pragma once
#include <QAbstractTableModel>
#include <QPointer>

namespace dataset {

class ClientDataSet;

// A table model over a client dataset's visible rows, for grids. Column headers
// are the field names. Edits through setData() go to the dataset as local edits.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(ClientDataSet* dataSet = nullptr, QObject* parent = nullptr);
    void setDataSet(ClientDataSet* dataSet);
    ClientDataSet* dataSet() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void setEditableColumns(QList<int> columns);  // columns the grid may edit (a check-box column)

private:
    QPointer<ClientDataSet> dataSet_;
    QList<int> editable_;
};

}  // namespace dataset
