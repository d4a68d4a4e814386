#include "glimra/MediaPlayer.h"

#include <atomic>
#include <clocale>
#include <functional>

#include <mpv/client.h>

#include "glimra/PlayerVariables.h"
#include "linkwell/LinkwellPlugin.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/ControlRegistry.h"
#include "platform/win/DisplayBackend.h"
#include "platform/win/MessageLoop.h"

namespace glimra {

namespace {

const bool registeredMediaPlayer = plat::forms::ControlRegistry::global().add(QString::fromLatin1(MediaPlayer::ClassName),
                                                                              [] { return std::make_unique<MediaPlayer>(); });

// Hands mpv's wake-ups (from its own threads) to the user-interface thread,
// one posted task at a time.
struct Waker : std::enable_shared_from_this<Waker> {
    std::atomic<bool> pending{false};
    std::function<void()> onWake; // runs on the user-interface thread

    static void wakeUp(void* context)
    {
        auto* waker = static_cast<Waker*>(context);
        if (waker->pending.exchange(true))
            return;
        plat::PostTask([weak = waker->weak_from_this()] {
            const std::shared_ptr<Waker> self = weak.lock();
            if (!self)
                return;
            self->pending = false;
            if (self->onWake)
                self->onWake();
        });
    }
};

// What the player may do. Only http and https reach the network (also
// after a redirect and for the pieces a stream names); no scripts, no
// configuration files, no files beside the media, no keys or mouse.
const char* const kPlayerOptions[][2] = {
    {"config", "no"},
    {"terminal", "no"},
    {"ytdl", "no"},
    {"load-scripts", "no"},
    {"osc", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"input-cursor", "no"},
    {"cursor-autohide", "no"},
    {"osd-level", "0"},
    {"idle", "yes"},
    {"keep-open", "yes"},
    {"access-references", "no"},
    {"load-unsafe-playlists", "no"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"cover-art-auto", "no"},
    {"tls-verify", "yes"},
    {"stream-lavf-o", "protocol_whitelist=[http,https,tcp,tls]"},
    {"demuxer-lavf-o", "protocol_whitelist=[http,https,tcp,tls]"},
};

} // namespace

struct MediaPlayer::Engine {
    mpv_handle* handle = nullptr;
    std::shared_ptr<Waker> waker = std::make_shared<Waker>();
    QString lastError; // mpv's last error message

    Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine()
    {
        if (!handle)
            return;
        // No wake-up runs once this returns; then mpv ends its threads.
        mpv_set_wakeup_callback(handle, nullptr, nullptr);
        mpv_terminate_destroy(handle);
    }
};

MediaPlayer::MediaPlayer()
{
    (void)registeredMediaPlayer;
}

void MediaPlayer::UserControl_Initialize()
{
    setBackColor(0);
}

MediaPlayer::~MediaPlayer()
{
    m_alive.reset();
    stop();
}

void MediaPlayer::UserControl_Terminate()
{
    m_alive.reset();
    // A resolution under way returns at once and is dropped.
    if (m_resolving)
        m_resolver->CancelSearch();
    stop();
    if (m_videoWindow) {
        if (plat::DisplayBackend* display = plat::CurrentDisplayBackend())
            display->removeNativeWindow(hWnd());
        m_videoWindow = 0;
    }
}

void MediaPlayer::stop()
{
    ++m_generation;
    m_engine.reset();
    m_firstFrameShown = false;
    m_restarted = false;
    m_readyState = 0;
}

QString MediaPlayer::noPicture(const QString& why) const
{
    QString text = QStringLiteral("the file shows no picture (") + why + QLatin1Char(')');
    if (m_engine && !m_engine->lastError.isEmpty())
        text += QStringLiteral(": ") + m_engine->lastError;
    return text;
}

void MediaPlayer::setMovie(const QString& movie)
{
    m_movie = movie;
    if (!m_alive)
        return;
    stop();
    m_mediaLink.clear();
    // A search for the last movie's link ends; its answer is dropped.
    if (m_resolving)
        m_resolver->CancelSearch();
    if (movie.isEmpty())
        return;
    // The window shows before the work starts: the loop runs the start.
    postStart(m_generation);
    raiseState(0);
}

void MediaPlayer::postStart(uint64_t generation)
{
    plat::PostTask([this, alive = std::weak_ptr<bool>(m_alive), generation] {
        if (!alive.lock() || generation != m_generation)
            return;
        // The plug-in takes one search at a time: a cancelled one is still
        // on its way out.
        if (m_resolving)
            postStart(generation);
        else
            start(generation);
    });
}

void MediaPlayer::start(uint64_t generation)
{
    const std::weak_ptr<bool> alive = m_alive;
    auto current = [&] { return alive.lock() && generation == m_generation; };

    const PlayerVariables variables = PlayerVariables::parse(m_variables);
    if (!isPlayableAddress(variables.file)) {
        fail(variables.file.isEmpty() ? QStringLiteral("no address to play")
                                      : QStringLiteral("only http and https addresses are played: ") + variables.file);
        return;
    }
    QString link = variables.file;
    if (m_resolver && m_resolver->IsServerSupported(link)) {
        raiseState(1);
        if (!current())
            return;
        const std::shared_ptr<linkwell::IPlugin> resolver = m_resolver;
        m_resolving = true;
        link = resolver->GetDownloadLink(variables.file); // runs the loop while it searches
        if (!alive.lock())
            return;
        m_resolving = false;
        if (!current())
            return;
        if (link.isEmpty()) {
            fail(QStringLiteral("no media link found for ") + variables.file);
            return;
        }
        if (!isPlayableAddress(link)) {
            fail(QStringLiteral("the media link is no http or https address: ") + link);
            return;
        }
    }
    if (!createEngine(variables.autostart, variables.repeat)) {
        fail(QStringLiteral("the player could not start"));
        return;
    }
    m_mediaLink = link;
    const QByteArray address = link.toUtf8();
    const char* command[] = {"loadfile", address.constData(), "replace", nullptr};
    const int error = mpv_command(m_engine->handle, command);
    if (error < 0)
        fail(QString::fromUtf8(mpv_error_string(error)));
}

bool MediaPlayer::createEngine(bool autostart, bool repeat)
{
    // libmpv refuses to start unless numbers are read and written the C way.
    std::setlocale(LC_NUMERIC, "C");
    auto engine = std::make_unique<Engine>();
    engine->handle = mpv_create();
    if (!engine->handle)
        return false;
    mpv_handle* handle = engine->handle;
    bool ok = true;
    for (const auto& option : kPlayerOptions)
        ok = mpv_set_option_string(handle, option[0], option[1]) >= 0 && ok;
    ok = mpv_set_option_string(handle, "pause", autostart ? "no" : "yes") >= 0 && ok;
    ok = mpv_set_option_string(handle, "loop-file", repeat ? "inf" : "no") >= 0 && ok;

    plat::DisplayBackend* display = plat::CurrentDisplayBackend();
    m_videoWindow = display ? display->placeNativeWindow(hWnd()) : 0;
    if (m_videoWindow) {
        auto wid = static_cast<int64_t>(m_videoWindow);
        ok = mpv_set_option(handle, "wid", MPV_FORMAT_INT64, &wid) >= 0 && ok;
        // Only these outputs draw into a window they are given; a software
        // renderer (a machine without a graphics driver) is fine for a preview.
        ok = mpv_set_option_string(handle, "vo", "gpu,x11") >= 0 && ok;
        ok = mpv_set_option_string(handle, "gpu-sw", "yes") >= 0 && ok;
    } else if (!display || dynamic_cast<plat::HeadlessDisplay*>(display)) {
        ok = mpv_set_option_string(handle, "vo", "null") >= 0 && ok;
        ok = mpv_set_option_string(handle, "ao", "null") >= 0 && ok;
    } // else a screen without native windows of its kind: mpv shows a window of its own

    if (!ok || mpv_initialize(handle) < 0)
        return false;
    mpv_request_log_messages(handle, "error");
    mpv_observe_property(handle, 0, "paused-for-cache", MPV_FORMAT_FLAG);
    // The output is configured with the first decoded frame: the picture shows.
    mpv_observe_property(handle, 0, "vo-configured", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, 0, "eof-reached", MPV_FORMAT_FLAG);
    engine->waker->onWake = [this] { takeEvents(); };
    mpv_set_wakeup_callback(handle, &Waker::wakeUp, engine->waker.get());
    m_engine = std::move(engine);
    return true;
}

void MediaPlayer::takeEvents()
{
    const std::weak_ptr<bool> alive = m_alive;
    Engine* const engine = m_engine.get();
    // A handler may set a new movie or end the control: the events of this
    // engine then stop here.
    while (engine && alive.lock() && m_engine.get() == engine) {
        const mpv_event* event = mpv_wait_event(engine->handle, 0);
        switch (event->event_id) {
        case MPV_EVENT_NONE:
            return;
        case MPV_EVENT_LOG_MESSAGE:
            engine->lastError = QString::fromUtf8(static_cast<const mpv_event_log_message*>(event->data)->text).trimmed();
            break;
        case MPV_EVENT_FILE_LOADED:
            m_restarted = false;
            raiseState(3);
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            // Playing, yet shown only once a frame is.
            m_restarted = true;
            if (m_firstFrameShown)
                raiseState(4);
            break;
        case MPV_EVENT_SEEK:
            // The loop back to the start.
            if (m_readyState >= 4)
                raiseState(3);
            break;
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<const mpv_event_property*>(event->data);
            if (property->format != MPV_FORMAT_FLAG)
                break;
            const bool on = *static_cast<const int*>(property->data) != 0;
            if (qstrcmp(property->name, "paused-for-cache") == 0) {
                if (on && m_readyState >= 4)
                    raiseState(3);
                else if (!on && m_firstFrameShown && m_readyState < 4)
                    raiseState(4);
            } else if (qstrcmp(property->name, "vo-configured") == 0) {
                if (on && !m_firstFrameShown) {
                    m_firstFrameShown = true;
                    if (m_restarted)
                        raiseState(4);
                }
            } else if (qstrcmp(property->name, "eof-reached") == 0) {
                // The whole file went by and no frame came (a file whose
                // index lies behind a stream that cannot go back to it).
                if (on && !m_firstFrameShown && m_readyState >= 3)
                    fail(noPicture(QStringLiteral("its end came first")));
            }
            break;
        }
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR) {
                QString why = QString::fromUtf8(mpv_error_string(end->error));
                if (!engine->lastError.isEmpty())
                    why += QStringLiteral(": ") + engine->lastError;
                fail(why);
            }
            break;
        }
        default:
            break;
        }
    }
}

void MediaPlayer::raiseState(int32_t state)
{
    m_readyState = state;
    int32_t reported = state;
    ReadyStateChange.raise(reported);
}

void MediaPlayer::fail(const QString& why)
{
    QString text = why;
    PlaybackFailed.raise(text);
}

void MediaPlayer::followArea()
{
    if (!m_videoWindow)
        return;
    if (plat::DisplayBackend* display = plat::CurrentDisplayBackend())
        display->placeNativeWindow(hWnd());
}

} // namespace glimra
