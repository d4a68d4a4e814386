/*
 * Checks the text helpers: document numbers, file names, addresses, cutting and padding, random
 * numbers, system error texts, byte counts and markup. Most tests are tables of input and expected
 * result, chosen around the limits where the answer changes. The byte count test changes the
 * default locale of the process, so it saves the former one and sets it again at the end.
 */
#include "vellumark/util/VL.h"
#include "vellumark/util/tests/Printers.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <vector>

using vellumark::VL;

TEST(VLText, CpfAndCnpj)
{
    VL vl;
    // Dots, hyphens and slashes are ignored wherever they stand, but spaces, letters and
    // full-width digits are refused. For 529982247 the weights 10 down to 2 give 295, which leaves
    // 9 on division by 11, so the first check digit is 11 - 9 = 2. With that digit and weights 11
    // down to 2 the sum is 347, remainder 6, second digit 5. Eleven equal digits pass as well.
    const std::pair<const char*, bool> cases[] = {
        {"529.982.247-25", true},     {"52998224725", true},        {"11.222.333/0001-81", true},
        {"11222333000181", true},     {"529.982.247-26", false},    {"11.222.333/0001-80", false},
        {"11111111111", true},        {"529 982 247 25", false},    {"52998224a25", false},
        {"1234567890", false},        {"123456789012", false},      {"1234567890123", false},
        {"123456789012345", false},   {"", false},                  {"5.2.9.9.8.2.2.4.7.2.5", true},
        {"45.723.174/0001-10", true}, {"45.723.174/0001-11", false}, {"５２９９８２２４７２５", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(vl.VL_ValidarCPFCNPJ(QString::fromUtf8(text)), valid) << text;
}

// The rule of a file name, and the code page's on top of it: a character
// the page lacks counts as "?" for VL_ValidarNomeArquivo alone.
TEST(VLText, FileNames)
{
    VL vl;
    struct Case {
        QString text;
        bool nome;       // NomeArquivoPermitido
        bool codePage;   // VL_ValidarNomeArquivo
    };
    // The limit is 250 characters, not bytes: 250 characters of three UTF-8 bytes still pass the
    // first rule. They fail the second because "?" is itself a forbidden character.
    std::vector<Case> cases = {
        {QStringLiteral("Vídeo – parte 1.mp4"), true, true},
        {QString(), true, true},
        {QString(250, QLatin1Char('a')), true, true},
        {QString(251, QLatin1Char('a')), false, false},
        {QString(250, QChar(0x6771)), true, false},
        {QStringLiteral("vídeo \u4e2d"), true, false},
        {QStringLiteral("Привет мир"), true, false},
        {QStringLiteral("Festa 🎉"), true, false},
        {QStringLiteral("Концерт… ao vivo"), true, false},
    };
    for (const char* bad : {"a:b", "a/b", "a\\b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "a\nb", "a\rb"}) {
        cases.push_back({QString::fromLatin1(bad), false, false});
        // A forbidden character is found after characters outside the code page too.
        cases.push_back({QStringLiteral("東京") + QString::fromLatin1(bad), false, false});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(VL::NomeArquivoPermitido(c.text), c.nome) << c.text.toStdString();
        EXPECT_EQ(vl.VL_ValidarNomeArquivo(c.text), c.codePage) << c.text.toStdString();
    }
}

TEST(VLText, Urls)
{
    VL vl;
    // The scheme need not be followed by slashes, as the mailto address shows.
    for (const char* good : {"http://example.com", "https://example.com/a?b=c#d", "ftp://host/file", "mailto:a@b.c",
                             "file:///tmp/x", "http://127.0.0.1:8080/"})
        EXPECT_TRUE(vl.VL_ValidarURL(QString::fromLatin1(good))) << good;
    // Refused are a missing scheme or one that starts with a digit, nothing after the slashes, and
    // a space anywhere.
    for (const char* bad : {"", "example.com", "http://", "http:// example.com", "://x", "1http://x", "http://a b",
                            "just text"})
        EXPECT_FALSE(vl.VL_ValidarURL(QString::fromLatin1(bad))) << bad;
}

TEST(VLText, PiecesOfText)
{
    VL vl;
    // The full-width digit is a digit in Unicode but is not taken.
    EXPECT_EQ(vl.VL_RetornarNumeros(QStringLiteral("(11) 9876-5432 ５")), QStringLiteral("1198765432"));
    // The marks are found whatever their case, and the text between them keeps its own.
    EXPECT_EQ(vl.VL_PegaConteudoTexto(QStringLiteral("<b>Olá</b>"), QStringLiteral("<B>"), QStringLiteral("</B>")),
              QStringLiteral("Olá"));
    EXPECT_EQ(vl.VL_PegaConteudoTexto(QStringLiteral("a=1;b=2;"), QStringLiteral("b="), QStringLiteral(";")), QStringLiteral("2"));
    // An empty opening mark means from the start of the text. An empty closing mark, or either
    // mark not found, gives an empty result.
    EXPECT_EQ(vl.VL_PegaConteudoTexto(QStringLiteral("abc"), QString(), QStringLiteral("c")), QStringLiteral("ab"));
    EXPECT_EQ(vl.VL_PegaConteudoTexto(QStringLiteral("abc"), QStringLiteral("a"), QString()), QString());
    EXPECT_EQ(vl.VL_PegaConteudoTexto(QStringLiteral("abc"), QStringLiteral("x"), QStringLiteral("c")), QString());
    EXPECT_EQ(vl.VL_PegaConteudoTexto(QStringLiteral("abc"), QStringLiteral("a"), QStringLiteral("x")), QString());

    // The accented vowels and the cedilla lose their marks, while ñ, Ñ, ý and ÿ stay.
    EXPECT_EQ(vl.VL_RemoverAcentos(QStringLiteral("Ação ÉÇÜ ñÑýÿ")), QStringLiteral("Acao ECU ñÑýÿ"));
    // Blanks are trimmed before the zeros are added. A text already as long as the width, or
    // longer, is not cut.
    EXPECT_EQ(vl.VL_ZeroEsquerda(QStringLiteral(" 7 "), 3), QStringLiteral("007"));
    EXPECT_EQ(vl.VL_ZeroEsquerda(QStringLiteral("12345"), 3), QStringLiteral("12345"));
    EXPECT_EQ(vl.VL_ZeroEsquerda(QStringLiteral("5"), 0), QStringLiteral("5"));
}

TEST(VLText, RandomNumbers)
{
    VL vl;
    static const QRegularExpression shape(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d\\d$"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString r = vl.VL_GerarNumeroAleatorio();
        ASSERT_TRUE(shape.match(r).hasMatch()) << r.toStdString();
        seen.insert(r);
        const int32_t n = vl.VL_NumeroAleatorio();
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 999999999);
    }
    // Calls made in quick succession differ.
    EXPECT_GT(seen.size(), 190);
    // Groups are as wide as the last argument: three of one digit and two separators make 5, and
    // below two of four digits and one separator make 9. No groups give an empty text.
    EXPECT_EQ(vl.VL_GerarNumeroAleatorio(QStringLiteral("-"), 3, 9).size(), 5);
    EXPECT_EQ(vl.VL_GerarNumeroAleatorio(QStringLiteral("."), 2, 1000).size(), 9);
    EXPECT_EQ(vl.VL_GerarNumeroAleatorio(QStringLiteral("."), 0, 99), QString());
}

TEST(VLText, SystemErrorTexts)
{
    VL vl;
    const QString text = vl.VL_TraduzirDescricaoErro(ENOENT);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(text, QString::fromLocal8Bit(strerror(ENOENT)));
    // The C library has a filler text for numbers it does not know, and that must not come
    // through.
    EXPECT_EQ(vl.VL_TraduzirDescricaoErro(987654), QString());
    EXPECT_EQ(vl.VL_TraduzirDescricaoErro(-5), QString());
}

TEST(VLText, ByteCounts)
{
    // Holds the default locale of this moment. The decimal sign follows the default, so it is
    // fixed to the Brazilian comma here.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    VL vl;
    // The unit goes up once the value passes 999, not at 1024, and three significant digits are
    // shown. So 1000 is 1000 / 1024 = 0,98 Kb, 1022976 is exactly 999 Kb, and one byte more is
    // already 0,98 Mb. Yb is the last unit, so beyond it the number just grows.
    const std::pair<double, const char*> cases[] = {
        {0, "0 Bytes"},           {999, "999 Bytes"},       {1000, "0,98 Kb"},
        {1536, "1,50 Kb"},        {10 * 1024, "10,0 Kb"},   {1022976, "999 Kb"},
        {1022977, "0,98 Mb"},     {700.0 * 1024 * 1024, "700 Mb"},
        {1047527424, "999 Mb"},   {1047527425, "0,98 Gb"},  {5.5 * 1024 * 1024 * 1024 * 1024, "5,50 Tb"},
        {1e30, "827181 Yb"},       {1e50, "82718061255302773798338560 Yb"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(vl.VL_FormatarBytes(value), QString::fromUtf8(text)) << value;
    // No count of bytes, no text.
    for (const double v : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(vl.VL_FormatarBytes(v), QString()) << v;

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(vl.VL_FormatarBytes(1536), QStringLiteral("1.50 Kb"));
    QLocale::setDefault(previous);
}

TEST(VLText, MarkupLiteralFormsNoTag)
{
    // A zero-width space after each "<" keeps the markup reader from seeing a tag, while the text
    // looks the same on screen. Other characters, "&" and ">" among them, stay as they are.
    const QString zw(QChar(0x200B));
    EXPECT_EQ(VL::MarkupLiteral(QStringLiteral("/home/u/<b>x</b> <c=255>.flv")),
              QStringLiteral("/home/u/<") + zw + QStringLiteral("b>x<") + zw + QStringLiteral("/b> <") + zw
                  + QStringLiteral("c=255>.flv"));
    EXPECT_EQ(VL::MarkupLiteral(QStringLiteral("a & b > c")), QStringLiteral("a & b > c"));
    EXPECT_EQ(VL::MarkupLiteral(QString()), QString());
}
