// The settings text arrives from the host as arbitrary bytes: splitting and
// looking names up must never crash, hang or read past the terminator; what
// it cannot read it refuses with a message.
#include "data/SettingsText.h"
#include "platform/UserError.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string texto(reinterpret_cast<const char*>(dados), tamanho);  // zero-terminated copy
    TSettingsText s;
    try {
        s = TSettingsText::FromBytes(QByteArray(texto.c_str()), QStringLiteral("fuzz"));
    } catch (const platform::UserError&) {
        return 0;  // a refusal with a message is an answer
    }
    for (const char* nome : {"SERVER NAME", "USER NAME", "PASSWORD", "DEFAULT COMPANY", ""}) {
        const QString valor = s.Value(QString::fromLatin1(nome));
        if (!valor.isEmpty() && !s.HasName(QString::fromLatin1(nome)))
            __builtin_trap();  // a value without a matching line
    }
    qsizetype total = 0;
    for (const QString& linha : s.Lines()) {
        if (linha.contains(u'\r') || linha.contains(u'\n'))
            __builtin_trap();  // a line break left inside a line
        total += linha.size();
    }
    if (total > static_cast<qsizetype>(texto.size()))
        __builtin_trap();
    return 0;
}
