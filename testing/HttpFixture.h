#pragma once
// A loopback HTTP server for tests: plays web sites, link services and the
// maker's web service. It listens on a free port of 127.0.0.1 in its own
// thread from construction until stop() or destruction, answers each path as
// the test scripted it (404 for anything else) and records every request it
// got, so tests can assert on what reached the "site".
//
//     testing_support::HttpFixture site;
//     site.on("/watch", {.body = "<title>Clip</title>"});
//     site.on("/clip.flv", {.headers = {{"Content-Type", "video/x-flv"}}, .body = "FLV"});
//     curl ... site.url("/watch") ...
//     EXPECT_EQ(site.requestsFor("/watch").size(), 1u);
//
// HEAD requests get the scripted status and headers without the body.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct HttpReply {
    int status = 200;
    // Extra header lines (a "Location" here makes a redirect). A
    // "Content-Type" here replaces contentType, a "Content-Length" sets
    // announcedLength.
    std::vector<std::pair<std::string, std::string>> headers{};
    std::string contentType = "text/html; charset=utf-8";
    // The body, from memory or (when bodyFile is set) from that file.
    std::string body{};
    std::string bodyFile{};
    // Chunked transfer encoding, in pieces of chunkSize bytes.
    bool chunked = false;
    std::size_t chunkSize = 16 * 1024;
    // A slow body: the server waits this long before each piece.
    std::chrono::milliseconds pieceDelay{0};
    // A held body: before the piece at that offset the server waits for as
    // long as this says so (asked on its thread; its stop ends the wait),
    // so that a test sees the transfer under way at its own pace.
    std::function<bool(std::size_t offset)> heldAt{};
    // A dropped connection: the server sends the headers (with the full
    // Content-Length) and this many bytes of the body, then closes.
    std::optional<std::size_t> dropAfter{};
    // The Content-Length announced in place of the real one: answers to
    // HEAD that describe a body never sent (sizes beyond 2 GiB); a GET gets
    // the body and then a closed connection when it is shorter.
    std::optional<std::uint64_t> announcedLength{};
    // A body that never ends: the body repeated, chunked, for as long as
    // the client reads (the hostile server of an unbounded download).
    bool endless = false;
    // Called on the server's thread once the whole body was handed to the
    // connection (a test waits for it while the client reads nothing).
    std::function<void()> sent{};
};

struct HttpRecord {
    std::string method;
    std::string path;   // decoded path, without the query
    std::string query;  // raw text behind "?", empty when none
    std::string host;   // the Host header
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (case-insensitive), empty when absent.
    std::string header(const std::string& name) const;
    // A decoded value of the query or of an urlencoded form body.
    std::string param(const std::string& name) const;
};

class HttpFixture {
public:
    HttpFixture();
    ~HttpFixture();
    HttpFixture(const HttpFixture&) = delete;
    HttpFixture& operator=(const HttpFixture&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path = "/") const;
    // "127.0.0.1:<port>", for connect-to overrides.
    std::string hostPort() const;

    // Scripts the answer for a path (the query plays no part). With a host,
    // the script serves only requests whose Host header names it (without
    // port); a host script wins over a script for any host.
    void on(const std::string& path, HttpReply reply, const std::string& host = {});
    // Answers a path by calling `make` for each request (on the server's
    // thread), for answers that change from call to call.
    void onRequest(const std::string& path, std::function<HttpReply(const HttpRecord&)> make,
                   const std::string& host = {});

    std::vector<HttpRecord> requests() const;
    std::vector<HttpRecord> requestsFor(const std::string& path) const;
    void clearRequests();

    // Stops listening and joins the server thread; idempotent.
    void stop();

private:
    struct State;
    std::shared_ptr<State> m_state;
    int m_port = 0;
};

} // namespace testing_support
