#include "ColumnStore.h"

#include "Values.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace dataset {

namespace {
ColumnStore::Kind kindFor(DataType type) {
    switch (type) {
    case DataType::Boolean: return ColumnStore::Kind::Bool;
    case DataType::SByte:
    case DataType::Int16:
    case DataType::Int32: return ColumnStore::Kind::Int32;
    case DataType::Int64:
    case DataType::BCD: return ColumnStore::Kind::Int64;
    case DataType::Double:
    case DataType::FmtBCD: return ColumnStore::Kind::Double;
    case DataType::String: return ColumnStore::Kind::Text;
    case DataType::Date:
    case DataType::DateTime:
    case DataType::DateTimeStamp: return ColumnStore::Kind::DateTime;
    case DataType::Blob:
    case DataType::Unknown: return ColumnStore::Kind::Variant;
    }
    return ColumnStore::Kind::Variant;
}

template <class T>
int cmp(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}
}  // namespace

ColumnStore::ColumnStore(DataType type) : type_(type), kind_(kindFor(type)) {}

void ColumnStore::setNullBit(bool isNull) {
    const size_t word = size_t(size_) >> 6;
    if (word >= nulls_.size())
        nulls_.push_back(0);
    if (isNull)
        nulls_[word] |= uint64_t(1) << (size_ & 63);
}

void ColumnStore::appendNull() {
    switch (kind_) {
    case Kind::Int32: i32_.push(0); break;
    case Kind::Int64:
        if (narrowInts_)
            i32_.push(0);
        else
            i64_.push(0);
        break;
    case Kind::Double: dbl_.push(0); break;
    case Kind::Bool: bool_.push(0); break;
    case Kind::DateTime: dt_.push(QDateTime()); break;
    case Kind::Text: appendText(QString()); break;
    case Kind::Variant: var_.push(QVariant()); break;
    }
    setNullBit(true);
    ++size_;
}

void ColumnStore::append(const QVariant& v) {
    if (v.isNull()) {
        appendNull();
        return;
    }
    const int id = v.metaType().id();
    bool fits = true;
    switch (kind_) {
    case Kind::Int32:
        fits = id == QMetaType::Int;
        if (fits)
            i32_.push(*static_cast<const int*>(v.constData()));
        break;
    case Kind::Int64:
        fits = id == QMetaType::LongLong;
        if (fits) {
            const qlonglong x = *static_cast<const qlonglong*>(v.constData());
            if (narrowInts_ && (x < INT_MIN || x > INT_MAX))
                widenInts();
            if (narrowInts_)
                i32_.push(qint32(x));
            else
                i64_.push(x);
        }
        break;
    case Kind::Double:
        fits = id == QMetaType::Double;
        if (fits)
            dbl_.push(*static_cast<const double*>(v.constData()));
        break;
    case Kind::Bool:
        fits = id == QMetaType::Bool;
        if (fits)
            bool_.push(v.toBool() ? 1 : 0);
        break;
    case Kind::DateTime:
        fits = id == QMetaType::QDateTime;
        if (fits)
            dt_.push(*static_cast<const QDateTime*>(v.constData()));
        break;
    case Kind::Text:
        fits = id == QMetaType::QString;
        if (fits)
            appendText(*static_cast<const QString*>(v.constData()));
        break;
    case Kind::Variant:
        var_.push(v);
        break;
    }
    if (!fits) {
        // A value the delivered type could not hold (SQLite lets any column
        // hold anything): keep every value as it came rather than lose one.
        toVariant();
        var_.push(v);
    }
    setNullBit(false);
    ++size_;
}

void ColumnStore::TextChunk::widen() {
    // Latin-1 bytes are the first 256 code points.
    wide.resize(narrow.size());
    std::transform(narrow.begin(), narrow.end(), wide.begin(), [](char c) { return char16_t(uint8_t(c)); });
    std::vector<char>().swap(narrow);
    isWide = true;
}

namespace {
// Gives back growth slack only when it is worth a copy.
template <class V>
void trim(V& v) {
    if (v.capacity() - v.size() > v.size() / 8)
        v.shrink_to_fit();
}
}  // namespace

