#pragma once
// The headless display: top-level windows live only in memory on a fixed
// virtual screen (the default size unless a test sets another). Tests inject input
// through it and save any window's surface as a PNG file. Deterministic: no
// timing, no outside events.

#include <deque>
#include <variant>
#include <vector>

#include <QImage>
#include <QString>

#include "platform/win/DisplayBackend.h"
#include "platform/win/Input.h"

namespace plat {

class HeadlessDisplay : public DisplayBackend {
public:
    explicit HeadlessDisplay(int screenWidth = kDefaultScreenWidth, int screenHeight = kDefaultScreenHeight);

    void setScreenSize(int width, int height);
    void setWorkArea(const RECT& area);

    // ---- Input delivered at once (the messages wait for the loop) ----
    void mouseMove(POINT screenPoint);
    void mouseButton(MouseButton button, bool down, POINT screenPoint);
    // Move, press and release at a client point of the window.
    void click(HWND hwnd, POINT clientPoint, MouseButton button = MouseButton::Left);
    void key(int virtualKey, bool down, const QString& text = QString());
    // Key down then up; the text is typed on the way down.
    void typeKey(int virtualKey, const QString& text = QString());
    void wheel(int delta, POINT screenPoint);

    // ---- Input that arrives while a loop runs: one event per pass ----
    void queueMouseMove(POINT screenPoint);
    void queueMouseButton(MouseButton button, bool down, POINT screenPoint);
    void queueKey(int virtualKey, bool down, const QString& text = QString());
    int queuedInputCount() const { return static_cast<int>(m_queue.size()); }

    // The window's surface as an opaque RGB image (GDI leaves alpha 0).
    QImage windowImage(HWND topLevel) const;
    bool saveWindowPng(HWND topLevel, const QString& path) const;

    // What the layer asked the display to show.
    HCURSOR cursor() const { return m_cursor; }
    int presentCount() const { return m_presents; }
    struct Flash {
        HWND window;
        bool invert;
    };
    const std::vector<Flash>& flashes() const { return m_flashes; }
    // Every opacity a layered top-level window was given, in order (255:
    // opaque); a fade shows as its steps here.
    struct OpacityChange {
        HWND window;
        std::uint8_t alpha;
    };
    const std::vector<OpacityChange>& opacityChanges() const { return m_opacityChanges; }
    void clearOpacityChanges() { m_opacityChanges.clear(); }

    // DisplayBackend
    void windowChanged(HWND topLevel, WindowChange what) override;
    void present(HWND topLevel, const RECT& dirty) override;
    void flash(HWND topLevel, bool invert) override { m_flashes.push_back({topLevel, invert}); }
    void processEvents() override;
    bool expectsInput() const override { return !m_queue.empty(); }
    RECT screenRect() const override { return m_screen; }
    RECT workArea() const override { return m_workArea; }
    void setCursor(HCURSOR cursor) override { m_cursor = cursor; }

private:
    struct MoveEvent {
        POINT at;
    };
    struct ButtonEvent {
        MouseButton button;
        bool down;
        POINT at;
    };
    struct KeyEvent {
        int key;
        bool down;
        QString text;
    };
    using Event = std::variant<MoveEvent, ButtonEvent, KeyEvent>;

    RECT m_screen;
    RECT m_workArea;
    std::deque<Event> m_queue;
    HCURSOR m_cursor = 0;
    int m_presents = 0;
    std::vector<Flash> m_flashes;
    std::vector<OpacityChange> m_opacityChanges;
};

} // namespace plat
