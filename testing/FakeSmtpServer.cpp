/*
 * Runs a small scripted SMTP server on one background thread. The constructor builds the
 * certificates, writes the authority's file, binds the listener and only then starts run(), which
 * accepts one connection at a time and hands it to serve() for the whole dialogue. serve() reads
 * commands through Connection, which hides whether TLS is on, and copies the collected
 * ReceivedMail into the shared list when DATA ends. The test reads that list and the connection
 * count under the same mutex. stop() raises a flag that the waits poll, and joins the thread
 * before it closes the listener.
 */
#include "testing/FakeSmtpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <QByteArray>
#include <QTemporaryDir>

namespace testing_support {

namespace {

std::string lowerCase(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for the negative values a
    // plain char can give for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string fromBase64(const std::string& text)
{
    // Qt's default decoding skips characters outside the base64 alphabet, so faulty input yields
    // other bytes, not an error.
    return QByteArray::fromBase64(QByteArray::fromStdString(text)).toStdString();
}

// Headers of a block of lines (up to the first empty line), folded lines
// joined; `rest` gets what follows the empty line.
std::map<std::string, std::string> readHeaders(const std::string& block, std::string* rest)
{
    std::map<std::string, std::string> headers;
    std::string last;
    size_t pos = 0;
    while (pos < block.size()) {
        size_t end = block.find("\r\n", pos);
        if (end == std::string::npos)
            end = block.size();
        const std::string line = block.substr(pos, end - pos);
        // The last line may lack its CR LF; end + 2 would then lie past the block, so the position
        // is capped and the loop ends.
        pos = std::min(block.size(), end + 2);
        if (line.empty())
            break;
        // A continuation keeps its leading blank when it is appended: "Subject: a" followed by "
        // b" gives "a b".
        if ((line[0] == ' ' || line[0] == '\t') && !last.empty()) {
            headers[last] += line;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // Lookups must use lower-case names because of this. A repeated header replaces the
        // earlier value.
        last = lowerCase(line.substr(0, colon));
        size_t value = colon + 1;
        while (value < line.size() && line[value] == ' ')
            ++value;
        headers[last] = line.substr(value);
    }
    if (rest)
        *rest = pos < block.size() ? block.substr(pos) : std::string();
    return headers;
}

// A self-signed authority and a server certificate for 127.0.0.1 it issued.
struct Certificates {
    EVP_PKEY* caKey = nullptr;
    X509* ca = nullptr;
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;

    // OpenSSL's free functions accept null, so a build() that gave up early is cleaned up too.
    ~Certificates()
    {
        X509_free(certificate);
        EVP_PKEY_free(key);
        X509_free(ca);
        EVP_PKEY_free(caKey);
    }

    // The context tells OpenSSL where to look: "hash" reads the subject's key, "keyid:always" the
    // issuer's identifier. A value that cannot be turned into an extension is left out.
    // X509_add_ext stores a copy, so e is freed here.
    static void extension(X509* subject, X509* issuer, int nid, const char* value)
    {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, issuer, subject, nullptr, nullptr, 0);
        X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        if (e) {
            X509_add_ext(subject, e, -1);
            X509_EXTENSION_free(e);
        }
    }

    // Returns an unsigned certificate that the caller owns; issuer name, extensions and signature
    // are left to build().
    static X509* make(EVP_PKEY* key, const char* commonName, long serial)
    {
        X509* x = X509_new();
        // The version field counts from zero: 2 means X.509 v3, which extensions need.
        X509_set_version(x, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
        // Starting an hour in the past keeps a small clock difference from making the certificate
        // not yet valid.
        X509_gmtime_adj(X509_getm_notBefore(x), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
        X509_set_pubkey(x, key);
        X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
        return x;
    }

    // The order matters: the authority needs its subject key identifier before the server
    // certificate can refer to it, and the signatures come last because they cover the names and
    // extensions. False means that a key or a signature could not be made.
    bool build()
    {
        caKey = EVP_EC_gen("P-256");
        key = EVP_EC_gen("P-256");
        if (!caKey || !key)
            return false;
        ca = make(caKey, "Vidlark test authority", 1);
        X509_set_issuer_name(ca, X509_get_subject_name(ca));
        extension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
        extension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
        extension(ca, ca, NID_subject_key_identifier, "hash");
        certificate = make(key, "127.0.0.1", 2);
        X509_set_issuer_name(certificate, X509_get_subject_name(ca));
        extension(certificate, ca, NID_basic_constraints, "critical,CA:FALSE");
        extension(certificate, ca, NID_key_usage, "critical,digitalSignature");
        extension(certificate, ca, NID_ext_key_usage, "serverAuth");
        extension(certificate, ca, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        extension(certificate, ca, NID_authority_key_identifier, "keyid:always");
        return X509_sign(ca, caKey, EVP_sha256()) > 0 && X509_sign(certificate, caKey, EVP_sha256()) > 0;
    }
};

// One connection's line reader and writer, plain or over TLS.
class Connection {
public:
    // Takes over fd, which the destructor closes. The stop flag is held by reference and must
    // outlive the connection.
    explicit Connection(int fd, const std::atomic<bool>& stopping) : m_fd(fd), m_stopping(stopping) {}
    // TLS is shut down while the socket is still open, so that the closing alert can go out.
    // SSL_set_fd leaves the descriptor to the caller, hence the separate close.
    ~Connection()
    {
        if (m_ssl) {
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
        ::close(m_fd);
    }

    bool overTls() const { return m_ssl != nullptr; }

    // Takes the server's side of the handshake on the same socket. Once m_ssl is set, send() and
    // readMore() go through it.
    bool startTls(SSL_CTX* context)
    {
        m_ssl = SSL_new(context);
        SSL_set_fd(m_ssl, m_fd);
        // Bytes that arrived before the handshake must not be read as commands given under TLS.
        m_buffer.clear();
        while (!m_stopping) {
            const int r = SSL_accept(m_ssl);
            if (r == 1)
                return true;
            const int error = SSL_get_error(m_ssl, r);
            if ((error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) || !waitReadable())
                return false;
        }
        return false;
    }

    // A write may take only part of the text, so it continues from done. On a plain socket
    // MSG_NOSIGNAL turns a vanished client into an error return instead of a SIGPIPE that could
    // end the test program.
    bool send(const std::string& text)
    {
        size_t done = 0;
        while (done < text.size()) {
            const int n = m_ssl ? SSL_write(m_ssl, text.data() + done, int(text.size() - done))
                                : int(::send(m_fd, text.data() + done, text.size() - done, MSG_NOSIGNAL));
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    // The next line without its CR LF; false when the connection ended.
    bool readLine(std::string& line)
    {
        // What follows the line stays in m_buffer for the next call, so commands that arrive
        // together are handed out one by one. More than 1 MiB without a CR LF is treated like an
        // ended connection.
        while (true) {
            const size_t end = m_buffer.find("\r\n");
            if (end != std::string::npos) {
                line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 2);
                return true;
            }
            if (m_buffer.size() > 1024 * 1024 || !readMore())
                return false;
        }
    }

private:
    // Waits in slices of 50 ms so that a stop is noticed while the client stays quiet. A timeout
    // or an interrupted poll goes round again; false means stopping or a poll error.
    bool waitReadable()
    {
        while (!m_stopping) {
            pollfd p{m_fd, POLLIN, 0};
            const int r = ::poll(&p, 1, 50);
            if (r > 0)
                return true;
            if (r < 0 && errno != EINTR)
                return false;
        }
        return false;
    }

    bool readMore()
    {
        char chunk[4096];
        while (true) {
            // Bytes already decrypted sit inside the SSL object, where poll cannot see them;
            // waiting on the socket then could hang although data is at hand.
            if (m_ssl && SSL_pending(m_ssl) <= 0 && !waitReadable())
                return false;
            if (!m_ssl && !waitReadable())
                return false;
            const int n = m_ssl ? SSL_read(m_ssl, chunk, sizeof chunk) : int(::recv(m_fd, chunk, sizeof chunk, 0));
            if (n > 0) {
                m_buffer.append(chunk, size_t(n));
                return true;
            }
            // The socket can turn readable for a TLS record that brings no application data, which
            // is not the end of the connection.
            if (m_ssl && SSL_get_error(m_ssl, n) == SSL_ERROR_WANT_READ)
                continue;
            return false;
        }
    }

    int m_fd;
    const std::atomic<bool>& m_stopping;
    SSL* m_ssl = nullptr;
    std::string m_buffer;
};

} // namespace

std::string ReceivedMail::header(const std::string& name) const
{
    // The data is parsed anew on each call. A missing header and an empty one both give an empty
    // string.
    const auto headers = readHeaders(data, nullptr);
    const auto it = headers.find(lowerCase(name));
    return it == headers.end() ? std::string() : it->second;
}

// Goes from one encoded word to the next. In =?utf-8?B?SGk=?= the separators are found at 7 and 9
// and the end mark at 14, so the encoding is "b" and SGk= becomes Hi. The charset is not looked
// at: the bytes come out as the sender encoded them.
std::string ReceivedMail::subject() const
{
    const std::string raw = header("Subject");
    std::string out;
    size_t pos = 0;
    while (pos < raw.size()) {
        const size_t start = raw.find("=?", pos);
        if (start == std::string::npos) {
            out += raw.substr(pos);
            break;
        }
        // Blanks between two encoded words do not count.
        const std::string between = raw.substr(pos, start - pos);
        if (between.find_first_not_of(" \t") != std::string::npos || out.empty())
            out += between;
        const size_t q1 = raw.find('?', start + 2);
        const size_t q2 = q1 == std::string::npos ? q1 : raw.find('?', q1 + 1);
        // The search starts behind q2; otherwise its question mark and a text beginning with =
        // would pass for the end mark.
        const size_t end = q2 == std::string::npos ? q2 : raw.find("?=", q2 + 1);
        if (end == std::string::npos) {
            out += raw.substr(start);
            break;
        }
        const std::string encoding = lowerCase(raw.substr(q1 + 1, q2 - q1 - 1));
        const std::string text = raw.substr(q2 + 1, end - q2 - 1);
        out += encoding == "b" ? fromBase64(text) : text;
        pos = end + 2;
    }
    return out;
}

std::vector<MimePart> ReceivedMail::parts() const
{
    std::string body;
    const auto top = readHeaders(data, &body);
    const auto type = top.count("content-type") ? top.at("content-type") : std::string();
    // Lower-casing keeps the length, so the offset also fits the original value, from which the
    // boundary is taken with its case intact.
    const size_t b = lowerCase(type).find("boundary=");
    auto decoded = [](const std::map<std::string, std::string>& headers, const std::string& content) {
        const auto it = headers.find("content-transfer-encoding");
        if (it != headers.end() && lowerCase(it->second).find("base64") != std::string::npos) {
            std::string compact;
            for (char c : content)
                if (!std::isspace(static_cast<unsigned char>(c)))
                    compact += c;
            return fromBase64(compact);
        }
        return content;
    };
    if (b == std::string::npos)
        return {MimePart{top, decoded(top, body)}};
    // 9 is the length of "boundary=". A quoted value is cut at its closing quote and an unquoted
    // one at the semicolon, so "abc" in quotes and abc; x=y both give abc.
    std::string boundary = type.substr(b + 9);
    if (!boundary.empty() && boundary[0] == '"')
        boundary = boundary.substr(1, boundary.find('"', 1) - 1);
    boundary = boundary.substr(0, boundary.find(';'));
    std::vector<MimePart> out;
    const std::string marker = "--" + boundary;
    size_t pos = body.find(marker);
    while (pos != std::string::npos) {
        pos += marker.size();
        // Two dashes right after the marker make it the closing delimiter; what follows it is
        // ignored.
        if (body.compare(pos, 2, "--") == 0)
            break;
        pos = body.find("\r\n", pos);
        if (pos == std::string::npos)
            break;
        pos += 2;
        // The CR LF before a marker belongs to the delimiter, not to the content. Skipping just
        // these two bytes at the end of the loop puts pos on the next marker. Without a further
        // marker the part runs to the end of the body.
        const size_t next = body.find("\r\n" + marker, pos);
        const std::string block = body.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        std::string content;
        const auto headers = readHeaders(block, &content);
        out.push_back({headers, decoded(headers, content)});
        pos = next == std::string::npos ? next : next + 2;
    }
    return out;
}

// Shared by the test's thread and the server thread. The mutex guards mails and connections, and
// stopping is atomic; the other fields are set before the thread starts, and the listener changes
// again only after the join.
struct FakeSmtpServer::State {
    Mode mode = Mode::StartTls;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread thread;
    QTemporaryDir folder;
    std::string caFile;
    SSL_CTX* tls = nullptr;
    Certificates certificates;
    mutable std::mutex mutex;
    std::vector<ReceivedMail> mails;
    int connections = 0;

    ~State()
    {
        SSL_CTX_free(tls);
    }

    // Plays the whole dialogue on fd, which the Connection closes on every way out. Returns when
    // the client quits or leaves, when TLS fails or when the server is stopping.
    void serve(int fd)
    {
        Connection c(fd, stopping);
        if (mode == Mode::Silent) {
            std::string ignored;
            while (c.readLine(ignored)) {
            }
            return;
        }
        if (mode == Mode::Late) {
            const auto answerAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLateAnswerMs);
            // Sleeps in short steps so that stop() need not wait out the full kLateAnswerMs.
            while (!stopping && std::chrono::steady_clock::now() < answerAt)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (stopping)
                return;
        }
        const bool offersTls = mode == Mode::StartTls || mode == Mode::Late;
        c.send("220 fake.test ESMTP\r\n");
        // Lives as long as the connection, so the login and the TLS flag learnt before MAIL are
        // part of what DATA records.
        ReceivedMail mail;
        std::string line;
        while (c.readLine(line)) {
            const std::string verb = lowerCase(line.substr(0, line.find(' ')));
            const std::string argument = line.find(' ') == std::string::npos ? std::string() : line.substr(line.find(' ') + 1);
            if (verb == "ehlo") {
                std::string reply = "250-fake.test\r\n";
                if (offersTls && !c.overTls())
                    reply += "250-STARTTLS\r\n";
                // A login is offered only once TLS runs, or from the start in the mode that has no
                // TLS. The last reply line has a blank after 250 where the others have a dash,
                // which tells the client that the list ends.
                if (c.overTls() || mode == Mode::NoStartTls)
                    reply += "250-AUTH PLAIN LOGIN\r\n";
                reply += "250 8BITMIME\r\n";
                c.send(reply);
            } else if (verb == "helo" || verb == "noop" || verb == "rset") {
                c.send("250 ok\r\n");
            } else if (verb == "starttls" && offersTls && !c.overTls()) {
                c.send("220 ready to start TLS\r\n");
                if (!c.startTls(tls))
                    return;
                mail.overTls = true;
            } else if (verb == "auth") {
                const std::string mechanism = lowerCase(argument.substr(0, argument.find(' ')));
                std::string initial = argument.find(' ') == std::string::npos ? std::string() : argument.substr(argument.find(' ') + 1);
                if (mechanism == "plain") {
                    // The client may send its credentials with the command or wait for the 334
                    // prompt; both ways end in initial.
                    if (initial.empty()) {
                        c.send("334 \r\n");
                        if (!c.readLine(initial))
                            return;
                    }
                    const std::string plain = fromBase64(initial);
                    // The decoded text is an identity, the user and the password, separated by
                    // zero bytes. With an empty identity, user "me" and password "pw" the zeros
                    // are at 0 and 3, so the user is the 2 bytes from 1 and the password starts at
                    // 4.
                    const size_t first = plain.find('\0');
                    const size_t second = first == std::string::npos ? first : plain.find('\0', first + 1);
                    if (second != std::string::npos) {
                        mail.user = plain.substr(first + 1, second - first - 1);
                        mail.password = plain.substr(second + 1);
                    }
                } else if (mechanism == "login") {
                    std::string user, password;
                    c.send("334 VXNlcm5hbWU6\r\n");
                    if (!c.readLine(user))
                        return;
                    c.send("334 UGFzc3dvcmQ6\r\n");
                    if (!c.readLine(password))
                        return;
                    mail.user = fromBase64(user);
                    mail.password = fromBase64(password);
                } else {
                    c.send("504 unknown mechanism\r\n");
                    continue;
                }
                // The login is recorded for the test to inspect, not compared with anything.
                c.send("235 authenticated\r\n");
            } else if (verb == "mail") {
                mail.mailFrom = argument;
                c.send("250 ok\r\n");
            } else if (verb == "rcpt") {
                mail.recipients.push_back(argument);
                c.send("250 ok\r\n");
            } else if (verb == "data") {
                c.send("354 end with a dot\r\n");
                std::string data;
                // A lone dot ends the message, so clients double a dot that begins a line; "..x"
                // is stored as ".x".
                while (c.readLine(line) && line != ".")
                    data += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
                mail.data = data;
                {
                    // The mail is stored before the reply goes out, so a client that has seen "250
                    // queued" finds it in mails().
                    std::lock_guard lock(mutex);
                    mails.push_back(mail);
                }
                c.send("250 queued\r\n");
            } else if (verb == "quit") {
                c.send("221 bye\r\n");
                return;
            } else {
                c.send("502 not here\r\n");
            }
        }
    }

    // Serves connections one after another; a second client waits in the listen queue until the
    // first is done. The 50 ms poll lets the loop see the stop flag when nobody connects.
    void run()
    {
        while (!stopping) {
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            {
                // Counted before the dialogue starts, so a connection that never gets an answer
                // counts too.
                std::lock_guard lock(mutex);
                ++connections;
            }
            serve(fd);
        }
    }
};

// When a step fails, the constructor returns early without a thread, and port() stays 0.
FakeSmtpServer::FakeSmtpServer(Mode mode) : m_state(std::make_shared<State>())
{
    State& s = *m_state;
    s.mode = mode;
    if (!s.certificates.build())
        return;
    s.caFile = s.folder.filePath(QStringLiteral("ca.pem")).toStdString();
    if (FILE* f = std::fopen(s.caFile.c_str(), "w")) {
        PEM_write_X509(f, s.certificates.ca);
        std::fclose(f);
    }
    s.tls = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(s.tls, s.certificates.certificate);
    SSL_CTX_use_PrivateKey(s.tls, s.certificates.key);

    s.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed port makes the kernel choose a free one, which getsockname reads back after the
    // bind.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (s.listener < 0 || ::bind(s.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(s.listener, 4) != 0 || ::getsockname(s.listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    s.port = ntohs(address.sin_port);
    // A plain pointer is enough because stop() joins the thread before m_state is released.
    State* state = m_state.get();
    s.thread = std::thread([state] { state->run(); });
}

FakeSmtpServer::~FakeSmtpServer()
{
    stop();
}

// The join comes before the close so that run() never polls a closed or reused descriptor. The
// checks on the thread and the listener make a second call harmless.
void FakeSmtpServer::stop()
{
    m_state->stopping = true;
    if (m_state->thread.joinable())
        m_state->thread.join();
    if (m_state->listener >= 0) {
        ::close(m_state->listener);
        m_state->listener = -1;
    }
}

int FakeSmtpServer::port() const
{
    return m_state->port;
}

std::string FakeSmtpServer::caFile() const
{
    return m_state->caFile;
}

// Returns a copy taken under the lock, so the caller can read it while the server goes on
// recording.
std::vector<ReceivedMail> FakeSmtpServer::mails() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->mails;
}

int FakeSmtpServer::connections() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->connections;
}

} // namespace testing_support
