// The main video site's rule against a fixture playing its video-info
// service and media servers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <set>
#include <thread>

#include <QUrl>

#include "SiteWorld.h"
#include "testing/Waits.h"

using namespace linkwell_test;

namespace {

// Encodes "&", "=" and "," as well, so an encoded value cannot be mistaken for a separator of the
// answer.
std::string enc(const std::string& s)
{
    return QUrl::toPercentEncoding(QString::fromStdString(s)).toStdString();
}

struct Stream {
    int itag;
    std::string id;        // the media server answers by this id
    std::string sig = {};  // a signature passed beside the address
};

// A video-info answer whose stream map lists the streams in order.
std::string infoAnswer(const std::vector<Stream>& streams)
{
    std::string map;
    for (const Stream& s : streams) {
        if (!map.empty())
            map += ',';
        // The id stands first and the itag last here. StreamChoiceByWish expects the itag first in
        // the result, so it notices whether the resolver rebuilt the address.
        const std::string url = "http://r1.cdn.test/videoplayback?id=" + s.id + "&expire=1&itag=" + std::to_string(s.itag);
        map += "url=" + enc(url);
        if (!s.sig.empty())
            map += "&sig=" + s.sig;
        // The fallback_host and type fields are there so that a test can check that they do not
        // end up in the link.
        map += "&quality=medium&fallback_host=tc.cdn.test&type=" + enc("video/mp4; codecs=\"avc1\"") + "&itag=" + std::to_string(s.itag);
    }
    // The whole map is encoded once more, so the stream addresses are encoded twice: one decoding
    // gives the list, another gives each address.
    return "status=ok&token=t1&url_encoded_fmt_stream_map=" + enc(map);
}

// Plays the site: the info service answers `streams`; the media server
// answers 200 for the ids in `alive` (with "signature=" for signed ones).
void playSite(SiteWorld& w, const std::vector<Stream>& streams, std::set<std::string> alive)
{
    w.page("www.youtube.com", "/get_video_info", infoAnswer(streams));
    std::map<std::string, std::string> signatures;
    for (const Stream& s : streams)
        if (!s.sig.empty())
            signatures[s.id] = s.sig;
    // The handler runs after playSite has returned, so it captures both containers by value.
    w.web.onRequest("/videoplayback", [alive, signatures](const testing_support::HttpRecord& r) {
        const std::string id = r.param("id");
        bool ok = alive.count(id) > 0;
        // A signed stream needs both a place in `alive` and the exact signature; without the
        // signature it answers 404 like a dead one.
        if (signatures.count(id))
            ok = ok && r.param("signature") == signatures.at(id);
        return testing_support::HttpReply{.status = ok ? 200 : 404, .contentType = "video/mp4"};
    });
}

// Counts only HEAD requests, which is how these tests see that a stream was tried.
std::size_t headsFor(const SiteWorld& w, const std::string& id)
{
    std::size_t n = 0;
    for (const auto& r : w.web.requestsFor("/videoplayback"))
        if (r.method == "HEAD" && r.param("id") == id)
            ++n;
    return n;
}

// The identifier has exactly 11 characters, so it reaches the info service uncut.
const QString kWatch = QStringLiteral("http://www.youtube.com/watch?v=abcdefghijk");

} // namespace

