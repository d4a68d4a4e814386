/*
 * Runs an httplib server on a loopback port and answers its requests from scripts that the test
 * registers. One handler serves all routes: it records the request, finds a maker by host and
 * path, and turns the maker's HttpReply into an httplib response, either as plain content or
 * through a provider that httplib calls piece by piece. The test's thread and the server's threads
 * share the State: its mutex guards the scripts and the records, and its atomic flag ends replies
 * that are waiting. stop() sets that flag before it stops the server and joins the thread.
 */
#include "testing/HttpFixture.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

namespace testing_support {

namespace {

bool equalsNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal is given no end for b and would read past a
    // shorter one.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char above 127 can be,
               // hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string hostWithoutPort(const std::string& host)
{
    // "a.test:8080" gives "a.test". A host with a bracket, such as "[::1]:80", comes back
    // unchanged, port included, since its colons do not only mark a port.
    const auto colon = host.rfind(':');
    if (colon == std::string::npos || host.find(']') != std::string::npos)
        return host;
    return host.substr(0, colon);
}

using Maker = std::function<HttpReply(const HttpRecord&)>;

// A reply's body: its text, or its file read at an offset as it is sent.
class BodySource {
public:
    static std::shared_ptr<const BodySource> open(const HttpReply& reply)
    {
        // The source is shared because the provider lambdas in answer() keep it, and with it the
        // open file, until httplib drops them after the reply.
        auto source = std::make_shared<BodySource>();
        if (reply.bodyFile.empty()) {
            source->m_text = reply.body;
            source->m_size = reply.body.size();
            return source;
        }
        // A file that cannot be read gives an empty body.
        const int fd = ::open(reply.bodyFile.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd >= 0 && ::fstat(fd, &info) == 0) {
            source->m_fd = fd;
            source->m_size = static_cast<std::size_t>(info.st_size);
        } else if (fd >= 0) {
            ::close(fd);
        }
        return source;
    }
    ~BodySource()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    std::size_t size() const { return m_size; }

    // Sends `n` bytes from `offset`; false when the file or the connection fails.
    bool write(std::size_t offset, std::size_t n, httplib::DataSink& sink) const
    {
        // The caller keeps offset + n within size(); the text is not checked again here.
        if (m_fd < 0)
            return sink.write(m_text.data() + offset, n);
        // One buffer for the whole reply: its pieces are sent one after another.
        m_buffer.resize(std::max(m_buffer.size(), n));
        std::size_t got = 0;
        while (got < n) {
            // pread takes its own offset, so no file position has to be kept between pieces. It
            // may return less than asked, so the loop goes on until n bytes are there.
            const ssize_t r = ::pread(m_fd, m_buffer.data() + got, n - got, static_cast<off_t>(offset + got));
            if (r < 0 && errno == EINTR)
                continue;
            // Zero means that the file became shorter after open() measured it; the piece cannot
            // be filled, so the reply fails.
            if (r <= 0)
                return false;
            got += static_cast<std::size_t>(r);
        }
        return sink.write(m_buffer.data(), n);
    }

private:
    std::string m_text;
    int m_fd = -1;
    std::size_t m_size = 0;
    mutable std::vector<char> m_buffer;
};

} // namespace

std::string HttpRecord::header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (equalsNoCase(key, name))
            return value;
    return {};
}

