#pragma once
#include <QString>
#include <vector>

namespace dataset {

// Column types as the data-access layer classifies them. BCD and FmtBCD are the
// exact-numeric classes a server column falls into before the mapping rules apply.
enum class DataType {
    Unknown,
    Boolean,
    SByte,
    Int16,
    Int32,
    Int64,
    Double,
    BCD,     // exact number without decimals, e.g. NUMBER(5)
    FmtBCD,  // exact number with decimals, e.g. NUMBER(12,2), or NUMBER without precision
    String,
    Date,
    DateTime,
    DateTimeStamp,
    Blob,
};

QString dataTypeName(DataType type);

// One data-type mapping rule of a connection: a result column of type `source`
// whose precision and scale fall within the bounds is delivered as `target`.
// A negative bound (kAnyBound) leaves that side open ("any").
inline constexpr int kAnyBound = -1;

struct TypeMapRule {
    DataType source;
    int minPrecision;
    int maxPrecision;
    int minScale;
    int maxScale;
    DataType target;
};

using TypeMapRules = std::vector<TypeMapRule>;

// Applies the first matching rule; a column that matches none keeps its type.
DataType applyTypeMapRules(const TypeMapRules& rules, DataType type, int precision, int scale);

}  // namespace dataset
