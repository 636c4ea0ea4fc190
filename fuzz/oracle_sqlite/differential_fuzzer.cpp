// The differential check of tests/oracle_sqlite/differential_test.cpp with
// libFuzzer choosing the expressions: every byte is one choice of the
// generator. A dialect answer that is neither the model's nor a refusal
// (nor Oracle's error where the model has one) stops the run.
#include "Differential.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static oratest::OraTestDb db(oramodel::fixtureSql().toUtf8().constData());
    size_t at = 0;
    const oramodel::Pick pick = [&](int n) { return at < size ? int(data[at++] % unsigned(n)) : 0; };
    oramodel::Generator gen(pick);
    const oramodel::ExprPtr e = gen.of(gen.anyType(), 4);
    const oramodel::Binds binds = oramodel::pickBinds(pick);
    const oramodel::Verdict v = oramodel::judge(db, *e, binds);
    if (!v.ok) {
        std::fprintf(stderr, "%s\n", v.detail.toUtf8().constData());
        __builtin_trap();
    }
    return 0;
}
