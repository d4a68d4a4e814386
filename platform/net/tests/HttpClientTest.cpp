// The HTTP component against the loopback fixture.
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <utility>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/runtime/PartialFiles.h"
#include "platform/runtime/Windows1252.h"
#include "testing/HttpFixture.h"
#include "testing/Waits.h"

using plat::HttpClient;
using testing_support::HttpFixture;
using testing_support::HttpReply;

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Sets VIDLARK_CONNECT_TO for the lifetime of the object.
class ConnectTo {
public:
    // Environment variables belong to the whole process, so the destructor unsets this one lest
    // later requests be sent to a fixture that is gone. An earlier value is not restored: two
    // objects must not overlap.
    explicit ConnectTo(const std::string& value) { qputenv("VIDLARK_CONNECT_TO", QByteArray::fromStdString(value)); }
    ~ConnectTo() { qunsetenv("VIDLARK_CONNECT_TO"); }
};

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened gives a 9-byte marker instead of an empty array, so a check for
    // size 0 also proves that the file exists.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(HttpClient, AddressHelpers)
{
    // The host keeps its case and loses its port, an address without a scheme still has one, and
    // ftp is answered although requests refuse it. Blanks make the text no address, so the host is
    // empty.
    struct Case {
        const char* url;
        const char* host;
    } hosts[] = {
        {"http://www.YouTube.com/watch?v=abc", "www.YouTube.com"},
        {"https://vimeo.com:8080/123", "vimeo.com"},
        {"www.bofunk.com/video/1", "www.bofunk.com"},
        {"ftp://files.example.test/a", "files.example.test"},
        {"", ""},
        {"not a url at all", ""},
    };
    for (const auto& c : hosts)
        EXPECT_EQ(HttpClient::hostOf(QString::fromUtf8(c.url)), QString::fromUtf8(c.host)) << c.url;

    // In the expected text ã is C3 A3, its two UTF-8 bytes, and a blank becomes "%20" rather than
    // "+".
    EXPECT_EQ(HttpClient::urlEncode(QStringLiteral("http://a.test/v?x=1&y=ã b")),
              QStringLiteral("http%3A%2F%2Fa.test%2Fv%3Fx%3D1%26y%3D%C3%A3%20b"));

    // "50%", "%zz" and "x%2" lack two hex digits after the sign and stay as written. In "%E3o" the
    // byte E3 opens a three-byte UTF-8 sequence that "o" cannot continue, so the bytes are read as
    // Windows-1252, where E3 is ã. The last row mixes plain accented letters with an escape.
    struct Decode {
        QString in;
        QString out;
    } decodes[] = {
        {QStringLiteral("a+b%41"), QStringLiteral("a bA")},
        {QStringLiteral("50%"), QStringLiteral("50%")},
        {QStringLiteral("100%zz!"), QStringLiteral("100%zz!")},
        {QStringLiteral("%C3%A3o"), QStringLiteral("ão")},   // UTF-8 bytes give one character
        {QStringLiteral("%E3o"), QStringLiteral("ão")},      // not UTF-8: Windows-1252
        {QStringLiteral("x%2"), QStringLiteral("x%2")},
        {QStringLiteral("ação%20já"), QStringLiteral("ação já")},
    };
    for (const auto& d : decodes)
        EXPECT_EQ(HttpClient::urlDecode(d.in), d.out) << d.in.toStdString();
}

