#include "DataType.h"

namespace dataset {

QString dataTypeName(DataType type) {
    switch (type) {
    case DataType::Unknown: return QStringLiteral("Unknown");
    case DataType::Boolean: return QStringLiteral("Boolean");
    case DataType::SByte: return QStringLiteral("SByte");
    case DataType::Int16: return QStringLiteral("Int16");
    case DataType::Int32: return QStringLiteral("Int32");
    case DataType::Int64: return QStringLiteral("Int64");
    case DataType::Double: return QStringLiteral("Double");
    case DataType::BCD: return QStringLiteral("BCD");
    case DataType::FmtBCD: return QStringLiteral("FmtBCD");
    case DataType::String: return QStringLiteral("String");
    case DataType::Date: return QStringLiteral("Date");
    case DataType::DateTime: return QStringLiteral("DateTime");
    case DataType::DateTimeStamp: return QStringLiteral("DateTimeStamp");
    case DataType::Blob: return QStringLiteral("Blob");
    }
    return QStringLiteral("Unknown");
}

namespace {
bool within(int value, int low, int high) {
    return (low < 0 || value >= low) && (high < 0 || value <= high);
}
}  // namespace

DataType applyTypeMapRules(const TypeMapRules& rules, DataType type, int precision, int scale) {
    for (const TypeMapRule& rule : rules) {
        if (rule.source == type && within(precision, rule.minPrecision, rule.maxPrecision)
            && within(scale, rule.minScale, rule.maxScale))
            return rule.target;
    }
    return type;
}

}  // namespace dataset
