#pragma once
// The notification-area icon of a window and its balloons (Shell_NotifyIcon),
// on Linux desktops:
//
// - The icon is a StatusNotifierItem on the session bus, registered with
//   the tray host (the owner of org.kde.StatusNotifierWatcher). What the
//   host reports comes back to the icon's window as its callback message
//   (wParam the icon's id, lParam a mouse message number): Activate gives
//   WM_LBUTTONDOWN and WM_LBUTTONUP, a second Activate within the
//   double-click time WM_LBUTTONDBLCLK and WM_LBUTTONUP, ContextMenu
//   WM_RBUTTONDOWN and WM_RBUTTONUP, SecondaryActivate WM_MBUTTONDOWN and
//   WM_MBUTTONUP.
// - A balloon (NIM_MODIFY with NIF_INFO) is a freedesktop notification:
//   Notify with the program's name, the icon's previous balloon to replace,
//   an icon name by style, the title, the message, the action "default",
//   the hint "suppress-sound" for NIIF_NOSOUND and the time-out (uTimeout,
//   or the server's default for 0). Its life comes back as the callback
//   message: shown NIN_BALLOONSHOW; closed because it expired or the user
//   dismissed it NIN_BALLOONTIMEOUT; closed on request NIN_BALLOONHIDE;
//   clicked NIN_BALLOONUSERCLICK (nothing more follows a click). A balloon
//   with an empty message closes the icon's balloon instead
//   (CloseNotification).
//
// With the headless display nothing reaches a bus: icons and balloons are
// recorded, and a test plays the host and the notification server
// (HeadlessTray below). All of it belongs to the user-interface thread.

#include <array>
#include <cstdint>
#include <vector>

#include <QString>

#include "platform/gdi/Gdi.h"
#include "platform/win/Messages.h"
#include "platform/win/Types.h"

namespace plat {

// Shell_NotifyIcon messages
constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;
constexpr DWORD NIM_SETVERSION = 4;
// Fields that count (uFlags)
constexpr UINT NIF_MESSAGE = 0x01;
constexpr UINT NIF_ICON = 0x02;
constexpr UINT NIF_TIP = 0x04;
constexpr UINT NIF_INFO = 0x10;
// Balloon styles (dwInfoFlags)
constexpr DWORD NIIF_NONE = 0;
constexpr DWORD NIIF_INFO = 1;
constexpr DWORD NIIF_WARNING = 2;
constexpr DWORD NIIF_ERROR = 3;
constexpr DWORD NIIF_NOSOUND = 0x10;
constexpr UINT NOTIFYICON_VERSION = 3;
// Balloon notifications (lParam of the callback message)
constexpr UINT NIN_BALLOONSHOW = WM_USER + 2;
constexpr UINT NIN_BALLOONHIDE = WM_USER + 3;
constexpr UINT NIN_BALLOONTIMEOUT = WM_USER + 4;
constexpr UINT NIN_BALLOONUSERCLICK = WM_USER + 5;

// The notification record. Texts end at their first NUL.
struct NOTIFYICONDATA {
    HWND hWnd = 0;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    HICON hIcon = 0;
    std::array<char16_t, 128> szTip{};
    std::array<char16_t, 256> szInfo{};
    UINT uTimeout = 0; // uVersion for NIM_SETVERSION, milliseconds for a balloon
    std::array<char16_t, 64> szInfoTitle{};
    DWORD dwInfoFlags = 0;
};

// The text of a record field, up to its first NUL.
template <size_t N>
QString fieldText(const std::array<char16_t, N>& field)
{
    size_t n = 0;
    while (n < N && field[n] != 0)
        ++n;
    return QString::fromUtf16(field.data(), static_cast<qsizetype>(n));
}

// NIM_ADD: true once the tray host took the icon (false without a host, or
// for an icon already added). NIM_MODIFY: icon and tip as uFlags say; with
// NIF_INFO, true when the balloon was shown (or, for an empty message, when
// an open balloon was closed). NIM_DELETE: true when the icon was there;
// its balloon goes with it. NIM_SETVERSION: true for an added icon.
bool Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data);

// Who shows the icons now: an id of the tray host (on the session bus, of
// the watcher's owner), 0 when there is none. A new host has a new id.
std::uint64_t TrayHost();

// ---- The headless display's tray, for tests ----
namespace HeadlessTray {

struct Icon {
    HWND hwnd = 0;
    UINT id = 0;
    UINT callbackMessage = 0;
    HICON icon = 0;
    QString tip;
};
struct Balloon {
    HWND hwnd = 0;
    UINT id = 0;
    std::uint32_t notification = 0; // the server's id
    std::uint32_t replaces = 0;
    QString title;
    QString message;
    QString iconName;
    std::int32_t expireTimeout = -1;
    bool suppressSound = false;
    bool open = true;
};

// The tray host's id (0: no host; then NIM_ADD fails) and whether a
// notification server answers (without one no balloon shows).
void setHost(std::uint64_t host);
void setNotificationServer(bool present);
// The icons shown now, and every balloon asked for, oldest first.
std::vector<Icon> icons();
std::vector<Balloon> balloons();
// The host's clicks on an icon (as the bus would report them), at a point
// of the screen ((0, 0): the host gives none).
enum class Click { Activate, ContextMenu, SecondaryActivate };
bool click(HWND hwnd, UINT id, Click kind, POINT at = {});
// The server closes a balloon (reason 1 expired, 2 dismissed, 3 closed on
// request) or reports its click.
bool closeBalloon(std::uint32_t notification, std::uint32_t reason);
bool clickBalloon(std::uint32_t notification);
// Back to the start: a host (id 1) and a server, nothing shown.
void reset();

} // namespace HeadlessTray

} // namespace plat
