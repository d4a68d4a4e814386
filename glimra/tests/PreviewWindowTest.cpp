// The preview window headless, in the test's process: its player (mpv with
// no video and no audio output) plays pages and clips of a loopback site.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "VideoSite.h"
#include "glimra/MediaPlayer.h"
#include "glimra/PlayerVariables.h"
#include "glimra/frmPrincipal.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"
#include "testing/LoopWait.h"
#include "testing/MediaClips.h"
#include "testing/ScopedEnv.h"
#include "testing/TempHome.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/controls/form/USForm.h"

using glimra::frmPrincipal;
using glimra::kCaptionFailed;
using glimra::kCaptionWaiting;
using glimratest::VideoSite;
using testing_support::runLoopUntil;

namespace {

class PreviewWindow : public testing_support::WindowLayerFixture {
protected:
    static void SetUpTestSuite()
    {
        s_clips = new QTemporaryDir;
        s_clip = testing_support::makeClip(s_clips->path(), testing_support::ClipKind::ShortMp4);
        // Its index behind its pictures, and larger than the pieces a
        // player keeps: played from a stream that cannot go back, it shows
        // no frame.
        s_lateIndex = testing_support::makeClip(s_clips->path(), testing_support::ClipKind::Mp4, QStringLiteral("late-index.mp4"), {8, 640, 480});
        QFile notMedia(s_clips->filePath(QStringLiteral("not-media.mp4")));
        if (notMedia.open(QIODevice::WriteOnly))
            notMedia.write("<html><body>Este vídeo não existe.</body></html>\n");
    }
    static void TearDownTestSuite()
    {
        delete s_clips;
        s_clips = nullptr;
    }
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        ASSERT_FALSE(s_clip.isEmpty());
        QFile late(s_lateIndex);
        ASSERT_TRUE(late.open(QIODevice::ReadOnly));
        const QByteArray bytes = late.readAll();
        ASSERT_GT(bytes.indexOf("moov"), bytes.indexOf("mdat"));
        ASSERT_GT(bytes.size(), 200 * 1024);
    }
    void TearDown() override
    {
        form.reset();
        WindowLayerFixture::TearDown();
    }

    // Opens the window as the program does for the command line, and records
    // the caption the player's states leave behind.
    void open(const QString& commandLine)
    {
        form = std::make_unique<frmPrincipal>(commandLine, QStringLiteral(GLIMRA_FOLDER));
        form->Show();
        ASSERT_TRUE(form->isLoaded()) << form->loadError().description.toStdString();
        ASSERT_TRUE(form->Flash1() && form->USForm1());
        form->Flash1()->ReadyStateChange.connect([this](int32_t& state) { seen.push_back({state, caption()}); });
    }
    QString caption() const { return form->USForm1()->Caption(); }
    bool reached(int32_t state) const
    {
        return std::any_of(seen.begin(), seen.end(), [state](const auto& s) { return s.first == state; });
    }

public:
    static QString clip() { return s_clip; }
    static QString notMediaFile() { return s_clips->filePath(QStringLiteral("not-media.mp4")); }
    static QString lateIndexClip() { return s_lateIndex; }

    testing_support::TempHome home;
    VideoSite site;
    testing_support::ScopedEnv connectTo{"VIDLARK_CONNECT_TO", site.connectTo()};
    std::unique_ptr<frmPrincipal> form;
    std::vector<std::pair<int32_t, QString>> seen; // state, caption after it

private:
    static inline QTemporaryDir* s_clips = nullptr;
    static inline QString s_clip;
    static inline QString s_lateIndex;
};

} // namespace

TEST_F(PreviewWindow, PlaysThePageOfASupportedSiteAndLoopsItsClip)
{
    site.servesStream(clip().toStdString());
    open(QStringLiteral("\"") + VideoSite::pageAddress() + QStringLiteral("\""));
    EXPECT_EQ(caption(), kCaptionWaiting); // state 0, while the window loads

    ASSERT_TRUE(runLoopUntil([&] { return reached(4) || !form->failure().isEmpty(); })) << "no first frame";
    ASSERT_TRUE(form->failure().isEmpty()) << form->failure().toStdString();
    // Resolving, loaded, shown: the waiting caption until the picture shows.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(1, kCaptionWaiting));
    EXPECT_EQ(seen[1], std::make_pair(3, kCaptionWaiting));
    EXPECT_EQ(seen[2], std::make_pair(4, QStringLiteral("Glimra")));
    EXPECT_TRUE(form->played());
    // The link the plug-in found, on the loopback server.
    EXPECT_TRUE(form->Flash1()->MediaLink().startsWith(QString::fromStdString(site.web.url("/videoplayback?"))))
        << form->Flash1()->MediaLink().toStdString();
    EXPECT_EQ(form->Flash1()->Movie(), QStringLiteral("mpv"));

    // The one-second clip ends and starts again: the caption waits, then
    // shows the picture once more.
    const std::size_t firstShown = seen.size();
    ASSERT_TRUE(runLoopUntil([&] { return seen.size() > firstShown + 1 && seen.back().first == 4; })) << "no loop";
    EXPECT_EQ(seen[firstShown], std::make_pair(3, kCaptionWaiting));
    EXPECT_EQ(caption(), QStringLiteral("Glimra"));
    EXPECT_GE(site.streamReads(), 1u);
}

