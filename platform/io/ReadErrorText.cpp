#include "platform/io/ReadErrorText.h"

#include <QDir>
#include <QFileInfo>

namespace io {

QString readErrorText(const QString& path, const QString& systemText)
{
    const QFileInfo file(path);
    if (path.isEmpty())
        return QStringLiteral("nenhum nome de arquivo foi dado");
    if (file.isDir())
        return QStringLiteral("é uma pasta, não um arquivo");
    if (!file.exists())
        return file.absoluteDir().exists() ? QStringLiteral("o arquivo não existe")
                                           : QStringLiteral("a pasta %1 não existe").arg(file.absolutePath());
    if (!file.isReadable())
        return QStringLiteral("sem permissão de leitura para este usuário");
    return QStringLiteral("falha do sistema ao abrir (%1)").arg(systemText);
}

}  // namespace io
