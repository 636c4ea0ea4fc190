#include "library/SettingsText.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsText, LineBreaksCrLfCrAndLf)
{
    const TSettingsText s = TSettingsText::FromAnsi("A=1\r\nB=2\rC=3\nD=4\r\n\r\nE=5");
    EXPECT_EQ(s.Lines(), (QStringList{"A=1", "B=2", "C=3", "D=4", "", "E=5"}));
    // A break at the end opens no further line; LF CR is two breaks.
    EXPECT_EQ(TSettingsText::FromAnsi("A=1\n").Lines(), QStringList{"A=1"});
    EXPECT_EQ(TSettingsText::FromAnsi("A=1\n\rB=2").Lines(), (QStringList{"A=1", "", "B=2"}));
    EXPECT_TRUE(TSettingsText::FromAnsi("").Lines().isEmpty());
    EXPECT_TRUE(TSettingsText::FromAnsi(nullptr).Lines().isEmpty());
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
        {"SERVER NAME = orcl", "SERVER NAME", ""},              // the name ends in a blank
        {" SERVER NAME=orcl", "SERVER NAME", ""},
        {"SERVER NAME= orcl ", "SERVER NAME", " orcl "},        // no trimming of the value
        {"PASSWORD=a=b==", "PASSWORD", "a=b=="},                // name before the first "="
        {"PASSWORD=", "PASSWORD", ""},
        {"X=1\nSERVER NAME=first\nSERVER NAME=second", "SERVER NAME", "first"},
        {"SERVER NAME", "SERVER NAME", ""},                     // a line without "=" has no name
        {"USER NAME=u", "SERVER NAME", ""},                     // absent
        {"DEFAULT COMPANY=10\r\n", "DEFAULT COMPANY", "10"},
        {"=x", "", "x"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(TSettingsText::FromAnsi(c.texto).Value(QString::fromLatin1(c.nome)), QString::fromLatin1(c.valor))
            << c.texto;
    }
}

TEST(SettingsText, AnsiCodePageAndZeroTerminator)
{
    // 0xE7 0xE3 are "çã" in the ANSI code page; the text ends at the first zero byte.
    const char texto[] = "PASSWORD=senha\xe7\xe3o\0DEFAULT COMPANY=10";
    const TSettingsText s = TSettingsText::FromAnsi(texto);
    EXPECT_EQ(s.Value(QStringLiteral("PASSWORD")), QStringLiteral("senhação"));
    EXPECT_FALSE(s.HasName(QStringLiteral("DEFAULT COMPANY")));
    // Case-insensitive beyond ASCII.
    EXPECT_EQ(TSettingsText::FromAnsi("\xc7=1").Value(QStringLiteral("ç")), QStringLiteral("1"));
}

}  // namespace
