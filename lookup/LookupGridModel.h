#pragma once
#include <QAbstractTableModel>
#include <QPointer>
#include <array>

namespace dataset {
class ClientDataSet;
class DataSource;
}  // namespace dataset

namespace lookup {

// The multi-select dialog's grid: a fixed number of columns, each bound at run
// time to a field of the client dataset by name (or to nothing). One column may
// be a check-box column whose field holds 1 (marked) or 0; ticking it is a local
// edit of that field. Nothing is cached but the field positions, so the model
// follows the dataset through every close, open and edit.
class LookupGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 11;

    explicit LookupGridModel(dataset::DataSource* source, QObject* parent = nullptr);

    void clearBindings();
    void bindColumn(int column, const QString& fieldName);  // empty name unbinds
    QString boundField(int column) const;
    void setHeaderCaption(int column, const QString& caption);  // overrides the field name
    void setCheckColumn(int column);                            // -1: none

    // Field value shown in a cell, as text ("" for null or an unbound column).
    QString text(int row, int column) const;

    // Local edits of many rows: one refresh at the end instead of one per row.
    void beginBulkEdit();
    void endBulkEdit();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Text form of a field value as the grid shows it and the dialogs return it.
    static QString textOf(const QVariant& value);

private:
    dataset::ClientDataSet* dataSet() const;
    void refresh();
    void resolveFields();
    void onValueChanged(int row, int fieldIndex);

    QPointer<dataset::DataSource> source_;
    QPointer<dataset::ClientDataSet> watched_;
    std::array<QString, ColumnCount> fieldNames_;
    std::array<QString, ColumnCount> captions_;
    std::array<bool, ColumnCount> hasCaption_{};
    std::array<int, ColumnCount> fieldIndex_;
    int checkColumn_ = -1;
    bool bulk_ = false;
    bool resetting_ = false;
};

}  // namespace lookup
