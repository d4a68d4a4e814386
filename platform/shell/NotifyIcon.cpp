/*
 * Keeps the program's tray icons and their balloons, and translates between Shell_NotifyIcon calls
 * and a tray backend. Calls go down: the registry entry is looked up by window and id, updated,
 * and passed to the bus backend on Qt or to the in-memory Recorder elsewhere. Events come back up
 * through the deliver functions, which find the icon by serial or by notification number and post
 * its callback message to its window. An entry's `balloon` and the registry's `balloons` map
 * describe the same open notification and must change together. The HeadlessTray functions act as
 * the desktop's side for the Recorder.
 */
#include "platform/shell/NotifyIcon.h"

#include <algorithm>
#include <map>

#include "platform/display/DisplayKind.h"
#include "platform/shell/TrayBackend.h"
#include "platform/win/DisplayBackend.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

namespace plat {

using namespace tray;

namespace {

struct Entry {
    IconState state;
    // Time of the last activation that may still become a double click; -1 when there is none.
    std::int64_t lastActivate = -1;
    // 0 means no balloon is open, so a backend must not use 0 as a notification number.
    std::uint32_t balloon = 0; // the open notification
};

struct Registry {
    std::vector<Entry> icons;
    std::map<std::uint32_t, std::pair<HWND, UINT>> balloons; // open notification -> icon
    int nextSerial = 1;
};

Registry& registry()
{
    static Registry r;
    return r;
}

// The pointer leads into the vector, so adding or deleting an icon makes it invalid.
Entry* findIcon(HWND hwnd, UINT id)
{
    for (Entry& e : registry().icons)
        if (e.state.hwnd == hwnd && e.state.id == id)
            return &e;
    return nullptr;
}

// ---- The headless display's tray ----

class Recorder : public Backend {
public:
    std::uint64_t m_host = 1;
    bool m_server = true;
    std::vector<HeadlessTray::Balloon> m_balloons;
    std::uint32_t m_nextNotification = 1;

