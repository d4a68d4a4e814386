/*
 * Runs HTTP requests that block their caller but keep the program's messages flowing. A public
 * method puts a Transfer on its stack, prepare sets up its libcurl handle, run catches what event
 * handlers throw, and perform loops over abort check, libcurl step, events, message pump and wait.
 * The libcurl callbacks only record into the Transfer; perform raises the events later, outside
 * libcurl, where a handler may throw or destroy the client. Code that touches the client after a
 * handler must therefore check the shared alive flag first. A client carries one request at a
 * time.
 */
#include "platform/net/HttpClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <curl/curl.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include "platform/net/CurlGlobal.h"
#include "platform/runtime/PartialFiles.h"
#include "platform/runtime/Options.h"
#include "platform/runtime/Windows1252.h"
#include "platform/win/EndSignals.h"
#include "platform/win/MessageLoop.h"

namespace plat {

namespace {

// The Latin-1 family is read as Windows-1252. Any other charset, or none, is tried as UTF-8, and a
// single invalid sequence sends the whole text through Windows-1252 instead: a lone byte E9
// becomes "é" rather than a replacement character.
QString decodeBytes(const QByteArray& bytes, const QString& charset)
{
    const QString cs = charset.trimmed().toLower();
    if (cs == u"iso-8859-1" || cs == u"latin1" || cs == u"windows-1252" || cs == u"cp1252" || cs == u"us-ascii")
        return fromWindows1252(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return fromWindows1252(bytes);
    return text;
}

QString charsetOf(const QString& contentType)
{
    static const QRegularExpression re(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    // The capture ends at a quote, a semicolon or white space, so `text/html; charset="utf-8";
    // a=b` gives `utf-8`. Without a charset the result is empty, and decodeBytes tries UTF-8.
    const auto match = re.match(contentType);
    return match.hasMatch() ? match.captured(1) : QString();
}

// How often a download looks at the free space of its disk: after this
// many bytes, and before the first.
constexpr std::int64_t kSpaceCheckStep = std::int64_t(2) << 20;

// The reserve a download keeps free: the caller's, else the option's, else
// the program's own.
std::int64_t freeSpaceReserve(std::int64_t configured)
{
    // A negative value means not set. Zero is a real choice and switches the space check off,
    // since onBody looks only when the reserve is above zero.
    if (configured >= 0)
        return configured;
    bool ok = false;
    const qint64 bytes = option(QStringLiteral("VIDLARK_FREE_SPACE_RESERVE"), QString()).trimmed().toLongLong(&ok);
    return ok && bytes >= 0 ? bytes : HttpClient::kFreeSpaceReserve;
}

// The stall limit of a transfer: the caller's, else the option's, else the
// program's own.
int stallSeconds(int configured)
{
    if (configured >= 0)
        return configured;
    bool ok = false;
    const int seconds = option(QStringLiteral("VIDLARK_HTTP_STALL_SECONDS"), QString()).trimmed().toInt(&ok);
    // Zero counts from the caller but not from the option: libcurl takes a low-speed time of zero
    // as no stall limit at all.
    return ok && seconds > 0 ? seconds : HttpClient::kStallSeconds;
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------

QString HttpResponse::header(const QString& name) const
{
    // Names compare without case and the first field of a name wins. A missing field and an empty
    // one look the same to the caller.
    for (const auto& [key, value] : m_headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString HttpResponse::bodyText() const
{
    return decodeBytes(m_body, charsetOf(header(QStringLiteral("Content-Type"))));
}

// ---------------------------------------------------------------------------

struct HttpClient::Transfer {
    // Text and Post gather the body in memory up to maxBytes, File writes it to disk as it comes,
    // and Head asks for none. The kind must be set before prepare, which picks the libcurl options
    // by it.
    enum class Kind { Text, Head, Post, File };

    Kind kind = Kind::Text;
    CURL* easy = nullptr;
    curl_slist* connectTo = nullptr;
    curl_slist* headers = nullptr;
    std::string postBody;
    std::int64_t maxBytes = 0;

    HttpResponse response;     // headers of the current response, body
    bool chunked = false;
    // Set when libcurl opens a socket and cleared before the request goes out, so a request on a
    // reused connection reports no SocketConnected stage.
    bool newConnection = false;
    bool writeFailed = false;
    std::vector<std::pair<QString, QString>> stages; // raised from the loop, not from libcurl

    // File downloads: the body goes to a temporary file beside the target,
    // which takes the target's place only once the whole body is in.
    QByteArray path;
    PartialFile part;
    // Stays -1 until the first accepted piece of a 2xx body, so a refused request or an error page
    // creates no file.
    int fd = -1;
    std::int64_t fileLimit = 0; // 0: none
    std::int64_t written = 0;
    // The body passed its bound.
    bool tooLarge = false;
    // Free space kept on the file's disk (0: none), where it is looked at
    // next, and whether the body met it (or a full disk).
    std::int64_t reserve = 0;
    // Starting at 0 makes the first piece trigger a check.
    std::int64_t nextSpaceCheck = 0;
    bool noSpace = false;
    std::function<std::optional<std::int64_t>(const QString& file)> freeSpace;

    std::int64_t lastReported = -1;

    ~Transfer()
    {
        // The handle goes before the lists, because libcurl holds pointers to them and copies
        // neither. By now it must be out of the multi handle: perform, run or the client's
        // destructor has removed it.
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(connectTo);
        curl_slist_free_all(headers);
        if (fd >= 0)
            ::close(fd);
    }

    // Needs the handle made by prepare. libcurl keeps only the pointer to the body, so the string
    // is first moved into the member and must stay unchanged until the transfer ends. The explicit
    // size lets a body with zero bytes inside go out whole.
    void setPostBody(std::string body)
    {
        postBody = std::move(body);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postBody.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody.size()));
    }

    void setHeaderLines(const HttpForm& form)
    {
        for (const auto& [name, value] : form.headers()) {
            // A line break in a value would add header lines of its own.
            if (name.contains(u'\r') || name.contains(u'\n') || value.contains(u'\r') || value.contains(u'\n') || name.contains(u':'))
                continue;
            headers = curl_slist_append(headers, (name + QStringLiteral(": ") + value).toUtf8().constData());
        }
        if (headers)
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    }

    long status() const
    {
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

    // libcurl calls this for each header line, the status line and the closing blank line
    // included. "HTTP/1.1 404 Not Found" splits at the spaces and gives status 404; the blank
    // line, empty once trimmed, marks the end of the fields, so only then is Content-Length looked
    // up.
    static size_t onHeader(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        const QByteArray line = QByteArray(data, static_cast<qsizetype>(n)).trimmed();
        if (line.startsWith("HTTP/")) {
            // A new response of the chain: only the last one's fields count.
            t->response.m_headers.clear();
            t->chunked = false;
            const QList<QByteArray> parts = line.split(' ');
            t->response.m_status = parts.size() > 1 ? parts[1].toInt() : 0;
            t->stages.emplace_back(QStringLiteral("HttpStatusCode"), QString::number(t->response.m_status));
        } else if (line.isEmpty()) {
            t->stages.emplace_back(QStringLiteral("ResponseHeader"), QString());
            const QString length = t->response.header(QStringLiteral("Content-Length"));
            if (!length.isEmpty())
                t->stages.emplace_back(QStringLiteral("ResponseContentLength"), length);
        } else {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0) {
                const QString name = QString::fromLatin1(line.left(colon)).trimmed();
                const QString value = QString::fromLatin1(line.mid(colon + 1)).trimmed();
                if (name.compare(u"Transfer-Encoding", Qt::CaseInsensitive) == 0 && value.contains(u"chunked", Qt::CaseInsensitive))
                    t->chunked = true;
                t->response.m_headers.emplace_back(name, value);
            }
        }
        return n;
    }

    // Returning anything but `n` makes libcurl end the transfer with a write error. The flags set
    // before each such return keep the reason, which libcurl's own code does not tell.
    static size_t onBody(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        // This is the size of the piece libcurl hands over, which need not match a chunk as the
        // server cut it.
        if (t->chunked)
            t->stages.emplace_back(QStringLiteral("ChunkSize"), QString::number(static_cast<qulonglong>(n)));
        if (t->kind == Kind::File) {
            const long code = t->status();
            if (code < 200 || code > 299) {
                t->writeFailed = true;
                return 0; // an error page is not the file
            }
            // Checked before writing, so a piece that would pass the bound is dropped whole: with
            // a limit of 100 and 90 written, 10 more bytes pass and 11 do not.
            if (t->fileLimit > 0 && t->written + static_cast<std::int64_t>(n) > t->fileLimit) {
                t->tooLarge = true;
                t->writeFailed = true;
                return 0;
            }
            if (t->fd < 0 && !t->openFile())
                return 0;
            // The file is open by now, as roomFor needs its descriptor or path. After a first
            // piece of 16384 bytes the next look comes at 16384 + 2097152 = 2113536 bytes, which
            // spares a disk query for every piece.
            if (t->reserve > 0 && t->written + static_cast<std::int64_t>(n) >= t->nextSpaceCheck) {
                if (!t->roomFor(n)) {
                    t->noSpace = true;
                    t->writeFailed = true;
                    return 0;
                }
                t->nextSpaceCheck = t->written + static_cast<std::int64_t>(n) + kSpaceCheckStep;
            }
            t->written += static_cast<std::int64_t>(n);
            size_t done = 0;
            while (done < n) {
                // A write may take fewer bytes than asked or be interrupted by a signal, so the
                // loop goes on from `done` until the piece is out. A full disk and a used-up quota
                // both count as no space; other errors only fail the download.
                const ssize_t w = ::write(t->fd, data + done, n - done);
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    t->noSpace = w < 0 && (errno == ENOSPC || errno == EDQUOT);
                    t->writeFailed = true;
                    return 0;
                }
                done += static_cast<size_t>(w);
            }
            return n;
        }
        if (t->response.m_body.size() + static_cast<std::int64_t>(n) > t->maxBytes) {
            t->tooLarge = true;
            t->writeFailed = true;
            return 0;
        }
        t->response.m_body.append(data, static_cast<qsizetype>(n));
        return n;
    }

    bool openFile()
    {
        // A link planted at the target is refused, not followed or replaced.
        struct stat target {};
        // lstat looks at a link itself, where stat would follow it. Directories and devices are
        // refused as well; a target that does not exist yet passes.
        if (::lstat(path.constData(), &target) == 0 && !S_ISREG(target.st_mode)) {
            writeFailed = true;
            return false;
        }
        // In plain sight beside the target while it comes.
        MadePartialFile made = makePartialFile(path, PartialName::Visible);
        fd = made.fd;
        part = std::move(made.file);
        if (fd < 0)
            writeFailed = true;
        return fd >= 0;
    }

    // Whether `n` more bytes, and those up to the next look, leave the
    // reserve free on the file's disk. A disk that tells nothing passes: a
    // full one still ends the writes.
    bool roomFor(size_t n) const
    {
        unsigned long long free = 0;
        if (freeSpace) {
            // Called from libcurl's callback: nothing may be thrown through it.
            std::optional<std::int64_t> told;
            try {
                told = freeSpace(QFile::decodeName(part.path()));
            } catch (...) {
            }
            if (!told)
                return true;
            // A negative answer counts as a full disk; turned unsigned as it is, it would look
            // like an enormous amount of free space.
            free = *told > 0 ? static_cast<unsigned long long>(*told) : 0;
        } else {
            struct statvfs disk {};
            if (::fstatvfs(fd, &disk) != 0)
                return true;
            free = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
        }
        // The next step is counted in because no look is taken until then: with a reserve of 100
        // MiB and a piece of 16 KiB, 102 MiB and 16 KiB must be free.
        return free >= static_cast<unsigned long long>(reserve) + n + static_cast<unsigned long long>(kSpaceCheckStep);
    }

    // Closes the temporary file and puts it in the target's place.
    bool commitFile()
    {
        // The member becomes -1 before the close, so the destructor can't close the same number
        // again after something else has been given it. The result matters, as some file systems
        // report a failed write only at close. The rename then swaps the file in as one step, so a
        // reader finds either the old file or the complete new one.
        const bool closed = ::close(std::exchange(fd, -1)) == 0;
        if (!closed || ::rename(part.path().constData(), path.constData()) != 0)
            return false;
        part.keep();
        return true;
    }

    // Called for each socket libcurl opens, so one request may report several addresses when the
    // first does not answer or a redirect leads to another host. SOCK_CLOEXEC keeps the socket out
    // of programs this process starts.
    static curl_socket_t onOpenSocket(void* self, curlsocktype, curl_sockaddr* address)
    {
        auto* t = static_cast<Transfer*>(self);
        char text[INET6_ADDRSTRLEN] = {};
        if (address->family == AF_INET)
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&address->addr)->sin_addr, text, sizeof text);
        else if (address->family == AF_INET6)
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&address->addr)->sin6_addr, text, sizeof text);
        t->stages.emplace_back(QStringLiteral("HostnameResolve"), QString::fromLatin1(text));
        t->stages.emplace_back(QStringLiteral("SocketConnect"), QString());
        t->newConnection = true;
        const int s = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        return s < 0 ? CURL_SOCKET_BAD : s;
    }

