/*
 * Sends HTTP GET and form POST requests and keeps the status and text of the answer in the object.
 * Fields gathered beforehand are joined into the POST body, turned into bytes of the chosen
 * character set and passed to request(), which GET uses too. The fields outlast a POST, so a
 * second one sends them again unless ClearAjax is called between them. The online test uses a
 * client of its own and leaves the stored status and text alone.
 */
#include "vellumark/util/VL_AJAX.h"

#include <chrono>
#include <optional>

#include "platform/net/HttpClient.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/HtmlEntities.h"
#include "platform/runtime/Options.h"
#include "platform/runtime/Windows1252.h"
#include "platform/win/Input.h"
#include "platform/win/WindowStyles.h"

namespace vellumark {

namespace {

// The page asked for by AjaxInternetOnLine when no option names another.
const char* const DefaultOnlineTestUrl = "http://www.example.com/index.aspx";
constexpr int OnlineTestSeconds = 10;

enum class CharsetKind { Utf8, Latin1, Windows1252 };

// Names are compared trimmed and in lower case. An empty or unlisted name falls back to UTF-8,
// though the callers still put the name as given into the Content-type header.
CharsetKind charsetKind(const QString& charset)
{
    const QString name = charset.trimmed().toLower();
    static const char* const latin1[] = {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "latin-1", "l1", "cp819", "ibm819"};
    static const char* const windows1252[] = {"windows-1252", "cp1252", "win1252", "x-cp1252"};
    for (const char* n : latin1) {
        if (name == QLatin1String(n))
            return CharsetKind::Latin1;
    }
    for (const char* n : windows1252) {
        if (name == QLatin1String(n))
            return CharsetKind::Windows1252;
    }
    return CharsetKind::Utf8;
}

// The text's bytes in the set; characters it cannot hold become "?".
QByteArray bytesIn(const QString& text, CharsetKind kind)
{
    switch (kind) {
    case CharsetKind::Latin1: {
        QByteArray out;
        out.reserve(text.size());
        for (const QChar c : text)
            out += c.unicode() <= 0xff ? static_cast<char>(c.unicode()) : '?';
        return out;
    }
    case CharsetKind::Windows1252:
        return plat::toWindows1252(text);
    case CharsetKind::Utf8:
        break;
    }
    // Lone surrogates cannot be written as UTF-8.
    QString clean = text;
    // A high surrogate followed by a low one is a valid pair; the extra step passes over its
    // second half, which would otherwise be taken for a lone one.
    for (qsizetype i = 0; i < clean.size(); ++i) {
        if (clean[i].isHighSurrogate() && i + 1 < clean.size() && clean[i + 1].isLowSurrogate())
            ++i;
        else if (clean[i].isSurrogate())
            clean[i] = QLatin1Char('?');
    }
    return clean.toUtf8();
}

// "http://" in front of an address without a scheme.
QString completeAddress(const QString& url)
{
    if (url.left(7).toLower() == QLatin1String("http://") || url.left(8).toLower() == QLatin1String("https://"))
        return url;
    return QStringLiteral("http://") + url;
}

} // namespace

QString VL_AJAX::URLEncode(const QString& Texto, const QString& Charset) const
{
    return plat::guard(QString(), [&] {
        const QByteArray bytes = bytesIn(Texto, charsetKind(Charset));
        QString out;
        out.reserve(bytes.size() * 3);
        static const char digits[] = "0123456789ABCDEF";
        // Every byte is escaped, plain letters included: "A" gives "%41", and "é" gives "%C3%A9"
        // in UTF-8 but "%E9" in Latin-1. That is why three characters are reserved for each byte.
        for (const char byte : bytes) {
            const auto b = static_cast<unsigned char>(byte);
            out += QLatin1Char('%');
            out += QLatin1Char(digits[b >> 4]);
            out += QLatin1Char(digits[b & 0x0f]);
        }
        return out;
    });
}

QString VL_AJAX::AjaxResponseURLDecoded() const
{
    return plat::guard(QString(), [&] { return plat::DecodificarEntidadesHTML(m_responseText); });
}

void VL_AJAX::AddAjaxField(const QString& Field, const QString& Value)
{
    try {
        // Fields keep the order in which they were added, and a repeated name is sent repeatedly,
        // not overwritten.
        m_fields.emplace_back(Field, Value);
    } catch (...) {
    }
}

void VL_AJAX::ClearAjax()
{
    m_fields.clear();
}

bool VL_AJAX::AjaxGET(const QString& Url, const QString& Charset)
{
    if (Url.isEmpty())
        return false;
    const QString type = Charset.isEmpty() ? QStringLiteral("text/html") : QStringLiteral("text/html; charset=") + Charset;
    // The null body is what marks the request as a GET; the gathered fields are not sent.
    return plat::guard(false, [&] { return request(completeAddress(Url), nullptr, type); });
}

bool VL_AJAX::AjaxPOST(const QString& Url, const QString& Charset, bool EncodeValue)
{
    if (Url.isEmpty())
        return false;
    return plat::guard(false, [&] {
        QString body;
        // With EncodeValue, fields a=1 and b=2 give "a=%31&b=%32"; without it the values go in as
        // they stand. Names are never encoded, so they must not contain "&" or "=".
        for (const auto& [name, value] : m_fields) {
            if (!body.isEmpty())
                body += QLatin1Char('&');
            body += name + QLatin1Char('=') + (EncodeValue ? URLEncode(value, Charset) : value);
        }
        const QByteArray bytes = bytesIn(body, charsetKind(Charset));
        const QString type = Charset.isEmpty() ? QStringLiteral("application/x-www-form-urlencoded")
                                               : QStringLiteral("application/x-www-form-urlencoded; charset=") + Charset;
        // The pointer to the local bytes is good for this call only; request() must not keep it.
        return request(completeAddress(Url), &bytes, type);
    });
}

bool VL_AJAX::request(const QString& url, const QByteArray* body, const QString& contentType)
{
    const auto limit = std::chrono::seconds(m_readyStateWait < 0 ? 0 : m_readyStateWait);
    // The caller's wait is the request's limit: the client's own limits lie
    // just beyond it, so neither cuts a longer wait short.
    plat::HttpClient::Options options;
    // A wait of 30 seconds gives client limits of 31, so the abort check below ends the request
    // first. A negative wait counts as zero.
    const int limitMs = static_cast<int>(std::chrono::milliseconds(limit).count()) + 1000;
    options.connectTimeoutMs = limitMs;
    options.requestTimeoutMs = limitMs;
    options.stallTimeoutSeconds = limitMs / 1000;
    options.maxTextBytes = m_maxResponseBytes;
    plat::HttpClient client(options);
    // This copy keeps the flag readable even if the object is destroyed while the request runs.
    // For the same reason the abort check reads only local variables, no members.
    const std::shared_ptr<bool> alive = m_alive;
    const auto start = std::chrono::steady_clock::now();
    // Past the wait limit the request is given up, not taken half-done.
    client.onAbortCheck = [&](bool& abort) {
        if (!*alive || std::chrono::steady_clock::now() - start > limit)
            abort = true;
    };
    plat::HttpForm headers;
    headers.addHeader(QStringLiteral("Content-type"), contentType);
    if (body != nullptr) {
        headers.addHeader(QStringLiteral("Content-length"), QString::number(body->size()));
        headers.addHeader(QStringLiteral("Connection"), QStringLiteral("close"));
    }

    // The catch below swallows exceptions, so the line that restores the previous cursor is always
    // reached; a thrown error then counts as no response.
    const plat::HCURSOR previous = plat::GetOverrideCursor();
    plat::SetOverrideCursor(plat::LoadCursor(plat::IDC_APPSTARTING));
    std::optional<plat::HttpResponse> response;
    try {
        response = client.sendBody(url, body != nullptr ? *body : QByteArray(), headers, body != nullptr);
    } catch (...) {
        response.reset();
    }
    plat::SetOverrideCursor(previous);

    // Once the flag is false the members must not be touched, so this test has to stay ahead of
    // the writes to m_status and m_responseText.
    if (!*alive)
        return false;
    // Status 0 stands for no response at all. Outside 200 to 299 the method returns before the
    // text is stored, so m_responseText still holds that of an earlier request.
    m_status = response ? response->statusCode() : 0;
    if (m_status < 200 || m_status > 299)
        return false;
    m_responseText = response->bodyText();
    // A successful status with an empty body still returns false, but m_status keeps the code.
    return !m_responseText.isEmpty();
}

bool VL_AJAX::AjaxInternetOnLine()
{
    return plat::guard(false, [&] {
        const QString url = plat::option(QStringLiteral("VIDLARK_ONLINE_TEST_URL"), QString::fromLatin1(DefaultOnlineTestUrl));
        plat::HttpClient client;
        const auto start = std::chrono::steady_clock::now();
        client.onAbortCheck = [&](bool& abort) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(OnlineTestSeconds))
                abort = true;
        };
        plat::HttpForm headers;
        headers.addHeader(QStringLiteral("Content-type"), QStringLiteral("text/html"));
        const auto response = client.sendBody(url, QByteArray(), headers, false);
        // Any answer with text counts as online, whatever its status, since even an error page
        // shows that a server was reached.
        return response.has_value() && !response->bodyText().isEmpty();
    });
}

} // namespace vellumark
