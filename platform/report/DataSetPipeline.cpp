/*
 * Adapts a client dataset to the Pipeline interface. Rows are 0-based while the dataset's record
 * numbers are 1-based, and a missing or inactive dataset reads as empty. Field names resolve to
 * columns through a cache. setDataSet ties the dataset's signals to generation_ and empties the
 * cache on open or close; the connections in links_ are cut on each rebinding and in the
 * destructor.
 */
#include "DataSetPipeline.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"

namespace report {

DataSetPipeline::DataSetPipeline(QString name, dataset::ClientDataSet* dataSet) : Pipeline(std::move(name)) {
    setDataSet(dataSet);
}

DataSetPipeline::DataSetPipeline(QString name, dataset::DataSource* source)
    : DataSetPipeline(std::move(name), source ? source->dataSet() : nullptr) {}

DataSetPipeline::~DataSetPipeline() { disconnectAll(); }

void DataSetPipeline::disconnectAll() {
    for (const auto& c : links_) QObject::disconnect(c);
    links_.clear();
}

void DataSetPipeline::setDataSet(dataset::ClientDataSet* ds) {
    disconnectAll();
    dataSet_ = ds;
    columns_.clear();
    ++generation_;
    if (!ds) return;
    // Reopening may bring other columns; any change of rows tells linked pipelines.
    auto reset = [this] {
        columns_.clear();
        ++generation_;
    };
    // The dataset is the context object, so Qt also drops these connections when it is destroyed;
    // dataSet_, a QPointer, then reads null.
    links_.push_back(QObject::connect(ds, &dataset::ClientDataSet::opened, ds, reset));
    links_.push_back(QObject::connect(ds, &dataset::ClientDataSet::closed, ds, reset));
    links_.push_back(QObject::connect(ds, &dataset::ClientDataSet::rowsChanged, ds, [this] { ++generation_; }));
}

int DataSetPipeline::rowCount() const {
    return dataSet_ && dataSet_->active() ? dataSet_->recordCount() : 0;
}

int DataSetPipeline::currentRow() const {
    // recNo 1 is row 0; an inactive or empty dataset gives -1.
    return dataSet_ && dataSet_->active() && dataSet_->recordCount() > 0 ? dataSet_->recNo() - 1 : -1;
}

void DataSetPipeline::setCurrentRow(int row) {
    if (!dataSet_ || !dataSet_->active() || row < 0 || row >= dataSet_->recordCount()) return;
    if (dataSet_->recNo() != row + 1) dataSet_->setRecNo(row + 1);
}

int DataSetPipeline::column(const QString& field) const {
    if (!dataSet_ || !dataSet_->active()) return -1;
    auto it = columns_.constFind(field);
    if (it != columns_.constEnd()) return *it;
    // Names match case-insensitively, and a miss is cached as -1 until the dataset opens or closes
    // again.
    int index = -1;
    const auto& fields = dataSet_->fields();
    for (const auto& f : fields)
        if (f.fieldName().compare(field, Qt::CaseInsensitive) == 0) {
            index = f.index();
            break;
        }
    columns_.insert(field, index);
    return index;
}

bool DataSetPipeline::hasField(const QString& field) const { return column(field) >= 0; }

QVariant DataSetPipeline::value(int row, const QString& field) const {
    const int col = column(field);
    if (col < 0 || row < 0 || row >= rowCount()) return {};
    return dataSet_->valueAt(row, col);
}

}  // namespace report