    // Runs when a connection is ready and the request is about to be sent, again for each redirect
    // followed.
    static int onPrerequest(void* self, char*, char*, int, int)
    {
        auto* t = static_cast<Transfer*>(self);
        if (t->newConnection)
            t->stages.emplace_back(QStringLiteral("SocketConnected"), QString());
        t->newConnection = false;
        const char* method = t->kind == Kind::Head ? "HEAD" : t->kind == Kind::Post ? "POST" : "GET";
        t->stages.emplace_back(QStringLiteral("StartSendingRequest"), QString::fromLatin1(method));
        return CURL_PREREQFUNC_OK;
    }
};

// ---------------------------------------------------------------------------

HttpClient::HttpClient()
    : HttpClient(Options())
{
}

// run and perform copy the pointer to the alive flag, so they can still read it after a handler
// has destroyed the client. Messages are pumped with DoEvents unless setMessagePump replaces it.
HttpClient::HttpClient(Options options)
    : m_options(options)
    , m_pump([] { DoEvents(); })
    , m_alive(std::make_shared<bool>(true))
{
    initCurlOnce();
    m_multi = curl_multi_init();
}

HttpClient::~HttpClient()
{
    *m_alive = false;
    // A handler may destroy the client in the middle of a request. The handle is only taken out of
    // the multi handle here, not freed: it belongs to the Transfer on the caller's stack, which
    // frees it on the way out.
    if (m_running && m_multi)
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi), m_running->easy);
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

