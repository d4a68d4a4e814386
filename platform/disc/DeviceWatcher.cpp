/*
 * Turns changes of optical drives into DeviceChanged, polled from a timer either way. The
 * constructor settles the source once: a udev monitor if it can be set up fully, otherwise
 * snapshots of the drives in sysfs, each compared with the one before. A handler may destroy the
 * watcher, so both paths check m_alive after each raise before they go on.
 */
#include "platform/disc/DeviceWatcher.h"

#include <libudev.h>

#include <QDir>
#include <QFile>

#include "platform/runtime/Options.h"
#include "platform/win/Timers.h"

namespace plat::disc {

namespace {

constexpr UINT kUdevPollMs = 500;
constexpr UINT kSysfsPollMs = 2000;
// Notices taken per look, so a storm of them cannot hold the loop.
constexpr int kMaxNoticesPerLook = 64;

} // namespace

DeviceWatcher::DeviceWatcher(Source source)
{
    if (source == Source::Automatic) {
        m_udev = udev_new();
        udev_monitor* monitor = m_udev ? udev_monitor_new_from_netlink(m_udev, "udev") : nullptr;
        if (monitor && udev_monitor_filter_add_match_subsystem_devtype(monitor, "block", "disk") >= 0
            && udev_monitor_enable_receiving(monitor) >= 0) {
            // m_monitor is set only once filter and receiving both work, so a non-null value is
            // what selects udev from here on. A half-made monitor is dropped and polling takes
            // over.
            m_monitor = monitor;
        } else if (monitor) {
            udev_monitor_unref(monitor);
        }
    }
    const std::weak_ptr<bool> alive = m_alive;
    if (m_monitor) {
        m_timer = SetTimer(0, 0, kUdevPollMs, [this, alive](HWND, UINT, UINT_PTR, DWORD) {
            if (!alive.expired())
                pollUdev();
        });
    } else {
        // Taken before the first tick, so drives already there are not announced as new.
        m_snapshot = sysfsSnapshot();
        m_timer = SetTimer(0, 0, kSysfsPollMs, [this, alive](HWND, UINT, UINT_PTR, DWORD) {
            if (!alive.expired())
                pollSysfs();
        });
    }
}

DeviceWatcher::~DeviceWatcher()
{
    // Expires first, so neither a timer callback nor a raise still on the stack uses the watcher
    // again.
    m_alive.reset();
    if (m_timer)
        KillTimer(0, m_timer);
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

void DeviceWatcher::pollUdev()
{
    const std::weak_ptr<bool> alive = m_alive;
    // At two looks a second this takes up to 128 notices a second; what is left stays with the
    // monitor for the next look.
    for (int i = 0; i < kMaxNoticesPerLook; ++i) {
        udev_device* device = udev_monitor_receive_device(m_monitor);
        if (!device)
            return;
        const char* cdrom = udev_device_get_property_value(device, "ID_CDROM");
        const char* node = udev_device_get_devnode(device);
        // The strings belong to the udev device, so path and flag are worked out before it is
        // released.
        const QString path = node ? QString::fromUtf8(node) : QString();
        const bool optical = cdrom && QByteArray(cdrom) == "1";
        udev_device_unref(device);
        if (optical && !path.isEmpty()) {
            DeviceChanged.raise(path);
            if (alive.expired())
                return;
        }
    }
}

QHash<QString, QString> DeviceWatcher::sysfsSnapshot() const
{
    QHash<QString, QString> drives;
    const QString root = option(QStringLiteral("VIDLARK_SYSFS_ROOT"), QStringLiteral("/sys"));
    const QDir block(root + QStringLiteral("/block"));
    for (const QString& name : block.entryList({QStringLiteral("sr*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        QFile size(block.filePath(name) + QStringLiteral("/size"));
        // A drive whose size cannot be read is still listed, as "?", so it does not seem to have
        // left.
        QString state = QStringLiteral("?");
        if (size.open(QIODevice::ReadOnly))
            state = QString::fromLatin1(size.read(64)).trimmed();
        drives.insert(QStringLiteral("/dev/") + name, state);
    }
    return drives;
}

void DeviceWatcher::pollSysfs()
{
    const QHash<QString, QString> now = sysfsSnapshot();
    QStringList changed;
    for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
        // The contains test catches a new drive whose state is empty, which would equal the
        // default that value() gives for an unknown key.
        if (m_snapshot.value(it.key()) != it.value() || !m_snapshot.contains(it.key()))
            changed << it.key();
    }
    for (auto it = m_snapshot.constBegin(); it != m_snapshot.constEnd(); ++it) {
        if (!now.contains(it.key()))
            changed << it.key();
    }
    // Stored before any event goes out, so a handler that pumps messages does not have the same
    // change found again by a nested poll.
    m_snapshot = now;
    // QHash has no fixed order; sorting makes the notices of one look come in a steady one.
    changed.sort();
    const std::weak_ptr<bool> alive = m_alive;
    for (const QString& node : changed) {
        DeviceChanged.raise(node);
        if (alive.expired())
            return;
    }
}

} // namespace plat::disc
