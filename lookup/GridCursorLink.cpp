/*
 * Keeps a table view's current row and a dataset's current record in step, both ways. A dataset
 * record change or a model reset moves the view's current row to the record's row, and a row
 * change in the view moves the dataset to that record. The syncing_ flag stops each update from
 * echoing back to its source. View rows count from 0 and record numbers from 1.
 */
#include "lookup/GridCursorLink.h"

#include "platform/dataset/ClientDataSet.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace lookup {

GridCursorLink::GridCursorLink(QTableView* view, dataset::ClientDataSet* dataSet, QObject* parent)
    : QObject(parent), view_(view), dataSet_(dataSet)
{
    connect(dataSet, &dataset::ClientDataSet::currentChanged, this, &GridCursorLink::showDataSetRow);
    attach();
}

void GridCursorLink::attach()
{
    if (!view_ || !view_->model())
        return;
    // Old connections are dropped first, so calling attach again does not double every signal.
    disconnect(view_->model(), nullptr, this, nullptr);
    if (view_->selectionModel())
        disconnect(view_->selectionModel(), nullptr, this, nullptr);
    connect(view_->model(), &QAbstractItemModel::modelReset, this, &GridCursorLink::showDataSetRow);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onViewRowChanged(current.isValid() ? current.row() : -1); });
}

void GridCursorLink::onViewRowChanged(int row)
{
    // Rows the dataset lacks are ignored, e.g. row 5 when it holds 3 records.
    if (syncing_ || !dataSet_ || !dataSet_->active() || row < 0 || row >= dataSet_->recordCount())
        return;
    syncing_ = true;
    dataSet_->setRecNo(row + 1);
    syncing_ = false;
}

void GridCursorLink::showDataSetRow()
{
    if (syncing_ || !view_ || !view_->model() || !dataSet_)
        return;
    QAbstractItemModel* model = view_->model();
    const int row = dataSet_->active() ? dataSet_->recNo() - 1 : -1;
    if (row < 0 || row >= model->rowCount())
        return;
    int column = 0;
    // The current index goes on the first visible column, e.g. column 1 when column 0 is hidden;
    // the last column is used even if hidden.
    while (column < model->columnCount() - 1 && view_->isColumnHidden(column))
        ++column;
    syncing_ = true;
    view_->selectionModel()->setCurrentIndex(model->index(row, column),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_ = false;
}

}  // namespace lookup
