/*
 * Finds the identifier by choosing a marker from the form of the address and taking up to 11
 * characters behind it. The host is judged first, then the path forms in a fixed order, and the
 * first form that matches decides. The page is fetched only for a channel address without "?v=".
 */
#include "linkwell/VideoId.h"

#include "linkwell/SiteTable.h"
#include "platform/net/HttpClient.h"

namespace linkwell {

namespace {

constexpr int kIdLength = 11;

// The 11 characters behind the marker at `at` (fewer at the end).
QString idBehind(const QString& url, qsizetype at, const QString& marker)
{
    return at < 0 ? QString() : url.mid(at + marker.size(), kIdLength);
}

QString idBehindLast(const QString& url, const QString& marker)
{
    return idBehind(url, url.lastIndexOf(marker), marker);
}

} // namespace

QString FindMainSiteVideoId(const QString& Url, const std::function<QString(const QString&)>& fetchPage)
{
    const QString host = plat::HttpClient::hostOf(Url);
    if (hostHasMainSiteName(host) || hostIsDomain(host, mainsite::ApiHost)) {
        // A watch address without either parameter ends here with an empty result; the other forms
        // are not tried.
        if (Url.contains(u"/watch?") || Url.contains(u"/watch_popup?")) {
            if (Url.contains(u"?v="))
                return idBehindLast(Url, QStringLiteral("?v="));
            if (Url.contains(u"&v="))
                return idBehindLast(Url, QStringLiteral("&v="));
            return {};
        }
        if (Url.contains(u"/v/"))
            return idBehindLast(Url, QStringLiteral("/v/"));
        if (Url.contains(u"/video/"))
            return idBehindLast(Url, QStringLiteral("/video/"));
        if (Url.contains(u"/embed/"))
            return idBehindLast(Url, QStringLiteral("/embed/"));
        if (Url.contains(u"/user/")) {
            // The first "?v=" counts here, not the last as in the watch branch.
            if (Url.contains(u"?v="))
                return idBehind(Url, Url.indexOf(u"?v="), QStringLiteral("?v="));
            const QString page = fetchPage ? fetchPage(Url) : QString();
            const QString marker = QStringLiteral("\"video_id\": \"");
            // An empty page or a missing marker gives position -1, which idBehind turns into an
            // empty identifier.
            return idBehind(page, page.indexOf(marker), marker);
        }
        return {};
    }
    // The length limit also drops a query: "EEEEEEEEEEE?t=10" gives "EEEEEEEEEEE".
    if (hostIsDomain(host, mainsite::ShortLinkDomain))
        return idBehindLast(Url, QStringLiteral("/"));
    return {};
}

} // namespace linkwell
