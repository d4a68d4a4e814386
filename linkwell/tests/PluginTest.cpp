// The plug-in class: site lists, dispatch, end texts, cancel.
#include <gtest/gtest.h>

#include "SiteWorld.h"
#include "linkwell/PluginHandle.h"
#include "linkwell/SiteTable.h"

using linkwell::Plugin;
using namespace linkwell_test;

namespace {
// Tests compare these with the last entry of loading to tell how a search ended, so they must
// match the plug-in's texts letter for letter.
const QString kVerified = QStringLiteral("Url verificada com sucesso...");
const QString kFailed = QStringLiteral("Erro ao obter o link de download do arquivo...");
const QString kCancelled = QStringLiteral("Cancelado pelo usuário.");
} // namespace

TEST(LinkwellPlugin, IsServerSupportedOverTheSiteLists)
{
    Plugin plugin({});
    for (const QString& domain : linkwell::generalSites() + linkwell::adultSites()) {
        EXPECT_TRUE(plugin.IsServerSupported(QStringLiteral("http://www.") + domain + QStringLiteral("/video/1"))) << domain.toStdString();
        EXPECT_TRUE(plugin.IsServerSupported(QStringLiteral("http://") + domain + QStringLiteral("/v"))) << domain.toStdString();
        EXPECT_FALSE(plugin.IsServerSupported(QStringLiteral("http://not") + domain + QStringLiteral("/v"))) << domain.toStdString();
    }
    struct Case {
        const char* url;
        bool supported;
    } cases[] = {
        {"HTTP://WWW.VIMEO.COM/123", true},          // lower-cased first
        {"http://m.vimeo.com/123", false},           // exact match after "www."
        {"http://m.youtube.com/watch?v=abc", true},  // the main site's name and a dot
        {"http://www.youtube.co.uk/watch?v=abc", true},
        {"http://youtu.be/abcdefghijk", true},
        {"http://notyoutube.com/watch?v=abc", false},
        {"http://youtube/watch", false},
        {"http://example.com/", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plugin.IsServerSupported(QString::fromUtf8(c.url)), c.supported) << c.url;
}

TEST(LinkwellPlugin, ListsAndVersion)
{
    Plugin plugin({});
    // Filled with 50 old entries so that a size of 24 proves the call replaces the contents
    // instead of appending. The second call below reuses the list for the same reason: 24 entries
    // have to become 9.
    QStringList list(50, QStringLiteral("old"));
    plugin.SuppertedServers(list);
    ASSERT_EQ(list.size(), 24);
    EXPECT_EQ(list.first(), linkwell::site::Bbc);
    EXPECT_EQ(list[22], linkwell::site::YouTube);
    EXPECT_EQ(list.last(), linkwell::site::Facebook);
    plugin.PornoSuppertedServers(list);
    ASSERT_EQ(list.size(), 9);
    EXPECT_EQ(list.first(), linkwell::site::GayTube);
    EXPECT_EQ(list.last(), linkwell::site::RedTube);
    EXPECT_EQ(Plugin::Version(), QStringLiteral("1.00.03"));
    EXPECT_FALSE(plugin.IsBusy());
    EXPECT_EQ(plugin.Server(), QString());
}

TEST(LinkwellPlugin, HostsOfNoRowEndWithTheFailureTextAlone)
{
    SiteWorld w;
    for (const char* url : {"http://www.example.com/video/1", "http://WWW.VIMEO.COM/123", "http://notvimeo.com/1",
                            "http://vimeo.com.example.net/1", "not an address"}) {
        // The same world serves all the addresses, so the texts of the previous round must go
        // before the list is compared as a whole.
        w.loading.clear();
        EXPECT_EQ(w.plugin->GetDownloadLink(QString::fromUtf8(url)), QString()) << url;
        // The whole list is compared: the failure text comes alone, with no connecting text before
        // it.
        EXPECT_EQ(w.loading, QStringList{kFailed}) << url;
        EXPECT_FALSE(w.plugin->IsBusy());
    }
    // The last address of the loop has no host, so Server() is empty again although earlier rounds
    // had one.
    EXPECT_EQ(w.plugin->Server(), QString());
    // IsServerSupported lower-cases this address and accepts it, but the dispatch takes the host
    // as written and finds no row for it.
    w.plugin->GetDownloadLink(QStringLiteral("http://WWW.VIMEO.COM/123"));
    EXPECT_EQ(w.plugin->Server(), QStringLiteral("WWW.VIMEO.COM")); // as the host operation gives it
    EXPECT_TRUE(w.web.requests().empty());
}

TEST(LinkwellPlugin, ServiceRulePostsThePageAddress)
{
    using namespace linkwell::site;
    for (const QString& domain : {Facebook, WorldStarHipHop, TuTv, TagStory, Smotri, Flickr, Clipfish, Blip, Break, Metacafe}) {
        // A new world for each domain keeps the count of posts at one and the media path its own.
        SiteWorld w;
        const std::string media = "/" + domain.toStdString() + ".mp4";
        w.extractorAnswers("http://media.test" + media);
        w.media("media.test", media);
        // The query holds an ampersand on purpose. If the address were posted unencoded, the url
        // field would end at x=1 and y=2 would become a field of its own.
        const QString url = QStringLiteral("http://www.") + domain + QStringLiteral("/watch/12?x=1&y=2");
        EXPECT_EQ(w.plugin->GetDownloadLink(url), q("http://media.test" + media)) << domain.toStdString();
        const auto posts = w.web.requestsFor("/get/");
        ASSERT_EQ(posts.size(), 1u) << domain.toStdString();
        EXPECT_EQ(posts[0].method, "POST");
        EXPECT_EQ(posts[0].host, "extractor.test");
        EXPECT_EQ(q(posts[0].param("url")), url);
        EXPECT_EQ(posts[0].header("Referer"), "http://extractor.test/?lang=en");
        EXPECT_EQ(w.loading.last(), kVerified);
    }
}

TEST(LinkwellPlugin, VeohIsJudgedByItsPage)
{
    SiteWorld w;
    // The service gives no link but the page answers, so the search ends with the success text and
    // an empty result. The second half turns this round: a link is offered, the page is missing,
    // and the search fails.
    w.page("extractor.test", "/get/", "<p>no link here</p>");
    w.page("www.veoh.com", "/watch/v1", "veoh page");
    EXPECT_EQ(w.plugin->GetDownloadLink(QStringLiteral("http://www.veoh.com/watch/v1")), QString());
    EXPECT_EQ(w.loading.last(), kVerified);

    // The ScopedEnv members of this second world overwrite the variables set by w, so the steps on
    // w are finished before this line.
    SiteWorld gone;
    gone.extractorAnswers("http://media.test/v.flv");
    EXPECT_EQ(gone.plugin->GetDownloadLink(QStringLiteral("http://www.veoh.com/watch/v2")), QString());
    EXPECT_EQ(gone.loading.last(), kFailed);
}

TEST(LinkwellPlugin, HttpLoadingTextsInOrder)
{
    SiteWorld w;
    w.extractorAnswers("http://media.test/clip.mp4");
    w.media("media.test", "/clip.mp4");
    EXPECT_EQ(w.plugin->GetDownloadLink(QStringLiteral("http://www.facebook.com/video.php?v=1")),
              QStringLiteral("http://media.test/clip.mp4"));
    const QString connecting = QStringLiteral("Conectando-se ao servidor (www.facebook.com). Por favor aguarde...");
    const QString checking = QStringLiteral("Verificando a Url. Por favor aguarde...");
    const QString sizing = QStringLiteral("Verificando o tamanho do arquivo. Por favor aguarde...");
    // Order and number both count: three connecting texts, three checking texts, one for the size
    // and then the end text. An added or dropped step in the search shows up here.
    EXPECT_EQ(w.loading, (QStringList{connecting, connecting, connecting, checking, checking, checking, sizing, kVerified}));
    // The callback given to the constructor must have run at least once during the search.
    EXPECT_GT(w.pumps, 0);
}

TEST(LinkwellPlugin, CancelSearchFromInsideHttpLoading)
{
    SiteWorld w;
    // Nine bytes sent singly with 30 ms between them keep this answer open for about a quarter of
    // a second, long enough for a cancel to meet a running request.
    w.web.on("/get_video_info", {.body = "status=ok", .chunkSize = 1, .pieceDelay = std::chrono::milliseconds(30)},
             "www.youtube.com");
    w.extractorAnswers("http://media.test/clip.mp4");
    w.media("media.test", "/clip.mp4");
    // Runs for each text, the final cancel text included, so CancelSearch has to bear being called
    // again while the search is winding down.
    w.onLoading = [&](const QString&) { w.plugin->CancelSearch(); };

    EXPECT_EQ(w.plugin->GetDownloadLink(QStringLiteral("http://www.youtube.com/watch?v=abcdefghijk")), QString());
    EXPECT_FALSE(w.plugin->IsBusy());
    ASSERT_FALSE(w.loading.isEmpty());
    EXPECT_EQ(w.loading.last(), kCancelled);
    // The page requests after the cancel never went out.
    EXPECT_LE(w.count("/get_video_info"), 1u);
    EXPECT_EQ(w.count("/get/"), 0u);
}

TEST(LinkwellPlugin, CandidatesOtherThanHttpAreNeverFetched)
{
    SiteWorld w;
    // The address names the fixture's own host and port, so a fetch that ignored the scheme would
    // land there and be counted.
    const std::string ftp = "ftp://" + w.web.hostPort() + "/secret.flv";
    w.page("www.xvideos.com", "/video1", "flv_url=" + ftp + "&amp;x=1");
    // Here the file address stands where the rule expects its next page, not the media link, so
    // the check must cover intermediate fetches too.
    w.page("www.gaytube.com", "/g1", "so.addVariable('config', 'file:///etc/passwd');");
    w.extractorAnswers("file:///etc/passwd");
    w.web.on("/watch/v1", {}, "www.veoh.com");

    EXPECT_EQ(w.plugin->GetDownloadLink(QStringLiteral("http://www.xvideos.com/video1")), QString());
    EXPECT_EQ(w.plugin->GetDownloadLink(QStringLiteral("http://www.gaytube.com/g1")), QString());
    // Judged by the page alone, a file:// link would otherwise pass.
    EXPECT_EQ(w.plugin->GetDownloadLink(QStringLiteral("http://www.veoh.com/watch/v1")), QString());
    EXPECT_EQ(w.loading.last(), kVerified);
    EXPECT_EQ(w.count("/secret.flv"), 0u);
    for (const auto& r : w.web.requests())
        EXPECT_EQ(r.method == "GET" || r.method == "POST" || r.method == "HEAD", true);
}

TEST(LinkwellPlugin, HandleDeletedInsideItsOwnEvent)
{
    SiteWorld w;
    w.extractorAnswers("http://media.test/clip.mp4");
    w.media("media.test", "/clip.mp4");
    auto* handle = new linkwell::PluginHandle([] {});
    QStringList texts;
    // The closure writes to its captured reference after the delete, so the callable has to stay
    // alive until it returns even though its owner is gone.
    handle->setHTTPLoadingHandler([&](const QString& text) {
        texts << text;
        delete handle;
        handle = nullptr;
    });
    // The call goes through a second pointer because the handler sets handle to null. It dangles
    // once the handler has run and is not used again.
    linkwell::IPlugin* raw = handle;
    // The service and the media are scripted, so a search that carried on after the delete would
    // return a link instead of an empty text.
    EXPECT_EQ(raw->GetDownloadLink(QStringLiteral("http://www.facebook.com/v/1")), QString());
    EXPECT_EQ(handle, nullptr);
    // One text only: no further event may be sent once the handle is deleted.
    EXPECT_EQ(texts.size(), 1);
}
