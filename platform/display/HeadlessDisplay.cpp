/*
 * Stands in for a screen by passing injected input to the window layer and keeping what the layer
 * reports back. The direct methods call the Deliver functions at once, while the queue methods
 * only store events in m_queue, from which each processEvents call takes the oldest. Calls from
 * the layer leave a record, such as opacities and a present count. Images are read from the
 * window's surface on request, not from what was presented.
 */
#include "platform/display/HeadlessDisplay.h"

#include "platform/gdi/Surface.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"

namespace plat {

HeadlessDisplay::HeadlessDisplay(int screenWidth, int screenHeight) { setScreenSize(screenWidth, screenHeight); }

// A size of zero or less becomes 1, so the screen is never empty. The work area is reset to the
// full screen, so setWorkArea has to come after this call.
void HeadlessDisplay::setScreenSize(int width, int height)
{
    m_screen = {0, 0, width > 0 ? width : 1, height > 0 ? height : 1};
    m_workArea = m_screen;
}

// Clipped to the current screen, so no part of the work area lies outside it.
void HeadlessDisplay::setWorkArea(const RECT& area) { m_workArea = area.intersected(m_screen); }

void HeadlessDisplay::windowChanged(HWND topLevel, WindowChange what)
{
    std::uint8_t alpha = 255;
    DWORD flags = 0;
    // The notice carries no value, so the alpha is read back from the window. Without LWA_ALPHA (a
    // window with only a colour key, for example) nothing is recorded.
    if (what == WindowChange::Opacity && GetLayeredWindowAttributes(topLevel, nullptr, &alpha, &flags) && (flags & LWA_ALPHA))
        m_opacityChanges.push_back({topLevel, alpha});
}

void HeadlessDisplay::mouseMove(POINT screenPoint) { DeliverMouseMove(screenPoint); }

void HeadlessDisplay::mouseButton(MouseButton button, bool down, POINT screenPoint)
{
    DeliverMouseButton(button, down, screenPoint);
}

void HeadlessDisplay::click(HWND hwnd, POINT clientPoint, MouseButton button)
{
    POINT p = clientPoint;
    // A window whose point cannot be converted gets no input at all, not even the move.
    if (!ClientToScreen(hwnd, &p))
        return;
    // The move comes first so that the pointer is already at the point when the button goes down.
    DeliverMouseMove(p);
    DeliverMouseButton(button, true, p);
    DeliverMouseButton(button, false, p);
}

void HeadlessDisplay::key(int virtualKey, bool down, const QString& text) { DeliverKey(virtualKey, down, text); }

void HeadlessDisplay::typeKey(int virtualKey, const QString& text)
{
    DeliverKey(virtualKey, true, text);
    DeliverKey(virtualKey, false);
}

void HeadlessDisplay::wheel(int delta, POINT screenPoint) { DeliverMouseWheel(delta, screenPoint); }

void HeadlessDisplay::queueMouseMove(POINT screenPoint) { m_queue.push_back(MoveEvent{screenPoint}); }

void HeadlessDisplay::queueMouseButton(MouseButton button, bool down, POINT screenPoint)
{
    m_queue.push_back(ButtonEvent{button, down, screenPoint});
}

void HeadlessDisplay::queueKey(int virtualKey, bool down, const QString& text) { m_queue.push_back(KeyEvent{virtualKey, down, text}); }

void HeadlessDisplay::processEvents()
{
    if (m_queue.empty())
        return;
    // Copied and popped before delivery: a reference to the front would dangle after the pop, and
    // if delivery leads back into this method, the same event is not delivered twice.
    const Event e = m_queue.front();
    m_queue.pop_front();
    if (const auto* move = std::get_if<MoveEvent>(&e))
        DeliverMouseMove(move->at);
    else if (const auto* button = std::get_if<ButtonEvent>(&e))
        DeliverMouseButton(button->button, button->down, button->at);
    else if (const auto* key = std::get_if<KeyEvent>(&e))
        DeliverKey(key->key, key->down, key->text);
}

void HeadlessDisplay::present(HWND, const RECT&) { ++m_presents; }

// Returns a copy, so later painting does not change it; a window without a surface gives a null
// image.
QImage HeadlessDisplay::windowImage(HWND topLevel) const
{
    const Surface* s = GetWindowSurface(topLevel);
    if (!s || s->isNull())
        return QImage();
    QImage image(s->width(), s->height(), QImage::Format_RGB32);
    for (int y = 0; y < s->height(); ++y) {
        // Rows are fetched one by one because scanLine accounts for the image's own line stride.
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        const std::uint32_t* in = s->row(y);
        // Setting the top byte turns 0x00123456 into 0xFF123456; the colour bits stay as they are.
        for (int x = 0; x < s->width(); ++x)
            out[x] = in[x] | 0xFF000000u;
    }
    return image;
}

// False when there is no surface to save as well as when writing the file fails.
bool HeadlessDisplay::saveWindowPng(HWND topLevel, const QString& path) const
{
    const QImage image = windowImage(topLevel);
    return !image.isNull() && image.save(path, "PNG");
}

} // namespace plat
