#pragma once
// MediaPlayer ("Glimra.MediaPlayer"): the preview window's video player, on
// libmpv. The host sets Variables, then Movie; naming a movie starts the
// player, which reads the variables then:
//   file       the percent-encoded address to play (http or https only);
//   autostart  "true": play at once, else stop at the first frame;
//   repeat     "true": loop the file.
// A page address of a site the link resolver supports is not a media file:
// the resolver finds the page's media link and the player plays that; any
// other address is played as it is. The control holds one built-in player,
// so any movie name loads it; an empty one loads nothing.
//
// ReadyStateChange reports the ready state: 0 when the player starts, 1 while
// the link is resolved, 3 when the file is loaded, 4 once playback has begun
// and the first frame is shown (mpv's output configured with a decoded
// frame); after 4, a loop back to the start or a stall for data reports 3
// until the picture moves again. PlaybackFailed reports what kept the file
// from playing (no link found, an address refused, a file mpv cannot play,
// a network error, a loaded file that reached its end without showing a
// frame); no state follows it.
//
// Where the display has native windows (the qt display), mpv draws into a
// native window kept over the control's area; elsewhere (the headless
// display) it runs without video and audio output, with the same states.
// The area is black until a picture shows.

#include <cstdint>
#include <memory>

#include <QString>

#include "platform/forms/Event.h"
#include "platform/forms/UserControl.h"

namespace linkwell {
class IPlugin;
} // namespace linkwell

namespace glimra {

class MediaPlayer : public plat::forms::UserControl {
public:
    static constexpr const char* ClassName = "Glimra.MediaPlayer";

    MediaPlayer();
    ~MediaPlayer() override;

    QString Variables() const { return m_variables; }
    void setVariables(const QString& variables) { m_variables = variables; }
    QString Movie() const { return m_movie; }
    void setMovie(const QString& movie);
    int32_t ReadyState() const { return m_readyState; }

    // The resolver of page addresses (null: every address is played as it is).
    void setLinkResolver(std::shared_ptr<linkwell::IPlugin> resolver) { m_resolver = std::move(resolver); }
    // The address handed to mpv last (the media link of a page); empty before.
    QString MediaLink() const { return m_mediaLink; }
    // The native window mpv draws into; 0 without one.
    uint64_t VideoWindow() const { return m_videoWindow; }

    plat::forms::Event<int32_t&> ReadyStateChange;
    plat::forms::Event<const QString&> PlaybackFailed;

protected:
    void UserControl_Initialize() override;
    void UserControl_Resize() override { followArea(); }
    void UserControl_Show() override { followArea(); }
    void UserControl_Hide() override { followArea(); }
    void UserControl_Terminate() override;

private:
    struct Engine;

    void postStart(uint64_t generation);
    void start(uint64_t generation);
    bool createEngine(bool autostart, bool repeat);
    void takeEvents();
    void raiseState(int32_t state);
    void fail(const QString& why);
    QString noPicture(const QString& why) const;
    void followArea();
    void stop();

    QString m_variables;
    QString m_movie;
    QString m_mediaLink;
    std::shared_ptr<linkwell::IPlugin> m_resolver;
    std::unique_ptr<Engine> m_engine;
    uint64_t m_videoWindow = 0;
    // Counts the starts: a resolution that returns after a newer start or
    // the control's end is dropped.
    uint64_t m_generation = 0;
    int32_t m_readyState = 0;
    bool m_firstFrameShown = false;
    bool m_restarted = false; // playback has begun since the file loaded
    bool m_resolving = false; // the resolver searches for this control
    // Checked by the tasks posted to the loop: false once the control ends.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace glimra
