/*
 * Puts tray icons and balloons on the D-Bus session bus. BusBackend exports one StatusNotifierItem
 * per icon serial, announces it to the watcher, and sends balloons as notification calls. Outgoing
 * method calls share the blocking helper call(), while events come back the other way: slots on
 * the items pass clicks to deliverClick(), and NotificationClient passes closings and clicks on
 * balloons to the deliverBalloon functions. Icon pictures are converted once into DBusImage data,
 * which the host then reads as a property.
 */
#include "platform/shell/TrayDBus.h"

#include <map>
#include <memory>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QFileInfo>
#include <QtEndian>

namespace plat::tray {

// The order of the fields sets the wire signature, here (iiay). Reordering them, or changing a
// type, breaks both the host and the matching operator>>.
QDBusArgument& operator<<(QDBusArgument& out, const DBusImage& image)
{
    out.beginStructure();
    out << image.width << image.height << image.pixels;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusImage& image)
{
    in.beginStructure();
    in >> image.width >> image.height >> image.pixels;
    in.endStructure();
    return in;
}

// Gives the signature (sa(iiay)ss); the nested icon list is written through the DBusImage
// operator.
QDBusArgument& operator<<(QDBusArgument& out, const DBusToolTip& tip)
{
    out.beginStructure();
    out << tip.iconName << tip.icon << tip.title << tip.text;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, DBusToolTip& tip)
{
    in.beginStructure();
    in >> tip.iconName >> tip.icon >> tip.title >> tip.text;
    in.endStructure();
    return in;
}

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString NotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
// A call that does not come back in time counts as refused: a hung peer
// must not hold the windows for long.
constexpr int CallTimeoutMs = 2000;

// QtDBus can marshal these structs as properties only once they are registered, so addIcon() calls
// this before it exports an item. The static initializer makes repeated calls free.
void registerTypes()
{
    static const bool done = [] {
        qDBusRegisterMetaType<DBusImage>();
        qDBusRegisterMetaType<DBusImageList>();
        qDBusRegisterMetaType<DBusToolTip>();
        return true;
    }();
    (void)done;
}

QString programName()
{
    const QString name = QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() : QString();
    return name.isEmpty() ? QStringLiteral("vidlark") : name;
}

// An empty list stands for no picture, whether the handle is null or its picture could not be
// read.
DBusImageList pixmapOf(HICON icon)
{
    const Surface picture = icon ? GetIconPicture(icon) : Surface();
    if (picture.isNull())
        return {};
    DBusImage image;
    image.width = picture.width();
    image.height = picture.height();
    // Four bytes for each pixel, rows packed with no padding; widened to qsizetype before the
    // multiplication.
    image.pixels.resize(static_cast<qsizetype>(picture.pixelCount()) * 4);
    auto* out = reinterpret_cast<uchar*>(image.pixels.data());
    for (size_t i = 0; i < picture.pixelCount(); ++i) {
        // Premultiplied BGRA to straight ARGB, network byte order.
        std::uint32_t p = picture.bits()[i];
        const std::uint32_t a = p >> 24;
        // Alpha 0 has no colour to recover and would divide by zero; alpha 255 is already
        // straight. In between, half of alpha is added to round: colour 64 at alpha 128 gives (64
        // * 255 + 64) / 128 = 128. The minimum caps a colour larger than its alpha, which would
        // otherwise spill into the next channel.
        if (a && a < 255) {
            const auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
            p = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
        }
        qToBigEndian(p, out + i * 4);
    }
    return {image};
}

// Blocks the calling thread until the answer or the timeout. True means a real reply; an error or
// a timeout gives false but still fills reply, while a missing bus leaves it untouched.
bool call(const QDBusMessage& message, QDBusMessage* reply = nullptr)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QDBusMessage answer = bus.call(message, QDBus::Block, CallTimeoutMs);
    if (reply)
        *reply = answer;
    return answer.type() == QDBusMessage::ReplyMessage;
}

