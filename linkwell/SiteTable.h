#pragma once
// The plug-in's configuration of the outside world: the supported sites,
// the main video site's hosts, and the outside endpoints the site rules
// query. Domains are the sites' registered domains without "www.".

#include <QString>
#include <QStringList>

namespace linkwell {

// The 24 general and the 9 adult sites, in the order the lists return them.
const QStringList& generalSites();
const QStringList& adultSites();

// The sites by role (values of the lists above).
namespace site {
inline const QString YouTube = QStringLiteral("youtube.com");
inline const QString Vimeo = QStringLiteral("vimeo.com");
inline const QString Dailymotion = QStringLiteral("dailymotion.com");
inline const QString XHamster = QStringLiteral("xhamster.com");
inline const QString Facebook = QStringLiteral("facebook.com");
inline const QString WorldStarHipHop = QStringLiteral("worldstarhiphop.com");
inline const QString Veoh = QStringLiteral("veoh.com");
inline const QString TuTv = QStringLiteral("tu.tv");
inline const QString TagStory = QStringLiteral("tagstory.com");
inline const QString Smotri = QStringLiteral("smotri.com");
inline const QString Flickr = QStringLiteral("flickr.com");
inline const QString Clipfish = QStringLiteral("clipfish.de");
inline const QString Blip = QStringLiteral("blip.tv");
inline const QString Break = QStringLiteral("break.com");
inline const QString Metacafe = QStringLiteral("metacafe.com");
inline const QString Sapo = QStringLiteral("videos.sapo.pt");
inline const QString Bofunk = QStringLiteral("bofunk.com");
inline const QString PornoTube = QStringLiteral("pornotube.com");
inline const QString PornoMovies = QStringLiteral("pornomovies.com");
inline const QString FunnyVideosUk = QStringLiteral("funny-videos.co.uk");
inline const QString R7 = QStringLiteral("videos.r7.com");
inline const QString Goear = QStringLiteral("goear.com");
inline const QString GayTube = QStringLiteral("gaytube.com");
inline const QString XVideos = QStringLiteral("xvideos.com");
inline const QString Xnxx = QStringLiteral("xnxx.com");
inline const QString Myspace = QStringLiteral("myspace.com");
inline const QString Bbc = QStringLiteral("bbc.co.uk");
inline const QString VideoJug = QStringLiteral("videojug.com");
inline const QString FunnyOrDie = QStringLiteral("funnyordie.com");
inline const QString StupidVideos = QStringLiteral("stupidvideos.com");
inline const QString XTube = QStringLiteral("xtube.com");
inline const QString YouPorn = QStringLiteral("youporn.com");
inline const QString RedTube = QStringLiteral("redtube.com");
} // namespace site

// The main video site.
namespace mainsite {
inline const QString Name = QStringLiteral("youtube");
inline const QString ShortLinkDomain = QStringLiteral("youtu.be");
inline const QString ApiHost = QStringLiteral("gdata.youtube.com");
} // namespace mainsite

// True when the host is the domain or one of its subdomains (compared
// exactly, case included): "vimeo.com" and "player.vimeo.com" are Vimeo,
// "notvimeo.com" is not.
bool hostIsDomain(const QString& host, const QString& domain);
// True when one label of the host, not the last, is the main video site's
// name: any subdomain and any top-level domain ("m.youtube.com",
// "youtube.co.uk"), but not "notyoutube.com".
bool hostHasMainSiteName(const QString& host);
// The main video site by name, short-link domain or API host.
bool hostIsMainVideoSite(const QString& host);

// Outside endpoints: base addresses (scheme and host, no trailing "/").
// Defaults below; the option VIDLARK_LINK_SERVICES overrides any of them
// with "key=base" entries separated by ";" or ",", for example
// "generator=http://127.0.0.1:4100;extractor=http://127.0.0.1:4100".
enum class Endpoint {
    LinkGenerator,     // key "generator": answers "/generate?url="
    LinkExtractor,     // key "extractor": the form at "/get/"
    SapoMedia,         // key "sapo"
    BofunkMedia,       // key "bofunk"
    FunnyVideosRoot,   // key "funnyvideos"
    R7Root,            // key "r7"
    GoearTracker,      // key "goear"
    MyspaceRss,        // key "myspace"
    VideoJugPlayer,    // key "videojug-player": where the page's player lives
    VideoJugContent,   // key "videojug-content"
    StupidVideosEmbed, // key "stupidvideos"
    XTubeFinder,       // key "xtube"
    MainVideoSite,     // key "youtube": the video-info service's host
};
QString endpoint(Endpoint which);

} // namespace linkwell
