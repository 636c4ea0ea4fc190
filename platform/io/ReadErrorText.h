#pragma once
#include <QString>

namespace io {

// Why `path` names no regular file, in the user's words ("o arquivo não
// existe", "é uma pasta, não um arquivo", ...); empty when it names one.
QString notAFileReason(const QString& path);

// Why the file at `path` could not be opened for reading: the reason above,
// no permission, or else the system's own text in parentheses.
QString readErrorText(const QString& path, const QString& systemText);

}  // namespace io
