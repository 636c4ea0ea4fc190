/*
 * MemoryPipeline keeps its rows in memory and shows them through a cached list of row indices
 * (`visible_`). With no master every row is visible; with one, only rows whose detail column
 * equals the master's current value are visible. rowCount, currentRow and value all read through
 * visible(). The cache is rebuilt after addRow, clear or setMaster, and whenever the master's
 * current row or generation differs from the values stored at the last rebuild.
 */
#include "Pipeline.h"

namespace report {

MemoryPipeline::MemoryPipeline(QString name, QStringList fields)
    : Pipeline(std::move(name)), fields_(std::move(fields)) {}

void MemoryPipeline::addRow(const QVariantList& values) {
    rows_.push_back(values);
    // Bumping the generation lets detail pipelines linked to this one see the change and rebuild
    // their own visible rows.
    visibleValid_ = false;
    ++generation_;
}

void MemoryPipeline::clear() {
    rows_.clear();
    current_ = 0;
    visibleValid_ = false;
    ++generation_;
}

void MemoryPipeline::setMaster(const Pipeline* master, const QString& masterField,
                               const QString& detailField) {
    master_ = master;
    masterField_ = masterField;
    detailField_ = detailField;
    // Only this pipeline's cache is dropped; the generation stays, since the stored rows did not
    // change.
    visibleValid_ = false;
}

const std::vector<int>& MemoryPipeline::visible() const {
    const int masterRow = master_ ? master_->currentRow() : -1;
    const quint64 masterGeneration = master_ ? master_->generation() : 0;
    // The cache is reused only if nothing here changed and the master still stands on the same row
    // with the same generation.
    if (visibleValid_ && masterRow == visibleMasterRow_ && masterGeneration == visibleMasterGeneration_)
        return visible_;
    const QVariant key = master_ ? master_->currentValue(masterField_) : QVariant();
    visible_.clear();
    // A detail field this pipeline lacks gives -1, so a linked pipeline then shows no rows at all.
    const int col = master_ ? column(detailField_) : -1;
    for (int i = 0; i < int(rows_.size()); ++i)
        if (!master_ || (col >= 0 && rows_[size_t(i)].value(col) == key)) visible_.push_back(i);
    visibleMasterRow_ = masterRow;
    visibleMasterGeneration_ = masterGeneration;
    visibleValid_ = true;
    return visible_;
}

int MemoryPipeline::rowCount() const { return int(visible().size()); }

// current_ is clamped only when read: current_ 5 over 3 visible rows gives 2, and no rows gives
// -1.
int MemoryPipeline::currentRow() const { return rowCount() ? std::min(current_, rowCount() - 1) : -1; }

void MemoryPipeline::setCurrentRow(int row) { current_ = std::max(0, row); }

// An exact match wins over a case-insensitive one: with fields "name" and "NAME", asking for
// "NAME" gives 1.
int MemoryPipeline::column(const QString& field) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i] == field) return i;
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool MemoryPipeline::hasField(const QString& field) const { return column(field) >= 0; }

QVariant MemoryPipeline::value(int row, const QString& field) const {
    const auto& rows = visible();
    const int col = column(field);
    // `row` counts among the visible rows and is mapped back to its index in rows_.
    if (row < 0 || row >= int(rows.size()) || col < 0) return {};
    return rows_[size_t(rows[size_t(row)])].value(col);
}

}  // namespace report
