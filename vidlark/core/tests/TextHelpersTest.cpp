// The URL and text helpers.
#include "vidlark/core/TextHelpers.h"

#include <set>

#include "CoreFixture.h"
#include "platform/forms/App.h"

using namespace vidlark;

TEST(TextHelpers, HostsOfAddresses)
{
    struct Case {
        const char* url;
        bool removeWww;
        const char* host;
    } cases[] = {
        {"http://WWW.YouTube.com/watch?v=1", false, "www.youtube.com"},
        {"http://WWW.YouTube.com/watch?v=1", true, "youtube.com"},
        {"Vimeo.com", false, "vimeo.com"},
        {"https://user@site.com:8080/x", false, "user@site.com:8080"},
        {"site.com?q=1", false, "site.com?q=1"},
        {"ftp://a.www.b.com/", true, "a.b.com"},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServidorUrl(QString::fromLatin1(c.url), c.removeWww), QLatin1String(c.host)) << c.url;
}

TEST(TextHelpers, RandomNumbersStayInTheirRangeAndDiffer)
{
    // A set drops repeats, so its size is the count of distinct draws.
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const int32_t n = NumeroAleatorio();
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 9999999);
        seen.insert(n);
    }
    // At most 9 repeats pass. For an even spread over 9999999 values, 2000 draws hold about 2000 *
    // 1999 / 2 / 9999999 = 0.2 equal pairs.
    EXPECT_GT(seen.size(), 1990u); // no clock re-seeding: calls in one tick differ
}

TEST(TextHelpers, QuotingEncodingAndEntities)
{
    EXPECT_EQ(TratarAspas(QStringLiteral("  D'Ávila ")), QStringLiteral("D''Ávila"));
    // Plain letters are encoded too, not just reserved characters.
    EXPECT_EQ(CodificarUrl(QStringLiteral("ab/")), QStringLiteral("%61%62%2F"));
    // Encoding works on UTF-8 bytes: é becomes the two bytes C3 A9.
    EXPECT_EQ(CodificarUrl(QStringLiteral("é ł")), QStringLiteral("%C3%A9%20%C5%82"));
    EXPECT_EQ(CodificarUrl(QString()), QString());
    EXPECT_EQ(DecodificarEntidadesHTML(QStringLiteral("&#233;&amp;&lt;b&gt;&quot;")), QStringLiteral("é&<b>\""));
}

TEST(TextHelpers, TitlesBecomeFileNamesThatCanBeCreated)
{
    // Forbidden characters are dropped, not replaced, so the blanks on both sides of the bar stay
    // as two.
    EXPECT_EQ(RemoverCaracteresInvalidos(QStringLiteral(" Vídeo: \"Quem?\" <b>1/2</b> | *a* \\ ")),
              QStringLiteral("Vídeo Quem b12b  a"));
    EXPECT_EQ(RemoverCaracteresInvalidos(QStringLiteral("a\tb\nc\rd") + QChar(0) + QChar(0x1F) + QStringLiteral("e")),
              QStringLiteral("abcde"));
    // Characters outside the Western code page stay whole; a leading "-" or
    // "." goes ("." and ".." are no titles, and no name is hidden).
    EXPECT_EQ(RemoverCaracteresInvalidos(QStringLiteral("日本 clip ☃ Клип 🎬")), QStringLiteral("日本 clip ☃ Клип 🎬"));
    // Half a surrogate pair and the control character U+0085 are dropped.
    EXPECT_EQ(RemoverCaracteresInvalidos(QStringLiteral("a") + QChar(0xD83C) + QStringLiteral("b") + QChar(0x85)), QStringLiteral("ab"));
    for (const char* notATitle : {".", "..", " / .. ", "-", "--", "...", " . - ."})
        EXPECT_EQ(RemoverCaracteresInvalidos(QString::fromUtf8(notATitle)), QString()) << notATitle;
    EXPECT_EQ(RemoverCaracteresInvalidos(QStringLiteral("- -rf clip")), QStringLiteral("rf clip"));
    EXPECT_EQ(RemoverCaracteresInvalidos(QStringLiteral(".hidden")), QStringLiteral("hidden"));
    // Leading dots, dashes and blanks go as one run, whatever their order; the dot at the end
    // stays.
    EXPECT_EQ(RemoverCaracteresInvalidos(QStringLiteral("../.. -x.y.")), QStringLiteral("x.y."));
    EXPECT_EQ(RemoverCaracteresInvalidos(QString(150, QChar(0x3042))), QString(80, QChar(0x3042)));
    // 1 + 59 * 4 = 237 bytes; a 60th clapper would make 241.
    EXPECT_EQ(RemoverCaracteresInvalidos(QStringLiteral("x") + QStringLiteral("🎬").repeated(100)),
              QStringLiteral("x") + QStringLiteral("🎬").repeated(59));
    // Plain letters meet a second limit, 200 characters, before the 240 bytes.
    EXPECT_EQ(RemoverCaracteresInvalidos(QString(300, QLatin1Char('x'))), QString(200, QLatin1Char('x')));
    // At most 240 bytes of UTF-8, cut between characters.
    const QString accented = RemoverCaracteresInvalidos(QString(200, QChar(0xE3)));
    EXPECT_EQ(accented, QString(120, QChar(0xE3)));
    EXPECT_EQ(RemoverCaracteresInvalidos(QString(100, QChar(0x20AC))), QString(80, QChar(0x20AC)));
    // 1 + 119 * 2 = 239 bytes, as one more ç would make 241.
    EXPECT_EQ(RemoverCaracteresInvalidos(QStringLiteral("a") + QString(150, QChar(0xE7))).toUtf8().size(), 239);
}

TEST(TextHelpers, TheWindowTitleCarriesTheVersion)
{
    plat::forms::App().setVersion(1, 2, 3);
    // The third part is padded to two digits, so 3 shows as 03 and 123 stays whole.
    EXPECT_EQ(TituloJanela(false), QStringLiteral("Vidlark 2013 1.2.03 - Downloader de áudio e vídeo"));
    EXPECT_EQ(TituloJanela(true), QStringLiteral("Vidlark 2013 1.2.03"));
    plat::forms::App().setVersion(10, 11, 123);
    EXPECT_EQ(TituloJanela(true), QStringLiteral("Vidlark 2013 10.11.123"));
    // App() is shared by the tests of this process, so the version is put back.
    plat::forms::App().setVersion(1, 0, 0);
}
