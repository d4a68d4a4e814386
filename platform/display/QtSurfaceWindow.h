#pragma once
// One top-level window of the layer on screen: paints the window's surface
// and turns Qt's events into the layer's input.

#include <QRasterWindow>

#include "platform/win/Types.h"

namespace plat {

class QtSurfaceWindow : public QRasterWindow {
public:
    explicit QtSurfaceWindow(HWND hwnd);
    HWND handle() const { return m_hwnd; }
    // Set while the layer itself changes the Qt window, so its echo is not
    // taken for the desktop's doing.
    bool m_syncing = false;
    // Depth of Qt events being handled: a window closed from inside one of
    // its own events must not be deleted before that event returns.
    int m_eventDepth = 0;

    // Hides the window; one the desktop showed is withdrawn from it.
    void withdraw();
    // Before the window shows: one withdrawn since it last showed gets a
    // native window of its own.
    void prepareShowing();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;

private:
    POINT screenPoint(const QPointF& local) const;
    // Brings the layer's window state (minimised, maximised, restored) to
    // what the desktop shows, as the system command that does it.
    void followDesktopState();
    // The window system unmapped the window since it was last shown (a
    // window starts unmapped; a minimise unmaps it): mapped again while the
    // layer holds it minimised, it was restored, whether or not Qt heard of
    // the state.
    bool m_unmapped = true;
    // Hidden since the desktop last showed it.
    bool m_withdrawn = false;
    HWND m_hwnd;
    int m_deadKey = 0; // the Qt dead key waiting for the next character
};

// The virtual-key code of a Qt key (0 when there is none).
int virtualKeyFromQt(int qtKey);
// The combining accent of a Qt dead key (null for other keys).
QChar deadKeyMark(int qtKey);
// What a character typed after a dead key becomes: the accented character,
// or the accent and then the text when there is no such character.
QString composeDeadKey(int deadKey, const QString& text);

} // namespace plat
