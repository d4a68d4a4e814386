/*
 * Declares the objects that QtDBus exposes by reflection. The host reads an item's state through
 * its properties, calls its slots for clicks, and learns of changes from its signals, so the names
 * and types declared here are the bus interface itself. The two structs carry the property values
 * that have no plain D-Bus type.
 */
#pragma once
// The tray on the session bus: one StatusNotifierItem object per icon,
// registered with org.kde.StatusNotifierWatcher by its object path, and one
// client of org.freedesktop.Notifications for the balloons.

#include <QDBusArgument>
#include <QList>
#include <QObject>
#include <QString>

#include "platform/shell/TrayBackend.h"

namespace plat::tray {

// An ARGB32 picture in network byte order, as the item's properties carry it.
struct DBusImage {
    int width = 0;
    int height = 0;
    // Holds width * height * 4 bytes, in the order A, R, G, B for each pixel.
    QByteArray pixels;
};
using DBusImageList = QList<DBusImage>;
struct DBusToolTip {
    QString iconName;
    DBusImageList icon;
    QString title;
    QString text;
};

// Renaming a property, slot or signal changes what hosts see. The struct types in the properties
// are written with their full namespace because moc records the type names as text.
class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ Category)
    Q_PROPERTY(QString Id READ Id)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(int WindowId READ WindowId)
    Q_PROPERTY(QString IconName READ IconName)
    Q_PROPERTY(QList<plat::tray::DBusImage> IconPixmap READ IconPixmap)
    Q_PROPERTY(plat::tray::DBusToolTip ToolTip READ ToolTip)
    Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)

public:
    explicit StatusNotifierItem(const IconState& icon);
    QString path() const;
    void update(const IconState& icon, bool iconChanged, bool tipChanged);

    QString Category() const { return QStringLiteral("ApplicationStatus"); }
    QString Id() const;
    QString Title() const;
    QString Status() const { return QStringLiteral("Active"); }
    int WindowId() const { return 0; }
    // Left empty, so the picture comes from IconPixmap.
    QString IconName() const { return {}; }
    DBusImageList IconPixmap() const { return m_pixmap; }
    DBusToolTip ToolTip() const;
    bool ItemIsMenu() const { return false; }

public Q_SLOTS:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

Q_SIGNALS:
    void NewIcon();
    void NewToolTip();
    void NewTitle();
    void NewStatus(const QString& status);

private:
    // Fixed for the item's life: it forms the path and the Id and tells deliverClick() which icon
    // was hit.
    int m_serial;
    QString m_tip;
    DBusImageList m_pixmap;
};

// A QObject because bus signals are delivered to its slots, which are connected by their text
// signatures; changing a parameter type here means changing the SLOT strings too.
class NotificationClient : public QObject {
    Q_OBJECT

public:
    NotificationClient();

public Q_SLOTS:
    void closed(uint id, uint reason);
    void invoked(uint id, const QString& action);

private:
    bool m_connected = false;
};

} // namespace plat::tray

// Must stand outside the namespace; lets QVariant carry the structs as property values.
Q_DECLARE_METATYPE(plat::tray::DBusImage)
Q_DECLARE_METATYPE(plat::tray::DBusToolTip)
