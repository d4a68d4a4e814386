// The rules of the sites other than the main video site.
#include <gtest/gtest.h>

#include "SiteWorld.h"

using namespace linkwell_test;

namespace {
const QString kUrlVerified = QStringLiteral("Url verificada com sucesso...");
const QString kLinkFailed = QStringLiteral("Erro ao obter o link de download do arquivo...");
} // namespace

TEST(LinkwellSiteRules, LinkGenerator)
{
    {
        SiteWorld w;
        // The link sits between blanks and carries an escaped ampersand. The rule has to trim it
        // and decode the entity, which turns ?a=1&amp;b=2 into ?a=1&b=2.
        w.page("generator.test", "/generate", "<result><cmd id=\"7\">  http://media.test/vimeo.mp4?a=1&amp;b=2 </cmd></result>");
        // Scripted by path alone; the query of the link plays no part in finding the answer.
        w.media("media.test", "/vimeo.mp4");
        const QString url = QStringLiteral("http://vimeo.com/123?x=1&y=2");
        EXPECT_EQ(w.plugin->GetDownloadLink(url), QStringLiteral("http://media.test/vimeo.mp4?a=1&b=2"));
        const auto asked = w.web.requestsFor("/generate");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].host, "generator.test");
        // The page address has its own ampersand, so this holds only if the address was encoded as
        // one parameter.
        EXPECT_EQ(q(asked[0].param("url")), url);
        EXPECT_EQ(w.count("/get/"), 0u);
    }
    {
        // An empty generator answer goes straight to the extraction service.
        SiteWorld w;
        w.page("generator.test", "/generate", "");
        w.extractorAnswers("http://media.test/daily.mp4");
        w.media("media.test", "/daily.mp4");
        EXPECT_EQ(w.plugin->GetDownloadLink(QStringLiteral("http://www.dailymotion.com/video/x1")),
                  QStringLiteral("http://media.test/daily.mp4"));
        EXPECT_EQ(w.count("/get/"), 1u);
    }
    {
        // A generator link that is no media falls back on the service too.
        SiteWorld w;
        w.page("generator.test", "/generate", "<cmd>http://media.test/page.html</cmd>");
        // Answers normally but as text/html, so the link is turned down for its type and not for
        // its status.
        w.media("media.test", "/page.html", "text/html");
        w.extractorAnswers("http://media.test/vimeo2.mp4");
        w.media("media.test", "/vimeo2.mp4");
        EXPECT_EQ(w.plugin->GetDownloadLink(QStringLiteral("http://vimeo.com/5")), QStringLiteral("http://media.test/vimeo2.mp4"));
    }
    {
        // xHamster has no second try.
        SiteWorld w;
        w.page("generator.test", "/generate", "<html>busy</html>");
        // A usable answer waits at the service, so the zero count below shows that the rule never
        // asked, not that it had nothing to find.
        w.extractorAnswers("http://media.test/x.mp4");
        EXPECT_EQ(w.plugin->GetDownloadLink(QStringLiteral("http://xhamster.com/movies/1")), QString());
        EXPECT_EQ(w.loading.last(), kLinkFailed);
        EXPECT_EQ(w.count("/get/"), 0u);
    }
}

TEST(LinkwellSiteRules, Sapo)
{
    SiteWorld w;
    // No page is scripted for videos.sapo.pt: the rule builds the link from the address alone,
    // putting rd3. before the host and /mov/1 after the path, so /abc becomes /abc/mov/1.
    w.media("rd3.videos.sapo.pt", "/abc/mov/1");
    EXPECT_EQ(w.plugin->GetDownloadLink(QStringLiteral("http://videos.sapo.pt/abc")), QStringLiteral("http://rd3.videos.sapo.pt/abc/mov/1"));
    EXPECT_EQ(w.count("/get/"), 0u);

    // Nothing answers on the rd3 host here. The built link is tried once, fails, and the service
    // supplies the result.
    SiteWorld dead;
    dead.extractorAnswers("http://media.test/sapo.mp4");
    dead.media("media.test", "/sapo.mp4");
    EXPECT_EQ(dead.plugin->GetDownloadLink(QStringLiteral("http://videos.sapo.pt/xyz")), QStringLiteral("http://media.test/sapo.mp4"));
    EXPECT_EQ(dead.count("/xyz/mov/1"), 1u);
}