void HttpClient::setMessagePump(std::function<void()> pump)
{
    // An empty function is allowed; perform then waits for the network without pumping.
    m_pump = std::move(pump);
}

void HttpClient::setHeartbeatMs(int milliseconds)
{
    // Kept within 1 to 1000: zero would turn perform's wait into a busy loop, and a large value
    // would delay the pump and the abort check. 5000 becomes 1000.
    m_heartbeatMs = milliseconds < 1 ? 1 : (milliseconds > 1000 ? 1000 : milliseconds);
}

void HttpClient::closeAllConnections()
{
    if (m_running)
        return; // not while a request of this object is under way
    // The multi handle owns the pool of open connections, so replacing it closes them all.
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
    m_multi = curl_multi_init();
}

namespace {

// A part of an address as libcurl reads it (a missing scheme guessed from
// the host, as requests guess it); empty when there is none.
QString urlPart(const QString& url, CURLUPart which)
{
    // hostOf and isFetchable use nothing of a client, so this may be the program's first use of
    // libcurl.
    initCurlOnce();
    CURLU* handle = curl_url();
    if (!handle)
        return {};
    QString text;
    const QByteArray bytes = url.trimmed().toUtf8();
    // Unknown schemes are let through so that isFetchable can refuse them by name. A bare
    // "example.com/a" is guessed to be http and counts as fetchable.
    if (curl_url_set(handle, CURLUPART_URL, bytes.constData(),
                     CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) == CURLUE_OK) {
        char* part = nullptr;
        if (curl_url_get(handle, which, &part, 0) == CURLUE_OK && part) {
            text = QString::fromUtf8(part);
            curl_free(part);
        }
    }
    curl_url_cleanup(handle);
    return text;
}

} // namespace