TEST(HttpClient, GetTextFollowsRedirectsAndDecodesTheCharset)
{
    HttpFixture site;
    site.on("/old", {.status = 302, .headers = {{"Location", "/new"}}});
    site.on("/new", {.body = "página nova"});
    // Windows-1252 and ISO-8859-1 agree on the bytes of ç and ã, so the converted body fits the
    // stated charset.
    site.on("/latin", {.contentType = "text/html; charset=ISO-8859-1", .body = plat::toWindows1252(QStringLiteral("ação")).toStdString()});
    site.on("/error", {.status = 500, .body = "error page"});

    HttpClient http;
    EXPECT_EQ(http.getText(q(site.url("/new"))), QStringLiteral("página nova"));
    EXPECT_FALSE(http.wasRedirected());

    EXPECT_EQ(http.getText(q(site.url("/old"))), QStringLiteral("página nova"));
    EXPECT_TRUE(http.wasRedirected());
    EXPECT_EQ(http.finalRedirectUrl(), q(site.url("/new")));

    EXPECT_EQ(http.getText(q(site.url("/latin"))), QStringLiteral("ação"));
    EXPECT_EQ(http.getText(q(site.url("/error"))), QStringLiteral("error page"));
    EXPECT_EQ(http.lastStatus(), 500);

    site.stop();
    EXPECT_EQ(http.getText(q(site.url("/new"))), QString());
    EXPECT_FALSE(http.lastError().isEmpty());
}

TEST(HttpClient, RedirectsAreBoundedAndOnlyHttpOrHttps)
{
    HttpFixture site;
    site.on("/loop", {.status = 302, .headers = {{"Location", "/loop"}}});
    site.on("/to-file", {.status = 302, .headers = {{"Location", "file:///etc/passwd"}}});
    site.on("/to-ftp", {.status = 301, .headers = {{"Location", "ftp://127.0.0.1/x"}}});

    HttpClient::Options options;
    options.maxRedirects = 3;
    HttpClient http(options);
    EXPECT_EQ(http.getText(q(site.url("/loop"))), QString());
    // With a bound of 3 the first request and three followed redirects reach the server, 4 in all;
    // the next redirect ends the request with no text.
    EXPECT_EQ(site.requestsFor("/loop").size(), 4u);

    // If the file address were followed, its content would come back as text, so an empty string
    // shows the refusal.
    EXPECT_EQ(http.getText(q(site.url("/to-file"))), QString());
    EXPECT_EQ(http.getText(q(site.url("/to-ftp"))), QString());
    QTemporaryDir dir;
    EXPECT_FALSE(http.downloadToFile(q(site.url("/to-file")), dir.filePath("x")));
    EXPECT_EQ(http.getText(QStringLiteral("file:///etc/hostname")), QString());
    EXPECT_FALSE(http.head(QStringLiteral("file:///etc/hostname")).has_value());
}

TEST(HttpClient, HeadRequestAndFormPost)
{
    HttpFixture site;
    site.on("/moved", {.status = 302, .headers = {{"Location", "/clip.flv"}}});
    // 3,000,000,000 is above 2,147,483,647, the largest signed 32-bit number, so a length kept in
    // 32 bits would show.
    site.on("/clip.flv", {.contentType = "video/x-flv", .announcedLength = 3'000'000'000ULL});
    site.on("/get/", {.body = "<a href=\"http://media.test/v.mp4\">link</a>"});

    HttpClient http;
    const auto moved = http.head(q(site.url("/moved")));
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->statusCode(), 302);
    EXPECT_EQ(moved->header(QStringLiteral("location")), QStringLiteral("/clip.flv"));
    EXPECT_EQ(site.requestsFor("/clip.flv").size(), 0u);

    const auto big = http.head(q(site.url("/clip.flv")));
    ASSERT_TRUE(big.has_value());
    EXPECT_EQ(big->statusCode(), 200);
    EXPECT_EQ(big->header(QStringLiteral("Content-Length")), QStringLiteral("3000000000"));
    EXPECT_EQ(big->header(QStringLiteral("Content-Type")), QStringLiteral("video/x-flv"));
    EXPECT_EQ(big->header(QStringLiteral("X-None")), QString());

    plat::HttpForm form;
    // The value holds "&", "=" and "ã"; unless each is percent-encoded, the server would split the
    // field or read another text.
    form.addParam(QStringLiteral("url"), QStringLiteral("http://www.facebook.com/v?id=1&x=ã"));
    form.addHeader(QStringLiteral("Referer"), QStringLiteral("http://service.test/?lang=en"));
    // The break must not start a header of its own. Only the absence of an "Injected" header is
    // checked below, not what becomes of "X-Bad".
    form.addHeader(QStringLiteral("X-Bad"), QStringLiteral("a\r\nInjected: 1"));
    const auto answer = http.postForm(q(site.url("/get/")), form);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->bodyText(), QStringLiteral("<a href=\"http://media.test/v.mp4\">link</a>"));
    const auto posts = site.requestsFor("/get/");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].param("url"), "http://www.facebook.com/v?id=1&x=ã");
    EXPECT_EQ(posts[0].header("Referer"), "http://service.test/?lang=en");
    EXPECT_EQ(posts[0].header("Injected"), "");

    site.stop();
    EXPECT_FALSE(http.head(q(site.url("/clip.flv"))).has_value());
}

