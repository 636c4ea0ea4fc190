#include "DataSource.h"

#include "ClientDataSet.h"

namespace dataset {

DataSource::DataSource(ClientDataSet* dataSet, QObject* parent) : QObject(parent) { setDataSet(dataSet); }

void DataSource::setDataSet(ClientDataSet* dataSet) {
    if (dataSet == dataSet_)
        return;
    QObject::disconnect(link_);
    QObject::disconnect(rowsLink_);
    dataSet_ = dataSet;
    if (dataSet) {
        link_ = connect(dataSet, &ClientDataSet::currentChanged, this, &DataSource::currentChanged);
        rowsLink_ = connect(dataSet, &ClientDataSet::rowsChanged, this, &DataSource::currentChanged);
    }
    emit dataSetChanged();
}

ClientDataSet* DataSource::dataSet() const { return dataSet_; }

}  // namespace dataset
