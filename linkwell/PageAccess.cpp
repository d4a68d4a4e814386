// Page access of the plug-in: pages over ObjHTTP, text cutting, URL
// decoding, media checks by header requests, the link-extraction service,
// and the two handlers of ObjHTTP's events.
#include "linkwell/Plugin.h"

#include <QUrl>

#include "linkwell/SiteTable.h"

namespace linkwell {

namespace {

// Redirects CheckLink follows before it gives up.
constexpr int kMaxLinkHops = 5;

// Of the codes 300 to 308, 304 (not modified) and 306 (unused) name no new address to go to, so
// they count as final answers.
bool isRedirect(int status)
{
    return status >= 300 && status <= 308 && status != 304 && status != 306;
}

} // namespace

// A blank address gives an empty text without a request. When the client reports a redirect, the
// text is fetched once more from the final address and replaces the first one; an empty first text
// skips that second request.
QString Plugin::GetPage(const QString& Url)
{
    if (Url.trimmed().isEmpty())
        return {};
    QString text = m_objHttp->getText(Url).trimmed();
    if (!text.isEmpty() && m_objHttp->wasRedirected())
        text = m_objHttp->getText(m_objHttp->finalRedirectUrl()).trimmed();
    m_objHttp->closeAllConnections();
    return text;
}

// The end marker is sought only behind the start marker, so an earlier one does no harm. Between
// `<a href="` and `"`, the text `<a href="x">` leaves the rest `x">` and gives `x`. A missing
// marker gives an empty string, the same as two markers with nothing between them.
QString Plugin::TextBetween(const QString& Text, const QString& StartMarker, const QString& EndMarker)
{
    const qsizetype start = Text.indexOf(StartMarker, 0, Qt::CaseInsensitive);
    if (start < 0)
        return {};
    const QString rest = Text.mid(start + StartMarker.size());
    const qsizetype end = rest.indexOf(EndMarker, 0, Qt::CaseInsensitive);
    if (end < 0)
        return {};
    return rest.left(end);
}

QString Plugin::UrlDecode(const QString& Text)
{
    if (Text.trimmed().isEmpty())
        return {};
    return plat::HttpClient::urlDecode(Text);
}

QString Plugin::UrlDecodeText(const QString& Text)
{
    // The component's decoder already keeps invalid escapes and reads the
    // bytes as UTF-8; the plug-in has no second rule of its own.
    return plat::HttpClient::urlDecode(Text);
}

// Up to six header requests go out: the first and five hops. If the sixth answer is still a
// redirect, it fails the 2xx test below.
bool Plugin::CheckLink(const QString& Address) const
{
    if (Address.trimmed().isEmpty())
        return false;
    const auto http = freshClient();
    QString current = Address.trimmed();
    auto response = http->head(current);
    // Media servers chain redirects (308 included); the final answer must
    // be a success that carries media.
    for (int hop = 0; response && hop < kMaxLinkHops && isRedirect(response->statusCode()); ++hop) {
        const QString location = response->header(QStringLiteral("Location"));
        // A redirect that names no target ends the loop with its 3xx status and is refused below.
        if (location.isEmpty())
            break;
        current = QUrl(current).resolved(QUrl(location)).toString();
        response = http->head(current);
    }
    if (!response)
        return false;
    if (response->statusCode() < 200 || response->statusCode() > 299)
        return false;
    const QString type = response->header(QStringLiteral("Content-Type")).toLower();
    if (type.isEmpty())
        return false;
    // Prefixes are compared because parameters may follow the type, as in `video/mp4; codecs=...`.
    // Servers also send media files under the general octet-stream type.
    return type.startsWith(u"video") || type.startsWith(u"audio") || type.startsWith(u"flv")
        || type.startsWith(u"application/octet-stream");
}

// Looser than CheckLink: a status from 1 to 399 will do, so an unfollowed redirect passes, and the
// content type is not looked at.
bool Plugin::IsLinkAlive(const QString& Address) const
{
    if (Address.trimmed().isEmpty())
        return false;
    const auto response = freshClient()->head(Address);
    return response && response->statusCode() > 0 && response->statusCode() < 400;
}

QString Plugin::GetLinkFromService(const QString& Url)
{
    const QString service = endpoint(Endpoint::LinkExtractor);
    plat::HttpForm form;
    form.addParam(QStringLiteral("url"), Url);
    form.addHeader(QStringLiteral("Referer"), service + QStringLiteral("/?lang=en"));
    const auto response = m_objHttp->postForm(service + QStringLiteral("/get/"), form);
    // Without a response the text is empty, which ServiceLink turns into an empty link.
    const QString text = response ? response->bodyText().trimmed() : QString();
    m_objHttp->closeAllConnections();
    return text;
}

QString Plugin::ServiceLink(const QString& Url)
{
    return HttpOnly(TextBetween(GetLinkFromService(Url), QStringLiteral("<a href=\""), QStringLiteral("\"")).trimmed());
}

// Refuses other schemes and relative addresses. Only the test uses the trimmed copy; the address
// goes back as it came.
QString Plugin::HttpOnly(const QString& address)
{
    const QString t = address.trimmed();
    if (t.startsWith(u"http://", Qt::CaseInsensitive) || t.startsWith(u"https://", Qt::CaseInsensitive))
        return address;
    return {};
}

// CancelSearch clears m_isBusy, so the page request under way is told to abort at the next check.
// A cancel made by a handler inside this pump is therefore seen one check later.
void Plugin::onAbortCheck(bool& abort)
{
    if (!m_isBusy)
        abort = true;
    pump();
}

void Plugin::onProgressInfo(const QString& stage)
{
    static const QStringList connecting{"HostnameResolve", "SocketConnect", "SocketConnected"};
    static const QStringList checking{"HttpRequestBegin", "RequestHeader", "StartSendingRequest",
                                      "HttpInfo", "ResponseHeader", "HttpStatusCode"};
    static const QStringList sizing{"ResponseContentLength", "ChunkSize"};
    // A stage found in none of the lists still raises the general waiting text.
    if (connecting.contains(stage))
        raiseLoading(QStringLiteral("Conectando-se ao servidor (") + m_server + QStringLiteral("). Por favor aguarde..."));
    else if (checking.contains(stage))
        raiseLoading(QStringLiteral("Verificando a Url. Por favor aguarde..."));
    else if (sizing.contains(stage))
        raiseLoading(QStringLiteral("Verificando o tamanho do arquivo. Por favor aguarde..."));
    else
        raiseLoading(QStringLiteral("Por favor aguarde..."));
}

} // namespace linkwell