std::string HttpRecord::param(const std::string& name) const
{
    httplib::Params params;
    httplib::detail::parse_query_text(query, params);
    // The media type is 33 characters long, so cutting there ignores a suffix such as ";
    // charset=UTF-8". The form's fields join those of the query in one map.
    if (equalsNoCase(header("Content-Type").substr(0, 33), "application/x-www-form-urlencoded"))
        httplib::detail::parse_query_text(body, params);
    const auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

struct HttpFixture::State {
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> stopping{false};
    // Guards scripts and records, which the test's thread and the server's threads both use.
    mutable std::mutex mutex;
    std::map<std::pair<std::string, std::string>, Maker> scripts; // (host, path)
    std::vector<HttpRecord> records;

    // Waits `delay` in small steps; false when the fixture is stopping.
    bool pause(std::chrono::milliseconds delay) const
    {
        const auto end = std::chrono::steady_clock::now() + delay;
        while (std::chrono::steady_clock::now() < end) {
            if (stopping)
                return false;
            // Short steps let a long delay notice the stop within about 10 ms. A delay of zero
            // skips the loop and only reports whether the fixture is stopping.
            std::this_thread::sleep_for(std::min(delay, std::chrono::milliseconds(10)));
        }
        return !stopping;
    }

    void answer(const HttpReply& reply, httplib::Response& res);
};

void HttpFixture::State::answer(const HttpReply& reply, httplib::Response& res)
{
    res.status = reply.status;
    std::string type = reply.contentType;
    std::optional<std::uint64_t> announced = reply.announcedLength;
    for (const auto& [name, value] : reply.headers) {
        // Type and length go to the content setters below.
        if (equalsNoCase(name, "Content-Type"))
            type = value;
        else if (std::uint64_t n = 0; equalsNoCase(name, "Content-Length")
                 && std::from_chars(value.data(), value.data() + value.size(), n).ec == std::errc())
            announced = n;
        else
            res.headers.emplace(name, value);
    }

    // The body, from memory or streamed from its file: a large file is read
    // piece by piece as the connection takes it, never held whole.
    const std::shared_ptr<const BodySource> body = BodySource::open(reply);

    // Any option that changes how the body is paced, cut or announced needs the provider below;
    // only a reply without them can go out as ready content.
    const bool plain = !reply.chunked && reply.pieceDelay.count() == 0 && !reply.dropAfter && !announced && !reply.endless && !reply.sent
                       && !reply.heldAt;
    if (plain && reply.bodyFile.empty()) {
        res.set_content(reply.body, type);
        return;
    }

    // Pieces of a plain file body are as large as the socket takes well.
    const std::size_t piece = plain ? std::size_t(1) << 20 : std::max<std::size_t>(1, reply.chunkSize);
    const auto delay = reply.pieceDelay;
    const std::optional<std::size_t> dropAfter = reply.dropAfter;
    // With a body of 10 bytes and an announced length of 100, limit is 10 and shortBody is true:
    // the provider sends 10 bytes, then fails at offset 10, and httplib closes the connection with
    // 90 bytes owed.
    const std::size_t limit = dropAfter ? std::min(*dropAfter, body->size()) : body->size();
    const std::uint64_t length = announced ? *announced : body->size();
    // A body shorter than announced ends by closing the connection.
    const bool shortBody = dropAfter.has_value() || length > limit;
    // httplib calls this again and again with the count of body bytes sent so far; each call sends
    // one piece, and returning false breaks off the reply. It captures the State by plain pointer,
    // which holds because stop() joins the server before the State goes.
    auto write = [this, body, piece, delay, limit, shortBody, sent = reply.sent, held = reply.heldAt](std::size_t offset,
                                                                                                      httplib::DataSink& sink) {
        if (offset >= limit)
            return !shortBody;
        // Asked again every 10 ms for the same offset, so the piece goes out soon after the test
        // lets go, and a stop ends the wait.
        while (held && held(offset))
            if (!pause(std::chrono::milliseconds(10)))
                return false;
        if (!pause(delay))
            return false;
        // A limit of 40000 with pieces of 16384 gives 16384, 16384 and 7232 bytes.
        const std::size_t n = std::min(piece, limit - offset);
        if (!body->write(offset, n, sink))
            return false;
        if (sent && offset + n >= limit)
            sent();
        return true;
    };

    if (reply.endless) {
        res.set_chunked_content_provider(type, [this, body, piece, delay](std::size_t offset, httplib::DataSink& sink) {
            if (body->size() == 0 || !pause(delay))
                return false;
            // The offset keeps growing, so the remainder finds the place in the repeated body:
            // with 10 bytes, offset 25 sends from 5 up to the end, and the next piece starts at 0
            // again. The size check above also keeps this from dividing by zero.
            const std::size_t at = offset % body->size();
            return body->write(at, std::min(piece, body->size() - at), sink);
        });
        return;
    }
    if (reply.chunked) {
        res.set_chunked_content_provider(type, [write, body, limit, dropAfter](std::size_t offset, httplib::DataSink& sink) {
            // done() writes the closing chunk that tells the client the body is complete. With
            // dropAfter the call goes on to write(), which fails at the limit, so the client sees
            // the connection end without that chunk.
            if (offset >= limit && !dropAfter) {
                sink.done();
                return true;
            }
            return write(offset, sink);
        });
        return;
    }
    res.set_content_provider(static_cast<std::size_t>(length), type,
                             [write](std::size_t offset, std::size_t, httplib::DataSink& sink) { return write(offset, sink); });
}

HttpFixture::HttpFixture()
    : m_state(std::make_shared<State>())
{
    // The handlers hold a plain pointer: the State owns the server and the server owns them, so a
    // shared pointer here would be a cycle that is never freed.
    State* state = m_state.get();
    // Keeps idle kept-alive connections from occupying the server's threads for long.
    state->server.set_keep_alive_timeout(1);
    // HEAD is served by the GET route (httplib drops the body).
    auto handle = [state](const httplib::Request& req, httplib::Response& res) {
        HttpRecord record;
        record.method = req.method;
        record.path = req.path;
        const auto mark = req.target.find('?');
        if (mark != std::string::npos)
            record.query = req.target.substr(mark + 1);
        record.host = req.get_header_value("Host");
        for (const auto& [name, value] : req.headers)
            record.headers.emplace_back(name, value);
        record.body = req.body;

        Maker maker;
        {
            std::lock_guard lock(state->mutex);
            // Recorded before the lookup, so requests that end in a 404 are listed too.
            state->records.push_back(record);
            auto it = state->scripts.find({hostWithoutPort(record.host), record.path});
            if (it == state->scripts.end())
                it = state->scripts.find({std::string(), record.path});
            // The maker is copied and then called without the lock, so it may be slow or call
            // requests() itself without a deadlock.
            if (it != state->scripts.end())
                maker = it->second;
        }
        if (!maker) {
            res.status = 404;
            res.set_content("not scripted", "text/plain");
            return;
        }
        state->answer(maker(record), res);
    };
    const std::string any = ".*";
    state->server.Get(any, handle);
    state->server.Post(any, handle);
    state->server.Put(any, handle);
    state->server.Patch(any, handle);
    state->server.Delete(any, handle);
    state->server.Options(any, handle);
    // Binding comes before the thread starts, so the port is known here. If it fails, no thread is
    // started and stop() has nothing to do.
    m_port = state->server.bind_to_any_port("127.0.0.1");
    if (m_port > 0) {
        state->thread = std::thread([state] { state->server.listen_after_bind(); });
        // Waits until the server is listening, so that neither a request nor a stop() right after
        // construction comes too early.
        while (!state->server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

HttpFixture::~HttpFixture()
{
    stop();
}

void HttpFixture::stop()
{
    if (!m_state->thread.joinable())
        return;
    // Set before the join, which waits for replies under way: a held or slow body would otherwise
    // keep it waiting.
    m_state->stopping = true;
    m_state->server.stop();
    m_state->thread.join();
}

std::string HttpFixture::url(const std::string& path) const
{
    return "http://" + hostPort() + path;
}

std::string HttpFixture::hostPort() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

void HttpFixture::on(const std::string& path, HttpReply reply, const std::string& host)
{
    onRequest(path, [reply = std::move(reply)](const HttpRecord&) { return reply; }, host);
}

void HttpFixture::onRequest(const std::string& path, std::function<HttpReply(const HttpRecord&)> make,
                            const std::string& host)
{
    std::lock_guard lock(m_state->mutex);
    // A second script for the same host and path replaces the first; an empty host stands for any
    // host.
    m_state->scripts[{host, path}] = std::move(make);
}

std::vector<HttpRecord> HttpFixture::requests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->records;
}

std::vector<HttpRecord> HttpFixture::requestsFor(const std::string& path) const
{
    std::lock_guard lock(m_state->mutex);
    std::vector<HttpRecord> found;
    for (const auto& record : m_state->records)
        if (record.path == path)
            found.push_back(record);
    return found;
}

void HttpFixture::clearRequests()
{
    std::lock_guard lock(m_state->mutex);
    m_state->records.clear();
}

} // namespace testing_support
