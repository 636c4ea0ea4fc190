// The settings text: one reader and one encoding rule for DBSyncXE, r08-host
// and r08-report.
#include "data/SettingsText.h"
#include "platform/UserError.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QStringEncoder>

namespace {

TSettingsText doTexto(const QByteArray& bytes)
{
    return TSettingsText::FromBytes(bytes, QStringLiteral("O texto de teste"));
}

// The message of the refusal, or empty when the bytes were read.
QString recusa(const std::function<void()>& ler)
{
    try {
        ler();
    } catch (const platform::UserError& e) {
        return e.message();
    }
    return {};
}

TEST(SettingsText, LineBreaksCrLfCrAndLf)
{
    const TSettingsText s = doTexto("A=1\r\nB=2\rC=3\nD=4\r\n\r\nE=5");
    EXPECT_EQ(s.Lines(), (QStringList{"A=1", "B=2", "C=3", "D=4", "", "E=5"}));
    // A break at the end opens no further line; LF CR is two breaks.
    EXPECT_EQ(doTexto("A=1\n").Lines(), QStringList{"A=1"});
    EXPECT_EQ(doTexto("A=1\n\rB=2").Lines(), (QStringList{"A=1", "", "B=2"}));
    EXPECT_TRUE(doTexto("").Lines().isEmpty());
}

TEST(SettingsText, ValuesByName)
{
    struct Caso {
        const char* texto;
        const char* nome;
        const char* valor;
    };
    const Caso casos[] = {
        {"SERVER NAME=orcl\r\nUSER NAME=u", "SERVER NAME", "orcl"},
        {"server name=orcl", "SERVER NAME", "orcl"},            // names ignore letter case
        {"Server Name=orcl", "SERVER NAME", "orcl"},
        {"SERVER NAME = orcl", "SERVER NAME", "orcl"},          // blanks around name and value are dropped
        {" SERVER NAME=orcl", "SERVER NAME", "orcl"},
        {"SERVER NAME= orcl ", "SERVER NAME", "orcl"},
        {"\tSERVER NAME\t=\torcl\t", "SERVER NAME", "orcl"},
        {"SERVER  NAME=orcl", "SERVER NAME", ""},               // blanks inside the name count
        {"PASSWORD=a=b==", "PASSWORD", "a=b=="},                // name before the first "="
        {"PASSWORD=a b", "PASSWORD", "a b"},                    // blanks inside the value stay
        {"PASSWORD=", "PASSWORD", ""},
        {"X=1\nSERVER NAME=first\nSERVER NAME=second", "SERVER NAME", "first"},
        {"SERVER NAME", "SERVER NAME", ""},                     // a line without "=" has no name
        {"USER NAME=u", "SERVER NAME", ""},                     // absent
        {"DEFAULT COMPANY=10\r\n", "DEFAULT COMPANY", "10"},
        {"=x", "", "x"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(doTexto(c.texto).Value(QString::fromLatin1(c.nome)), QString::fromLatin1(c.valor)) << c.texto;
    }
}

// Rule: UTF-8 with or without a byte-order mark; bytes that are not valid
// UTF-8 read as Latin-1. Checked over every Latin-1 letter: the same text
// written in UTF-8, UTF-8 with a mark, and Latin-1 reads back the same.
TEST(SettingsText, OneEncodingRuleForEveryLetter)
{
    for (char16_t u = 0xA0; u <= 0xFF; ++u) {
        const QString valor = QStringLiteral("C:/Frigorífico/") + QChar(u) + QStringLiteral("banco.db");
        const QString texto = QStringLiteral("SERVER NAME=") + valor + QStringLiteral("\r\nUSER NAME=zolta");
        const QByteArray utf8 = texto.toUtf8();
        for (const QByteArray& bytes : {utf8, QByteArray("\xEF\xBB\xBF") + utf8, texto.toLatin1()}) {
            const TSettingsText s = doTexto(bytes);
            EXPECT_EQ(s.Value(QStringLiteral("SERVER NAME")), valor) << int(u) << " " << bytes.toHex().toStdString();
            EXPECT_EQ(s.Value(QStringLiteral("USER NAME")), QStringLiteral("zolta"));
        }
    }
    // A mark alone, or before a name, is not part of the name.
    EXPECT_EQ(doTexto("\xEF\xBB\xBFSERVER NAME=x").Value(QStringLiteral("SERVER NAME")), QStringLiteral("x"));
    EXPECT_TRUE(doTexto("\xEF\xBB\xBF").Lines().isEmpty());
    // Case-insensitive beyond ASCII, in either encoding.
    EXPECT_EQ(doTexto("\xc7=1").Value(QStringLiteral("ç")), QStringLiteral("1"));
    EXPECT_EQ(doTexto("\xc3\x87=1").Value(QStringLiteral("ç")), QStringLiteral("1"));
}

TEST(SettingsText, Utf16AndBinaryTextsAreRefusedNamingTheSource)
{
    const QString texto = QStringLiteral("SERVER NAME=banco\r\n");
    QStringEncoder le(QStringEncoder::Utf16LE), be(QStringEncoder::Utf16BE);
    const QByteArray utf16le = le(texto), utf16be = be(texto);
    struct Caso {
        QByteArray bytes;
        const char* motivo;
    };
    const Caso casos[] = {
        {QByteArray("\xFF\xFE") + utf16le, "UTF-16"},
        {QByteArray("\xFE\xFF") + utf16be, "UTF-16"},
        {utf16le, "UTF-16"},
        {utf16be, "UTF-16"},
        {QByteArray("\xFF\xFE"), "UTF-16"},  // what a zero-terminated copy of UTF-16 keeps
        {QByteArray("SERVER NAME=x\0\x01\x02", 16), "dados binários"},
        {QByteArray("A=1\nB=\x1b[0m"), "dados binários (caractere de controle na linha 2)"},
        {QByteArray("\x7f" "ELF\x02\x01\x01"), "dados binários"},
    };
    for (const Caso& c : casos) {
        const QString m = recusa([&] { doTexto(c.bytes); });
        EXPECT_TRUE(m.startsWith(QStringLiteral("O texto de teste "))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.motivo))) << c.bytes.toHex().toStdString() << ": " << m.toStdString();
    }
    // Tabs and line breaks are text.
    EXPECT_EQ(recusa([] { doTexto("A=1\t\r\nB=2\r"); }), QString());
}