QString HttpClient::hostOf(const QString& url)
{
    return urlPart(url, CURLUPART_HOST);
}

bool HttpClient::isFetchable(const QString& url)
{
    const QString scheme = urlPart(url, CURLUPART_SCHEME).toLower();
    return scheme == u"http" || scheme == u"https";
}

QString HttpClient::urlEncode(const QString& text)
{
    QString out;
    const QByteArray bytes = text.toUtf8();
    static const char digits[] = "0123456789ABCDEF";
    for (const char ch : bytes) {
        // Works on the UTF-8 bytes: "ç" becomes "%C3%A7" and a space "%20", not "+". The cast
        // matters where char is signed, since a byte above 7F would otherwise give a negative
        // index into `digits`.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
            out += QChar(c);
        } else {
            out += u'%';
            out += QChar(digits[c >> 4]);
            out += QChar(digits[c & 15]);
        }
    }
    return out;
}

// Plain characters are copied in runs and escapes as raw bytes, all decoded together at the end
// because one character may span several escapes: "a+b%C3%A9" becomes "a bé". A percent sign
// without two hex digits after it stays as it is, so "100%" comes back unchanged.
QString HttpClient::urlDecode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype literal = 0; // start of the run of plain characters not yet copied
    auto flush = [&](qsizetype end) {
        bytes += QStringView(text).mid(literal, end - literal).toUtf8();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'+') {
            flush(i);
            bytes += ' ';
            literal = i + 1;
        } else if (c == u'%' && i + 2 < text.size() && hexValue(text[i + 1].unicode()) >= 0
                   && hexValue(text[i + 2].unicode()) >= 0) {
            flush(i);
            bytes += static_cast<char>(hexValue(text[i + 1].unicode()) * 16 + hexValue(text[i + 2].unicode()));
            i += 2;
            literal = i + 1;
        }
    }
    flush(text.size());
    return decodeBytes(bytes, QString());
}

