#pragma once
// The HTTP component of the programs: page fetches of the link resolver,
// the download engine and the main program's page fetch all go through it.
//
// Every request runs on the calling thread and returns only when done, while
// the message loop keeps running: between short waits for the network the
// client raises `onAbortCheck` and pumps the loop, so a click can cancel a
// transfer and every event reaches its handler on the user-interface thread.
//
// Safe forms: only http and https, for requests and for redirects;
// certificates are verified; redirects and time-outs are bounded; sizes are
// 64-bit. Tests reach loopback servers under the real site addresses with
// the option VIDLARK_CONNECT_TO: a list of libcurl connect-to entries
// "HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT" separated by "," or ";"
// (an empty HOST or PORT matches any), for example
// "www.youtube.com:80:127.0.0.1:40123;::127.0.0.1:40124".
//
// The object may be destroyed from inside one of its own events or from
// inside the pump; the running request then ends as failed. At the
// session's end (EndSignals.h) every request ends as aborted, and none
// starts: a logout waits for no server.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

namespace plat {

// One answer of a server: the last response of a redirect chain.
class HttpResponse {
public:
    int statusCode() const { return m_status; }
    // The value of a header field (case-insensitive name), empty when absent.
    QString header(const QString& name) const;
    const std::vector<std::pair<QString, QString>>& headers() const { return m_headers; }
    const QByteArray& body() const { return m_body; }
    // The body decoded by the charset of its Content-Type (UTF-8 when none,
    // Windows-1252 when the bytes are not valid UTF-8).
    QString bodyText() const;

private:
    friend class HttpClient;
    int m_status = 0;
    std::vector<std::pair<QString, QString>> m_headers;
    QByteArray m_body;
};

// The fields and extra header lines of one form post.
class HttpForm {
public:
    void addParam(const QString& name, const QString& value) { m_params.emplace_back(name, value); }
    void addHeader(const QString& name, const QString& value) { m_headers.emplace_back(name, value); }
    const std::vector<std::pair<QString, QString>>& params() const { return m_params; }
    const std::vector<std::pair<QString, QString>>& headers() const { return m_headers; }

private:
    std::vector<std::pair<QString, QString>> m_params;
    std::vector<std::pair<QString, QString>> m_headers;
};

class HttpClient {
public:
    struct Options {
        int maxRedirects = 10;
        int connectTimeoutMs = 30'000;
        // Whole-request limit of text fetches, header requests and posts.
        int requestTimeoutMs = 120'000;
        // A transfer that receives nothing for this long fails (downloads
        // have no overall limit); -1: kStallSeconds, or the option
        // VIDLARK_HTTP_STALL_SECONDS when set.
        int stallTimeoutSeconds = -1;
        // Bodies read into memory larger than this fail.
        std::int64_t maxTextBytes = 64 * 1024 * 1024;
        // Downloads into a file larger than this fail (0: no bound).
        std::int64_t maxFileBytes = 0;
        // Downloads into a file stop before the free space of its disk
        // falls under this many bytes; -1: kFreeSpaceReserve, or the option
        // VIDLARK_FREE_SPACE_RESERVE (bytes) when set; 0: no reserve.
        std::int64_t freeSpaceReserve = -1;
        // The free bytes (those a user may write) of the disk that holds
        // `file`, the temporary file of a download; none when the disk tells
        // nothing. Unset: the file system's own figure.
        std::function<std::optional<std::int64_t>(const QString& file)> freeSpace;
    };

    // The room a download leaves free on its disk, so that the session and
    // the other programs of the user can still write: a file without a
    // stated length (or a length larger than the disk) is stopped here
    // rather than at a full disk.
    static constexpr std::int64_t kFreeSpaceReserve = std::int64_t(256) << 20;
    // How long a transfer may receive nothing before it fails, unless the
    // caller or the option says otherwise.
    static constexpr int kStallSeconds = 60;

