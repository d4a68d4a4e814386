#pragma once
// The animated image: a windowless control that reads an animated GIF
// itself, decodes every frame once into an index strip, composes frames
// with their disposal and transparency and plays them on its own timers
// (one for playback, one for the deferred decoding of frames 2..N; both
// die with the control). Its transparent pixels show the form behind it.
//
// Loading: the saved "GIF" property, a file, a byte array, a picture made
// from a GIF, or a remote read (http/https or a local path) whose size and
// header the host sees first (RemoteLoadComplete, with Cancel). A failed
// load from a file, an empty array or a failed remote read keeps the
// animation on show.
//
// Playback runs at run time only; Action 0..4 stop, play, pause, step and
// rewind. Frame times are SteppedDelay when set, else the frame's own delay
// but at least MinFrameDelay; Loops 0 plays endlessly.
//
// No member throws; failures show as False, 0 or a null picture.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/forms/AsyncRead.h"
#include "platform/forms/WindowlessUserControl.h"
#include "vellumark/controls/animatedimage/GifAnimation.h"

namespace vellumark {

class USAnimatedImage : public plat::forms::WindowlessUserControl {
public:
    static constexpr const char* ClassName = "Vellumark2013.USAnimatedImage";

    USAnimatedImage();
    ~USAnimatedImage() override;

    // ---- Events ----
    plat::forms::Event<> Click;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    plat::forms::Event<> LoopsEnded;
    plat::forms::Event<int32_t, bool&> FrameChanged;
    plat::forms::Event<float, float, bool&> RemoteLoadComplete;
    plat::forms::Event<> RemoteLoadFailure;

    // ---- Properties ----
    uint64_t hWnd() const override { return 0; }
    plat::forms::PictureRef AnimatedGIF() const;
    void setAnimatedGIF(const plat::forms::PictureRef& picture);
    int32_t CurrentFrame() const { return m_currentFrame; }
    bool AutoSize() const { return m_scaleMode & 8; }
    void setAutoSize(bool value);
    int32_t FrameCount() const { return m_currentFrame ? m_gif.FrameCount() : 0; }
    void setFrameCount(int32_t) {}
    int32_t ActualWidth() const;
    int32_t ActualHeight() const;
    int32_t Stretch() const { return m_scaleMode & 7; }
    void setStretch(int32_t value);
    int32_t MinFrameDelay() const { return m_minFrameDelay; }
    void setMinFrameDelay(int32_t value);
    int32_t Loops() const { return m_gif.LogicalScreen.Loops; }
    void setLoops(int32_t value);
    int32_t LoopsRemaining() const;
    int32_t Mirrored() const { return m_mirror & 3; }
    void setMirrored(int32_t value);
    int32_t Action() const { return m_action; }
    void setAction(int32_t value);
    int32_t DelayAnimation() const { return m_delayMode; }
    void setDelayAnimation(int32_t value);
    void setMouseIcon(const plat::forms::PictureRef& icon);
    void setMousePointer(int16_t pointer);
    // The host's Enabled, marked as a saved key when written here.
    void setEnabled(bool enabled);
    int32_t OffsetX() const { return m_offsetX; }
    void setOffsetX(int32_t value);
    int32_t OffsetY() const { return m_offsetY; }
    void setOffsetY(int32_t value);
    uint32_t BackColor() const { return m_backColor; }
    void setBackColor(uint32_t value);
    int32_t BackStyle() const { return m_backStyle; }
    void setBackStyle(int32_t value);
    int32_t SteppedDelay() const { return m_steppedDelay; }
    void setSteppedDelay(int32_t value);

    // ---- Methods ----
    bool LoadAnimatedGIF_File(const QString& FileName);
    void LoadAnimatedGIF_Remote(const QString& RemotePath);
    bool LoadAnimatedGIF_Array(const QByteArray& Bytes);
    // Entries are red << 16 | green << 8 | blue.
    bool GetPalette(int32_t FrameIndex, std::vector<int32_t>& paletteEntries);
    bool SetPalette(int32_t FrameIndex, const std::vector<int32_t>& paletteEntries);
    // Repaints the control's box at once.
    void Refresh();
    bool CacheColorTables();
    bool RestoreColorTables(bool bReleaseCache);

    // ---- Host notifications of a remote read ----
    // Status 0 is an error.
    void AsyncReadProgress(const QString& PropertyName, int32_t StatusCode);
    // The bytes delivered and the size the read announced.
    void AsyncReadComplete(const QByteArray& Value, int64_t BytesMax);

    // Read-only view for tests and the fuzz target.
    const GifAnimation& animation() const { return m_gif; }

protected:
    void UserControl_Initialize() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_Show() override;
    void UserControl_Hide() override;
    void UserControl_Paint() override;
    void UserControl_Terminate() override;
    void UserControl_HitTest(float X, float Y, int16_t& HitResult) override;
    void UserControl_Click() override;
    void UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override;

private:
    bool userMode() const;
    int32_t LoadGifData();
    void ResetAnimation();
    bool LoadGifFrame(bool firstPass);
    void finishLoad(bool startPlayback = true);
    bool SetFrameTimer(bool bOn, bool bDeferredLoad);
    void FrameTimerTick(plat::HWND hWnd, plat::UINT_PTR idEvent);
    void killTimers();
    int32_t frameInterval() const;
    void resizeStep();
    void raiseFrameChanged(int32_t index, bool viaTimer);
    void raiseMouseEvent(plat::forms::Event<int16_t&, int16_t&, float&, float&>& event, int16_t& Button, int16_t& Shift, float& X, float& Y);
    int32_t innerWidth() const;
    int32_t innerHeight() const;
    plat::UINT_PTR playbackTimerId() const { return reinterpret_cast<uintptr_t>(this); }
    plat::UINT_PTR deferredTimerId() const { return uintptr_t(0) - reinterpret_cast<uintptr_t>(this); }

    GifAnimation m_gif;
    std::vector<uint8_t> m_gifBytes;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    int32_t m_backStyle = 0;
    uint32_t m_backColor = 0x8000000Fu;
    int16_t m_minFrameDelay = 50;
    int32_t m_loopsRemaining = 0;
    int32_t m_action = 0;
    int32_t m_scaleMode = 1;
    int32_t m_currentFrame = 0;
    int32_t m_delayMode = 1;
    int32_t m_mirror = 0;
    int32_t m_steppedDelay = 0;
    bool m_windowedSurface = false;
    bool m_resizing = false;
    // Bumped by every load and reset: a tick or an event handler can tell
    // whether the animation it started with is still the one loaded.
    uint64_t m_generation = 0;
    plat::HWND m_timerWindow = 0;
    bool m_playbackTimer = false;
    bool m_deferredTimer = false;
    plat::forms::AsyncReader m_reader;
};

} // namespace vellumark
