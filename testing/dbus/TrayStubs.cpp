// vidlark_tray_stub watcher|notifications: see TrayStubs.h. Prints "ready"
// once its name is owned and runs until it is ended.

#include "TrayStubs.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonDocument>
#include <QJsonObject>

void Watcher::RegisterStatusNotifierItem(const QString& serviceOrPath)
{
    // The caller's unique bus name, such as ":1.42". It is empty for a plain C++ call, since
    // message() is only valid while a D-Bus call is being handled.
    const QString sender = calledFromDBus() ? message().service() : QString();
    // Either form becomes "service path": "/Item" from ":1.42" gives ":1.42 /Item", and
    // "org.test.App" gives "org.test.App /StatusNotifierItem".
    const QString item = serviceOrPath.startsWith(QLatin1Char('/')) ? sender + QLatin1Char(' ') + serviceOrPath
                                                                     : serviceOrPath + QStringLiteral(" /StatusNotifierItem");
    // An item that registers again is listed once, at the end, and is still announced.
    items.removeAll(item);
    items.append(item);
    Q_EMIT StatusNotifierItemRegistered(item);
}

uint Notifications::Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                           const QStringList& actions, const QVariantMap& hints, int timeout)
{
    // Zero asks for a new id; any other value is handed back and leaves next alone, so replaces of
    // 0, 0, 1 return 1, 2, 1.
    const uint id = replaces ? replaces : next++;
    // The ids are cast because QJsonValue has no unsigned constructor. A missing suppress-sound
    // hint reads as false.
    QJsonObject call{{QStringLiteral("id"), int(id)},
                     {QStringLiteral("app"), app},
                     {QStringLiteral("replaces"), int(replaces)},
                     {QStringLiteral("icon"), icon},
                     {QStringLiteral("summary"), summary},
                     {QStringLiteral("body"), body},
                     {QStringLiteral("actions"), actions.join(QLatin1Char(','))},
                     {QStringLiteral("suppressSound"), hints.value(QStringLiteral("suppress-sound")).toBool()},
                     {QStringLiteral("timeout"), timeout}};
    // Compact output escapes line breaks in the texts, so each call stays one line.
    calls.append(QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact)));
    return id;
}

// On the bus the return value comes first, then the reference parameters in order.
QString Notifications::GetServerInformation(QString& vendor, QString& version, QString& spec)
{
    vendor = QStringLiteral("vidlark");
    version = QStringLiteral("1");
    spec = QStringLiteral("1.2");
    return QStringLiteral("vidlark_tray_stub");
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 2;
    const auto all = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties;
    // Each control keeps a raw pointer to its server, so the server is declared first and
    // destroyed last.
    Watcher watcher;
    WatcherControl watcherControl(&watcher);
    Notifications notifications;
    NotificationsControl notificationsControl(&notifications);
    if (mode == QLatin1String("watcher")) {
        // The name is taken last, so whoever sees it appear finds both objects in place. A name
        // owned elsewhere ends in exit code 3.
        if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher, all)
            || !bus.registerObject(QStringLiteral("/Control"), &watcherControl, all)
            || !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")))
            return 3;
    } else if (mode == QLatin1String("notifications")) {
        if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications, all)
            || !bus.registerObject(QStringLiteral("/Control"), &notificationsControl, all)
            || !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
            return 3;
    } else {
        return 1;
    }
    std::puts("ready");
    // Into a pipe stdout is buffered, and exec() does not return to flush it: without this a
    // waiting parent would not see the line.
    std::fflush(stdout);
    return app.exec();
}