namespace {

// One more answer for the fixture, served under its own host because some rules move to another
// one, such as api.videojug.com.
struct Extra {
    std::string host;
    std::string path;
    std::string body;
};

// One site's scripted answers and the link its rule must return. The fields are filled by position
// in the table, so a new field belongs at the end, with a default.
struct PageRow {
    const char* name;
    std::string url;
    // May be empty, in which case no page is scripted for the url.
    std::string page;
    std::vector<Extra> extras; // further pages the rule fetches
    // The link exactly as returned, query and blanks included, while mediaPath is just the path
    // under which the fixture serves it.
    std::string expected;
    std::string mediaHost = "media.test";
    std::string mediaPath;
    // Left empty, it skips the request check for the row.
    std::string askedPath = {};   // a request the rule must make ...
    std::string askedQuery = {};  // ... with this query
};

} // namespace

TEST(LinkwellSiteRules, PageRules)
{
    // Most rows follow a chain. For Bofunk the page names /e/clipfile, the rule asks
    // /embed.php?file=clipfile, and FLVPATH in that answer is the link. Some rows pin a detail:
    // BBC keeps the blanks around its link, Funny or Die takes the source with the video/mp4 type
    // and not the first one, Funny Videos UK completes a relative path with the page's host, and
    // PornoMovies finds its markers in escaped form.
    const std::vector<PageRow> rows = {
        {"Bofunk", "http://www.bofunk.com/video/1/clip.html", "<embed video_src href=\"http://www.bofunk.com/e/clipfile\"/>",
         {{"www.bofunk.com", "/embed.php", "<param name=\"FLVPATH\" value=\"http://media.test/bofunk.flv\"/>"}},
         "http://media.test/bofunk.flv", "media.test", "/bofunk.flv", "/embed.php", "file=clipfile"},
        {"PornoTube", "http://www.pornotube.com/m/1", "var c = {playlist: [{url: \"http://media.test/pornotube.flv\"}], x: 1}",
         {}, "http://media.test/pornotube.flv", "media.test", "/pornotube.flv"},
        {"PornoMovies", "http://www.pornomovies.com/v/1",
         "so.addVariable(%22file%22, %22http%3A%2F%2Fmedia.test%2Fpornomovies.flv%22);so.write(%22p%22);", {},
         "http://media.test/pornomovies.flv", "media.test", "/pornomovies.flv"},
        {"Funny Videos UK", "http://www.funny-videos.co.uk/v/1", "so1.addVariable(\"flv\", \"videos/funny.flv\");so1.write(\"p\");",
         {}, "http://www.funny-videos.co.uk/videos/funny.flv", "www.funny-videos.co.uk", "/videos/funny.flv"},
        {"R7", "http://videos.r7.com/v/1", "<div class=\"player\"><iframe src=\"/player/123\">x</iframe></div>",
         {{"videos.r7.com", "/player/123", "<media src='http://media.test/r7.mp4' />"}}, "http://media.test/r7.mp4", "media.test",
         "/r7.mp4"},
        {"goear", "http://www.goear.com/listen/abc123/song", "<a href=\"/listen/abc123/song\">song</a>",
         {{"www.goear.com", "/tracker758.php", "<songs><song path=\"http://media.test/goear.mp3\" /></songs>"}},
         "http://media.test/goear.mp3", "media.test", "/goear.mp3", "/tracker758.php", "f=abc123"},
        {"GayTube", "http://www.gaytube.com/m/1", "so.addVariable('config', 'http%3A%2F%2Fwww.gaytube.com%2Fconfig%2F9.xml');",
         {{"www.gaytube.com", "/config/9.xml", "<config><file>http://media.test/gaytube.flv</file></config>"}},
         "http://media.test/gaytube.flv", "media.test", "/gaytube.flv"},
        {"XVideos", "http://www.xvideos.com/video1", "flashvars=\"flv_url=http%3A%2F%2Fmedia.test%2Fxvideos.flv&amp;thumb=1\"", {},
         "http://media.test/xvideos.flv", "media.test", "/xvideos.flv"},
        {"XNXX", "http://www.xnxx.com/video2", "flashvars=\"flv_url=http%3A%2F%2Fmedia.test%2Fxnxx.flv&amp;thumb=1\"", {},
         "http://media.test/xnxx.flv", "media.test", "/xnxx.flv"},
        {"Myspace", "http://www.myspace.com/video/1", "<div data-videoid=\"777\">",
         {{"mediaservices.myspace.com", "/services/rss.ashx", "<item><media:content url=\"http://media.test/myspace.flv\" /></item>"}},
         "http://media.test/myspace.flv", "media.test", "/myspace.flv", "/services/rss.ashx", "videoID=777"},
        {"BBC", "http://www.bbc.co.uk/news/1", "<video src=\" http://media.test/bbc.mp4 \"></video>", {},
         " http://media.test/bbc.mp4 ", "media.test", "/bbc.mp4"},
        {"VideoJug", "http://www.videojug.com/film/1",
         "<embed src=\"http://www.videojug.com/player/videoJugPlayer.swf?id=abc-123\" />",
         {{"api.videojug.com", "/content/abc-123", "<x><pho>http://media.test/videojug.flv</pho></x>"}},
         "http://media.test/videojug.flv", "media.test", "/videojug.flv", "/content/abc-123", "alt=xml"},
        {"Funny or Die", "http://www.funnyordie.com/videos/1",
         "<video poster=\"p.jpg\"><source src=\"http://media.test/low.mp4\" /><source src=\"http://media.test/funnyordie.mp4\" "
         "type=\"video/mp4\"></video>",
         {}, "http://media.test/funnyordie.mp4", "media.test", "/funnyordie.mp4"},
        {"StupidVideos", "http://www.stupidvideos.com/video/1", "var videoID = '555';",
         {{"www.stupidvideos.com", "/embed/", "jwplayer({ file: \"http://media.test/stupid.flv\", x: 1 })"}},
         "http://media.test/stupid.flv", "media.test", "/stupid.flv", "/embed/", "video=555"},
        {"XTube", "http://www.xtube.com/watch.php?v=ab12", "",
         {{"video2.xtube.com", "/find_video.php", "&filename=http%3A%2F%2Fmedia.test%2Fxtube.flv"}},
         "http://media.test/xtube.flv", "media.test", "/xtube.flv", "/find_video.php", "video_id=ab12"},
        {"YouPorn", "http://www.youporn.com/watch/1",
         "<ul class=\"downloadList\"><li><a href=\"http://media.test/youporn.mp4?a=1&amp;b=2\">MP4</a></li></ul>", {},
         "http://media.test/youporn.mp4?a=1&b=2", "media.test", "/youporn.mp4"},
    };

    for (const PageRow& row : rows) {
        // Requests are counted per world, so each row needs a new one.
        SiteWorld w;
        const std::string path = row.url.substr(row.url.find('/', 7));
        // Without a question mark find returns npos, and substr then keeps the whole path.
        const std::string pagePath = path.substr(0, path.find('?'));
        const std::string host = row.url.substr(7, row.url.find('/', 7) - 7);
        // The XTube row has no page: its rule must work from the v parameter of the address, and a
        // script here would hide a dependence on the page.
        if (!row.page.empty())
            w.page(host, pagePath, row.page);
        for (const Extra& e : row.extras)
            w.page(e.host, e.path, e.body);
        // The type has to be one that the link check accepts, or the row would fail after its rule
        // had found the right link.
        w.media(row.mediaHost, row.mediaPath, row.mediaPath.ends_with(".mp3") ? "audio/mpeg" : "video/x-flv");

        EXPECT_EQ(w.plugin->GetDownloadLink(q(row.url)), q(row.expected)) << row.name;
        EXPECT_EQ(w.loading.last(), kUrlVerified) << row.name;
        // Proves that the site's own rule found the link, with no help from the extraction
        // service.
        EXPECT_EQ(w.count("/get/"), 0u) << row.name;
        if (!row.askedPath.empty()) {
            const auto asked = w.web.requestsFor(row.askedPath);
            // Stops the whole test when the request is missing, since asked[0] would then read
            // past the end; the remaining rows are not run.
            ASSERT_EQ(asked.size(), 1u) << row.name;
            // The full query string is compared, so an added or reordered parameter fails the row
            // as well.
            EXPECT_EQ(asked[0].query, row.askedQuery) << row.name;
        }
    }
}

