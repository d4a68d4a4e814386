#pragma once
// The tray host and the notification server of the tray tests, run as their
// own processes on the test's private session bus (vidlark_tray_stub).
//
// watcher: owns org.kde.StatusNotifierWatcher; items register by service
// name or object path. Its control object /Control (interface
// org.vidlark.TestTray) lists them as "sender path".
//
// notifications: owns org.freedesktop.Notifications; Notify hands out ids
// from 1 (a replaced notification keeps its id) and CloseNotification ends
// one with reason 3. Its control object /Control (interface
// org.vidlark.TestNotifications) gives the Notify calls as JSON lines and
// plays the user: Expire (reason 1), Dismiss (reason 2), Click (the
// "default" action, then reason 2).

#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class Watcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

public:
    QStringList items;
    QStringList RegisteredStatusNotifierItems() const { return items; }
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& serviceOrPath);
    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& item);
};

class WatcherControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vidlark.TestTray")

public:
    explicit WatcherControl(Watcher* watcher) : m_watcher(watcher) {}

public Q_SLOTS:
    QStringList Items() const { return m_watcher->items; }

private:
    Watcher* m_watcher;
};

class Notifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList calls;
    uint next = 1;
    void finish(uint id, uint reason) { Q_EMIT NotificationClosed(id, reason); }
    void click(uint id) { Q_EMIT ActionInvoked(id, QStringLiteral("default")); }

public Q_SLOTS:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout);
    void CloseNotification(uint id) { finish(id, 3); }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    QString GetServerInformation(QString& vendor, QString& version, QString& spec);

Q_SIGNALS:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString& action);
};

class NotificationsControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vidlark.TestNotifications")

public:
    explicit NotificationsControl(Notifications* server) : m_server(server) {}

public Q_SLOTS:
    QStringList Calls() const { return m_server->calls; }
    void Expire(uint id) { m_server->finish(id, 1); }
    void Dismiss(uint id) { m_server->finish(id, 2); }
    void Click(uint id)
    {
        m_server->click(id);
        m_server->finish(id, 2);
    }

private:
    Notifications* m_server;
};
