#include "data/SettingsText.h"

#include "platform/UserError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

bool pareceUtf16(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    // Without a mark: ASCII text in UTF-16 has a zero byte in every pair.
    const qsizetype n = std::min<qsizetype>(bytes.size(), 64) & ~qsizetype(1);
    if (n < 2)
        return false;
    bool zerosPares = true;
    bool zerosImpares = true;
    for (qsizetype i = 0; i < n; i += 2) {
        zerosPares = zerosPares && bytes[i] == '\0';
        zerosImpares = zerosImpares && bytes[i + 1] == '\0';
    }
    return zerosPares || zerosImpares;
}

QString decodificar(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (!utf8.hasError())
        return texto;
    return QString::fromLatin1(bytes);
}

bool caractereDeControle(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7F;
}

// Index of the first "=" of a line whose name matches, or -1.
qsizetype separadorSeNome(const QString& linha, const QString& nome)
{
    const qsizetype igual = linha.indexOf(u'=');
    if (igual < 0)
        return -1;
    return QStringView(linha).left(igual).trimmed().compare(QStringView(nome).trimmed(), Qt::CaseInsensitive) == 0
               ? igual
               : -1;
}

}  // namespace

QString OrigemArquivoConfiguracoes(const QString& caminho)
{
    return QStringLiteral("O arquivo de configurações %1").arg(caminho);
}

TSettingsText TSettingsText::FromBytes(const QByteArray& bytes, const QString& origem)
{
    if (pareceUtf16(bytes))
        throw platform::UserError(
            QStringLiteral("%1 está gravado em UTF-16. Salve-o em UTF-8 (ou ANSI), com uma linha NOME=VALOR por "
                           "configuração, e tente de novo.")
                .arg(origem));
    const QString texto = decodificar(bytes);
    qsizetype linha = 1;
    for (const QChar c : texto) {
        if (c == u'\n')
            ++linha;
        if (caractereDeControle(c))
            throw platform::UserError(
                QStringLiteral("%1 não é um texto de configurações: contém dados binários (caractere de controle "
                               "na linha %2). Informe um arquivo de texto com linhas NOME=VALOR (SERVER NAME, "
                               "USER NAME, PASSWORD, DEFAULT COMPANY).")
                    .arg(origem)
                    .arg(linha));
    }
    return FromText(texto);
}

QByteArray TSettingsText::ReadFile(const QString& caminho)
{
    const QString origem = OrigemArquivoConfiguracoes(caminho);
    const QFileInfo info(caminho);
    if (!info.exists())
        throw platform::UserError(QStringLiteral("%1 não existe. Confira o caminho informado.").arg(origem));
    if (info.isDir())
        throw platform::UserError(
            QStringLiteral("%1 é uma pasta. Informe o arquivo de configurações, não a pasta.").arg(origem));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw platform::UserError(QStringLiteral("%1 não pôde ser aberto (%2). Confira se ele pode ser lido por "
                                                 "este usuário.")
                                      .arg(origem, arquivo.errorString()));
    // One byte past the limit tells a file that is too large, without reading
    // it whole (a device such as /dev/zero never ends).
    const QByteArray bytes = arquivo.read(kLimiteArquivo + 1);
    if (arquivo.error() != QFileDevice::NoError)
        throw platform::UserError(
            QStringLiteral("%1 não pôde ser lido (%2).").arg(origem, arquivo.errorString()));
    if (bytes.size() > kLimiteArquivo)
        throw platform::UserError(QStringLiteral("%1 tem mais de %2 KB; um arquivo de configurações tem poucas "
                                                 "linhas NOME=VALOR. Confira se o caminho aponta para o arquivo "
                                                 "certo.")
                                      .arg(origem)
                                      .arg(kLimiteArquivo / 1024));
    FromBytes(bytes, origem);  // refuses UTF-16 and binary files here, before anyone uses them
    return bytes;
}

TSettingsText TSettingsText::FromFile(const QString& caminho)
{
    return FromBytes(ReadFile(caminho), OrigemArquivoConfiguracoes(caminho));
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

QString TSettingsText::Value(const QString& nome) const
{
    for (const QString& linha : linhas_) {
        const qsizetype igual = separadorSeNome(linha, nome);
        if (igual >= 0)
            return linha.mid(igual + 1).trimmed();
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