    std::uint64_t host() override { return m_host; }
    bool addIcon(const IconState&) override { return m_host != 0; }
    void updateIcon(const IconState&, bool, bool) override {}
    void removeIcon(const IconState&) override {}
    std::uint32_t notify(const BalloonRequest& request) override
    {
        if (!m_server)
            return 0;
        HeadlessTray::Balloon b;
        // A replacement keeps its number, so the list can hold several records with the same one.
        // The loop below marks the earlier ones closed, and that keeps markClosed from finding
        // them again.
        b.notification = request.replaces ? request.replaces : m_nextNotification++;
        b.replaces = request.replaces;
        b.title = request.title;
        b.message = request.message;
        b.iconName = request.iconName;
        b.expireTimeout = request.expireTimeout;
        b.suppressSound = request.suppressSound;
        for (HeadlessTray::Balloon& earlier : m_balloons)
            if (earlier.notification == b.notification)
                earlier.open = false;
        m_balloons.push_back(b);
        return b.notification;
    }
    bool closeNotification(std::uint32_t notification) override
    {
        if (!m_server)
            return false;
        // The server answers with its signal, as a real one does.
        const bool open = markClosed(notification);
        // This calls back into the registry before returning: the entry's balloon is already 0
        // when the caller goes on.
        if (open)
            deliverBalloonClosed(notification, 3);
        return open;
    }
    bool markClosed(std::uint32_t notification)
    {
        bool open = false;
        for (HeadlessTray::Balloon& b : m_balloons)
            if (b.notification == notification && b.open) {
                b.open = false;
                open = true;
            }
        return open;
    }
};

Recorder& recorder()
{
    static Recorder r;
    return r;
}

Backend& backend()
{
    if (currentDisplayKind() == DisplayKind::Qt)
        return busBackend();
    return recorder();
}

void post(const Entry& e, UINT notification)
{
    // An icon without a callback message gets no events. The window receives the icon's id as
    // wParam and the event as lParam.
    if (e.state.callbackMessage)
        PostMessage(e.state.hwnd, e.state.callbackMessage, e.state.id, static_cast<LPARAM>(notification));
}

QString iconNameOf(DWORD style)
{
    // Only the low four bits choose the picture, so a warning combined with NIIF_NOSOUND still
    // gives "dialog-warning". Other kinds have no name.
    switch (style & 0x0F) {
    case NIIF_INFO:
        return QStringLiteral("dialog-information");
    case NIIF_WARNING:
        return QStringLiteral("dialog-warning");
    case NIIF_ERROR:
        return QStringLiteral("dialog-error");
    default:
        return {};
    }
}

void forgetBalloon(Entry& e)
{
    registry().balloons.erase(e.balloon);
    e.balloon = 0;
}

bool balloon(Entry& e, const NOTIFYICONDATA& d)
{
    Backend& b = backend();
    const QString message = fieldText(d.szInfo);
    if (message.isEmpty()) {
        // No message: the icon's balloon closes.
        const std::uint32_t open = e.balloon;
        // With no balloon open there is nothing to close, and the result is false.
        return open && b.closeNotification(open);
    }
    BalloonRequest request;
    // An open balloon is replaced rather than joined by a second one; 0 asks for a new one.
    request.replaces = e.balloon;
    request.title = fieldText(d.szInfoTitle);
    request.message = message;
    request.iconName = iconNameOf(d.dwInfoFlags);
    // A time-out of 0 becomes -1. Large values are capped so that they do not turn negative in the
    // signed field: 10000 stays 10000, 0xFFFFFFFF becomes 2147483647.
    request.expireTimeout = d.uTimeout > 0 ? static_cast<std::int32_t>(std::min<UINT>(d.uTimeout, 0x7FFFFFFF)) : -1;
    request.suppressSound = (d.dwInfoFlags & NIIF_NOSOUND) != 0;
    const std::uint32_t shown = b.notify(request);
    if (!shown)
        return false;
    // The backend may answer with a new number even for a replacement. The old number must then be
    // forgotten, or its late close signal would clear the new balloon from the entry.
    if (e.balloon && e.balloon != shown)
        registry().balloons.erase(e.balloon);
    e.balloon = shown;
    registry().balloons[shown] = {e.state.hwnd, e.state.id};
    post(e, NIN_BALLOONSHOW);
    return true;
}

} // namespace

bool Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data)
{
    if (!data)
        return false;
    const NOTIFYICONDATA& d = *data;
    Entry* e = findIcon(d.hWnd, d.uID);
    Backend& b = backend();
    switch (message) {
    case NIM_ADD: {
        // Window and id together identify an icon, so a second add of the same pair fails.
        if (e || !IsWindow(d.hWnd))
            return false;
        Entry added;
        added.state.hwnd = d.hWnd;
        added.state.id = d.uID;
        added.state.callbackMessage = (d.uFlags & NIF_MESSAGE) ? d.uCallbackMessage : 0;
        added.state.icon = (d.uFlags & NIF_ICON) ? d.hIcon : 0;
        added.state.tip = (d.uFlags & NIF_TIP) ? fieldText(d.szTip) : QString();
        // Backends report clicks by this serial. It is used up even when the add fails, so no
        // number comes twice until the registry is reset.
        added.state.serial = registry().nextSerial++;
        if (!b.addIcon(added.state))
            return false;
        // Stored only once the backend has accepted it, so a refused icon leaves no entry.
        registry().icons.push_back(added);
        // The result is ignored: the icon counts as added even if its balloon could not be shown.
        if (d.uFlags & NIF_INFO)
            balloon(registry().icons.back(), d);
        return true;
    }
    case NIM_MODIFY: {
        if (!e)
            return false;
        // Both comparisons must come before the assignments below, which overwrite the old values.
        // The backend is told only of a real change.
        const bool iconChanged = (d.uFlags & NIF_ICON) && d.hIcon != e->state.icon;
        const bool tipChanged = (d.uFlags & NIF_TIP) && fieldText(d.szTip) != e->state.tip;
        if (d.uFlags & NIF_MESSAGE)
            e->state.callbackMessage = d.uCallbackMessage;
        if (d.uFlags & NIF_ICON)
            e->state.icon = d.hIcon;
        if (d.uFlags & NIF_TIP)
            e->state.tip = fieldText(d.szTip);
        if (iconChanged || tipChanged)
            b.updateIcon(e->state, iconChanged, tipChanged);
        if (d.uFlags & NIF_INFO)
            return balloon(*e, d);
        return true;
    }
    case NIM_DELETE: {
        if (!e)
            return false;
        // Its balloon goes with it, unreported.
        if (const std::uint32_t open = e->balloon) {
            // Forgotten first, so that the close signal the backend may send during the next call
            // finds no icon and posts nothing.
            forgetBalloon(*e);
            b.closeNotification(open);
        }
        b.removeIcon(e->state);
        auto& icons = registry().icons;
        // The distance from the start of the vector turns the pointer into an index. `e` must not
        // be used after this.
        icons.erase(icons.begin() + (e - icons.data()));
        return true;
    }
    case NIM_SETVERSION:
        return e != nullptr;
    default:
        return false;
    }
}