TEST(LinkwellSiteRules, PageRulesWithoutTheirMarkersFail)
{
    for (const char* url : {"http://www.bofunk.com/v/1", "http://www.pornotube.com/v/1", "http://www.bbc.co.uk/v/1",
                            "http://www.youporn.com/v/1", "http://www.funnyordie.com/v/1", "http://www.xnxx.com/v/1"}) {
        SiteWorld w;
        // All the addresses share the path /v/1, so the script names no host. The page does
        // answer, which leaves the absent markers as the reason for the failure.
        w.web.on("/v/1", {.body = "<html>nothing to see</html>"});
        EXPECT_EQ(w.plugin->GetDownloadLink(QString::fromUtf8(url)), QString()) << url;
        EXPECT_EQ(w.loading.last(), kLinkFailed) << url;
    }
}

TEST(LinkwellSiteRules, GetPageFollowsTheRedirectAndFetchesTheFinalAddressAgain)
{
    SiteWorld w;
    w.web.on("/old", {.status = 302, .headers = {{"Location", "/news/video"}}}, "www.bbc.co.uk");
    w.page("www.bbc.co.uk", "/news/video", "<video src=\"http://media.test/bbc.mp4\">");
    w.media("media.test", "/bbc.mp4");
    EXPECT_EQ(w.plugin->GetDownloadLink(QStringLiteral("http://www.bbc.co.uk/old")), QStringLiteral("http://media.test/bbc.mp4"));
    // One request comes from following the redirect and one from fetching the final address again;
    // /old itself is not in this count.
    EXPECT_EQ(w.count("/news/video"), 2u);
}

