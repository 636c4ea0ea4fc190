#pragma once
#include <QObject>
#include <QPointer>

namespace dataset {

class ClientDataSet;

// Connects a client dataset to whatever follows its current row: a grid, a
// report pipeline, a detail dataset.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(ClientDataSet* dataSet = nullptr, QObject* parent = nullptr);
    void setDataSet(ClientDataSet* dataSet);
    ClientDataSet* dataSet() const;

signals:
    void dataSetChanged();   // another dataset was set
    void currentChanged();   // the dataset's current row or its rows changed

private:
    QPointer<ClientDataSet> dataSet_;
    QMetaObject::Connection link_;
    QMetaObject::Connection rowsLink_;
};

}  // namespace dataset
