// The rules of the other sites: the link generator service, SAPO Vídeos'
// media server, and the page rules that cut the media address out of a
// site's pages.
#include "linkwell/Plugin.h"

#include "linkwell/SiteTable.h"
#include "platform/runtime/HtmlEntities.h"

namespace linkwell {

namespace {

const QString Q = QStringLiteral("\"");   // double quote
const QString A = QStringLiteral("'");    // apostrophe

QString cut(const QString& text, const QString& start, const QString& end)
{
    return Plugin::TextBetween(text, start, end);
}

QString decode(const QString& text)
{
    return plat::HttpClient::urlDecode(text);
}

QString entities(const QString& text)
{
    return plat::DecodificarEntidadesHTML(text);
}

// The text behind the first / last occurrence of a marker; empty without it.
QString behindFirst(const QString& text, const QString& marker)
{
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? QString() : text.mid(at + marker.size());
}

// With the marker "a=", the text "a=1 a=2" gives "2" here, while behindFirst gives "1 a=2".
QString behindLast(const QString& text, const QString& marker)
{
    const qsizetype at = text.lastIndexOf(marker);
    return at < 0 ? QString() : text.mid(at + marker.size());
}

} // namespace

// Sends the percent-encoded page address to the generator and takes the media address out of the
// "cmd" element of its answer. Without the fallback the candidate is returned unchecked; with it,
// a candidate that CheckLink refuses is replaced by the extraction service's link.
QString Plugin::LinkGeneratorRule(const QString& Url, bool withServiceFallback)
{
    const QString answer = GetPage(endpoint(Endpoint::LinkGenerator) + QStringLiteral("/generate?url=")
                                   + plat::HttpClient::urlEncode(Url))
                               .trimmed();
    QString candidate;
    // With the fallback, an empty answer skips the parsing and leaves the candidate empty for
    // CheckLink to judge.
    if (!answer.isEmpty() || !withServiceFallback) {
        const QString inside = cut(answer, QStringLiteral("<cmd"), QStringLiteral("</cmd>")).trimmed();
        const qsizetype http = inside.indexOf(u"http");
        candidate = http < 0 ? inside : entities(inside.mid(http));
    }
    if (withServiceFallback && !CheckLink(candidate))
        candidate = ServiceLink(Url);
    return candidate;
}

QString Plugin::SapoRule(const QString& Url)
{
    QString candidate = endpoint(Endpoint::SapoMedia) + u'/' + Url.mid(Url.lastIndexOf(u'/') + 1) + QStringLiteral("/mov/1");
    if (!CheckLink(candidate))
        candidate = ServiceLink(Url);
    return candidate;
}

QString Plugin::PageRule(const QString& domain, const QString& Url)
{
    // Every call of this lambda fetches the page again, so a branch that reads the page more than
    // once keeps it in a variable.
    auto page = [&] { return GetPage(Url).trimmed(); };

    if (domain == site::Bofunk) {
        QString t = cut(page(), QStringLiteral("video_src"), QStringLiteral("/>"));
        t.remove(QStringLiteral("href=")).remove(Q);
        // Without a slash lastIndexOf gives -1, so the name starts at 0 and is the whole text.
        const QString name = t.mid(t.lastIndexOf(u'/') + 1);
        // The answer is put in lower case before the cuts, so their markers match whatever case
        // the answer uses. The returned address is in lower case as well.
        QString t2 = GetPage(endpoint(Endpoint::BofunkMedia) + QStringLiteral("/embed.php?file=") + name).toLower().trimmed();
        t2 = cut(t2, QStringLiteral("flvpath"), QStringLiteral("/>")).toLower();
        t2.remove(QStringLiteral("value=")).remove(Q);
        return t2.trimmed();
    }
    if (domain == site::PornoTube) {
        const QString t = cut(page(), QStringLiteral("playlist:"), QStringLiteral(","));
        return cut(t, Q, Q).trimmed();
    }
    if (domain == site::PornoMovies) {
        // Decoding comes before the cuts because the markers contain quotes, commas and blanks,
        // which would not match while percent-encoded.
        QString t = decode(page());
        t = cut(t, QStringLiteral("so.addVariable"), QStringLiteral("so.write"));
        t = cut(t, QStringLiteral("file"), QStringLiteral(");"));
        return cut(t, Q + QStringLiteral(", ") + Q, Q).trimmed();
    }
    if (domain == site::FunnyVideosUk) {
        QString t = cut(page(), QStringLiteral("so1.addVariable"), QStringLiteral("so1.write"));
        t = cut(t, QStringLiteral("flv"), QStringLiteral(");"));
        t = cut(t, Q + QStringLiteral(", ") + Q, Q);
        // The page's value is taken as a path relative to the site's root, so the base and a slash
        // go in front.
        return endpoint(Endpoint::FunnyVideosRoot) + u'/' + t.trimmed();
    }
    if (domain == site::R7) {
        QString t = cut(page(), QStringLiteral("<div class=") + Q + QStringLiteral("player") + Q + QStringLiteral(">"),
                        QStringLiteral("</div>"));
        t = cut(t, QStringLiteral("src="), QStringLiteral(">"));
        t = cut(t, Q, Q);
        // No slash is added here, so the path cut from the page has to bring its own leading one.
        const QString t2 = GetPage(endpoint(Endpoint::R7Root) + t.trimmed()).trimmed();
        return cut(t2, QStringLiteral("<media src='"), A).trimmed();
    }
    if (domain == site::Goear) {
        const QString t = cut(page(), QStringLiteral("/listen/"), QStringLiteral("/")).trimmed();
        const QString t2 = GetPage(endpoint(Endpoint::GoearTracker) + QStringLiteral("/tracker758.php?f=") + t);
        return cut(t2, QStringLiteral("<song path=") + Q, Q).trimmed();
    }
    if (domain == site::GayTube) {
        QString t = decode(page());
        // The marker includes the value's opening apostrophe, so the cut ends at the closing one.
        t = cut(t, QStringLiteral("so.addVariable('config', '"), A);
        // The player's configuration address comes from the page.
        const QString t2 = GetPage(HttpOnly(t));
        return cut(t2, QStringLiteral("<file>"), QStringLiteral("</file>")).trimmed();
    }
    if (domain == site::XVideos || domain == site::Xnxx) {
        const QString t = cut(page(), QStringLiteral("flv_url="), QStringLiteral("&amp"));
        return decode(t).trimmed();
    }
    if (domain == site::Myspace) {
        QString candidate;
        const QString p = page();
        // An empty page names no video, so the feed request is skipped and the empty candidate
        // goes on to the check.
        if (!p.isEmpty()) {
            const QString id = cut(p, QStringLiteral("data-videoid=") + Q, Q).trimmed();
            const QString t2 = GetPage(endpoint(Endpoint::MyspaceRss) + QStringLiteral("/services/rss.ashx?videoID=") + id);
            candidate = cut(t2, QStringLiteral("<media:content url=") + Q, Q).trimmed();
        }
        if (!CheckLink(candidate))
            candidate = ServiceLink(Url);
        return candidate;
    }
    if (domain == site::Bbc)
        return cut(page(), QStringLiteral("<video src=") + Q, Q);
    if (domain == site::VideoJug) {
        // The endpoint's base is part of the text searched for in the page, not a request.
        // Overriding it changes which player address the page must contain.
        const QString marker = endpoint(Endpoint::VideoJugPlayer) + QStringLiteral("/player/videoJugPlayer.swf?id=");
        const QString t = cut(page(), marker, Q).trimmed();
        const QString t2 = GetPage(endpoint(Endpoint::VideoJugContent) + QStringLiteral("/content/") + t + QStringLiteral("?alt=xml"));
        return cut(t2, QStringLiteral("<pho>"), QStringLiteral("</pho>")).trimmed();
    }
    if (domain == site::FunnyOrDie) {
        // Of several sources inside the video element the last one is taken. The closing quote is
        // then looked up by hand, and without one the result is empty.
        const QString t = behindLast(cut(page(), QStringLiteral("<video"), QStringLiteral("</video>")), QStringLiteral("src=") + Q);
        const qsizetype quote = t.indexOf(Q);
        return quote < 0 ? QString() : t.left(quote).trimmed();
    }
    if (domain == site::StupidVideos) {
        const QString id = cut(page(), QStringLiteral("videoID = '"), A).trimmed();
        const QString t2 = GetPage(endpoint(Endpoint::StupidVideosEmbed) + QStringLiteral("/embed/?video=") + id);
        return cut(t2, QStringLiteral("file: ") + Q, Q).trimmed();
    }
    if (domain == site::XTube) {
        // The identifier comes from the address itself, so the page is not fetched. Everything
        // behind the first "v=" is passed on, further parameters included.
        const QString id = behindFirst(Url, QStringLiteral("v="));
        const QString t = GetPage(endpoint(Endpoint::XTubeFinder) + QStringLiteral("/find_video.php?video_id=") + id).trimmed();
        return decode(behindFirst(t, QStringLiteral("filename="))).trimmed();
    }
    if (domain == site::YouPorn) {
        QString t = cut(page(), QStringLiteral("<ul class=") + Q + QStringLiteral("downloadList") + Q + QStringLiteral(">"),
                        QStringLiteral("</ul>"));
        t = cut(t, QStringLiteral("<a href=") + Q, Q);
        // The address was cut from an HTML attribute, where "&" is written as "&amp;", so the
        // entities are decoded last.
        return entities(t).trimmed();
    }
    if (domain == site::RedTube) {
        // One fetch serves three tries in a fixed order. The first two addresses are returned only
        // if CheckLink accepts them; the last is returned without a check here.
        const QString p = page();
        const QString first = decode(cut(p, QStringLiteral("flv_h264_url="), QStringLiteral("&"))).trimmed();
        if (CheckLink(first))
            return first;
        const QString second = decode(cut(p, QStringLiteral("mp4_url="), QStringLiteral("&"))).trimmed();
        if (CheckLink(second))
            return second;
        return decode(cut(p, QStringLiteral("flv_url="), QStringLiteral("&"))).trimmed();
    }
    return {};
}

} // namespace linkwell