    HttpClient();
    explicit HttpClient(Options options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Events. Raised on the calling thread while a request of this object
    // runs. Setting `abort` ends the request early as failed.
    std::function<void(bool& abort)> onAbortCheck;
    // Stages, in this order for one request: "HostnameResolve" (value: the
    // address), "SocketConnect", "SocketConnected" (only when a new
    // connection is made), "StartSendingRequest" (value: the method), then
    // for each response of a redirect chain "HttpStatusCode" (value: the
    // code), "ResponseHeader", and "ResponseContentLength" (value: the
    // length) when the response announces one; "ChunkSize" (value: the
    // bytes) for each piece of a chunked body.
    std::function<void(const QString& stage, const QString& value)> onProgressInfo;
    // Bytes of the body received so far and the average rate.
    std::function<void(std::int64_t byteCount, std::int64_t bytesPerSecond)> onReceiveRate;

    // The loop pumped between waits; plat::DoEvents unless set (a plug-in
    // pumps its host's loop). An empty function pumps nothing.
    void setMessagePump(std::function<void()> pump);
    // The longest wait for the network between two abort checks, in
    // milliseconds (the programs set 10).
    void setHeartbeatMs(int milliseconds);

    // Address helpers.
    static QString hostOf(const QString& url);      // host part, empty when none; case kept
    // An address requests take: http or https, or no scheme (http is guessed).
    static bool isFetchable(const QString& url);
    static QString urlEncode(const QString& text);  // UTF-8, percent-encoded for a query value
    // "+" becomes a blank, each valid "%XY" a byte, an invalid "%" stays as
    // written; the bytes are read as UTF-8 (Windows-1252 when not valid).
    static QString urlDecode(const QString& text);

    // GET as text, redirects followed. Empty when the request fails or is
    // aborted; the body of an error status is returned like any other.
    QString getText(const QString& url);
    bool wasRedirected() const { return m_redirected; }
    QString finalRedirectUrl() const { return m_finalUrl; }

    // A header request; no redirect is followed. None when no answer came.
    std::optional<HttpResponse> head(const QString& url);
    // An urlencoded form post (UTF-8 fields); redirects followed.
    std::optional<HttpResponse> postForm(const QString& url, const HttpForm& form);
    // A GET (empty body) or POST of a body the caller encoded itself, with
    // the caller's header lines (those of the form's headers()); redirects
    // followed. None when no answer came.
    std::optional<HttpResponse> sendBody(const QString& url, const QByteArray& body, const HttpForm& headers, bool post);
    // GET into a file. The body is written to a partial file in the same folder
    // ("<name>.<random>.part", see platform/runtime/PartialFiles.h) that
    // replaces the file at `path` only when the whole body of a 2xx answer is
    // in, so a failed or cancelled download leaves an earlier file as it was
    // and no partial file; a link at the path is refused. True when the file
    // was written; lastTooLarge() tells a body beyond Options::maxFileBytes,
    // lastNoSpace() one stopped at the disk's reserve (or by a full disk).
    bool downloadToFile(const QString& url, const QString& path);
    bool lastTooLarge() const { return m_lastTooLarge; }
    bool lastNoSpace() const { return m_lastNoSpace; }

    // Closes the connections kept open for reuse.
    void closeAllConnections();

    // The status code of the last answer (0 when none) and libcurl's text
    // for the last failure (empty after success).
    int lastStatus() const { return m_lastStatus; }
    QString lastError() const { return m_lastError; }

private:
    struct Transfer;
    enum class Outcome { Done, Failed, Aborted };
    // Never throws: a handler's exception ends the request as failed.
    Outcome run(Transfer& transfer);
    Outcome perform(Transfer& transfer);
    // Creates the transfer's handle and sets its options; false when libcurl
    // has no handle to give.
    bool prepare(Transfer& transfer, const QString& url);

    Options m_options;
    int m_heartbeatMs = 50;
    std::function<void()> m_pump;
    void* m_multi = nullptr;        // CURLM*
    Transfer* m_running = nullptr;  // the request under way, if any
    std::shared_ptr<bool> m_alive;
    bool m_redirected = false;
    QString m_finalUrl;
    int m_lastStatus = 0;
    QString m_lastError;
    bool m_lastTooLarge = false;
    bool m_lastNoSpace = false;
};

} // namespace plat
