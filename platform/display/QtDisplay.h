#pragma once
// The qt display: every visible top-level window is a Qt window that shows
// the window's surface. Qt's pointer, key, focus, move, resize, close and
// file-drop events become the layer's input, and so do the window manager's
// own changes (minimise, restore, maximise, activation); the window's styles
// map to Qt: frameless without WS_CAPTION, tool windows (no taskbar button)
// for WS_EX_TOOLWINDOW, stay-on-top for WS_EX_TOPMOST, opacity of layered
// windows, masks from window regions, the owner as transient parent (an
// owned window is a dialog or tool window of the desktop's), equal smallest
// and largest sizes for a window the user cannot resize or maximise, and the
// desktop's own move and resize where the window system offers them.
// Needs a QGuiApplication; used by the programs when a display is present.
// When the application object ends first (a program returns from main with
// windows open), the display lets go of its Qt windows before Qt goes and
// shows nothing afterwards; the layer's windows live on without it.

#include <cstdint>
#include <map>
#include <memory>

#include <QPointer>

#include "platform/win/DisplayBackend.h"

class QAbstractEventDispatcher;
class QTimer;
class QWindow;

namespace plat {

class QtSurfaceWindow;

class QtDisplay : public DisplayBackend {
public:
    QtDisplay();
    ~QtDisplay() override;

    // The Qt window showing a top-level window (null when it has none).
    QtSurfaceWindow* qtWindow(HWND topLevel) const;

    void windowChanged(HWND topLevel, WindowChange what) override;
    void present(HWND topLevel, const RECT& dirty) override;
    void flash(HWND topLevel, bool invert) override;
    void processEvents() override;
    bool waitForEvents(int ms) override;
    void wake() override;
    bool expectsInput() const override;
    RECT screenRect() const override;
    RECT workArea() const override;
    void setCursor(HCURSOR cursor) override;
    bool pointerPosition(POINT* at) const override;
    bool startSystemMoveSize(HWND topLevel, int hitTest) override;
    std::uint64_t placeNativeWindow(HWND child) override;
    void removeNativeWindow(HWND child) override;

private:
    void sync(HWND topLevel, WindowChange what);
    void destroyWindow(HWND topLevel);
    // Lets go of everything of Qt's while the application object still
    // stands; the display shows nothing from then on.
    void detach();
    static void applicationEnding();

    bool m_detached = false;

    std::map<HWND, std::unique_ptr<QtSurfaceWindow>> m_windows;
    // The native windows kept over child windows; each is a child of its
    // top-level's Qt window and goes with it.
    std::map<HWND, QPointer<QWindow>> m_nativeWindows;
    QAbstractEventDispatcher* m_dispatcher = nullptr;
    std::unique_ptr<QTimer> m_waitTimer;
    HCURSOR m_cursor = 0;
};

} // namespace plat
