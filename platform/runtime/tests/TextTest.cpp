/*
 * Pins down three text helpers with fixed inputs and results: conversion between Windows-1252
 * bytes and QString, splitting a command line into arguments, and decoding HTML entities. The two
 * table-driven tests print the input of a row that fails.
 */
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/HtmlEntities.h"
#include "platform/runtime/Windows1252.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(Windows1252, EveryByteRoundTrips)
{
    QByteArray all;
    // The counter is an int because a char cannot reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = fromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toWindows1252(text), all);
    EXPECT_TRUE(fitsWindows1252(text));
}

TEST(Windows1252, KnownCharactersAndUndefinedBytes)
{
    EXPECT_EQ(fromWindows1252("\x80"), QString(QChar(0x20AC)));
    EXPECT_EQ(fromWindows1252("\x9f"), QString(QChar(0x0178)));
    EXPECT_EQ(fromWindows1252("\xe7\xe3o"), QStringLiteral("ção"));
    // The page gives these five bytes no character; each maps to the code point of the same number
    // and back, without which the round trip of all 256 bytes would lose them.
    for (char16_t undefinedByte : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        const QByteArray b(1, static_cast<char>(undefinedByte));
        EXPECT_EQ(fromWindows1252(b), QString(QChar(undefinedByte)));
        EXPECT_EQ(toWindows1252(QString(QChar(undefinedByte))), b);
    }
}

TEST(Windows1252, CharactersOutsideThePageBecomeQuestionMarks)
{
    // U+0080 has no place in the page: passed through as byte 0x80 it would come back as the euro
    // sign.
    EXPECT_EQ(toWindows1252(QStringLiteral("a\u4E2Db\u0080")), QByteArray("a?b?"));
    EXPECT_EQ(toWindows1252(QString::fromUtf8("\xF0\x9F\x98\x80")), QByteArray("??")); // one per UTF-16 unit
    EXPECT_FALSE(fitsWindows1252(QStringLiteral("\u4E2D")));
}

TEST(CommandLine, SplitsOnBlanksAndGroupsQuotes)
{
    // Backslashes and shell signs are plain text, and quotes inside a word join its parts. In the
    // "say" row, the first two of the three quotes after hi give one literal quote and the third
    // closes the argument.
    const struct { const char* in; QStringList out; } cases[] = {
        {"ffmpeg -i \"C:\\My Videos\\a.flv\" out.mp3", {"ffmpeg", "-i", "C:\\My Videos\\a.flv", "out.mp3"}},
        {"  a   b\t c ", {"a", "b", "c"}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"\"", {""}},
        {"", {}},
        {"   ", {}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"say \"\"hi\"\"\" x", {"say \"hi\"", "x"}},
        {"\"unterminated arg", {"unterminated arg"}},
        {"a; rm -rf $(x)", {"a;", "rm", "-rf", "$(x)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCommandLine(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(HtmlEntities, DecodesInOnePass)
{
    // Decoded text is not decoded again: "&amp;#60;" stops at "&#60;" and does not go on to "<".
    // Unknown names, zero, surrogates, numbers above 0x10FFFF and entities without a semicolon
    // stay as written.
    const struct { const char* in; const char* out; } cases[] = {
        {"&amp;#60;", "&#60;"},
        {"&#x20AC;", "\u20AC"},
        {"&#X20ac;", "\u20AC"},
        {"&#233;", "\u00E9"},
        {"&#0233;", "\u00E9"},
        {"&#128512;", "\U0001F600"},
        {"&quot;a&quot; &lt;b&gt; c&amp;d&nbsp;e", "\"a\" <b> c&d e"},
        {"&amp;quot;", "&quot;"},
        {"&eacute; &AMP; &#; &#x; &#12 &#0; &#xD800; &#x110000; & alone", "&eacute; &AMP; &#; &#x; &#12 &#0; &#xD800; &#x110000; & alone"},
        {"&&amp;&", "&&&"},
        {"trailing &amp", "trailing &amp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodificarEntidadesHTML(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
