#pragma once
// Where top-level windows appear. The window layer tells the current display
// what changed; the display turns its own events (pointer, keys, focus,
// resize, close) into input through Input.h. platform/display holds the
// `headless` and `qt` displays; with none installed the layer behaves as a
// headless screen of the default size (platform/gdi/Screen.h) that nobody
// looks at. The screen DC of the drawing layer tells the current display's size.

#include <cstdint>
#include <memory>

#include "platform/gdi/Screen.h"
#include "platform/win/Types.h"

namespace plat {

class Surface;

enum class WindowChange {
    Created,
    Destroyed,
    Geometry,   // position or size (the surface was resized with it)
    Visibility,
    State,      // minimised, maximised, restored
    Style,      // style or extended style (frame, topmost, taskbar presence)
    Opacity,
    Region,
    Text,
    Activation, // the layer activated the window
    Icon,
    Owner,      // the owner (GWL_HWNDPARENT) changed
};

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    // A top-level window changed.
    virtual void windowChanged(HWND /*topLevel*/, WindowChange /*what*/) {}
    // FlashWindow: draw the user's attention to the window (`invert` false:
    // stop asking for it, where the desktop can).
    virtual void flash(HWND /*topLevel*/, bool /*invert*/) {}
    // The part `dirty` (window coordinates) of the window's surface was drawn.
    virtual void present(HWND /*topLevel*/, const RECT& /*dirty*/) {}

    // Turns the display's pending events into messages; called at the start
    // of every pass of the loop.
    virtual void processEvents() {}
    // Sleeps until the display has events, wake() is called or `ms` pass.
    // Displays that return false let the layer sleep on its own.
    virtual bool waitForEvents(int /*ms*/) { return false; }
    // Called from any thread to end waitForEvents early.
    virtual void wake() {}
    // Whether input may still come while a loop waits for it (the headless
    // display says no once its scripted input is used up, so a system move
    // loop cannot wait for a button release that will never come).
    virtual bool expectsInput() const { return false; }

    virtual RECT screenRect() const { return {0, 0, kDefaultScreenWidth, kDefaultScreenHeight}; }
    // Where the pointer is on the screen now, over the application's windows
    // or anywhere else; false where the display cannot tell.
    virtual bool pointerPosition(POINT* /*at*/) const { return false; }
    virtual RECT workArea() const { return screenRect(); }

    // The pointer shape the layer wants on screen now.
    virtual void setCursor(HCURSOR /*cursor*/) {}
    // The desktop's own move or resize of a top-level window (hitTest:
    // HTCAPTION or a border code). False: the layer runs its own loop.
    virtual bool startSystemMoveSize(HWND /*topLevel*/, int /*hitTest*/) { return false; }

    // A window of the desktop's own kept over the child window `child` (its
    // place in its top-level window, its size and visibility), for a part
    // that draws into a native window of its own, such as a video player.
    // Called again after the child moved, was resized, shown or hidden.
    // Returns the window system's id of that window (an X window id), or 0
    // where the display has none (the headless display, a screen that is no
    // X server).
    virtual std::uint64_t placeNativeWindow(HWND /*child*/) { return 0; }
    // Removes the native window kept over `child`, if any.
    virtual void removeNativeWindow(HWND /*child*/) {}
};

// Installs the display (null: none). The layer keeps it until replaced.
void SetDisplayBackend(std::shared_ptr<DisplayBackend> backend);
DisplayBackend* CurrentDisplayBackend();

} // namespace plat