TEST(HttpClient, DownloadToFile)
{
    std::string content(300'000, 'v');
    content.back() = 'w';
    HttpFixture site;
    site.on("/clip.flv", {.contentType = "video/x-flv", .body = content});
    site.on("/missing.flv", {.status = 404, .body = "not here"});
    site.on("/dropped.flv", {.body = content, .dropAfter = 1000});
    site.on("/empty.flv", {.body = ""});

    QTemporaryDir dir;
    HttpClient http;
    std::int64_t lastCount = 0;
    int rateEvents = 0;
    http.onReceiveRate = [&](std::int64_t count, std::int64_t) {
        lastCount = count;
        ++rateEvents;
    };
    const QString target = dir.filePath("clip.flv");
    EXPECT_TRUE(http.downloadToFile(q(site.url("/clip.flv")), target));
    EXPECT_EQ(readFile(target).toStdString(), content);
    EXPECT_EQ(lastCount, static_cast<std::int64_t>(content.size()));
    EXPECT_GE(rateEvents, 1);

    // An error page is not the file: nothing is created or overwritten.
    EXPECT_FALSE(http.downloadToFile(q(site.url("/missing.flv")), dir.filePath("missing.flv")));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.flv")));
    // The same 404, this time over an existing file: its 8-byte error page in place of the 300,000
    // bytes would show in the size.
    EXPECT_FALSE(http.downloadToFile(q(site.url("/missing.flv")), target));
    EXPECT_EQ(readFile(target).size(), static_cast<qsizetype>(content.size()));

    // A download cut after its first bytes, or cancelled, keeps the file
    // already there and leaves no partial file behind.
    EXPECT_FALSE(http.downloadToFile(q(site.url("/dropped.flv")), dir.filePath("dropped.flv")));
    EXPECT_FALSE(QFile::exists(dir.filePath("dropped.flv")));
    EXPECT_FALSE(http.downloadToFile(q(site.url("/dropped.flv")), target));
    EXPECT_TRUE(readFile(target).toStdString() == content);
    int checks = 0;
    // Because && stops at a false left side, checks counts only from the first received byte on;
    // the first such check lets the transfer go on and the second cancels it.
    http.onAbortCheck = [&](bool& abort) { abort = lastCount > 0 && ++checks > 1; };
    // Earlier downloads left a count behind, which would let the cancel come before this body
    // begins.
    lastCount = 0;
    // 300 pieces with 5 milliseconds between them take about 1.5 seconds, long enough for the
    // cancel to fall inside the body.
    site.on("/slow.flv", {.body = content, .chunkSize = 1000, .pieceDelay = std::chrono::milliseconds(5)});
    EXPECT_FALSE(http.downloadToFile(q(site.url("/slow.flv")), target));
    EXPECT_GT(lastCount, 0);
    EXPECT_TRUE(readFile(target).toStdString() == content);
    http.onAbortCheck = nullptr;
    // Hidden files are listed as well, so a partial file of any name would show. The check has to
    // come before "empty.flv" is made.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("clip.flv")});

    EXPECT_TRUE(http.downloadToFile(q(site.url("/empty.flv")), dir.filePath("empty.flv")));
    EXPECT_TRUE(QFile::exists(dir.filePath("empty.flv")));

    // A link planted at the target is not followed.
    const QString victim = dir.filePath("victim");
    QFile(victim).open(QIODevice::WriteOnly);
    QFile::link(victim, dir.filePath("link.flv"));
    EXPECT_FALSE(http.downloadToFile(q(site.url("/clip.flv")), dir.filePath("link.flv")));
    EXPECT_EQ(readFile(victim).size(), 0);
}

TEST(HttpClient, ConnectToKeepsTheSiteAddress)
{
    HttpFixture site;
    site.on("/watch", {.body = "site page"});
    ConnectTo override("www.site.test:80:" + site.hostPort() + ";other.test:80:127.0.0.1:1");

    HttpClient http;
    EXPECT_EQ(http.getText(QStringLiteral("http://www.site.test/watch?v=1")), QStringLiteral("site page"));
    ASSERT_EQ(site.requests().size(), 1u);
    EXPECT_EQ(site.requests()[0].host, "www.site.test");
}

TEST(HttpClient, AbortCheckPumpsAndStops)
{
    HttpFixture site;
    // 200 single bytes 20 milliseconds apart last about 4 seconds, so the body should not finish
    // before the eleventh check, with a heartbeat of 10 milliseconds.
    site.on("/slow", {.body = std::string(200, 's'), .chunkSize = 1, .pieceDelay = std::chrono::milliseconds(20)});

    HttpClient http;
    http.setHeartbeatMs(10);
    int pumps = 0;
    int checks = 0;
    http.setMessagePump([&] { ++pumps; });
    http.onAbortCheck = [&](bool& abort) { abort = ++checks > 10; };
    EXPECT_EQ(http.getText(q(site.url("/slow"))), QString());
    EXPECT_EQ(http.lastError(), QStringLiteral("aborted"));
    EXPECT_EQ(checks, 11);
    EXPECT_GE(pumps, 9); // after every check that let the request go on

    // Cancelled before it starts: the request never reaches the server.
    site.clearRequests();
    http.onAbortCheck = [](bool& abort) { abort = true; };
    EXPECT_EQ(http.getText(q(site.url("/slow"))), QString());
    EXPECT_TRUE(site.requests().empty());
}

// A cancel asked for while the loop was pumped (a question open there) is
// honoured before anything more is read, though the rest of the body came
// into the connection meanwhile: the download is not finished behind the
// user's back, and the file is not made.
TEST(HttpClient, ACancelAskedWhileThePumpRanWinsOverTheRestOfTheBody)
{
    // Declared before the fixture, whose callback refers to it, so it is destroyed after it. A
    // promise takes a value only once, so the address must be asked for only once.
    std::promise<void> allSent;
    std::future<void> sent = allSent.get_future();
    HttpFixture site;
    site.on("/held.flv", {.contentType = "video/x-flv", .body = std::string(48 * 1024, 'h'), .chunkSize = 16 * 1024,
                          .pieceDelay = std::chrono::milliseconds(20), .sent = [&] { allSent.set_value(); }});
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("held.flv"));

    HttpClient http;
    http.setHeartbeatMs(10);
    std::int64_t received = 0, atCancel = -1;
    bool cancelled = false;
    http.onReceiveRate = [&](std::int64_t count, std::int64_t) { received = count; };
    http.onAbortCheck = [&](bool& abort) { abort = cancelled; };
    // Does nothing until the first bytes are in. Then it holds the calling thread until the server
    // has sent all three pieces of 16 KiB, so the unread rest is already on its way into the
    // connection when the cancel is set.
    http.setMessagePump([&] {
        if (received == 0 || cancelled)
            return;
        // The user reads the question while the server sends the rest.
        ASSERT_EQ(sent.wait_for(testing_support::testDeadline().remainingTimeAsDuration()), std::future_status::ready);
        cancelled = true;
        atCancel = received;
    });
    EXPECT_FALSE(http.downloadToFile(q(site.url("/held.flv")), target));
    EXPECT_EQ(http.lastError(), QStringLiteral("aborted"));
    EXPECT_EQ(received, atCancel) << "nothing read after the cancel";
    // Guards the set-up: had the whole body been read before the cancel, the equal counts above
    // would prove nothing.
    EXPECT_LT(received, 48 * 1024);
    EXPECT_FALSE(QFile::exists(target));
}

