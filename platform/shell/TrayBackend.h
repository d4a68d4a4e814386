#pragma once
// Inside Shell_NotifyIcon: where icons and balloons go (the session bus, or
// the headless display's records), and the way back for what the tray host
// and the notification server report.

#include <cstdint>

#include <QString>

#include "platform/gdi/Gdi.h"
#include "platform/win/Types.h"

namespace plat::tray {

struct IconState {
    HWND hwnd = 0;
    UINT id = 0;
    UINT callbackMessage = 0;
    HICON icon = 0;
    QString tip;
    int serial = 0; // unique per icon in the process
};

struct BalloonRequest {
    std::uint32_t replaces = 0;
    QString title;
    QString message;
    QString iconName;
    std::int32_t expireTimeout = -1;
    bool suppressSound = false;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual std::uint64_t host() = 0;
    // False when no host takes it.
    virtual bool addIcon(const IconState& icon) = 0;
    virtual void updateIcon(const IconState& icon, bool iconChanged, bool tipChanged) = 0;
    virtual void removeIcon(const IconState& icon) = 0;
    // The server's id of the shown notification, 0 when nothing was shown.
    virtual std::uint32_t notify(const BalloonRequest& request) = 0;
    virtual bool closeNotification(std::uint32_t notification) = 0;
};

Backend& busBackend();

// What comes back, on the user-interface thread. `at`: the screen point of
// the click as the host gives it ((0, 0): not given).
enum class HostClick { Activate, ContextMenu, SecondaryActivate };
void deliverClick(int serial, HostClick kind, POINT at);
void deliverBalloonClosed(std::uint32_t notification, std::uint32_t reason);
void deliverBalloonClicked(std::uint32_t notification);

} // namespace plat::tray
