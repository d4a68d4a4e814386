/*
 * Supplies the site lists, the tests that match a host to a site, and the base addresses of the
 * outside services. Host tests work on whole labels rather than on substrings. A base address
 * starts from the built-in table and may be replaced by the option, which is looked up at every
 * call of endpoint().
 */
#include "linkwell/SiteTable.h"

#include <QRegularExpression>

#include "platform/runtime/Options.h"

namespace linkwell {

const QStringList& generalSites()
{
    static const QStringList list{
        site::Bbc, site::Blip, site::Bofunk, site::Break, site::Clipfish, site::Dailymotion,
        site::Flickr, site::FunnyOrDie, site::FunnyVideosUk, site::Goear, site::Metacafe, site::Myspace,
        site::Smotri, site::StupidVideos, site::TagStory, site::TuTv, site::Veoh, site::VideoJug,
        site::R7, site::Sapo, site::Vimeo, site::WorldStarHipHop, site::YouTube, site::Facebook,
    };
    return list;
}

const QStringList& adultSites()
{
    static const QStringList list{
        site::GayTube, site::PornoMovies, site::PornoTube, site::XHamster, site::Xnxx,
        site::XVideos, site::XTube, site::YouPorn, site::RedTube,
    };
    return list;
}

bool hostIsDomain(const QString& host, const QString& domain)
{
    // Without this an empty domain would match an empty host and any host ending in a dot.
    if (domain.isEmpty())
        return false;
    // The character before the suffix must be a dot. For "vimeo.com", "player.vimeo.com" has one
    // at 16 - 9 - 1 = 6, while "notvimeo.com" has "t" at 12 - 9 - 1 = 2. The size test keeps the
    // index from going below zero.
    return host == domain || (host.endsWith(domain) && host.size() > domain.size() && host[host.size() - domain.size() - 1] == u'.');
}

bool hostHasMainSiteName(const QString& host)
{
    const QStringList labels = host.split(u'.');
    // The loop stops before the last label, so a bare "youtube" does not match.
    for (qsizetype i = 0; i + 1 < labels.size(); ++i)
        if (labels[i] == mainsite::Name)
            return true;
    return false;
}

bool hostIsMainVideoSite(const QString& host)
{
    return hostHasMainSiteName(host) || hostIsDomain(host, mainsite::ShortLinkDomain) || hostIsDomain(host, mainsite::ApiHost);
}

namespace {

struct EndpointEntry {
    Endpoint which;
    const char* key;
    const char* base;
};

// The link services have no public host of their own here: they are
// configured per installation (VIDLARK_LINK_SERVICES).
constexpr EndpointEntry kEndpoints[] = {
    {Endpoint::LinkGenerator, "generator", "http://link-generator.invalid"},
    {Endpoint::LinkExtractor, "extractor", "http://link-extractor.invalid"},
    {Endpoint::SapoMedia, "sapo", "http://rd3.videos.sapo.pt"},
    {Endpoint::BofunkMedia, "bofunk", "http://www.bofunk.com"},
    {Endpoint::FunnyVideosRoot, "funnyvideos", "http://www.funny-videos.co.uk"},
    {Endpoint::R7Root, "r7", "http://videos.r7.com"},
    {Endpoint::GoearTracker, "goear", "http://www.goear.com"},
    {Endpoint::MyspaceRss, "myspace", "http://mediaservices.myspace.com"},
    {Endpoint::VideoJugPlayer, "videojug-player", "http://www.videojug.com"},
    {Endpoint::VideoJugContent, "videojug-content", "http://api.videojug.com"},
    {Endpoint::StupidVideosEmbed, "stupidvideos", "http://www.stupidvideos.com"},
    {Endpoint::XTubeFinder, "xtube", "http://video2.xtube.com"},
    {Endpoint::MainVideoSite, "youtube", "http://www.youtube.com"},
};

} // namespace

QString endpoint(Endpoint which)
{
    const EndpointEntry* entry = nullptr;
    for (const auto& e : kEndpoints)
        if (e.which == which)
            entry = &e;
    // Reached only if an enumerator is added without a row in kEndpoints.
    if (!entry)
        return {};
    QString base = QString::fromLatin1(entry->base);
    const QString overrides = plat::option(QStringLiteral("VIDLARK_LINK_SERVICES"), QString());
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    for (const QString& item : overrides.split(separators, Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(u'=');
        // The first "=" ends the key, so the base may contain more of them. The loop does not stop
        // at a match: of two entries with the same key the later wins.
        if (eq > 0 && item.left(eq).trimmed().compare(QLatin1String(entry->key), Qt::CaseInsensitive) == 0)
            base = item.mid(eq + 1).trimmed();
    }
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

} // namespace linkwell