TEST(HttpClient, ProgressStagesInOrder)
{
    HttpFixture site;
    site.on("/old", {.status = 301, .headers = {{"Location", "/page"}}});
    // Binary types, so the fixture does not compress them.
    site.on("/page", {.contentType = "video/mp4", .body = "0123456789"});
    site.on("/chunks", {.contentType = "video/mp4", .body = "abcdef", .chunked = true, .chunkSize = 3});

    HttpClient http;
    QStringList stages;
    http.onProgressInfo = [&](const QString& stage, const QString& value) {
        stages << (value.isEmpty() ? stage : stage + u'=' + value);
    };
    http.getText(q(site.url("/old")));
    // The second request of the chain goes to the same server and reuses the connection, so the
    // resolve and connect stages come once. The 301 has no body and announces length 0.
    EXPECT_EQ(stages.join(u' ').toStdString(),
              "HostnameResolve=127.0.0.1 SocketConnect SocketConnected StartSendingRequest=GET "
              "HttpStatusCode=301 ResponseHeader ResponseContentLength=0 "
              "StartSendingRequest=GET HttpStatusCode=200 ResponseHeader ResponseContentLength=10");

    stages.clear();
    // Without this the kept connection would be reused, and the first three stages would be
    // missing below.
    http.closeAllConnections();
    http.getText(q(site.url("/chunks")));
    // Six bytes in pieces of 3 give two "ChunkSize=3"; a chunked answer states no length, so
    // "ResponseContentLength" is absent, and the closing empty chunk is not reported.
    EXPECT_EQ(stages.join(u' ').toStdString(),
              "HostnameResolve=127.0.0.1 SocketConnect SocketConnected StartSendingRequest=GET "
              "HttpStatusCode=200 ResponseHeader ChunkSize=3 ChunkSize=3");
}

