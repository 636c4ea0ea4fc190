#include "library/SettingsText.h"

TSettingsText TSettingsText::FromAnsi(const char* texto)
{
    return FromText(texto ? QString::fromLatin1(texto) : QString());
}

TSettingsText TSettingsText::FromText(const QString& texto)
{
    TSettingsText s;
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    while (inicio < n) {
        qsizetype fim = inicio;
        while (fim < n && texto[fim] != u'\r' && texto[fim] != u'\n')
            ++fim;
        s.linhas_.append(texto.mid(inicio, fim - inicio));
        if (fim < n && texto[fim] == u'\r' && fim + 1 < n && texto[fim + 1] == u'\n')
            ++fim;
        inicio = fim + 1;  // a break at the very end opens no further line
    }
    return s;
}

namespace {
// Index of the first "=" of a line whose name matches, or -1.
qsizetype separadorSeNome(const QString& linha, const QString& nome)
{
    const qsizetype igual = linha.indexOf(u'=');
    if (igual < 0)
        return -1;
    return QStringView(linha).left(igual).compare(nome, Qt::CaseInsensitive) == 0 ? igual : -1;
}
}  // namespace

QString TSettingsText::Value(const QString& nome) const
{
    for (const QString& linha : linhas_) {
        const qsizetype igual = separadorSeNome(linha, nome);
        if (igual >= 0)
            return linha.mid(igual + 1);
    }
    return {};
}

bool TSettingsText::HasName(const QString& nome) const
{
    for (const QString& linha : linhas_)
        if (separadorSeNome(linha, nome) >= 0)
            return true;
    return false;
}
