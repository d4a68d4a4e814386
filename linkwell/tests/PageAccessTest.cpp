// Page primitives of the plug-in.
#include <gtest/gtest.h>

#include "SiteWorld.h"

using linkwell::Plugin;
using namespace linkwell_test;

TEST(LinkwellPageAccess, TextBetween)
{
    // The end marker counts only after the start marker, and a missing marker gives empty text. In
    // the last row both markers are the quote character, so the end search has to begin past the
    // start marker: x="1" y="2" then gives 1.
    struct Case {
        const char* text;
        const char* start;
        const char* end;
        const char* expected;
    } cases[] = {
        {"<html><TITLE>Clip</TITLE>", "<title>", "</title>", "Clip"},        // any case
        {"a</title>b<title>", "<title>", "</title>", ""},                    // end only before start
        {"<title>Clip", "<title>", "</title>", ""},
        {"Clip</title>", "<title>", "</title>", ""},
        {"x=\"1\" y=\"2\"", "\"", "\"", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Plugin::TextBetween(QString::fromUtf8(c.text), QString::fromUtf8(c.start), QString::fromUtf8(c.end)),
                  QString::fromUtf8(c.expected))
            << c.text;
}

TEST(LinkwellPageAccess, UrlDecodeKeepsInvalidEscapesAndReadsUtf8)
{
    // An escape that is not % plus two hex digits stays as written. The two spellings of São
    // differ in their bytes: C3 A3 is ã in UTF-8, while E3 followed by o is not valid UTF-8 and is
    // read as Latin-1, where E3 is ã.
    struct Case {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("a+b%41"), QStringLiteral("a bA")},
        {QStringLiteral("50%"), QStringLiteral("50%")},
        {QStringLiteral("x%4"), QStringLiteral("x%4")},
        {QStringLiteral("end%41"), QStringLiteral("endA")},
        {QStringLiteral("%zz and %41"), QStringLiteral("%zz and A")},  // the rest is still decoded
        {QStringLiteral("S%C3%A3o"), QStringLiteral("São")},
        {QStringLiteral("S%E3o"), QStringLiteral("São")},
        {QString(40000, u'a') + QStringLiteral("%41"), QString(40000, u'a') + u'A'}, // no length limit
    };
    for (const auto& c : cases)
        EXPECT_EQ(Plugin::UrlDecodeText(c.in), c.out) << c.in.left(20).toStdString();
    // Blanks alone give an empty result. QString compares null and empty as equal, so either form
    // passes.
    EXPECT_EQ(Plugin::UrlDecode(QStringLiteral("   ")), QString());
    EXPECT_EQ(Plugin::UrlDecode(QStringLiteral("a%2Fb")), QStringLiteral("a/b"));
}

TEST(LinkwellPageAccess, CheckLinkWantsASuccessfulMediaAnswer)
{
    SiteWorld w;
    w.web.on("/302", {.status = 302, .headers = {{"Location", "http://cdn.test/clip.mp4"}}}, "media.test");
    w.web.on("/clip.mp4", {.contentType = "Video/MP4"}, "cdn.test");
    // Two hops, 308 to /hop2 and 307 to /final.flv, with relative Location values that resolve
    // against media.test.
    w.web.on("/308", {.status = 308, .headers = {{"Location", "/hop2"}}}, "media.test");
    w.web.on("/hop2", {.status = 307, .headers = {{"Location", "/final.flv"}}}, "media.test");
    w.web.on("/final.flv", {.contentType = "flv-application/octet-stream"}, "media.test");
    // The status has to rule this link out, whatever the content type says.
    w.web.on("/404", {.status = 404, .contentType = "application/octet-stream"}, "media.test");
    w.web.on("/page", {.contentType = "text/html"}, "media.test");
    w.web.on("/audio", {.contentType = "audio/mpeg"}, "media.test");
    // Redirects to itself, so CheckLink has to give up following at some point and answer false.
    w.web.on("/loop", {.status = 302, .headers = {{"Location", "/loop"}}}, "media.test");
    w.web.on("/301", {.status = 301, .headers = {{"Location", "/page"}}}, "media.test");

    struct Case {
        const char* address;
        bool media;
    } cases[] = {
        {"http://media.test/302", true},
        {"http://media.test/308", true},
        {"http://media.test/404", false},
        {"http://media.test/page", false},
        {"  http://media.test/audio  ", true},
        {"http://media.test/loop", false},
        {"http://media.test/missing", false},
        {"", false},
        {"ftp://media.test/audio", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(w.plugin->CheckLink(QString::fromUtf8(c.address)), c.media) << c.address;

    EXPECT_TRUE(w.plugin->IsLinkAlive(QStringLiteral("http://media.test/301")));
    EXPECT_FALSE(w.plugin->IsLinkAlive(QStringLiteral("http://media.test/404")));
    EXPECT_FALSE(w.plugin->IsLinkAlive(QStringLiteral(" ")));
    // The one request comes from the /page row of the table; following the 301 would make it two.
    EXPECT_EQ(w.count("/page"), 1u); // the 301 was not followed
}

TEST(LinkwellPageAccess, NoPageIsFetchedOutsideASearch)
{
    SiteWorld w;
    // The page is scripted, so the empty result below cannot come from a missing page.
    w.page("site.test", "/page", "the page");
    EXPECT_EQ(w.plugin->GetPage(QStringLiteral("http://site.test/page")), QString());
    EXPECT_EQ(w.web.requests().size(), 0u);
}
