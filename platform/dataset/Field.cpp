#include "Field.h"

#include "ClientDataSet_p.h"
#include "DatabaseError.h"
#include "Values.h"

#include <cmath>

namespace dataset {

namespace {

// Where the current value of a field comes from: the typed column, or a local edit.
struct Source {
    const ColumnStore* column = nullptr;
    const QVariant* edited = nullptr;
    int row = -1;
};

DatabaseError conversionError(const QString& text, const char* what) {
    return DatabaseError(QStringLiteral("'%1' não é um valor %2 válido").arg(text, QString::fromUtf8(what)));
}

double textToFloat(const QString& text) {
    QString s = text.trimmed();
    if (s.isEmpty())
        return 0;
    s.replace(u',', u'.');
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok)
        throw conversionError(text, "numérico");
    return v;
}

qint64 textToInteger(const QString& text) {
    const QString s = text.trimmed();
    if (s.isEmpty())
        return 0;
    bool ok = false;
    const qint64 v = s.toLongLong(&ok);
    if (!ok)
        throw conversionError(text, "inteiro");
    return v;
}

qint64 variantToInteger(const QVariant& v) {
    if (v.isNull())
        return 0;
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return qint64(std::llround(v.toDouble()));
    case QMetaType::QString: return textToInteger(v.toString());
    default: return v.toLongLong();
    }
}

double variantToFloat(const QVariant& v) {
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::QString)
        return textToFloat(v.toString());
    return v.toDouble();
}

QDateTime variantToDateTime(const QVariant& v) {
    if (v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QString s = v.toString();
        if (s.trimmed().isEmpty())
            return {};
        const QDateTime dt = parseDateTimeText(s.trimmed());
        if (!dt.isValid())
            throw conversionError(s, "de data");
        return dt;
    }
    default: throw conversionError(displayText(v), "de data");
    }
}

}  // namespace

Field::Field(ClientDataSet* owner, int index, QString name, DataType type)
    : owner_(owner), index_(index), name_(std::move(name)), type_(type) {}

namespace {
template <class DataSetImpl>  // ClientDataSet::Impl, named only where Field may name it
Source sourceOf(const DataSetImpl& d, int index) {
    Source s;
    if (!d.hasCurrent() || index >= int(d.columns().size()))
        return s;
    s.row = d.currentHeldRow();
    s.edited = d.editedValue(s.row, index, true);
    s.column = &d.columns()[size_t(index)];
    return s;
}
}  // namespace

QVariant Field::value() const { return owner_ ? owner_->currentValue(index_) : QVariant(); }

bool Field::isNull() const {
    const Source s = sourceOf(*owner_->d, index_);
    if (s.edited)
        return s.edited->isNull();
    return !s.column || s.column->isNull(s.row);
}

QString Field::asString() const {
    const Source s = sourceOf(*owner_->d, index_);
    if (s.edited)
        return displayText(*s.edited);
    if (!s.column)
        return {};
    if (s.column->kind() == ColumnStore::Kind::Text)
        return s.column->textAt(s.row);
    return displayText(s.column->value(s.row));
}

namespace {
// A number read straight from a numeric column, through its text or variant otherwise; 0 for NULL.
template <class T>
T numberOf(const Source& s, T (ColumnStore::*numericAt)(int) const, T (*fromVariant)(const QVariant&)) {
    if (s.edited)
        return fromVariant(*s.edited);
    if (!s.column || s.column->isNull(s.row))
        return 0;
    switch (s.column->kind()) {
    case ColumnStore::Kind::Int32:
    case ColumnStore::Kind::Int64:
    case ColumnStore::Kind::Double:
    case ColumnStore::Kind::Bool: return (s.column->*numericAt)(s.row);
    default: return fromVariant(s.column->value(s.row));
    }
}
}  // namespace

double Field::asFloat() const {
    return numberOf(sourceOf(*owner_->d, index_), &ColumnStore::doubleAt, &variantToFloat);
}

qint64 Field::asLargeInt() const {
    return numberOf(sourceOf(*owner_->d, index_), &ColumnStore::int64At, &variantToInteger);
}

qint32 Field::asInteger() const { return qint32(asLargeInt()); }

QDateTime Field::asDateTime() const {
    const Source s = sourceOf(*owner_->d, index_);
    if (s.edited)
        return variantToDateTime(*s.edited);
    if (!s.column || s.column->isNull(s.row))
        return {};
    if (s.column->kind() == ColumnStore::Kind::DateTime)
        return s.column->dateTimeAt(s.row);
    return variantToDateTime(s.column->value(s.row));
}

QDate Field::asDate() const { return asDateTime().date(); }

void Field::setValue(const QVariant& value) { owner_->setCurrentValue(index_, value); }

}  // namespace dataset