void ColumnStore::appendText(const QString& s) {
    if (text_.empty() || text_.back().ends.size() == size_t(kChunkSize)) {
        size_t expected = 0;
        if (!text_.empty()) {
            TextChunk& full = text_.back();
            trim(full.narrow);
            trim(full.wide);
            // The next chunk will likely hold as much text: one allocation, no regrowth.
            expected = (full.isWide ? full.wide.size() : full.narrow.size()) * 9 / 8;
        }
        text_.emplace_back();
        if (text_.size() > 1) {
            text_.back().ends.reserve(kChunkSize);
            text_.back().narrow.reserve(expected);
        }
    }
    TextChunk& chunk = text_.back();
    const QChar* src = s.constData();
    const qsizetype n = s.size();
    if (!chunk.isWide) {
        bool latin1 = true;
        for (qsizetype i = 0; i < n; ++i)
            if (src[i].unicode() > 0xff) {
                latin1 = false;
                break;
            }
        if (!latin1)
            chunk.widen();
    }
    if (chunk.isWide) {
        const size_t at = chunk.wide.size();
        chunk.wide.resize(at + size_t(n));
        std::memcpy(chunk.wide.data() + at, src, size_t(n) * sizeof(char16_t));
        chunk.ends.push_back(uint32_t(chunk.wide.size()));
    } else {
        const size_t at = chunk.narrow.size();
        chunk.narrow.resize(at + size_t(n));
        char* dst = chunk.narrow.data() + at;
        for (qsizetype i = 0; i < n; ++i)
            dst[i] = char(src[i].unicode());
        chunk.ends.push_back(uint32_t(chunk.narrow.size()));
    }
}

void ColumnStore::finish() {
    if (!text_.empty()) {
        trim(text_.back().narrow);
        trim(text_.back().wide);
        trim(text_.back().ends);
    }
}

void ColumnStore::widenInts() {
    for (const auto& chunk : i32_.chunks)
        for (qint32 x : chunk)
            i64_.push(x);
    i32_.clear();
    narrowInts_ = false;
}

void ColumnStore::toVariant() {
    if (kind_ == Kind::Variant)
        return;
    Chunked<QVariant> values;
    for (int r = 0; r < size_; ++r)
        values.push(isNull(r) ? QVariant() : value(r));
    i32_.clear();
    i64_.clear();
    dbl_.clear();
    bool_.clear();
    dt_.clear();
    text_.clear();
    var_ = std::move(values);
    kind_ = Kind::Variant;
}

QStringView ColumnStore::wideText(const TextChunk& chunk, int index) const {
    const uint32_t begin = index == 0 ? 0 : chunk.ends[size_t(index) - 1];
    return QStringView(chunk.wide.data() + begin, qsizetype(chunk.ends[size_t(index)] - begin));
}

QString ColumnStore::textAt(int row) const {
    if (kind_ != Kind::Text)
        return isNull(row) ? QString() : displayText(value(row));
    if (isNull(row))
        return {};
    const TextChunk& chunk = text_[size_t(row) >> kChunkBits];
    const int index = row & (kChunkSize - 1);
    const uint32_t begin = index == 0 ? 0 : chunk.ends[size_t(index) - 1];
    const qsizetype length = qsizetype(chunk.ends[size_t(index)] - begin);
    if (chunk.isWide)
        return QString(reinterpret_cast<const QChar*>(chunk.wide.data() + begin), length);
    return QString::fromLatin1(chunk.narrow.data() + begin, length);
}

QVariant ColumnStore::value(int row) const {
    if (isNull(row))
        return {};
    switch (kind_) {
    case Kind::Int32: return i32_.at(row);
    case Kind::Int64: return qlonglong(narrowInts_ ? i32_.at(row) : i64_.at(row));
    case Kind::Double: return dbl_.at(row);
    case Kind::Bool: return bool(bool_.at(row));
    case Kind::DateTime: return dt_.at(row);
    case Kind::Text: return textAt(row);
    case Kind::Variant: return var_.at(row);
    }
    return {};
}

