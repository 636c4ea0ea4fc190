#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace report {

// What a report reads its rows through. Rows are addressed by index among the
// rows visible now (a detail pipeline shows only its master's current rows);
// moving the cursor lets linked detail data follow.
class Pipeline {
public:
    explicit Pipeline(QString name = {}) : name_(std::move(name)) {}
    virtual ~Pipeline() = default;
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    const QString& name() const { return name_; }

    virtual int rowCount() const = 0;
    virtual int currentRow() const = 0;          // -1 when there is no row
    virtual void setCurrentRow(int row) = 0;
    virtual QVariant value(int row, const QString& field) const = 0;  // field names ignore case
    virtual bool hasField(const QString& field) const = 0;

    QVariant currentValue(const QString& field) const { return value(currentRow(), field); }
    // Changes whenever the rows change (reload, new rows), so that linked
    // pipelines know when to look again.
    virtual quint64 generation() const { return 0; }

private:
    QString name_;
};

// Rows held in the pipeline itself: for reports over computed data and for
// layout tests. A master link shows only the rows whose `detailField` equals
// the master's current `masterField`.
class MemoryPipeline : public Pipeline {
public:
    MemoryPipeline(QString name, QStringList fields);

    void addRow(const QVariantList& values);
    void clear();
    void setMaster(const Pipeline* master, const QString& masterField, const QString& detailField);

    int rowCount() const override;
    int currentRow() const override;
    void setCurrentRow(int row) override;
    QVariant value(int row, const QString& field) const override;
    bool hasField(const QString& field) const override;
    quint64 generation() const override { return generation_; }

private:
    int column(const QString& field) const;
    const std::vector<int>& visible() const;

    QStringList fields_;
    std::vector<QVariantList> rows_;
    int current_ = 0;
    const Pipeline* master_ = nullptr;
    QString masterField_, detailField_;
    mutable std::vector<int> visible_;
    mutable int visibleMasterRow_ = -1;
    mutable quint64 visibleMasterGeneration_ = 0;
    mutable bool visibleValid_ = false;
    quint64 generation_ = 0;
};

}  // namespace report
