#pragma once
#include "Pipeline.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>

namespace dataset {
class ClientDataSet;
class DataSource;
}  // namespace dataset

namespace report {

// A pipeline over a client dataset. Rows are the dataset's visible rows, so a
// detail dataset linked to its master shows the master's current row only;
// moving the pipeline moves the dataset's cursor, and linked details follow.
// A handler may close and reopen the dataset while the report is laid out.
class DataSetPipeline : public Pipeline {
public:
    explicit DataSetPipeline(QString name, dataset::ClientDataSet* dataSet = nullptr);
    DataSetPipeline(QString name, dataset::DataSource* source);
    ~DataSetPipeline() override;

    void setDataSet(dataset::ClientDataSet* dataSet);
    dataset::ClientDataSet* dataSet() const { return dataSet_; }

    int rowCount() const override;
    int currentRow() const override;
    void setCurrentRow(int row) override;
    QVariant value(int row, const QString& field) const override;
    bool hasField(const QString& field) const override;
    quint64 generation() const override { return generation_; }

private:
    int column(const QString& field) const;
    void disconnectAll();

    QPointer<dataset::ClientDataSet> dataSet_;
    std::vector<QMetaObject::Connection> links_;
    mutable QHash<QString, int> columns_;
    quint64 generation_ = 0;
};

}  // namespace report