TEST(SettingsText, FilesAreCappedAndEveryFailureNamesTheFile)
{
    QTemporaryDir tmp;
    const auto arquivo = [&tmp](const char* nome, const QByteArray& bytes) {
        const QString caminho = tmp.filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    };
    const qsizetype limite = TSettingsText::kLimiteArquivo;
    struct Caso {
        QString caminho;
        const char* motivo;  // null: read
    };
    const Caso casos[] = {
        {arquivo("ok.txt", "SERVER NAME=x\r\n"), nullptr},
        {arquivo("limite.txt", "SERVER NAME=x\n" + QByteArray(limite - 14, '#')), nullptr},
        {arquivo("grande.txt", "SERVER NAME=x\n" + QByteArray(limite - 13, '#')), "tem mais de 16 KB"},
        {QStringLiteral("/dev/zero"), "tem mais de 16 KB"},
        {tmp.filePath(QStringLiteral("nao-existe.txt")), "não existe"},
        {tmp.path(), "é uma pasta"},
        {arquivo("utf16.txt", QByteArray("\xFF\xFES\0=\0x\0", 8)), "UTF-16"},
    };
    for (const Caso& c : casos) {
        const QString m = recusa([&] { TSettingsText::FromFile(c.caminho); });
        if (!c.motivo) {
            EXPECT_EQ(m, QString()) << c.caminho.toStdString();
            EXPECT_EQ(TSettingsText::FromFile(c.caminho).Value(QStringLiteral("SERVER NAME")), QStringLiteral("x"));
            continue;
        }
        EXPECT_TRUE(m.startsWith(OrigemArquivoConfiguracoes(c.caminho))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.motivo))) << m.toStdString();
    }
    // The bytes a host passes on are the file's, as they are.
    EXPECT_EQ(TSettingsText::ReadFile(casos[0].caminho), QByteArray("SERVER NAME=x\r\n"));
}

}  // namespace