TEST_F(PreviewWindow, AnAddressHoldingAnAmpersandPlaysTheRightFile)
{
    site.web.onRequest("/media", [](const testing_support::HttpRecord& r) {
        const bool right = r.param("name") == "clip" && r.param("part") == "2";
        return testing_support::HttpReply{.status = right ? 200 : 404, .contentType = "video/mp4",
                                          .bodyFile = right ? PreviewWindow::clip().toStdString() : std::string()};
    });
    const QString address = QString::fromStdString(site.web.url("/media?name=clip&part=2"));
    open(address);
    ASSERT_TRUE(runLoopUntil([&] { return reached(4) || !form->failure().isEmpty(); }));
    EXPECT_TRUE(form->failure().isEmpty()) << form->failure().toStdString();
    EXPECT_EQ(form->Flash1()->MediaLink(), address); // played as it is: no supported site
    EXPECT_EQ(caption(), QStringLiteral("Glimra"));
}

TEST_F(PreviewWindow, WhatCannotBePlayedEndsInTheFailureCaptionWithTheWindowOpen)
{
    struct Case {
        const char* name;
        std::function<QString(PreviewWindow&)> arrange; // returns the command line
        bool resolves;                                   // the plug-in is asked
        bool reachesMpv;                                 // mpv is given an address
    };
    const Case cases[] = {
        {"a page whose link cannot be resolved",
         [](PreviewWindow& t) {
             t.site.listsNoStream();
             return VideoSite::pageAddress();
         },
         true, false},
        {"a clip that is no media",
         [](PreviewWindow& t) {
             t.site.servesStream(PreviewWindow::notMediaFile().toStdString());
             return VideoSite::pageAddress();
         },
         true, true},
        {"a local file", [](PreviewWindow&) { return QStringLiteral("file://") + PreviewWindow::clip(); }, false, false},
        {"another scheme", [](PreviewWindow& t) { return QString::fromStdString("ftp://" + t.site.web.hostPort() + "/clip.mp4"); }, false,
         false},
        {"a redirect to a local file",
         [](PreviewWindow& t) {
             t.site.web.on("/moved.mp4", {.status = 302, .headers = {{"Location", "file://" + PreviewWindow::clip().toStdString()}}});
             return QString::fromStdString(t.site.web.url("/moved.mp4"));
         },
         false, true},
        {"the empty command line", [](PreviewWindow&) { return QString(); }, false, false},
        {"a clip whose index is at its end, from a server without ranges",
         [](PreviewWindow& t) {
             // Chunked, of no stated length: the stream cannot seek.
             t.site.web.on("/late-index.mp4", {.contentType = "video/mp4", .bodyFile = PreviewWindow::lateIndexClip().toStdString(), .chunked = true});
             return QString::fromStdString(t.site.web.url("/late-index.mp4"));
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        site.web.clearRequests();
        open(c.arrange(*this));
        ASSERT_TRUE(runLoopUntil([&] { return !form->failure().isEmpty(); }));
        EXPECT_EQ(caption(), kCaptionFailed);
        EXPECT_FALSE(reached(4));
        EXPECT_FALSE(form->played());
        EXPECT_EQ(reached(1), c.resolves);
        EXPECT_EQ(form->Flash1()->MediaLink().isEmpty(), !c.reachesMpv);
        // The window stays, with the failure shown.
        for (int i = 0; i < 5; ++i)
            plat::DoEvents();
        EXPECT_TRUE(form->isLoaded());
        EXPECT_EQ(caption(), kCaptionFailed);
        form.reset();
    }
}

TEST_F(PreviewWindow, WhatHappensDuringTheSearchEndsIt)
{
    // The info service answers late for the first video; from inside the
    // plug-in's search, which runs the loop while it waits, once the request
    // has reached the service, the window is closed or given the page of
    // another video, whose search must wait for the first one's end.
    std::atomic<bool> asked{false}, release{false}, answered{false};
    const std::string other = "bbbbbbbbbbb";
    site.web.onRequest(
        "/get_video_info",
        [&](const testing_support::HttpRecord& r) {
            if (r.param("video_id") == other)
                return testing_support::HttpReply{.body = site.infoListingTheStream()};
            asked = true;
            // Held until the test has seen the window go on without it.
            testing_support::pollUntil([&] { return bool(release); }, testing_support::testDeadline(), 10);
            answered = true;
            return testing_support::HttpReply{.body = "status=fail"};
        },
        "www.youtube.com");
    site.streamServes(clip().toStdString());
    const QString otherPage = QStringLiteral("http://www.youtube.com/v/") + QString::fromStdString(other);
    const bool closes[] = {true, false};
    for (const bool close : closes) {
        SCOPED_TRACE(close ? "closed" : "another page");
        asked = false;
        release = false;
        answered = false;
        seen.clear();
        open(VideoSite::pageAddress());
        plat::SetTimer(0, 0, 10, [&](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
            if (!asked)
                return;
            plat::KillTimer(0, id);
            if (close)
                form->Unload();
            else
                form->ReproduzirVideo(otherPage);
        });
        const bool ended = runLoopUntil([&] { return !form->isLoaded() || form->played() || !form->failure().isEmpty(); });
        const bool answeredBeforeEnd = answered;
        release = true;
        ASSERT_TRUE(ended);
        EXPECT_FALSE(answeredBeforeEnd); // the first search did not wait for its answer
        EXPECT_TRUE(asked);
        EXPECT_TRUE(form->failure().isEmpty()) << form->failure().toStdString();
        if (close) {
            plat::DoEvents();
            EXPECT_EQ(seen.size(), 1u); // state 1 and nothing after it
        } else {
            EXPECT_TRUE(form->played());
            EXPECT_TRUE(form->Flash1()->MediaLink().startsWith(QString::fromStdString(site.web.url("/videoplayback?"))));
            EXPECT_EQ(caption(), QStringLiteral("Glimra"));
        }
        form.reset();
    }
}

TEST_F(PreviewWindow, CommandLineVariablesAndCaptionsOfTheReadyStates)
{
    // Double quotes go wherever they stand; nothing else changes.
    const std::pair<const char*, const char*> addresses[] = {
        {"\"http://www.youtube.com/v/abcdefghijk\"", "http://www.youtube.com/v/abcdefghijk"},
        {"http://host/\"a\"b\"", "http://host/ab"},
        {" \"http://host/x\" ", " http://host/x "},
        {"\"\"", ""},
        {"", ""},
    };
    for (const auto& [line, address] : addresses)
        EXPECT_EQ(glimra::addressFromCommandLine(QString::fromUtf8(line)), QString::fromUtf8(address)) << line;

    // The variables, in the player's order; the address goes in encoded and
    // comes out whole.
    EXPECT_EQ(glimra::playerVariables(QString()), QStringLiteral("file=&autostart=true&icons=false&repeat=true"));
    const QString tricky = QStringLiteral("http://host/v?a=1&file=http://other/&repeat=false#x %");
    const QString variables = glimra::playerVariables(tricky);
    EXPECT_TRUE(variables.endsWith(QStringLiteral("&autostart=true&icons=false&repeat=true")));
    EXPECT_EQ(variables.count(u'&'), 3);
    const auto parsed = glimra::PlayerVariables::parse(variables);
    EXPECT_EQ(parsed.file, tricky);
    EXPECT_TRUE(parsed.autostart);
    EXPECT_TRUE(parsed.repeat);
    const auto plain = glimra::PlayerVariables::parse(QStringLiteral("file=a&Repeat=TRUE&repeat=false&autostart=no"));
    EXPECT_TRUE(plain.repeat); // the first value counts
    EXPECT_FALSE(plain.autostart);

    // What the player may reach.
    const std::pair<const char*, bool> reachable[] = {
        {"http://host/clip.mp4", true}, {"HTTPS://host:8443/v?x=1", true},  {"file:///etc/passwd", false},
        {"ftp://host/clip.mp4", false},  {" http://host/clip.mp4", false}, {"http://", false},
        {"javascript:alert(1)", false},  {"/tmp/clip.mp4", false},          {"", false},
    };
    for (const auto& [address, ok] : reachable)
        EXPECT_EQ(glimra::isPlayableAddress(QString::fromUtf8(address)), ok) << address;

    // The movie comes from the options; the ready states set the caption.
    home.writeOptions(QStringLiteral("VIDLARK_GLIMRA_MOVIE=player-de-teste\n"));
    EXPECT_EQ(glimra::playerMovie(), QStringLiteral("player-de-teste"));
    open(QString());
    EXPECT_EQ(form->Flash1()->Movie(), QStringLiteral("player-de-teste"));
    const std::pair<int32_t, QString> captions[] = {
        {3, kCaptionWaiting}, {4, QStringLiteral("Glimra")}, {5, QStringLiteral("Glimra")}, {0, kCaptionWaiting},
    };
    for (const auto& [state, expected] : captions) {
        int32_t s = state;
        form->Flash1()->ReadyStateChange.raise(s);
        EXPECT_EQ(caption(), expected) << state;
        EXPECT_EQ(form->Caption(), expected) << state; // the window's own title follows
    }
}
