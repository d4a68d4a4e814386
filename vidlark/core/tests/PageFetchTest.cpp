// Pages and video titles fetched by the main program from local sites.
#include "vidlark/core/PageFetch.h"

#include <atomic>
#include <memory>

#include "CoreFixture.h"
#include "platform/forms/Screen.h"
#include "testing/HttpFixture.h"

using namespace vidlark;
using testing_support::HttpFixture;
using testing_support::HttpRecord;
using testing_support::HttpReply;

namespace {

class PageFetchTest : public coretest::CoreTest {
protected:
    QString url(const char* path) const { return QString::fromStdString(site.url(path)); }

    // Answers the texts in turn, then the last one again.
    void answers(const std::string& path, std::vector<std::string> bodies)
    {
        auto calls = std::make_shared<std::atomic<size_t>>(0);
        site.onRequest(path, [calls, bodies](const HttpRecord&) {
            const size_t n = (*calls)++;
            return HttpReply{.body = bodies[std::min(n, bodies.size() - 1)]};
        });
    }

    HttpFixture site;
    // The main video site's hosts reach the local site.
    coretest::ScopedEnv connectTo{"VIDLARK_CONNECT_TO", QStringLiteral("::") + QString::fromStdString(site.hostPort())};
};

} // namespace

TEST_F(PageFetchTest, APageIsFetchedAgainWhenItAnswersBlanksOrWasRedirected)
{
    answers("/pagina", {"  \r\n ", "<p>conteudo</p>"});
    EXPECT_EQ(ObterPagina(url("/pagina")), QStringLiteral("<p>conteudo</p>"));
    EXPECT_EQ(site.requestsFor("/pagina").size(), 2u);

    answers("/vazia", {" "});
    EXPECT_EQ(ObterPagina(url("/vazia")), QString());
    EXPECT_EQ(site.requestsFor("/vazia").size(), 2u);
    EXPECT_EQ(ObterPagina(QStringLiteral("   ")), QString());

    // A redirect: the final address is fetched again, and only its text counts.
    site.on("/antiga", {.status = 302, .headers = {{"Location", "/nova"}}});
    answers("/nova", {"primeira", "final"});
    EXPECT_EQ(ObterPagina(url("/antiga")), QStringLiteral("final"));
    site.on("/antiga2", {.status = 301, .headers = {{"Location", "/nova2"}}});
    answers("/nova2", {"primeira", "", " "});
    EXPECT_EQ(ObterPagina(url("/antiga2")), QString());
    EXPECT_EQ(site.requestsFor("/nova2").size(), 3u);
}

TEST_F(PageFetchTest, TheFallbackFetchIsABodilessPost)
{
    answers("/post", {"", "resposta"});
    EXPECT_EQ(ObterPaginaXMLHTTP(url("/post")), QStringLiteral("resposta"));
    const auto requests = site.requestsFor("/post");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_EQ(ObterPaginaXMLHTTP(QString()), QString());
}

TEST_F(PageFetchTest, VideoTitlesOfTheMainSiteAndOfOthers)
{
    const std::string title = "<html><head><TITLE>Clipe: &quot;Ao vivo&quot; 1/2 &amp; mais?</TITLE></head></html>";
    site.on("/watch", {.body = title}, "www.youtube.com");

    // A short link and a channel page both lead to the watch page of their video.
    EXPECT_EQ(ObterTituloVideo(QStringLiteral("http://youtu.be/abcdefghijk")), QStringLiteral("Clipe Ao vivo 12 & mais"));
    auto watch = site.requestsFor("/watch");
    ASSERT_EQ(watch.size(), 1u);
    EXPECT_EQ(watch[0].param("v"), "abcdefghijk");
    EXPECT_EQ(watch[0].host, "www.youtube.com");

    site.on("/user/canal", {.body = "<script>var x = {\"video_id\": \"ZYXWVUTSRQP\"};</script>"}, "www.youtube.com");
    EXPECT_EQ(ObterTituloVideo(QStringLiteral("http://www.youtube.com/user/canal")), QStringLiteral("Clipe Ao vivo 12 & mais"));
    watch = site.requestsFor("/watch");
    ASSERT_EQ(watch.size(), 2u);
    EXPECT_EQ(watch[1].param("v"), "ZYXWVUTSRQP");

    // Another site's address is fetched as it is, a redirect followed to its end.
    site.on("/video/1", {.status = 302, .headers = {{"Location", "/video/final"}}});
    site.on("/video/final", {.body = "<title>" + std::string(300, 'x') + "</title>"});
    EXPECT_EQ(ObterTituloVideo(url("/video/1")), QString(200, QLatin1Char('x')));
    site.on("/semtitulo", {.body = "<p>nada</p>"});
    EXPECT_EQ(ObterTituloVideo(url("/semtitulo")), QString());
    EXPECT_EQ(ObterTituloVideo(url("/404")), QString());
    EXPECT_EQ(ObterTituloVideo(QStringLiteral(" ")), QString());
    EXPECT_EQ(plat::forms::Screen().MousePointer(), 0);
}