// Covers the length rule from both sides: "abcdefghijkLMN" is cut to 11 characters and "short" is
// returned as it is. The channel case holds two "?v=" and expects the first. The last case shows
// that a host merely ending in the site's name is refused.
TEST(LinkwellMainSite, VideoIdentifiers)
{
    SiteWorld w;
    struct Case {
        const char* url;
        const char* id;
    } cases[] = {
        {"http://www.youtube.com/watch?v=abcdefghijk&feature=x", "abcdefghijk"},
        {"http://www.youtube.com/watch?feature=x&v=abcdefghijkLMN", "abcdefghijk"},
        {"http://m.youtube.com/watch_popup?v=short", "short"},
        {"http://www.youtube.com/watch?feature=x", ""},
        {"http://www.youtube.com/v/AAAAAAAAAAA?fs=1", "AAAAAAAAAAA"},
        {"http://www.youtube.com/video/BBBBBBBBBBB", "BBBBBBBBBBB"},
        {"http://www.youtube.com/embed/CCCCCCCCCCC", "CCCCCCCCCCC"},
        {"http://www.youtube.com/user/someone?v=DDDDDDDDDDD&x=?v=zz", "DDDDDDDDDDD"},
        {"http://youtu.be/EEEEEEEEEEE?t=10", "EEEEEEEEEEE"},
        {"http://www.youtube.com/results?q=1", ""},
        {"http://notyoutube.com/watch?v=FFFFFFFFFFF", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(w.plugin->FindVideoId(QString::fromUtf8(c.url)), QString::fromUtf8(c.id)) << c.url;
}

// Checks which stream is taken for the wishes appended to the page address. In "plain", format 18
// ends the walk although 22 came before it, so 35 is never asked for. In "HD at once", 37 ends it
// and the earlier 18 is passed over.
TEST(LinkwellMainSite, StreamChoiceByWish)
{
    struct Case {
        const char* name;
        const char* suffix;
        std::vector<Stream> streams;
        const char* chosen;
        const char* untested; // a stream the walk must not reach
    } cases[] = {
        {"plain", "", {{22, "s22"}, {18, "s18"}, {35, "s35"}}, "s18", "s35"},
        {"HD at once", "&fmt=37", {{18, "s18"}, {37, "s37"}, {22, "s22"}}, "s37", "s22"},
        {"HD order without the wish", "", {{22, "s22"}, {37, "s37"}}, "s37", ""},
        {"3D at once", "&3d=true", {{18, "s18"}, {84, "s84"}, {37, "s37"}}, "s84", "s37"},
        {"3D missing: HD order", "&3d=true", {{18, "s18"}, {22, "s22"}}, "s22", ""},
        {"format of 1000 is not kept", "", {{1000, "s1000"}, {34, "s34"}}, "s34", ""},
    };
    for (const auto& c : cases) {
        SiteWorld w;
        std::set<std::string> alive;
        // Every stream answers 200, so the choice depends on the formats and their order, not on
        // which links work.
        for (const Stream& s : c.streams)
            alive.insert(s.id);
        playSite(w, c.streams, alive);
        const QString link = w.plugin->GetDownloadLink(kWatch + QString::fromUtf8(c.suffix));
        EXPECT_TRUE(link.startsWith(u"http://r1.cdn.test/videoplayback?itag=")) << c.name << ": " << link.toStdString();
        // The closing "&" makes the whole id match, so a longer id with the same beginning would
        // not pass.
        EXPECT_TRUE(link.contains(QStringLiteral("id=") + QString::fromUtf8(c.chosen) + u'&')) << c.name << ": " << link.toStdString();
        EXPECT_FALSE(link.contains(u"fallback_host") || link.contains(u"type=")) << c.name;
        // An empty string marks a case in which no stream is expected to stay untried.
        if (*c.untested) {
            EXPECT_EQ(headsFor(w, c.untested), 0u) << c.name;
        }
        EXPECT_EQ(w.count("/get_video_info"), 1u) << c.name;
        // A stream was found, so the extraction service must not have been asked.
        EXPECT_EQ(w.count("/get/"), 0u) << c.name;
        EXPECT_GT(w.pumps, 0);
    }
}

// The signature is passed beside the address under "sig" and has to be added to the link as
// "signature"; the media server refuses the stream otherwise. The query is compared as a whole, so
// changing the order of its parameters or dropping the empty ones fails this test.
TEST(LinkwellMainSite, InfoRequestAndSignedStream)
{
    SiteWorld w;
    playSite(w, {{18, "signed", "ABC123"}}, {"signed"});
    const QString link = w.plugin->GetDownloadLink(kWatch);
    EXPECT_TRUE(link.contains(u"signature=ABC123")) << link.toStdString();
    const auto info = w.web.requestsFor("/get_video_info");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].host, "www.youtube.com");
    EXPECT_EQ(info[0].query, "splay=1&ps=trueview-instream&video_id=abcdefghijk&asv=3&adformat=1_2_1&eurl=&el=&hl=pt_BR");
    EXPECT_EQ(headsFor(w, "signed"), 4u); // both variants, the rule's check, the final check
}

