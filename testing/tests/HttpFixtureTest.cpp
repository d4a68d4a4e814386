// The loopback server fixture, checked with libcurl directly.
#include "testing/HttpFixture.h"
#include "testing/Waits.h"

#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

using testing_support::HttpFixture;
using testing_support::HttpReply;

namespace {

// What one request yields. code is libcurl's verdict on the transfer and status the HTTP one, so a
// body cut short can still come with a good status; length stays -1 when no Content-Length is
// known.
struct Fetched {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    std::string headers;
    curl_off_t length = -1;
};

// libcurl hands over body and header pieces here, with target the string set beside the callback.
// Returning anything but the full byte count would make it abort the transfer.
size_t append(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Runs one blocking request on a handle of its own. A method other than HEAD or POST goes out as
// GET, and redirects aren't followed, so a 302 shows as itself. The header list stays the caller's
// to free, after the return.
Fetched fetch(const std::string& url, const char* method = "GET", const std::string& postBody = {},
              curl_slist* headers = nullptr)
{
    Fetched out;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, append);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &out.headers);
    // Bounds the whole transfer, so a stuck server ends in CURLE_OPERATION_TIMEDOUT; the variadic
    // call needs a real long.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(testing_support::patientMs()));
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (std::string(method) == "HEAD")
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    else if (std::string(method) == "POST")
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody.c_str());
    // libcurl doesn't copy CURLOPT_POSTFIELDS, so postBody has to live until this returns.
    out.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &out.length);
    curl_easy_cleanup(curl);
    return out;
}

} // namespace

TEST(HttpFixture, AnswersScriptedPathsAndRecordsRequests)
{
    HttpFixture site;
    site.on("/watch", {.headers = {{"X-Clip", "1"}}, .body = "<title>Clip</title>"});

    curl_slist* headers = curl_slist_append(nullptr, "Referer: http://example.test/");
    const Fetched page = fetch(site.url("/watch?v=abc&x=1"), "GET", {}, headers);
    curl_slist_free_all(headers);
    EXPECT_EQ(page.code, CURLE_OK);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<title>Clip</title>");
    EXPECT_NE(page.headers.find("X-Clip: 1"), std::string::npos);

    const Fetched missing = fetch(site.url("/nothing"));
    EXPECT_EQ(missing.status, 404);

    // No reply is scripted for this path either, but the request is still recorded with its form
    // body, as all[2].
    const Fetched post = fetch(site.url("/get/"), "POST", "url=http%3A%2F%2Fa.test%2Fv&b=2");
    EXPECT_EQ(post.status, 404);

    const auto all = site.requests();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].method, "GET");
    EXPECT_EQ(all[0].path, "/watch");
    EXPECT_EQ(all[0].query, "v=abc&x=1");
    EXPECT_EQ(all[0].param("v"), "abc");
    // Sent as Referer and looked up in lower case: the case of a header's name must not matter.
    EXPECT_EQ(all[0].header("referer"), "http://example.test/");
    EXPECT_EQ(all[0].host, site.hostPort());
    EXPECT_EQ(all[2].method, "POST");
    // For the POST, param() has to find url in the form body and decode it: %3A%2F%2F comes back
    // as a colon and two slashes.
    EXPECT_EQ(all[2].param("url"), "http://a.test/v");
    EXPECT_EQ(site.requestsFor("/watch").size(), 1u);
}