std::uint64_t TrayHost()
{
    return backend().host();
}

namespace tray {

void deliverClick(int serial, HostClick kind, POINT at)
{
    for (Entry& e : registry().icons) {
        if (e.state.serial != serial)
            continue;
        // The pointer is on the icon, where the desktop draws it, not where
        // it last was over the program's windows: what the click opens (the
        // icon's menu) opens there. The display's own word first; the host's
        // point where the display cannot tell.
        POINT pointer{};
        const DisplayBackend* display = CurrentDisplayBackend();
        if (display && display->pointerPosition(&pointer))
            DeliverPointerElsewhere(pointer);
        else if (at.x != 0 || at.y != 0)
            DeliverPointerElsewhere(at);
        switch (kind) {
        case HostClick::Activate: {
            const std::int64_t now = ClockMilliseconds();
            // With a double-click time of 500 ms, activations at 1000, 1300 and 1500 give down,
            // double click, down. The second resets the time to -1, so the third starts a new pair
            // instead of making another double click.
            const bool twice = e.lastActivate >= 0 && now - e.lastActivate <= static_cast<std::int64_t>(GetDoubleClickTime());
            e.lastActivate = twice ? -1 : now;
            post(e, twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
            post(e, WM_LBUTTONUP);
            break;
        }
        case HostClick::ContextMenu:
            post(e, WM_RBUTTONDOWN);
            post(e, WM_RBUTTONUP);
            break;
        case HostClick::SecondaryActivate:
            post(e, WM_MBUTTONDOWN);
            post(e, WM_MBUTTONUP);
            break;
        }
        return;
    }
}

void deliverBalloonClosed(std::uint32_t notification, std::uint32_t reason)
{
    // Unknown numbers are ignored: those already clicked, closed or replaced, and those of deleted
    // icons.
    const auto it = registry().balloons.find(notification);
    if (it == registry().balloons.end())
        return;
    Entry* e = findIcon(it->second.first, it->second.second);
    registry().balloons.erase(it);
    if (!e)
        return;
    e->balloon = 0;
    // Reason 3 is the one closeNotification gives when the program itself closes the balloon; any
    // other is reported as a time-out.
    post(*e, reason == 3 ? NIN_BALLOONHIDE : NIN_BALLOONTIMEOUT);
}

void deliverBalloonClicked(std::uint32_t notification)
{
    const auto it = registry().balloons.find(notification);
    if (it == registry().balloons.end())
        return;
    Entry* e = findIcon(it->second.first, it->second.second);
    // The server closes a clicked notification: nothing more is reported.
    registry().balloons.erase(it);
    if (!e)
        return;
    e->balloon = 0;
    post(*e, NIN_BALLOONUSERCLICK);
}

} // namespace tray

namespace HeadlessTray {

void setHost(std::uint64_t host)
{
    // With 0 the Recorder refuses new icons, so NIM_ADD fails; icons already in the registry stay.
    recorder().m_host = host;
}

void setNotificationServer(bool present)
{
    // Without a server, notify gives 0 and the balloon call fails, while the icons go on working.
    recorder().m_server = present;
}

std::vector<Icon> icons()
{
    std::vector<Icon> out;
    for (const Entry& e : registry().icons)
        out.push_back({e.state.hwnd, e.state.id, e.state.callbackMessage, e.state.icon, e.state.tip});
    return out;
}

std::vector<Balloon> balloons()
{
    return recorder().m_balloons;
}

bool click(HWND hwnd, UINT id, Click kind, POINT at)
{
    const Entry* e = findIcon(hwnd, id);
    if (!e)
        return false;
    // The kind is converted by number, so Click and HostClick must keep the same values.
    deliverClick(e->state.serial, static_cast<HostClick>(kind), at);
    return true;
}

bool closeBalloon(std::uint32_t notification, std::uint32_t reason)
{
    // Marked closed first, so a second close or a click on the same balloon returns false and
    // posts nothing.
    if (!recorder().markClosed(notification))
        return false;
    deliverBalloonClosed(notification, reason);
    return true;
}

bool clickBalloon(std::uint32_t notification)
{
    if (!recorder().markClosed(notification))
        return false;
    deliverBalloonClicked(notification);
    return true;
}

void reset()
{
    // Both are replaced together, since the registry refers to the Recorder's notification
    // numbers. Serials and notification numbers start at 1 again, and no window is told.
    registry() = Registry();
    recorder() = Recorder();
}

} // namespace HeadlessTray

} // namespace plat