class BusBackend : public Backend {
public:
    // Identifies the running watcher by the unique bus name of its owner, so a restarted watcher
    // gives a different number. 0 means no bus or no watcher.
    std::uint64_t host() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface())
            return 0;
        const QDBusReply<QString> owner = bus.interface()->serviceOwner(WatcherService);
        if (!owner.isValid() || owner.value().isEmpty())
            return 0;
        // ":major.minor", never reused while the bus runs.
        const QStringList parts = owner.value().mid(1).split(QLatin1Char('.'));
        bool okMajor = false, okMinor = false;
        const std::uint64_t major = parts.value(0).toULongLong(&okMajor);
        const std::uint64_t minor = parts.value(1).toULongLong(&okMinor);
        // Owner ":1.42" gives major 1 and minor 42, so (1 << 32) | 42 = 4294967338.
        if (okMajor && okMinor)
            return (major << 32) | (minor & 0xFFFFFFFFu);
        // A name of another shape is hashed; the low bit is set so that the result cannot be
        // mistaken for 0, no host.
        return qHash(owner.value()) | 1u;
    }

    bool addIcon(const IconState& icon) override
    {
        registerTypes();
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !host())
            return false;
        auto item = std::make_unique<StatusNotifierItem>(icon);
        // Exported before the watcher hears of it, because a host may read the properties as soon
        // as the item is announced. Registration fails if the path is already taken, so a serial
        // cannot be added twice.
        if (!bus.registerObject(item->path(), item.get(),
                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties))
            return false;
        QDBusMessage m = QDBusMessage::createMethodCall(WatcherService, QStringLiteral("/StatusNotifierWatcher"), WatcherService,
                                                        QStringLiteral("RegisterStatusNotifierItem"));
        m << item->path();
        if (!call(m)) {
            // The bus must let go of the path here, or a later attempt with the same serial would
            // find it occupied.
            bus.unregisterObject(item->path());
            return false;
        }
        m_items[icon.serial] = std::move(item);
        return true;
    }

    void updateIcon(const IconState& icon, bool iconChanged, bool tipChanged) override
    {
        const auto it = m_items.find(icon.serial);
        if (it != m_items.end())
            it->second->update(icon, iconChanged, tipChanged);
    }

    void removeIcon(const IconState& icon) override
    {
        const auto it = m_items.find(icon.serial);
        if (it == m_items.end())
            return;
        QDBusConnection::sessionBus().unregisterObject(it->second->path());
        // Ownership leaves the map before the erase, which would otherwise delete the item at
        // once. Deletion waits for the event loop, so a removal made from within one of the item's
        // own slots does not destroy it under that call.
        it->second.release()->deleteLater();
        m_items.erase(it);
    }

    std::uint32_t notify(const BalloonRequest& r) override
    {
        // Created before the first Notify, so the signals are already subscribed when the server
        // hands out an id.
        if (!m_client)
            m_client = std::make_unique<NotificationClient>();
        QVariantMap hints;
        if (r.suppressSound)
            hints.insert(QStringLiteral("suppress-sound"), true);
        QDBusMessage m = QDBusMessage::createMethodCall(NotificationsService, NotificationsPath, NotificationsService, QStringLiteral("Notify"));
        // The argument order is fixed by the Notify method. The action key "default" is the one
        // NotificationClient::invoked() looks for.
        m << programName() << r.replaces << r.iconName << r.title << r.message
          << QStringList{QStringLiteral("default"), QString()} << hints << r.expireTimeout;
        QDBusMessage reply;
        // 0 reports failure; otherwise the result is the server's id, the same one its later
        // signals carry.
        if (!call(m, &reply) || reply.arguments().isEmpty())
            return 0;
        return reply.arguments().first().toUInt();
    }

    bool closeNotification(std::uint32_t notification) override
    {
        QDBusMessage m = QDBusMessage::createMethodCall(NotificationsService, NotificationsPath, NotificationsService,
                                                        QStringLiteral("CloseNotification"));
        m << notification;
        return call(m);
    }

private:
    // Keyed by icon serial; owns each item while it is exported.
    std::map<int, std::unique_ptr<StatusNotifierItem>> m_items;
    std::unique_ptr<NotificationClient> m_client;
};

} // namespace

Backend& busBackend()
{
    static BusBackend backend;
    return backend;
}

StatusNotifierItem::StatusNotifierItem(const IconState& icon)
    : m_serial(icon.serial), m_tip(icon.tip), m_pixmap(pixmapOf(icon.icon))
{
}

// Derived from the serial alone, so exporting, announcing and unregistering all name the same
// object.
QString StatusNotifierItem::path() const
{
    return QStringLiteral("/org/vidlark/StatusNotifierItem/%1").arg(m_serial);
}

QString StatusNotifierItem::Id() const
{
    return QStringLiteral("%1-%2").arg(programName()).arg(m_serial);
}

QString StatusNotifierItem::Title() const
{
    return programName();
}

DBusToolTip StatusNotifierItem::ToolTip() const
{
    DBusToolTip tip;
    tip.title = m_tip;
    return tip;
}

void StatusNotifierItem::update(const IconState& icon, bool iconChanged, bool tipChanged)
{
    // The signals carry no data: the host answers them by reading the property again, so the new
    // value must be stored before the signal goes out.
    if (iconChanged) {
        m_pixmap = pixmapOf(icon.icon);
        Q_EMIT NewIcon();
    }
    if (tipChanged) {
        m_tip = icon.tip;
        Q_EMIT NewToolTip();
    }
}

void StatusNotifierItem::Activate(int x, int y)
{
    deliverClick(m_serial, HostClick::Activate, {x, y});
}

void StatusNotifierItem::SecondaryActivate(int x, int y)
{
    deliverClick(m_serial, HostClick::SecondaryActivate, {x, y});
}

void StatusNotifierItem::ContextMenu(int x, int y)
{
    deliverClick(m_serial, HostClick::ContextMenu, {x, y});
}

// Present so that a host's scroll call finds a method; the wheel is ignored.
void StatusNotifierItem::Scroll(int, const QString&) {}

NotificationClient::NotificationClient()
{
    // Any sender: a restarted server has a new name, and only our ids count.
    QDBusConnection bus = QDBusConnection::sessionBus();
    m_connected = bus.connect(QString(), NotificationsPath, NotificationsService, QStringLiteral("NotificationClosed"), this,
                              SLOT(closed(uint, uint)))
        && bus.connect(QString(), NotificationsPath, NotificationsService, QStringLiteral("ActionInvoked"), this,
                       SLOT(invoked(uint, QString)));
}

void NotificationClient::closed(uint id, uint reason)
{
    deliverBalloonClosed(id, reason);
}

void NotificationClient::invoked(uint id, const QString& action)
{
    // Other action keys are ignored.
    if (action == QLatin1String("default"))
        deliverBalloonClicked(id);
}

} // namespace plat::tray
