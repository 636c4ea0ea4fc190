// Pure pieces of the data module: marker replacement, the value-list type table,
// the logo header rule, day counts and the role statement.
#include "data/ConfiguracaoImplantacao.h"
#include "data/Currency.h"
#include "data/FormatoData.h"
#include "data/RotinasBanco.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// One row of the replacement table: the text, the searched string, the replacement and the
// expected result, all given as UTF-8 C strings.
struct CasoReplace {
    const char* texto;
    const char* procurado;
    const char* substituto;
    const char* esperado;
};

// Besides plain replacement, the cases fix that an empty search changes nothing, that matches are
// taken left to right without overlap ("aaaa" with "aa" gives "bb"), and that letter case must
// match exactly.
TEST(ReplaceAllText, Cases)
{
    const CasoReplace casos[] = {
        {"x/*M*/y/*M*/z", "/*M*/", "1", "x1y1z"},
        // A replacement holding the searched text is not searched again.
        {"x/*M*/y/*M*/z", "/*M*/", "/*M*//*M*/", "x/*M*//*M*/y/*M*//*M*/z"},
        {"abc", "", "X", "abc"},
        {"", "a", "X", ""},
        {"aaa", "a", "", ""},
        {"aaaa", "aa", "b", "bb"},
        {"/*m*/ /*M*/", "/*M*/", "1", "/*m*/ 1"},  // exact case
        {"no marker", "/*M*/", "1", "no marker"},
        {"/*M*/", "/*M*/", "é", "é"},
    };
    for (const CasoReplace& c : casos) {
        EXPECT_EQ(ReplaceAllText(QString::fromUtf8(c.texto), QString::fromUtf8(c.procurado),
                                 QString::fromUtf8(c.substituto)),
                  QString::fromUtf8(c.esperado))
            << c.texto << " / " << c.procurado << " / " << c.substituto;
    }
}

// Each kind of QVariant either maps to one column name (NUMERO, DATA or CARACTER) or is refused
// with an empty optional; unsigned 16- and 32-bit, 64-bit, bool, time-only and list values are
// refused.
TEST(ClausulaInTypeTable, EachVariantTypeGoesToItsColumnOrIsRefused)
{
    struct Caso {
        QVariant valor;
        const char* coluna;  // nullptr: refused
        const char* nome;
    };
    const Caso casos[] = {
        {QVariant::fromValue<short>(3), "NUMERO", "short"},
        {QVariant::fromValue<int>(3), "NUMERO", "int"},
        {QVariant::fromValue<float>(1.5f), "NUMERO", "float"},
        {QVariant::fromValue<double>(1.5), "NUMERO", "double"},
        {QVariant::fromValue<uchar>(7), "NUMERO", "uchar"},
        {QVariant::fromValue(Currency::fromDouble(2.5)), "NUMERO", "currency"},
        {QVariant(QDateTime(QDate(2024, 3, 5), QTime(10, 0))), "DATA", "datetime"},
        {QVariant(QDate(2024, 3, 5)), "DATA", "date"},
        {QVariant(QByteArray("abc")), "CARACTER", "8-bit string"},
        {QVariant(QStringLiteral("abc")), "CARACTER", "string"},
        {QVariant(QString()), "CARACTER", "empty string"},
        {QVariant(), nullptr, "empty"},
        {QVariant::fromValue(nullptr), nullptr, "null"},
        {QVariant(true), nullptr, "bool"},
        {QVariant::fromValue<signed char>(1), nullptr, "signed 8-bit"},
        {QVariant::fromValue<ushort>(1), nullptr, "unsigned 16-bit"},
        {QVariant::fromValue<uint>(1), nullptr, "unsigned 32-bit"},
        {QVariant::fromValue<qlonglong>(1), nullptr, "64-bit"},
        {QVariant::fromValue<qulonglong>(1), nullptr, "unsigned 64-bit"},
        {QVariant(QStringList{QStringLiteral("a")}), nullptr, "array"},
        {QVariant(QVariantList{1, 2}), nullptr, "variant array"},
        {QVariant(QTime(1, 0)), nullptr, "time only"},
    };
    for (const Caso& c : casos) {
        const std::optional<QString> coluna = ColunaClausulaIn(c.valor);
        if (c.coluna) {
            // ASSERT stops the case before *coluna would read an empty optional.
            ASSERT_TRUE(coluna.has_value()) << c.nome;
            EXPECT_EQ(*coluna, QString::fromLatin1(c.coluna)) << c.nome;
        } else {
            EXPECT_FALSE(coluna.has_value()) << c.nome;
        }
    }
}

// A 3x2 red BMP with the pixel at (1,1) blue, so a load can be checked by its size and by that one
// pixel, not only by success.
QByteArray bitmapDeTeste()
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.setPixel(1, 1, qRgb(0, 0, 255));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return bytes;
}

