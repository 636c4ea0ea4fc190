// Arbitrary text through the tokenizer and the rewriter: they must refuse or
// translate, never crash or hang.
#include "platform/dataset/DatabaseError.h"
#include "platform/oracle_sqlite/Rewriter.h"
#include "platform/oracle_sqlite/Schema.h"
#include "platform/oracle_sqlite/Tokenizer.h"

#include <cstddef>
#include <cstdint>

namespace {

// A fixed schema so unqualified names, * and DATE columns take their paths.
class FixedSchema : public oraclesqlite::SchemaInfo {
public:
    std::optional<std::vector<oraclesqlite::ColumnDef>> tableColumns(const QString&, const QString& table) const override
    {
        if (table == u"A" || table == u"B")
            return std::vector<oraclesqlite::ColumnDef>{{QStringLiteral("ID"), QStringLiteral("NUMBER(5)")},
                                                        {QStringLiteral("D"), QStringLiteral("DATE")},
                                                        {QStringLiteral("S"), QStringLiteral("VARCHAR2(10)")}};
        return std::nullopt;
    }
    bool isSchema(const QString& name) const override { return name == u"ZOLTA_PEC"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FixedSchema schema;
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        oraclesqlite::tokenize(sql);
        oraclesqlite::rewrite(sql, &schema);
        oraclesqlite::rewrite(sql, nullptr);
    } catch (const dataset::DatabaseError&) {
    }
    return 0;
}