qint64 ColumnStore::int64At(int row) const {
    if (isNull(row))
        return 0;
    switch (kind_) {
    case Kind::Int32: return i32_.at(row);
    case Kind::Int64: return narrowInts_ ? i32_.at(row) : i64_.at(row);
    case Kind::Double: return qint64(std::llround(dbl_.at(row)));
    case Kind::Bool: return bool_.at(row);
    default: return value(row).toLongLong();
    }
}

double ColumnStore::doubleAt(int row) const {
    if (isNull(row))
        return 0;
    switch (kind_) {
    case Kind::Int32: return i32_.at(row);
    case Kind::Int64: return double(narrowInts_ ? i32_.at(row) : i64_.at(row));
    case Kind::Double: return dbl_.at(row);
    case Kind::Bool: return bool_.at(row);
    default: return value(row).toDouble();
    }
}

QDateTime ColumnStore::dateTimeAt(int row) const {
    if (isNull(row))
        return {};
    if (kind_ == Kind::DateTime)
        return dt_.at(row);
    const QVariant v = value(row);
    if (v.metaType().id() == QMetaType::QString)
        return parseDateTimeText(v.toString());
    return v.toDateTime();
}

int ColumnStore::compareText(int a, int b) const {
    const TextChunk& ca = text_[size_t(a) >> kChunkBits];
    const TextChunk& cb = text_[size_t(b) >> kChunkBits];
    const int ia = a & (kChunkSize - 1), ib = b & (kChunkSize - 1);
    const uint32_t ba = ia == 0 ? 0 : ca.ends[size_t(ia) - 1];
    const uint32_t bb = ib == 0 ? 0 : cb.ends[size_t(ib) - 1];
    const uint32_t la = ca.ends[size_t(ia)] - ba, lb = cb.ends[size_t(ib)] - bb;
    if (!ca.isWide && !cb.isWide) {
        // Latin-1 code units order like their code points: 'A' < 'AB' < 'B'.
        const int c = std::memcmp(ca.narrow.data() + ba, cb.narrow.data() + bb, std::min(la, lb));
        if (c != 0)
            return c < 0 ? -1 : 1;
        return cmp(la, lb);
    }
    const int c = QString::compare(textAt(a), textAt(b), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int ColumnStore::compareRows(int a, int b) const {
    const bool an = isNull(a), bn = isNull(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (kind_) {
    case Kind::Int32: return cmp(i32_.at(a), i32_.at(b));
    case Kind::Int64: return narrowInts_ ? cmp(i32_.at(a), i32_.at(b)) : cmp(i64_.at(a), i64_.at(b));
    case Kind::Double: return cmp(dbl_.at(a), dbl_.at(b));
    case Kind::Bool: return cmp(bool_.at(a), bool_.at(b));
    case Kind::DateTime: return cmp(dt_.at(a), dt_.at(b));
    case Kind::Text: return compareText(a, b);
    case Kind::Variant: return compareValues(var_.at(a), var_.at(b));
    }
    return 0;
}

int ColumnStore::compareWith(int row, const QVariant& v) const {
    const bool an = isNull(row), bn = v.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (kind_) {
    case Kind::Text: {
        if (v.metaType().id() != QMetaType::QString && isNumericType(v.metaType().id()))
            return compareValues(value(row), v);
        const int c = QString::compare(textAt(row), displayText(v), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    default:
        return compareValues(value(row), v);
    }
}

size_t ColumnStore::bytes() const {
    size_t total = nulls_.capacity() * sizeof(uint64_t);
    auto chunked = [&total](const auto& c, size_t each) {
        for (const auto& chunk : c.chunks)
            total += chunk.capacity() * each;
    };
    chunked(i32_, sizeof(qint32));
    chunked(i64_, sizeof(qint64));
    chunked(dbl_, sizeof(double));
    chunked(bool_, 1);
    chunked(dt_, sizeof(QDateTime));
    chunked(var_, sizeof(QVariant));
    for (const TextChunk& t : text_)
        total += t.ends.capacity() * 4 + t.narrow.capacity() + t.wide.capacity() * 2;
    return total;
}

}  // namespace dataset