// ---------------------------------------------------------------------------

bool HttpClient::prepare(Transfer& t, const QString& url)
{
    t.easy = curl_easy_init();
    if (!t.easy)
        return false;
    CURL* e = t.easy;
    const QByteArray address = url.trimmed().toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, address.constData()); // libcurl copies it
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects get the same limit as the address itself, or a server could send the client on to
    // another protocol.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_options.connectTimeoutMs));
    // Together with the time below this ends a transfer that stays under one byte a second for
    // that long. It is what stops a hanging download, as files get no overall time limit: a slow
    // but steady one may take hours.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallSeconds(m_options.stallTimeoutSeconds)));
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(m_options.maxRedirects));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Mozilla/5.0 (X11; Linux x86_64)");
    if (t.kind != Transfer::Kind::File)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(m_options.requestTimeoutMs));
    if (t.kind == Transfer::Kind::File) {
        t.reserve = freeSpaceReserve(m_options.freeSpaceReserve);
        t.freeSpace = m_options.freeSpace;
    }
    if (t.kind == Transfer::Kind::File && m_options.maxFileBytes > 0) {
        // A stated length beyond the bound is refused before any byte.
        t.fileLimit = m_options.maxFileBytes;
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_options.maxFileBytes));
    }
    // A HEAD request does not follow redirects, so its caller sees the redirect's own status and
    // Location.
    if (t.kind != Transfer::Kind::Head) {
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    }
    if (t.kind == Transfer::Kind::Text || t.kind == Transfer::Kind::Post)
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    if (t.kind == Transfer::Kind::Head)
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);

    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &Transfer::onOpenSocket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Transfer::onPrerequest);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);
    t.maxBytes = m_options.maxTextBytes;

    // Host overrides for tests.
    const QString overrides = option(QStringLiteral("VIDLARK_CONNECT_TO"), QString());
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    // The list copies each entry's text, but libcurl only points to the list, so the Transfer
    // holds it until its end.
    for (const QString& entry : overrides.split(separators, Qt::SkipEmptyParts))
        t.connectTo = curl_slist_append(t.connectTo, entry.toUtf8().constData());
    if (t.connectTo)
        curl_easy_setopt(e, CURLOPT_CONNECT_TO, t.connectTo);
    return true;
}

