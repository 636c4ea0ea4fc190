#pragma once
#include <QObject>
#include <QPointer>

class QTableView;

namespace dataset {
class ClientDataSet;
}

namespace lookup {

// Keeps a grid's current row and a client dataset's cursor together: a click in
// the grid moves the dataset, a move of the dataset (first(), a search) moves the
// grid. Call attach() again after the view's model has been set.
class GridCursorLink : public QObject {
    Q_OBJECT
public:
    GridCursorLink(QTableView* view, dataset::ClientDataSet* dataSet, QObject* parent = nullptr);

    void attach();          // (re)connects to the view's current model and selection model
    void showDataSetRow();  // puts the grid on the dataset's current row

private:
    void onViewRowChanged(int row);

    QPointer<QTableView> view_;
    QPointer<dataset::ClientDataSet> dataSet_;
    bool syncing_ = false;
};

}  // namespace lookup
