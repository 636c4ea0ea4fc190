#include "reports/chamber_mapping/LookupComboBox.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"
#include "platform/ui/EventGuard.h"

namespace {

bool sameKey(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return false;
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    if (okA && okB)
        return x == y;
    return a.toString() == b.toString();
}

}  // namespace

LookupComboBox::LookupComboBox(QWidget* parent) : QComboBox(parent)
{
    model_ = new dataset::DataSetModel(nullptr, this);
    setModel(model_);
    connect(this, &QComboBox::currentIndexChanged, this,
            ui::guard([this](int index) { followIndex(index); }));
}

void LookupComboBox::setListSource(dataset::DataSource* source, const QString& keyField,
                                   const QString& listField)
{
    source_ = source;
    keyField_ = keyField;
    listField_ = listField;
    model_->setDataSet(dataSet());
    if (auto* ds = dataSet())
        connect(ds, &dataset::ClientDataSet::rowsChanged, this, [this] { refreshFromDataSet(); });
    refreshFromDataSet();
}

dataset::ClientDataSet* LookupComboBox::dataSet() const
{
    return source_ ? source_->dataSet() : nullptr;
}

void LookupComboBox::refreshFromDataSet()
{
    dataset::ClientDataSet* ds = dataSet();
    syncing_ = true;
    if (ds && ds->active()) {
        if (dataset::Field* f = ds->findField(listField_))
            setModelColumn(f->index());
    }
    setCurrentIndex(-1);  // a freshly opened list shows nothing until a key is set
    syncing_ = false;
}

void LookupComboBox::followIndex(int index)
{
    if (syncing_)
        return;
    dataset::ClientDataSet* ds = dataSet();
    if (ds && ds->active() && index >= 0 && index < ds->recordCount())
        ds->setRecNo(index + 1);
}

QVariant LookupComboBox::keyValue() const
{
    dataset::ClientDataSet* ds = dataSet();
    const int index = currentIndex();
    if (!ds || !ds->active() || index < 0 || index >= ds->recordCount())
        return {};
    dataset::Field* f = ds->findField(keyField_);
    return f ? ds->valueAt(index, f->index()) : QVariant();
}

void LookupComboBox::setKeyValue(const QVariant& value)
{
    dataset::ClientDataSet* ds = dataSet();
    int found = -1;
    if (ds && ds->active()) {
        if (dataset::Field* f = ds->findField(keyField_)) {
            for (int row = 0; row < ds->recordCount(); ++row) {
                if (sameKey(ds->valueAt(row, f->index()), value)) {
                    found = row;
                    break;
                }
            }
        }
    }
    setCurrentIndex(found);  // moves the dataset's cursor to the row
    if (found >= 0 && ds)
        ds->setRecNo(found + 1);  // also when the index did not change
}

void LookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit closeUp();
}