TEST(HttpClient, SurvivesBeingDestroyedByItsOwnEvent)
{
    HttpFixture site;
    site.on("/page", {.body = std::string(100, 'p'), .chunkSize = 10, .pieceDelay = std::chrono::milliseconds(5)});

    for (int when = 0; when < 3; ++when) {
        auto http = std::make_unique<HttpClient>();
        // The handlers reset http while getText runs, so the call needs a pointer that does not
        // depend on the unique_ptr. Once the object is gone raw dangles, and it is not used after
        // the call.
        HttpClient* raw = http.get();
        if (when == 0)
            raw->onProgressInfo = [&](const QString&, const QString&) { http.reset(); };
        else if (when == 1)
            raw->onAbortCheck = [&](bool&) { http.reset(); };
        else
            raw->setMessagePump([&] { http.reset(); });
        EXPECT_EQ(raw->getText(q(site.url("/page"))), QString());
        EXPECT_EQ(http, nullptr);
    }
}

TEST(HttpClient, AThrowingHandlerFailsTheRequestAndLeavesTheObjectUsable)
{
    HttpFixture site;
    site.on("/page", {.body = "text"});

    for (int where = 0; where < 3; ++where) {
        HttpClient http;
        bool armed = true;
        auto maybeThrow = [&] {
            // The exchange disarms before the throw, so only the first call throws; the second
            // request on the same object runs with the same handler and must succeed.
            if (std::exchange(armed, false))
                throw std::runtime_error("handler");
        };
        if (where == 0)
            http.onProgressInfo = [&](const QString&, const QString&) { maybeThrow(); };
        else if (where == 1)
            http.onAbortCheck = [&](bool&) { maybeThrow(); };
        else
            http.setMessagePump([&] { maybeThrow(); });
        EXPECT_EQ(http.getText(q(site.url("/page"))), QString()) << where;
        EXPECT_FALSE(http.lastError().isEmpty()) << where;
        EXPECT_EQ(http.getText(q(site.url("/page"))), QStringLiteral("text")) << where;
    }
}