HttpClient::Outcome HttpClient::run(Transfer& t)
{
    const std::shared_ptr<bool> alive = m_alive;
    try {
        return perform(t);
    } catch (...) {
        // An event handler threw: the request ends as failed and the object
        // stays usable.
        if (*alive) {
            // A throw from the first abort check comes before the handle is added, and then there
            // is nothing to remove.
            if (m_running == &t) {
                curl_multi_remove_handle(static_cast<CURLM*>(m_multi), t.easy);
                m_running = nullptr;
            }
            m_lastError = QStringLiteral("an event handler failed");
        }
        return Outcome::Failed;
    }
}

// Done means the exchange with the server ended, not that it went well: a 404 is Done too, and
// callers judge the status themselves. Failed may also mean that the client was destroyed, so a
// caller that goes on to use it checks the alive flag first.
HttpClient::Outcome HttpClient::perform(Transfer& t)
{
    m_lastStatus = 0;
    m_lastError.clear();
    if (m_running || !m_multi) {
        m_lastError = QStringLiteral("another request of this object is under way");
        return Outcome::Failed;
    }
    CURLM* multi = static_cast<CURLM*>(m_multi);
    const std::shared_ptr<bool> alive = m_alive;

    // Raises the recorded stages in order, then the receive rate if the byte count has changed.
    // Each handler is copied before the call, as it may replace or clear the member it came from.
    // False means the client is gone; `t` is still valid then, because it lives on the caller's
    // stack.
    auto deliver = [&]() {
        // Events may destroy this object: check after each one.
        for (size_t i = 0; i < t.stages.size(); ++i) {
            const auto stage = t.stages[i];
            if (onProgressInfo) {
                auto handler = onProgressInfo;
                handler(stage.first, stage.second);
                if (!*alive)
                    return false;
            }
        }
        t.stages.clear();
        curl_off_t received = 0;
        curl_off_t speed = 0;
        curl_easy_getinfo(t.easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
        curl_easy_getinfo(t.easy, CURLINFO_SPEED_DOWNLOAD_T, &speed);
        if (received != t.lastReported && received > 0) {
            t.lastReported = received;
            if (onReceiveRate) {
                auto handler = onReceiveRate;
                handler(received, speed);
                if (!*alive)
                    return false;
            }
        }
        return true;
    };
    auto abortRequested = [&]() {
        bool abort = false;
        if (onAbortCheck) {
            auto handler = onAbortCheck;
            handler(abort);
        }
        // The session's end stops every request, whoever waits for it.
        return abort || sessionEnding();
    };

    // A request cancelled before it starts never reaches the server.
    if (abortRequested() || !*alive) {
        if (*alive)
            m_lastError = QStringLiteral("aborted");
        return Outcome::Aborted;
    }

    m_running = &t;
    curl_multi_add_handle(multi, t.easy);
    Outcome outcome = Outcome::Failed;
    CURLcode code = CURLE_OK;
    bool finished = false;
    while (true) {
        // Asked for in a handler of the pieces delivered or while the loop
        // was pumped (a question answered there, say): nothing more is read,
        // and a request whose last piece is in ends aborted all the same.
        const bool abort = abortRequested();
        if (!*alive)
            return Outcome::Failed;
        if (abort) {
            outcome = Outcome::Aborted;
            break;
        }
        if (finished)
            break;
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        // The result is copied out at once, as libcurl's message does not outlive the handle's
        // removal.
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == t.easy) {
                finished = true;
                code = msg->data.result;
            }
        }
        if (!deliver())
            return Outcome::Failed; // destroyed: touch nothing of it
        // Skips pump and wait but not the loop's head, so a handler of the last events can still
        // abort.
        if (finished)
            continue;
        if (m_pump) {
            auto pump = m_pump;
            pump();
            if (!*alive)
                return Outcome::Failed;
        }
        // Returns early when a socket has something to do; otherwise the heartbeat sets how often
        // messages are pumped and an abort is noticed.
        curl_multi_poll(multi, nullptr, 0, m_heartbeatMs, nullptr);
    }
    // The finished connection stays with the multi handle, ready for the next request to the same
    // host.
    curl_multi_remove_handle(multi, t.easy);
    m_running = nullptr;

    m_lastStatus = static_cast<int>(t.status());
    if (outcome == Outcome::Aborted) {
        m_lastError = QStringLiteral("aborted");
        return outcome;
    }
    if (code != CURLE_OK) {
        // A stated length over the bound stops the transfer before onBody sees a byte, so the flag
        // is set here.
        if (code == CURLE_FILESIZE_EXCEEDED)
            t.tooLarge = true;
        m_lastError = QString::fromUtf8(curl_easy_strerror(code));
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Returns the body whatever the status, so an error page comes back as text too. An empty result
// can mean a failure or an empty page; the last error and status tell them apart.
QString HttpClient::getText(const QString& url)
{
    m_redirected = false;
    m_finalUrl.clear();
    Transfer t;
    t.kind = Transfer::Kind::Text;
    if (!prepare(t, url))
        return {};
    const std::shared_ptr<bool> alive = m_alive;
    const Outcome outcome = run(t);
    if (!*alive)
        return {};
    long redirects = 0;
    // Read after failures as well, so the final address is known even then. The string belongs to
    // the handle and is copied before `t` ends.
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_COUNT, &redirects);
    char* effective = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
    m_redirected = redirects > 0;
    m_finalUrl = effective ? QString::fromUtf8(effective) : QString();
    if (outcome != Outcome::Done)
        return {};
    return t.response.bodyText();
}