// The address has no "?v=", so the identifier can only come from the page. The page text has to
// contain the marker exactly, including the blank after the colon.
TEST(LinkwellMainSite, UserPageGivesTheIdentifier)
{
    SiteWorld w;
    w.page("www.youtube.com", "/user/someone", "<script>var x = {\"video_id\": \"GGGGGGGGGGG\", \"t\": 1}</script>");
    playSite(w, {{18, "u18"}}, {"u18"});
    EXPECT_TRUE(w.plugin->GetDownloadLink(QStringLiteral("http://www.youtube.com/user/someone")).contains(u"id=u18"));
    ASSERT_EQ(w.count("/get_video_info"), 1u);
    EXPECT_EQ(w.web.requestsFor("/get_video_info")[0].param("video_id"), "GGGGGGGGGGG");
}

TEST(LinkwellMainSite, DeadStreamRetriesThenKeepsTheGoodOnes)
{
    SiteWorld w;
    playSite(w, {{35, "good"}, {22, "dead"}}, {"good"});
    const QString link = w.plugin->GetDownloadLink(kWatch);
    // One first request and twenty repeats: the dead stream makes the resolver ask for a new
    // answer, and after the last one it settles for the stream that works.
    EXPECT_EQ(w.count("/get_video_info"), 21u);
    EXPECT_TRUE(link.contains(u"id=good&")) << link.toStdString();
    EXPECT_EQ(w.loading.last(), QStringLiteral("Url verificada com sucesso..."));
}

// Two worlds differ only in how the page itself answers. With the default reply the service's link
// is returned; with 404 the same link is dropped and the search ends with the error message.
TEST(LinkwellMainSite, NoStreamFallsBackOnTheServiceJudgedByThePage)
{
    SiteWorld w;
    w.page("www.youtube.com", "/get_video_info", "status=fail&reason=gone");
    w.web.on("/watch", {}, "www.youtube.com");
    w.extractorAnswers("http://media.test/yt.mp4");
    EXPECT_EQ(w.plugin->GetDownloadLink(kWatch), QStringLiteral("http://media.test/yt.mp4"));
    EXPECT_EQ(w.count("/get/"), 1u);
    EXPECT_EQ(w.count("/yt.mp4"), 0u); // the page decides, not the link

    SiteWorld gone;
    gone.page("www.youtube.com", "/get_video_info", "status=fail");
    gone.web.on("/watch", {.status = 404}, "www.youtube.com");
    gone.extractorAnswers("http://media.test/yt.mp4");
    EXPECT_EQ(gone.plugin->GetDownloadLink(kWatch), QString());
    EXPECT_EQ(gone.loading.last(), QStringLiteral("Erro ao obter o link de download do arquivo..."));
}

TEST(LinkwellMainSite, CancelDuringTheStreamTests)
{
    SiteWorld w;
    playSite(w, {{18, "s18"}}, {"s18"});
    // The hook runs inside the search each time the resolver pumps messages, so the cancel arrives
    // from within GetDownloadLink, as it would from a host's button.
    w.onPump = [&] {
        if (!w.web.requestsFor("/videoplayback").empty())
            w.plugin->CancelSearch();
    };
    EXPECT_EQ(w.plugin->GetDownloadLink(kWatch), QString());
    EXPECT_EQ(w.loading.last(), QStringLiteral("Cancelado pelo usuário."));
    EXPECT_FALSE(w.plugin->IsBusy());
    EXPECT_EQ(headsFor(w, "s18"), 1u); // the variant in flight at the cancel; none after it
}

