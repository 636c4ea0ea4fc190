#pragma once
#include "DataSetProvider.h"
#include "Field.h"
#include "ResultSet.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <memory>
#include <vector>

namespace dataset {

class DataSource;

enum class DataSetState { Inactive, Browse, Edit };

// A whole query result held in memory, with a cursor, an index (stable sort on
// several fields), an optional master/detail link and local edits that never
// reach the database.
//
// With a master source and master fields set, the dataset shows only the rows
// whose detail fields (the first index fields, or the master fields' names when
// no index is set) equal the master's current row, in index order, and follows
// the master as it moves.
class ClientDataSet : public QObject {
    Q_OBJECT
public:
    explicit ClientDataSet(QObject* parent = nullptr);
    ~ClientDataSet() override;

    void setProvider(DataSetProvider* provider);
    DataSetProvider* provider() const;

    void open();   // fetches through the provider; throws DatabaseError
    void close();  // drops the rows (and any local edits)
    bool active() const;
    DataSetState state() const;

    // Rows visible now (after the master filter) and the cursor over them.
    int recordCount() const;
    bool isEmpty() const;
    void first();
    void next();
    void prior();
    void last();
    bool eof() const;
    bool bof() const;
    int recNo() const;           // 1-based; 0 when empty
    void setRecNo(int recNo);
    // Moves to the first visible row whose fields equal the values (names separated by ';').
    bool locate(const QString& fieldNames, const QVariantList& values, bool caseInsensitive = false);

    const std::deque<Field>& fields() const;
    Field& fieldByName(const QString& name);  // ignoring case; throws DatabaseError if absent
    Field* findField(const QString& name);
    int fieldCount() const;

    void setIndexFieldNames(const QString& names);  // "A;B;C"; empty = fetch order
    QString indexFieldNames() const;
    void setMasterSource(DataSource* master);
    DataSource* masterSource() const;
    void setMasterFields(const QString& names);  // e.g. "ID"
    QString masterFields() const;

    // Local edits of the current row: edit(), Field::setValue(), post() / cancel().
    void edit();
    void post();
    void cancel();

    // Value of column `column` at visible row `row` (0-based), for models and pipelines.
    QVariant valueAt(int row, int column) const;

signals:
    void opened();
    void rowsAboutToChange();  // emitted right before the visible rows change (for models)
    void closed();
    void currentChanged();   // the cursor moved or the visible rows changed
    void rowsChanged();      // the set of visible rows changed (open, refilter, re-sort)
    void valueChanged(int row, int column);

private:
    friend class Field;
    QVariant currentValue(int column) const;
    void setCurrentValue(int column, const QVariant& value);
    void rebuildView();

    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace dataset
