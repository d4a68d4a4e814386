// Start to first frame of a one-second clip on a loopback server: the
// preview window (made and played in this process until its player shows
// the first frame) beside the mpv program run directly on the same media
// link until it reports its first frame shown. Both without video and audio
// output; what each does after the first frame (closing the window, ending
// mpv) is not timed. mpv's figure holds the start of its process, which the
// window's does not.
#include <chrono>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench/PairCheck.h"
#include "glimra/MediaPlayer.h"
#include "glimra/frmPrincipal.h"
#include "platform/display/Display.h"
#include "platform/shell/ChildProcess.h"
#include "testing/HttpFixture.h"
#include "testing/LoopWait.h"
#include "testing/MediaClips.h"

namespace {

// The clip's link on a loopback server, made once.
const QString& mediaLink()
{
    static QTemporaryDir folder;
    static testing_support::HttpFixture web;
    static const QString link = [] {
        plat::installDisplay(plat::DisplayKind::Headless);
        const QString clip = testing_support::makeClip(folder.path(), testing_support::ClipKind::ShortMp4);
        if (clip.isEmpty())
            return QString();
        web.on("/short.mp4", {.contentType = "video/mp4", .bodyFile = clip.toStdString()});
        return QString::fromStdString(web.url("/short.mp4"));
    }();
    return link;
}

using Clock = std::chrono::steady_clock;

// Seconds from opening the window on the link to the first frame, and the
// link its player played; negative when it failed. The window is closed.
double firstFrameInWindow(QString* played = nullptr)
{
    const auto start = Clock::now();
    glimra::frmPrincipal form(mediaLink(), QStringLiteral(GLIMRA_FOLDER));
    form.Show();
    const bool shown = testing_support::runLoopUntil([&] { return form.played() || !form.failure().isEmpty(); }) && form.played();
    const std::chrono::duration<double> took = Clock::now() - start;
    if (played && form.Flash1())
        *played = form.Flash1()->MediaLink();
    form.Unload();
    return shown ? took.count() : -1.0;
}

// Seconds from starting mpv on the link to its report of the first frame;
// negative when it failed. mpv is ended afterwards.
double firstFrameInMpv()
{
    plat::ChildProcessOptions options;
    options.program = QStringLiteral("mpv");
    options.arguments = {QStringLiteral("--no-config"), QStringLiteral("--vo=null"), QStringLiteral("--ao=null"),
                         QStringLiteral("--msg-level=all=error,cplayer=v"), QStringLiteral("--"), mediaLink()};
    options.output = plat::OutputRouting::Merged;
    options.collectOutput = false;
    options.timeLimitMs = 10000;
    plat::ChildProcess mpv;
    QByteArray said;
    bool shown = false;
    mpv.setOutputHandler([&](plat::OutputChannel, const QByteArray& chunk) {
        said += chunk;
        shown = shown || said.contains("first video frame after restart shown");
    });
    const auto start = Clock::now();
    if (!mpv.start(options))
        return -1.0;
    testing_support::runLoopUntil([&] {
        mpv.deliverOutput();
        return shown || !mpv.isRunning();
    });
    const std::chrono::duration<double> took = Clock::now() - start;
    mpv.kill();
    mpv.waitForFinished(5000);
    return shown ? took.count() : -1.0;
}

// Both sides play the same link to its first frame.
bool bothPlay(benchmark::State& state)
{
    return bench::requireAgreement(state, "StartToFirstFrame", [] {
        QString played;
        if (mediaLink().isEmpty() || firstFrameInWindow(&played) < 0 || played != mediaLink() || firstFrameInMpv() < 0)
            return std::string("the clip does not play on both sides");
        return std::string();
    });
}

void StartToFirstFrame_Ours(benchmark::State& state)
{
    if (!bothPlay(state))
        return;
    for (auto _ : state) {
        const double seconds = firstFrameInWindow();
        if (seconds < 0)
            state.SkipWithError("no first frame");
        state.SetIterationTime(seconds);
    }
}

void StartToFirstFrame_Mpv(benchmark::State& state)
{
    if (!bothPlay(state))
        return;
    for (auto _ : state) {
        const double seconds = firstFrameInMpv();
        if (seconds < 0)
            state.SkipWithError("mpv failed");
        state.SetIterationTime(seconds);
    }
}

} // namespace

BENCHMARK(StartToFirstFrame_Ours)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
BENCHMARK(StartToFirstFrame_Mpv)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();