TEST(LinkwellSiteRules, RedTubeThreeCandidates)
{
    // The page names all three links in every case; what changes is which of them answer as media.
    // The rule tries h264 first, then mp4, and is left with flv.
    const std::string page = "flashvars=\"flv_h264_url=http%3A%2F%2Fmedia.test%2Fh264.flv&mp4_url=http%3A%2F%2Fmedia.test%2Fred.mp4"
                             "&flv_url=http%3A%2F%2Fmedia.test%2Fred.flv&x=1\"";
    struct Case {
        bool h264;
        bool mp4;
        bool flv;
        const char* expected;
        // How often the flv link is requested. It stays 0 when an earlier candidate wins, and is 1
        // even in the last case, because the rule hands the link over unchecked and the final
        // check rejects it.
        std::size_t flvChecks;
    } cases[] = {
        {true, true, true, "http://media.test/h264.flv", 0},
        {false, true, true, "http://media.test/red.mp4", 0},
        {false, false, true, "http://media.test/red.flv", 1}, // checked once, at the end of the search
        {false, false, false, "", 1},
    };
    for (const auto& c : cases) {
        SiteWorld w;
        w.page("www.redtube.com", "/123", page);
        // The candidates fail in different ways: h264 and flv by a text type with a normal status,
        // mp4 by a 404 with a proper video type.
        w.media("media.test", "/h264.flv", c.h264 ? "video/x-flv" : "text/html");
        w.web.on("/red.mp4", {.status = c.mp4 ? 200 : 404, .contentType = "video/mp4"}, "media.test");
        w.media("media.test", "/red.flv", c.flv ? "video/x-flv" : "text/plain");
        EXPECT_EQ(w.plugin->GetDownloadLink(QStringLiteral("http://www.redtube.com/123")), QString::fromUtf8(c.expected));
        EXPECT_EQ(w.count("/red.flv"), c.flvChecks);
    }
}
