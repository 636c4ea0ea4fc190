#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The settings the host hands to DBSyncXE, and the settings file r08-host and
// r08-report read them from: NAME=VALUE lines split at CR LF, CR or LF. The
// name is everything before the first "=", compared ignoring letter case;
// blanks around the name and the value are dropped.
//
// One encoding rule for every reader: UTF-8, with or without a byte-order
// mark; bytes that are not valid UTF-8 are read as Latin-1 (the ANSI code page
// of older hosts). A text in UTF-16, or holding control characters other than
// tab and line breaks (a binary file), is refused with a message naming where
// it came from, as is a file larger than kLimiteArquivo or one that cannot be
// read. Every refusal is a platform::UserError.
class TSettingsText {
public:
    // A settings file has a few short lines; anything larger is the wrong file.
    static constexpr qsizetype kLimiteArquivo = 16 * 1024;

    // `origem` names the text in messages ("O arquivo de configurações /x/y").
    static TSettingsText FromBytes(const QByteArray& bytes, const QString& origem);
    // Reads at most kLimiteArquivo bytes of `caminho` and checks them as
    // FromBytes does; returns the bytes as they are (a host passes them on).
    static QByteArray ReadFile(const QString& caminho);
    static TSettingsText FromFile(const QString& caminho);
    // Already decoded text: only split into lines.
    static TSettingsText FromText(const QString& texto);

    const QStringList& Lines() const { return linhas_; }
    // The value of the first line whose name matches; empty when there is none.
    QString Value(const QString& nome) const;
    bool HasName(const QString& nome) const;

private:
    QStringList linhas_;
};

// How messages name the settings file `caminho`.
QString OrigemArquivoConfiguracoes(const QString& caminho);