std::optional<HttpResponse> HttpClient::head(const QString& url)
{
    Transfer t;
    t.kind = Transfer::Kind::Head;
    if (!prepare(t, url))
        return std::nullopt;
    // Nothing of the client is used after run, so no alive check is needed here or in postForm and
    // sendBody.
    if (run(t) != Outcome::Done)
        return std::nullopt;
    return std::move(t.response);
}

std::optional<HttpResponse> HttpClient::postForm(const QString& url, const HttpForm& form)
{
    Transfer t;
    t.kind = Transfer::Kind::Post;
    if (!prepare(t, url))
        return std::nullopt;
    std::string body;
    for (const auto& [name, value] : form.params()) {
        if (!body.empty())
            body += '&';
        // Both sides are encoded, so separators inside a value can't split it: a = "1 2" and b =
        // "x&y" give "a=1%202&b=x%26y". Repeated names are all sent, in the form's order.
        body += urlEncode(name).toStdString() + '=' + urlEncode(value).toStdString();
    }
    t.setPostBody(std::move(body));
    t.setHeaderLines(form);
    if (run(t) != Outcome::Done)
        return std::nullopt;
    return std::move(t.response);
}

// With `post` false this is a GET with extra header lines, and `body` is ignored.
std::optional<HttpResponse> HttpClient::sendBody(const QString& url, const QByteArray& body, const HttpForm& headers, bool post)
{
    Transfer t;
    t.kind = post ? Transfer::Kind::Post : Transfer::Kind::Text;
    if (!prepare(t, url))
        return std::nullopt;
    if (post)
        t.setPostBody(body.toStdString());
    t.setHeaderLines(headers);
    if (run(t) != Outcome::Done)
        return std::nullopt;
    return std::move(t.response);
}

bool HttpClient::downloadToFile(const QString& url, const QString& path)
{
    m_lastTooLarge = false;
    m_lastNoSpace = false;
    Transfer t;
    t.kind = Transfer::Kind::File;
    t.path = QFile::encodeName(path);
    if (t.path.isEmpty() || !prepare(t, url))
        return false;
    const std::shared_ptr<bool> alive = m_alive;
    const Outcome outcome = run(t);
    if (!*alive)
        return false;
    m_lastTooLarge = t.tooLarge;
    m_lastNoSpace = t.noSpace;
    // After any failure here commitFile is not reached, so an existing file at the target keeps
    // its content.
    if (outcome != Outcome::Done || t.writeFailed)
        return false;
    // onBody checks the status only when body bytes arrive, so an error answer without a body is
    // caught here.
    const long code = t.status();
    if (code < 200 || code > 299)
        return false;
    if (t.fd < 0 && !t.openFile()) // an empty body still makes the file
        return false;
    return t.commitFile();
}

} // namespace plat