TEST(HttpClient, TimeOutsAndSizeLimitsEndTheRequest)
{
    HttpFixture site;
    // 1000 single bytes 50 milliseconds apart would take about 50 seconds, far beyond the limit of
    // 300 milliseconds set below.
    site.on("/slow", {.body = std::string(1000, 's'), .chunkSize = 1, .pieceDelay = std::chrono::milliseconds(50)});
    site.on("/big", {.contentType = "application/octet-stream", .body = std::string(5000, 'b')});

    HttpClient::Options options;
    options.requestTimeoutMs = 300;
    options.maxTextBytes = 1000;
    HttpClient http(options);
    EXPECT_EQ(http.getText(q(site.url("/slow"))), QString());
    EXPECT_TRUE(http.lastError().contains(u"imeout") || http.lastError().contains(u"timed out"))
        << http.lastError().toStdString();
    // 5000 bytes exceed the 1000 allowed in memory. The same address succeeds below as a file,
    // since maxTextBytes does not hold there.
    EXPECT_EQ(http.getText(q(site.url("/big"))), QString());

    // Files have no overall limit and no size cap, only the stall limit.
    QTemporaryDir dir;
    EXPECT_TRUE(http.downloadToFile(q(site.url("/big")), dir.filePath("big")));
    EXPECT_EQ(readFile(dir.filePath("big")).size(), 5000);
}

TEST(HttpClient, AFileDownloadIsBoundedAndItsPartialFileLiesInPlainSightUntilTheProcessEnds)
{
    HttpFixture site;
    site.on("/endless", {.body = std::string(4096, 'e'), .endless = true});
    site.on("/stated", {.body = std::string(5000, 's')});
    site.on("/slow", {.body = std::string(100'000, 'p'), .chunkSize = 1000, .pieceDelay = std::chrono::milliseconds(5)});
    QTemporaryDir dir;

    // Past the bound, or a length stated beyond it: nothing stays.
    HttpClient::Options options;
    // "/endless" can only be stopped by counting the bytes as they come, while "/stated" announces
    // 5000 against the 4000 allowed. Both must end with lastTooLarge set.
    options.maxFileBytes = 4000;
    HttpClient bounded(options);
    for (const char* path : {"/endless", "/stated"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(bounded.downloadToFile(q(site.url(path)), dir.filePath("f")));
        EXPECT_TRUE(bounded.lastTooLarge());
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // While the body comes the partial file is there to see; the process's
    // end (removePartialFiles) takes it away at once.
    HttpClient http;
    QStringList seen;
    QStringList afterTheEnd;
    // Acts at the first rate event only, while the body still comes: 100 pieces of 1000 bytes 5
    // milliseconds apart last about half a second.
    http.onReceiveRate = [&](std::int64_t, std::int64_t) {
        if (!seen.isEmpty())
            return;
        seen = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        plat::removePartialFiles();
        afterTheEnd = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    };
    // The transfer loses its partial file under way, so nothing is left to replace "slow.bin" and
    // the download must report failure.
    EXPECT_FALSE(http.downloadToFile(q(site.url("/slow")), dir.filePath("slow.bin")));
    EXPECT_FALSE(http.lastTooLarge());
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith(QStringLiteral("slow.bin.")) && seen[0].endsWith(QStringLiteral(".part"))) << seen[0].toStdString();
    EXPECT_TRUE(afterTheEnd.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