namespace {

// An answer of `count` streams of format 22: none taken at once, so the
// walk would go through all of them.
std::vector<Stream> manyStreams(int count)
{
    std::vector<Stream> streams;
    // Each stream gets its own id, so the entries differ although they share one format.
    for (int i = 0; i < count; ++i)
        streams.push_back({22, "m" + std::to_string(i)});
    return streams;
}

std::size_t heads(const SiteWorld& w)
{
    // Unlike headsFor, this counts across all ids; the comparison adds 1 for each HEAD request.
    std::size_t n = 0;
    for (const auto& r : w.web.requestsFor("/videoplayback"))
        n += r.method == "HEAD";
    return n;
}

} // namespace

// Shows that a cancel ends the request already waiting for an answer, not just the ones to come.
// The server holds that request back until the search has returned, so the search cannot have
// ended because the answer arrived.
TEST(LinkwellMainSite, CancelStopsTheWalkAndTheRequestInFlight)
{
    using Clock = std::chrono::steady_clock;
    SiteWorld w;
    w.page("www.youtube.com", "/get_video_info", infoAnswer(manyStreams(3000)));
    // The first header request stalls until the test is done with it; the
    // rest answer at once.
    std::atomic<bool> release{false};
    // The handler runs while the test is still inside GetDownloadLink, so what both sides touch is
    // atomic.
    std::atomic<int> answered{0};
    w.web.onRequest("/videoplayback", [&](const testing_support::HttpRecord&) {
        // The old value of the counter is 0 for the first request only, so just that one waits.
        if (answered++ == 0)
            testing_support::pollUntil([&] { return bool(release); }, testing_support::testDeadline(), 10);
        return testing_support::HttpReply{.status = 200, .contentType = "video/mp4"};
    });
    std::optional<Clock::time_point> cancelledAt;
    w.onPump = [&] {
        // The hook is called repeatedly; the optional keeps the time of the first cancel and
        // prevents a second one.
        if (!cancelledAt && !w.web.requestsFor("/videoplayback").empty()) {
            cancelledAt = Clock::now();
            w.plugin->CancelSearch();
        }
    };
    EXPECT_EQ(w.plugin->GetDownloadLink(kWatch), QString());
    const auto returnedAt = Clock::now();
    // Set only after the return time is taken, and needed to let the waiting handler finish.
    release = true;
    // The hook may never have seen a request, and the next line dereferences the time.
    ASSERT_TRUE(cancelledAt);
    EXPECT_LT(returnedAt - *cancelledAt, std::chrono::seconds(30)) << "the request in flight ran on after the cancel";
    EXPECT_EQ(heads(w), 1u); // the one in flight; none after the cancel
    EXPECT_EQ(w.loading.last(), QStringLiteral("Cancelado pelo usuário."));
    EXPECT_FALSE(w.plugin->IsBusy());

    // The next search runs in full again.
    SiteWorld next;
    playSite(next, {{18, "s18"}}, {"s18"});
    // A cancel without a running search must leave no mark, or the search below would come back
    // empty.
    next.plugin->CancelSearch(); // while idle: nothing
    EXPECT_TRUE(next.plugin->GetDownloadLink(kWatch).contains(u"id=s18&"));
}

// All 3000 streams work and none is taken at once, so only the resolver's own limit ends the walk.
// The bound is 2 * 64 + 2 = 130 HEAD requests, where trying every stream in both variants would
// take 6000 before the two closing checks.
TEST(LinkwellMainSite, AnAnswerDoesNotChooseHowManyStreamsAreTried)
{
    SiteWorld w;
    std::set<std::string> alive;
    const auto streams = manyStreams(3000);
    for (const Stream& s : streams)
        alive.insert(s.id);
    playSite(w, streams, alive);
    const QString link = w.plugin->GetDownloadLink(kWatch);
    EXPECT_TRUE(link.contains(u"itag=22")) << link.toStdString();
    // Two variants per stream tried, the rule's check and the final check.
    EXPECT_LE(heads(w), 2u * 64 + 2);
    // Streams left untried because of the limit do not count as a failure, so the info service is
    // not asked again.
    EXPECT_EQ(w.count("/get_video_info"), 1u);
}
