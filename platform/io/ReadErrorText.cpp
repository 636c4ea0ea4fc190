/*
 * Turns a failed read into a Portuguese reason for the user: readErrorText first asks
 * notAFileReason whether the path names no regular file, then checks read permission, and only
 * then uses the system's text.
 */
#include "platform/io/ReadErrorText.h"

#include <QDir>
#include <QFileInfo>

namespace io {

QString notAFileReason(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("nenhum nome de arquivo foi dado");
    const QFileInfo file(path);
    if (file.isDir())
        return QStringLiteral("é uma pasta, não um arquivo");
    if (file.exists())
        return file.isFile() ? QString() : QStringLiteral("não é um arquivo comum");
    // A missing file is told apart from a missing folder by whether its parent folder exists.
    return file.absoluteDir().exists() ? QStringLiteral("o arquivo não existe")
                                       : QStringLiteral("a pasta %1 não existe").arg(file.absolutePath());
}

QString readErrorText(const QString& path, const QString& systemText)
{
    const QString reason = notAFileReason(path);
    if (!reason.isEmpty())
        return reason;
    if (!QFileInfo(path).isReadable())
        return QStringLiteral("sem permissão de leitura para este usuário");
    return QStringLiteral("falha do sistema ao abrir (%1)").arg(systemText);
}

}  // namespace io
