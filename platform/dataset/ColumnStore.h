#pragma once
#include "DataType.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace dataset {

// One column of a client dataset's rows, stored by type: fixed-size values in
// chunks of plain arrays, text in per-chunk character buffers (one byte per
// character while the text is Latin-1), NULLs in a bit set. Chunks keep growth
// slack small and never copy the whole column. 64-bit integer columns hold
// 32-bit values until a value needs more.
class ColumnStore {
public:
    enum class Kind { Int32, Int64, Double, Bool, DateTime, Text, Variant };
    static constexpr int kChunkBits = 13;
    static constexpr int kChunkSize = 1 << kChunkBits;

    explicit ColumnStore(DataType type);

    Kind kind() const { return kind_; }
    int size() const { return size_; }

    // Appends a value already converted to the column's delivered type; one that
    // does not fit the column's storage turns the column into plain variants.
    void append(const QVariant& value);
    void finish();  // releases the growth slack of the last chunk

    bool isNull(int row) const { return (nulls_[size_t(row) >> 6] >> (row & 63)) & 1u; }
    QVariant value(int row) const;
    qint64 int64At(int row) const;   // numbers; 0 for NULL
    double doubleAt(int row) const;  // numbers; 0 for NULL
    QString textAt(int row) const;   // text columns only
    QDateTime dateTimeAt(int row) const;

    int compareRows(int a, int b) const;                 // NULL first
    int compareWith(int row, const QVariant& value) const;  // same ordering against a value

    size_t bytes() const;

private:
    template <class T>
    struct Chunked {
        std::vector<std::vector<T>> chunks;
        void push(const T& v) {
            if (chunks.empty() || chunks.back().size() == size_t(kChunkSize)) {
                chunks.emplace_back();
                // The first chunk grows as needed (most results are small); the
                // following ones are known to fill up.
                if (chunks.size() > 1)
                    chunks.back().reserve(kChunkSize);
            }
            chunks.back().push_back(v);
        }
        const T& at(int row) const { return chunks[size_t(row) >> kChunkBits][size_t(row) & (kChunkSize - 1)]; }
        void clear() { chunks.clear(); }
    };
    struct TextChunk {
        std::vector<uint32_t> ends;  // end offset of each row's text, in characters
        std::vector<char> narrow;    // Latin-1 while every character fits
        std::vector<char16_t> wide;  // UTF-16 once one does not
        bool isWide = false;
        void widen();
    };

    void appendNull();
    void setNullBit(bool isNull);
    void appendText(const QString& s);
    void toVariant();
    void widenInts();
    QStringView wideText(const TextChunk& chunk, int index) const;
    int compareText(int a, int b) const;

    DataType type_;
    Kind kind_;
    int size_ = 0;
    bool narrowInts_ = true;  // a 64-bit column keeps 32-bit values until one does not fit
    std::vector<uint64_t> nulls_;
    Chunked<qint32> i32_;
    Chunked<qint64> i64_;
    Chunked<double> dbl_;
    Chunked<uint8_t> bool_;
    Chunked<QDateTime> dt_;
    Chunked<QVariant> var_;
    std::vector<TextChunk> text_;
};

}  // namespace dataset