// The 8-byte prefix: a 16-bit count at offset 0, a 16-bit type at 2 and a 32-bit length at 4, all
// little-endian. For example, cabecalho(1, 0x0100, 70) gives the bytes 01 00 00 01 46 00 00 00.
QByteArray cabecalho(quint16 contagem, quint16 tipo, quint32 tamanho)
{
    QByteArray h(8, '\0');
    auto* p = reinterpret_cast<uchar*>(h.data());
    qToLittleEndian<quint16>(contagem, p);
    qToLittleEndian<quint16>(tipo, p + 2);
    qToLittleEndian<quint32>(tamanho, p + 4);
    return h;
}

// The eight bytes are dropped only when the count is 1, the type is 0x0100 and the length equals
// the number of bytes after the header.
TEST(LogoHeaderRule, SkipsTheEightBytesOnlyWhenAllThreeFieldsMatch)
{
    const QByteArray bmp = bitmapDeTeste();
    // The length a matching header must carry: the size of the bitmap that follows it.
    const quint32 n = static_cast<quint32>(bmp.size());

    EXPECT_EQ(BytesBitmapLogotipo(bmp), bmp);
    EXPECT_EQ(BytesBitmapLogotipo(cabecalho(1, 0x0100, n) + bmp), bmp);
    // One field off: the bytes are kept as they are.
    for (const QByteArray& h : {cabecalho(2, 0x0100, n), cabecalho(1, 0x0001, n), cabecalho(1, 0x0100, n + 1),
                                cabecalho(1, 0x0100, n - 1)})
        EXPECT_EQ(BytesBitmapLogotipo(h + bmp).size(), bmp.size() + 8);
    // Big-endian fields are not a header.
    QByteArray be = cabecalho(1, 0x0100, n);
    // Swapping the first two bytes turns a count of 1 into 256 when read little-endian, so the
    // header no longer matches.
    std::swap(be[0], be[1]);
    EXPECT_EQ(BytesBitmapLogotipo(be + bmp).size(), bmp.size() + 8);
    // A bare header (length 0) leaves nothing.
    EXPECT_TRUE(BytesBitmapLogotipo(cabecalho(1, 0x0100, 0)).isEmpty());
    // Input shorter than a header comes back as it is.
    EXPECT_EQ(BytesBitmapLogotipo("abc"), QByteArray("abc"));
}

TEST(LogoHeaderRule, BitmapLoadsWithAndWithoutHeaderAndGarbageGivesNothing)
{
    const QByteArray bmp = bitmapDeTeste();
    for (const QByteArray& coluna : {bmp, cabecalho(1, 0x0100, static_cast<quint32>(bmp.size())) + bmp}) {
        const std::optional<QImage> img = CarregarBitmapLogotipo(coluna);
        ASSERT_TRUE(img.has_value());
        EXPECT_EQ(img->size(), QSize(3, 2));
        EXPECT_EQ(img->pixel(1, 1), qRgb(0, 0, 255));
    }
    EXPECT_FALSE(CarregarBitmapLogotipo(QByteArray()).has_value());
    EXPECT_FALSE(CarregarBitmapLogotipo("not a picture at all").has_value());
    // The first 20 bytes of the BMP, a cut-off file, load as nothing.
    EXPECT_FALSE(CarregarBitmapLogotipo(bmp.left(20)).has_value());
    // A header in front of a bitmap with a wrong length is not skipped, so the bytes are no bitmap.
    EXPECT_FALSE(CarregarBitmapLogotipo(cabecalho(1, 0x0100, 1) + bmp).has_value());
}

