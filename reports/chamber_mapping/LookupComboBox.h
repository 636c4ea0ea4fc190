#pragma once
#include "platform/dataset/DataSource.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>

namespace dataset {
class ClientDataSet;
class DataSource;
class DataSetModel;
}  // namespace dataset

// A drop-down list over a client dataset: shows one field of every row and
// keeps the dataset's current row on the chosen entry, so the dataset's
// current row is always the chosen one. The key value is another field of
// that row. closeUp() is emitted every time the drop-down list closes, whether
// or not the choice changed.
class LookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget* parent = nullptr);

    // The list source and its fields (names as the dataset spells them, any case).
    void setListSource(dataset::DataSource* source, const QString& keyField, const QString& listField);

    // The chosen row's key field; null when nothing is chosen.
    QVariant keyValue() const;
    // Locates the row whose key equals `value` (compared as numbers when both
    // are numbers) and shows it; no such row leaves the box empty.
    void setKeyValue(const QVariant& value);

    void hidePopup() override;

signals:
    void closeUp();

private:
    void refreshFromDataSet();
    void followIndex(int index);
    dataset::ClientDataSet* dataSet() const;

    // The form owns the source as a member and destroys it before its child
    // widgets, so the combo must not outlive its knowledge of it.
    QPointer<dataset::DataSource> source_;
    dataset::DataSetModel* model_ = nullptr;
    QString keyField_;
    QString listField_;
    bool syncing_ = false;
};
