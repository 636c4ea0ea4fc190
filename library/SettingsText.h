#pragma once
#include <QString>
#include <QStringList>

// The settings text the host hands to DBSyncXE: a zero-terminated 8-bit string in
// the ANSI code page (Latin-1 here), NAME=VALUE lines split at CR LF, CR or LF.
// The name is everything before the first "=", compared ignoring letter case;
// nothing is trimmed.
class TSettingsText {
public:
    static TSettingsText FromAnsi(const char* texto);  // null reads as empty
    static TSettingsText FromText(const QString& texto);

    const QStringList& Lines() const { return linhas_; }
    // The value of the first line whose name matches; empty when there is none.
    QString Value(const QString& nome) const;
    bool HasName(const QString& nome) const;

private:
    QStringList linhas_;
};