TEST(DayCount, DaysSince30December1899WithTheTimeAsFraction)
{
    EXPECT_DOUBLE_EQ(DateTimeParaDias(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // 1 January 1900 is two days after the epoch, and 03:00 adds 3/24 = 0.125.
    EXPECT_DOUBLE_EQ(DateTimeParaDias(QDateTime(QDate(1900, 1, 1), QTime(3, 0))), 2.125);
    // 45356 whole days, plus 0.5 for noon.
    EXPECT_DOUBLE_EQ(DateTimeParaDias(QDateTime(QDate(2024, 3, 5), QTime(12, 0))), 45356.5);
    const QDateTime t(QDate(2024, 3, 5), QTime(17, 45, 30));
    // Converting to a day count and back keeps the time to the second.
    EXPECT_EQ(DiasParaDateTime(DateTimeParaDias(t)), t);
}

TEST(ShortDateFormat, LibraryFormatWritesAndReadsDayMonthYear)
{
    // In this library format "mm" is the month: 5 March is written 05/03/2024.
    SetShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(ShortDateFormat(), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(DateToStr(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
    EXPECT_EQ(StrToDate(QStringLiteral("05/03/2024")), QDate(2024, 3, 5));
    // ISO text does not fit the dd/mm/yyyy pattern and gives an invalid date.
    EXPECT_FALSE(StrToDate(QStringLiteral("2024-03-05")).isValid());
}

TEST(CompanyText, NumberOrZero)
{
    EXPECT_EQ(StrToFloatDef(QStringLiteral("10"), 0), 10.0);
    EXPECT_EQ(StrToFloatDef(QStringLiteral(""), 0), 0.0);
    EXPECT_EQ(StrToFloatDef(QStringLiteral("abc"), 0), 0.0);
    // Trailing characters after a number make the whole text count as not a number, so the default
    // is returned.
    EXPECT_EQ(StrToFloatDef(QStringLiteral("1x"), 0), 0.0);
}

// Passwords that are plain identifiers go in as they are; the cases show that a leading digit, a
// space, a semicolon or a single quote makes it a quoted identifier instead.
TEST(RoleStatement, PasswordCanOnlyEverBeAPassword)
{
    EXPECT_EQ(ComandoSetRole(QStringLiteral("ABC123XYZ")), QStringLiteral("SET ROLE ZOLTA_USER IDENTIFIED BY ABC123XYZ"));
    EXPECT_EQ(ComandoSetRole(QStringLiteral("a_b$c#1")), QStringLiteral("SET ROLE ZOLTA_USER IDENTIFIED BY a_b$c#1"));
    // Not a plain identifier: written as a quoted identifier, so nothing after it is SQL.
    EXPECT_EQ(ComandoSetRole(QStringLiteral("9ABC")), QStringLiteral("SET ROLE ZOLTA_USER IDENTIFIED BY \"9ABC\""));
    EXPECT_EQ(ComandoSetRole(QStringLiteral("x; DROP TABLE t")),
              QStringLiteral("SET ROLE ZOLTA_USER IDENTIFIED BY \"x; DROP TABLE t\""));
    EXPECT_EQ(ComandoSetRole(QStringLiteral("a'b")), QStringLiteral("SET ROLE ZOLTA_USER IDENTIFIED BY \"a'b\""));

    // Refused outright: empty, a double quote, a line feed, a carriage return or a NUL character,
    // none of which can sit inside the quoted form.
    for (const QString& ruim : {QString(), QStringLiteral("x\" , PUBLIC --"), QStringLiteral("a\nb"),
                                QStringLiteral("a\rb"), QString(QChar(0)) + QStringLiteral("x")}) {
        try {
            ComandoSetRole(ruim);
            ADD_FAILURE() << "accepted a password it must refuse";
        } catch (const std::runtime_error& e) {
            const QString msg = QString::fromUtf8(e.what());
            EXPECT_TRUE(msg.contains(QStringLiteral("ZOLTA_USER"))) << e.what();
            // The check is skipped for the empty password, since every message would contain it.
            if (!ruim.isEmpty()) {
                EXPECT_FALSE(msg.contains(ruim)) << "the message repeats the password";
            }
        }
    }
}

TEST(DeploymentSettings, EnvironmentWinsOverTheFileAndOraIsTheDefault)
{
    // Both variables are cleared so that values from the surrounding environment cannot decide the
    // defaults tested below.
    qunsetenv("R08_DRIVER");
    qunsetenv("R08_ROLE_PASSWORD");
    EXPECT_EQ(TConfiguracaoImplantacao::Ler(QString()).Driver, QStringLiteral("Ora"));
    // A file that does not exist gives an empty role password rather than an error.
    EXPECT_EQ(TConfiguracaoImplantacao::Ler(QStringLiteral("/nonexistent/r08.ini")).RolePassword, QString());

    QTemporaryDir tmp;
    const QString ini = tmp.filePath(QStringLiteral("r08.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[R08]\nDriver=SQLiteOra\nRolePassword=DOARQUIVO1\n");
    f.close();
    TConfiguracaoImplantacao c = TConfiguracaoImplantacao::Ler(ini);
    EXPECT_EQ(c.Driver, QStringLiteral("SQLiteOra"));
    EXPECT_EQ(c.RolePassword, QStringLiteral("DOARQUIVO1"));

    // Once the variables are set, they override the file's values for the same keys.
    qputenv("R08_ROLE_PASSWORD", "DOAMBIENTE2");
    qputenv("R08_DRIVER", "Ora");
    c = TConfiguracaoImplantacao::Ler(ini);
    EXPECT_EQ(c.Driver, QStringLiteral("Ora"));
    EXPECT_EQ(c.RolePassword, QStringLiteral("DOAMBIENTE2"));
    // Unset again, so later tests in the same process do not see them.
    qunsetenv("R08_DRIVER");
    qunsetenv("R08_ROLE_PASSWORD");
}

}  // namespace
