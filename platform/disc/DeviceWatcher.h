#pragma once
// Notices of optical drives arriving, leaving and changing their medium,
// raised on the user-interface thread while its loop runs. They come from
// libudev's monitor; where it cannot be had (no udev in a container, say)
// the drives under /sys/block are looked at every two seconds instead (the
// root of /sys from the option VIDLARK_SYSFS_ROOT).

#include <memory>

#include <QHash>
#include <QString>

#include "platform/forms/Event.h"
#include "platform/win/Types.h"

struct udev;
struct udev_monitor;

namespace plat::disc {

class DeviceWatcher {
public:
    enum class Source { Automatic, Polling };

    explicit DeviceWatcher(Source source = Source::Automatic);
    ~DeviceWatcher();
    DeviceWatcher(const DeviceWatcher&) = delete;
    DeviceWatcher& operator=(const DeviceWatcher&) = delete;

    bool usesUdev() const { return m_monitor != nullptr; }

    // The device file of the drive ("/dev/sr0").
    plat::forms::Event<const QString&> DeviceChanged;

private:
    void pollUdev();
    void pollSysfs();
    QHash<QString, QString> sysfsSnapshot() const;

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    QHash<QString, QString> m_snapshot;
    UINT_PTR m_timer = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace plat::disc