TEST(HttpFixture, HeadRedirectAndAnnouncedLength)
{
    HttpFixture site;
    site.on("/old", {.status = 302, .headers = {{"Location", "/big.flv"}}});
    // 3,000,000,000 is above 2,147,483,647, the largest signed 32-bit value, so a length squeezed
    // into an int would show. HEAD needs no body of that size.
    site.on("/big.flv", {.contentType = "video/x-flv", .announcedLength = 3'000'000'000ULL});

    const Fetched moved = fetch(site.url("/old"), "HEAD");
    EXPECT_EQ(moved.status, 302);
    EXPECT_NE(moved.headers.find("Location: /big.flv"), std::string::npos);

    const Fetched big = fetch(site.url("/big.flv"), "HEAD");
    EXPECT_EQ(big.code, CURLE_OK);
    EXPECT_EQ(big.status, 200);
    EXPECT_EQ(big.length, 3'000'000'000LL);
    EXPECT_NE(big.headers.find("video/x-flv"), std::string::npos);
    EXPECT_EQ(site.requests().back().method, "HEAD");

    site.on("/short", {.headers = {{"Content-Length", "2147483648"}}, .body = "only this"});
    EXPECT_EQ(fetch(site.url("/short"), "HEAD").length, 2147483648LL);
    // The GET receives nine of the 2,147,483,648 bytes promised, which libcurl reports as a
    // partial file while keeping what arrived.
    const Fetched shortBody = fetch(site.url("/short"));
    EXPECT_EQ(shortBody.code, CURLE_PARTIAL_FILE);
    EXPECT_EQ(shortBody.body, "only this");
}

TEST(HttpFixture, ChunkedSlowFileAndDroppedBodies)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("clip.bin").toStdString();
    std::string content(100'000, 'x');
    content[99'999] = 'y';
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // server reads it.
    std::ofstream(file, std::ios::binary) << content;

    HttpFixture site;
    site.on("/chunked", {.body = "abcdefghij", .chunked = true, .chunkSize = 3});
    site.on("/slow", {.body = "slow", .chunkSize = 1, .pieceDelay = std::chrono::milliseconds(20)});
    site.on("/file", {.bodyFile = file});
    site.on("/drop", {.body = std::string(1000, 'z'), .dropAfter = 100});
    // The same path twice: the reply bound to a.test must win for that Host header, and the other
    // answers the rest.
    site.on("/a", {.body = "for a"}, "a.test");
    site.on("/a", {.body = "anyone"});

    const Fetched chunked = fetch(site.url("/chunked"));
    EXPECT_EQ(chunked.body, "abcdefghij");
    EXPECT_NE(chunked.headers.find("Transfer-Encoding: chunked"), std::string::npos);

    EXPECT_EQ(fetch(site.url("/slow")).body, "slow");
    EXPECT_EQ(fetch(site.url("/file")).body, content);

    const Fetched dropped = fetch(site.url("/drop"));
    EXPECT_EQ(dropped.code, CURLE_PARTIAL_FILE);
    EXPECT_EQ(dropped.body.size(), 100u);

    curl_slist* host = curl_slist_append(nullptr, "Host: a.test");
    EXPECT_EQ(fetch(site.url("/a"), "GET", {}, host).body, "for a");
    curl_slist_free_all(host);
    EXPECT_EQ(fetch(site.url("/a")).body, "anyone");
}

TEST(HttpFixture, StopsWhileASlowBodyIsSent)
{
    // The body would take 50 s: a stop cuts it short, and the client hears
    // of it at once.
    auto site = std::make_unique<HttpFixture>();
    site->on("/endless", {.body = std::string(1000, 'x'), .chunkSize = 1, .pieceDelay = std::chrono::milliseconds(50)});
    const std::string url = site->url("/endless");
    std::promise<Fetched> result;
    std::future<Fetched> fetched = result.get_future();
    std::thread client([url, &result] { result.set_value(fetch(url)); });
    // Waiting until the request is recorded keeps the stop from coming before the client has even
    // asked.
    const bool asked = testing_support::pollUntil([&] { return !site->requests().empty(); }, testing_support::testDeadline(), 5);
    site->stop();
    const bool returned = fetched.wait_for(testing_support::testDeadline().remainingTimeAsDuration()) == std::future_status::ready;
    // The join comes before the ASSERT lines, which leave the test on failure: destroying a
    // joinable std::thread would end the program.
    client.join();
    ASSERT_TRUE(asked) << "the request never reached the server";
    ASSERT_TRUE(returned) << "the client still waited after the stop";
    const Fetched cut = fetched.get();
    EXPECT_NE(cut.code, CURLE_OK);
    EXPECT_NE(cut.code, CURLE_OPERATION_TIMEDOUT) << "the client ended by its own limit, not by the stop";
    EXPECT_LT(cut.body.size(), 1000u);
}
