/*
 * Drives the request object against a small local HTTP server and checks both what the server
 * received and what the object kept. A call returns when the answer is complete or the wait is
 * over, and runs the message loop meanwhile, which is why timers can look at the pointer or even
 * destroy the object in the middle of it. Fields, the last good text and the status live on in the
 * object between calls. Tests that set an environment option unset it at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"
#include "platform/win/WindowStyles.h"
#include "testing/HttpFixture.h"
#include "vellumark/util/VL.h"
#include "vellumark/util/VL_AJAX.h"
#include "testing/Waits.h"

using testing_support::HttpFixture;
using testing_support::HttpReply;
using vellumark::VL_AJAX;

namespace {

QString address(const HttpFixture& site, const std::string& path)
{
    return QString::fromStdString(site.url(path));
}

} // namespace

TEST(VL_AJAX, URLEncodeWritesEveryCharacterInTheRequestsCharset)
{
    VL_AJAX ajax;
    struct Case {
        QString text;
        QString charset;
        QString expected;
    };
    // Letters are escaped like all else, and an empty charset means UTF-8, where é becomes two
    // bytes. A character the charset lacks, or half of a surrogate pair, is sent as "?", which is
    // %3F.
    const Case cases[] = {
        {QStringLiteral("Aé"), QStringLiteral("ISO-8859-1"), QStringLiteral("%41%E9")},
        {QStringLiteral("a b"), QString(), QStringLiteral("%61%20%62")},
        {QStringLiteral("Aé"), QString(), QStringLiteral("%41%C3%A9")},
        {QStringLiteral("Aé"), QStringLiteral("utf-8"), QStringLiteral("%41%C3%A9")},
        {QStringLiteral("€"), QStringLiteral("windows-1252"), QStringLiteral("%80")},
        {QStringLiteral("€日"), QStringLiteral("latin1"), QStringLiteral("%3F%3F")},
        {QString(QChar(0xd800)), QString(), QStringLiteral("%3F")},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ajax.URLEncode(c.text, c.charset), c.expected) << c.text.toStdString() << " " << c.charset.toStdString();
}

TEST(VL_AJAX, GetCompletesTheAddressAndKeepsTheAnswer)
{
    HttpFixture site;
    site.on("/page", {.body = "x &amp;quot; y &#233;"});
    // Escaped twice on purpose: decoding must undo one layer, giving &quot; and not a quotation
    // mark.
    site.on("/empty", {.body = ""});
    VL_AJAX ajax;
    EXPECT_TRUE(ajax.IsAjaxInitialized());
    EXPECT_EQ(ajax.AjaxReadyStateWait(), 30);
    const QString noScheme = address(site, "/page").mid(7);
    ASSERT_TRUE(ajax.AjaxGET(noScheme, QStringLiteral("utf-8")));
    EXPECT_EQ(ajax.AjaxResponseText(), QStringLiteral("x &amp;quot; y &#233;"));
    EXPECT_EQ(ajax.AjaxResponseURLDecoded(), QStringLiteral("x &quot; y é"));
    const auto requests = site.requestsFor("/page");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].header("Content-type"), "text/html; charset=utf-8");

    // A completed empty answer is kept and fails; no address fails at once.
    EXPECT_FALSE(ajax.AjaxGET(address(site, "/empty")));
    EXPECT_TRUE(ajax.AjaxResponseText().isEmpty());
    EXPECT_EQ(site.requestsFor("/empty")[0].header("Content-type"), "text/html");
    EXPECT_FALSE(ajax.AjaxGET(QString()));
}

TEST(VL_AJAX, AnAnswerOfAnotherStatusFailsAndTheEarlierTextStays)
{
    HttpFixture site;
    site.on("/ok", {.body = "S|ok"});
    site.on("/missing", {.status = 404, .body = "<html><h1>Not Found</h1></html>"});
    site.on("/broken", {.status = 500, .body = "S|outro"});
    VL_AJAX ajax;
    ASSERT_TRUE(ajax.AjaxGET(address(site, "/ok")));
    EXPECT_EQ(ajax.AjaxStatus(), 200);
    struct Case {
        const char* path;
        bool post;
        int status;
    };
    // Each round fails and updates the status, yet the text of the first good answer must stay,
    // also when the error page has a body that looks like a good one.
    for (const Case& c : {Case{"/missing", false, 404}, Case{"/broken", false, 500}, Case{"/missing", true, 404}}) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(c.post ? ajax.AjaxPOST(address(site, c.path)) : ajax.AjaxGET(address(site, c.path)));
        EXPECT_EQ(ajax.AjaxStatus(), c.status);
        EXPECT_EQ(ajax.AjaxResponseText(), QStringLiteral("S|ok"));
    }
    // No answer at all.
    EXPECT_FALSE(ajax.AjaxGET(QStringLiteral("http://127.0.0.1:9/")));
    EXPECT_EQ(ajax.AjaxStatus(), 0);
}

TEST(VL_AJAX, PostSendsTheFieldsAsTheCallerEncodedThem)
{
    HttpFixture site;
    site.on("/app/", {.body = "S|ok"});
    VL_AJAX ajax;
    // Fields stay in the object after a request, so the third post below carries these two and the
    // new one, in the order they were added.
    ajax.AddAjaxField(QStringLiteral("act"), QStringLiteral("login"));
    ajax.AddAjaxField(QStringLiteral("email"), QStringLiteral("a b"));
    ASSERT_TRUE(ajax.AjaxPOST(address(site, "/app/"), QString(), true));
    // Without the last argument the values go out untouched, blank included. Escaping is left to
    // the caller.
    ASSERT_TRUE(ajax.AjaxPOST(address(site, "/app/")));
    ajax.AddAjaxField(QStringLiteral("nome"), QStringLiteral("José"));
    ASSERT_TRUE(ajax.AjaxPOST(address(site, "/app/"), QStringLiteral("ISO-8859-1"), true));
    // Drops the fields but not the last answer, as the next line shows.
    ajax.ClearAjax();
    EXPECT_EQ(ajax.AjaxResponseText(), QStringLiteral("S|ok"));

    const auto posts = site.requestsFor("/app/");
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].body, "act=%6C%6F%67%69%6E&email=%61%20%62");
    EXPECT_EQ(posts[0].header("Content-type"), "application/x-www-form-urlencoded");
    // The length counts the escaped body, not the values as given.
    EXPECT_EQ(posts[0].header("Content-length"), std::to_string(posts[0].body.size()));
    EXPECT_EQ(posts[0].header("Connection"), "close");
    EXPECT_EQ(posts[1].body, "act=login&email=a b");
    EXPECT_EQ(posts[2].body, "act=%6C%6F%67%69%6E&email=%61%20%62&nome=%4A%6F%73%E9");
    EXPECT_EQ(posts[2].header("Content-type"), "application/x-www-form-urlencoded; charset=ISO-8859-1");
}

TEST(VL_AJAX, ShowsTheBusyPointerWhileWaitingAndGivesUpAtTheLimit)
{
    HttpFixture site;
    // Four pieces of 1000 bytes, 100 ms apart, keep the call waiting long enough for the 10 ms
    // timer below to fire many times.
    site.on("/slow", {.body = std::string(4000, 'a'), .chunked = true, .chunkSize = 1000,
                      .pieceDelay = std::chrono::milliseconds(100)});
    // Four pieces of one byte, 1.5 seconds apart, cannot be complete within the one second limit
    // set further down.
    site.on("/stalled", {.body = "late", .chunked = true, .chunkSize = 1, .pieceDelay = std::chrono::milliseconds(1500)});
    VL_AJAX ajax;
    std::vector<plat::HCURSOR> seen;
    // Fires only while messages are being handled, so an entry in the list also shows that the
    // call keeps the loop running.
    const plat::UINT_PTR timer = plat::SetTimer(0, 0, 10, [&](plat::HWND, plat::UINT, plat::UINT_PTR, plat::DWORD) {
        seen.push_back(plat::GetOverrideCursor());
    });
    ASSERT_TRUE(ajax.AjaxGET(address(site, "/slow")));
    plat::KillTimer(0, timer);
    EXPECT_EQ(ajax.AjaxResponseText().size(), 4000);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), plat::LoadCursor(plat::IDC_APPSTARTING));
    // Zero means no override: the busy pointer is taken away after a success and, below, after a
    // timeout.
    EXPECT_EQ(plat::GetOverrideCursor(), 0u);

    // Counted in seconds.
    ajax.setAjaxReadyStateWait(1);
    EXPECT_FALSE(ajax.AjaxGET(address(site, "/stalled")));
    EXPECT_EQ(ajax.AjaxResponseText().size(), 4000); // the earlier answer stays
    EXPECT_EQ(plat::GetOverrideCursor(), 0u);
}

// The HTTP client's own stall limit (a minute) must not cut a longer wait.
// Its option shortens it to a second here, so that the page that answers
// past it does so in seconds.
TEST(VL_AJAX, AWaitLongerThanTheClientsStallLimitHolds)
{
    HttpFixture site;
    site.on("/slow", {.body = "enfim", .pieceDelay = std::chrono::seconds(3)});
    qputenv("VIDLARK_HTTP_STALL_SECONDS", "1");
    VL_AJAX ajax;
    // Far past the page's three seconds, which a busy machine may stretch.
    ajax.setAjaxReadyStateWait(int16_t(testing_support::patientSeconds(INT16_MAX)));
    EXPECT_TRUE(ajax.AjaxGET(address(site, "/slow")));
    EXPECT_EQ(ajax.AjaxResponseText(), QStringLiteral("enfim"));
    // A client left to that limit gives the same page up.
    plat::HttpClient plain;
    // Proves that the option is in force: the page needs three seconds and this client stops after
    // one.
    EXPECT_TRUE(plain.getText(address(site, "/slow")).isEmpty());
    qunsetenv("VIDLARK_HTTP_STALL_SECONDS");
}

TEST(VL_AJAX, SurvivesBeingDestroyedWhileItWaits)
{
    HttpFixture site;
    site.on("/slow", {.body = std::string(4000, 'a'), .chunked = true, .chunkSize = 1000,
                      .pieceDelay = std::chrono::milliseconds(100)});
    auto ajax = std::make_unique<VL_AJAX>();
    VL_AJAX* raw = ajax.get();
    // Destroys the object from inside its own call. Later ticks reset an empty pointer, which does
    // nothing.
    const plat::UINT_PTR timer = plat::SetTimer(0, 0, 10, [&](plat::HWND, plat::UINT, plat::UINT_PTR, plat::DWORD) { ajax.reset(); });
    // Called through the plain pointer because the owning one is emptied meanwhile. Once the wait
    // is over the call must not touch its object, and it reports failure.
    EXPECT_FALSE(raw->AjaxGET(address(site, "/slow")));
    plat::KillTimer(0, timer);
    EXPECT_EQ(ajax, nullptr);
    EXPECT_EQ(plat::GetOverrideCursor(), 0u);
}

TEST(VL_AJAX, InternetOnLineAsksTheConfiguredTestPage)
{
    HttpFixture site;
    site.on("/index.aspx", {.body = "<html>ok</html>"});
    site.on("/blank.aspx", {.body = ""});
    VL_AJAX ajax;
    qputenv("VIDLARK_ONLINE_TEST_URL", site.url("/index.aspx").c_str());
    EXPECT_TRUE(ajax.AjaxInternetOnLine());
    // The check leaves the object's own answer alone, so the page's text does not show up here.
    EXPECT_TRUE(ajax.AjaxResponseText().isEmpty());
    EXPECT_TRUE(vellumark::VL().VL_InternetOnline());
    qputenv("VIDLARK_ONLINE_TEST_URL", site.url("/blank.aspx").c_str());
    // A page that answers with nothing does not count as online.
    EXPECT_FALSE(ajax.AjaxInternetOnLine());
    qunsetenv("VIDLARK_ONLINE_TEST_URL");
    // One request from each of the two classes, so both asked the configured page.
    EXPECT_EQ(site.requestsFor("/index.aspx").size(), 2u);
}
