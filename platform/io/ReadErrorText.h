#pragma once
#include <QString>

namespace io {

// Why the file at `path` could not be opened for reading, in the user's words
// ("o arquivo não existe", "é uma pasta", ...); the system's own text, in
// parentheses, only when none of those applies.
QString readErrorText(const QString& path, const QString& systemText);

}  // namespace io
