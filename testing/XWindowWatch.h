#pragma once
// For the screen tests that drag with a window manager (header only; the
// test links xcb): a window as the X server holds it, read on an X
// connection of the test's own. While the manager moves a window it tells
// the program nothing until the move ends, and it takes over the pointer
// only once the window asked it to move: pointer moves made before its
// grab reach the window, not the manager, and are lost to the drag. So a
// drag waits for the grab, then for the window's place on the server after
// each move of the pointer. The server tells a window's watchers of a grab
// by a LeaveNotify in grab mode (and of its end by an EnterNotify in
// ungrab mode); the watch is set up before the press.

#include <cstdint>
#include <cstdlib>
#include <optional>

#include <xcb/xcb.h>

#include <QPoint>

namespace testing_support {

class XWindowWatch {
public:
    // Watches the X window `window` on the display DISPLAY names.
    explicit XWindowWatch(std::uint32_t window) : m_window(window), m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup);
        if (!screen.rem)
            return;
        m_root = screen.data->root;
        // This connection's own selection: the program's stays as it is.
        const std::uint32_t mask = XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
        xcb_generic_error_t* error =
            xcb_request_check(m_connection, xcb_change_window_attributes_checked(m_connection, window, XCB_CW_EVENT_MASK, &mask));
        m_watching = error == nullptr;
        std::free(error);
    }
    ~XWindowWatch() { xcb_disconnect(m_connection); }
    XWindowWatch(const XWindowWatch&) = delete;
    XWindowWatch& operator=(const XWindowWatch&) = delete;

    // False when the display or the window could not be watched.
    bool watching() const { return m_watching; }

    // True while the pointer is grabbed away from the window, as far as
    // the events the server sent so far tell (reads them without waiting).
    bool pointerGrabbed()
    {
        while (m_watching) {
            xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
            if (!event)
                break;
            const auto* crossing = reinterpret_cast<const xcb_enter_notify_event_t*>(event);
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_LEAVE_NOTIFY && crossing->event == m_window && crossing->mode == XCB_NOTIFY_MODE_GRAB)
                m_grabbed = true;
            else if (type == XCB_ENTER_NOTIFY && crossing->event == m_window && crossing->mode == XCB_NOTIFY_MODE_UNGRAB)
                m_grabbed = false;
            std::free(event);
        }
        return m_grabbed;
    }

    // The window's top-left corner on the screen as the server has it now;
    // none when it cannot tell.
    std::optional<QPoint> place()
    {
        if (!m_watching)
            return std::nullopt;
        xcb_translate_coordinates_reply_t* reply =
            xcb_translate_coordinates_reply(m_connection, xcb_translate_coordinates(m_connection, m_window, m_root, 0, 0), nullptr);
        if (!reply)
            return std::nullopt;
        const QPoint at(reply->dst_x, reply->dst_y);
        std::free(reply);
        return at;
    }

private:
    std::uint32_t m_window;
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    bool m_watching = false;
    bool m_grabbed = false;
};

} // namespace testing_support
