// Runs under a private session bus (dbus-run-session) with the qt display:
// a second connection on the bus sees the launcher-entry signal.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QVariantMap>

#include "platform/forms/TaskbarButton.h"
#include "testing/Waits.h"

namespace {

// Appends each delivery instead of keeping the latest, so the test can check both how many signals
// arrived and in which order.
class Listener : public QObject {
    Q_OBJECT
public:
    QList<QPair<QString, QVariantMap>> updates;

public Q_SLOTS:
    void update(const QString& appUri, const QVariantMap& properties) { updates.append({appUri, properties}); }
};

} // namespace

TEST(LauncherEntry, ProgressReachesTheSessionBus)
{
    // QCoreApplication keeps references to argc and argv, so they must live at least as long as it
    // does. The name matches the application URI expected below.
    static int argc = 1;
    static char name[] = "platform_forms_dbus_tests";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    ASSERT_EQ(qgetenv("VIDLARK_DISPLAY"), QByteArray("qt"));

    // A named connection of its own makes the signal travel over the bus instead of staying inside
    // the sender's connection.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("listener"));
    ASSERT_TRUE(bus.isConnected()) << "no session bus: run under dbus-run-session";
    Listener listener;
    // Empty service and path match any sender and object. Subscribing has to come before the first
    // setState, because the bus does not replay signals.
    ASSERT_TRUE(bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"),
                            &listener, SLOT(update(QString, QVariantMap))));

    ASSERT_TRUE(plat::forms::TaskbarButton::setState(plat::forms::TaskbarState::Normal));
    ASSERT_TRUE(plat::forms::TaskbarButton::setValue(45, 100));
    // Delivery needs a running event loop, so events are pumped until both updates are in or time
    // runs out; the size check then reports a shortfall.
    const QDeadlineTimer deadline = testing_support::testDeadline();
    while (listener.updates.size() < 2 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    ASSERT_EQ(listener.updates.size(), 2);
    EXPECT_EQ(listener.updates[0].first, QStringLiteral("application://platform_forms_dbus_tests.desktop"));
    EXPECT_TRUE(listener.updates[0].second.value(QStringLiteral("progress-visible")).toBool());
    // 45 of 100 is sent as the fraction 0.45.
    EXPECT_DOUBLE_EQ(listener.updates[1].second.value(QStringLiteral("progress")).toDouble(), 0.45);
    EXPECT_TRUE(plat::forms::TaskbarButton::recordedUpdates().empty());
    QDBusConnection::disconnectFromBus(QStringLiteral("listener"));
}

#include "LauncherEntryTest.moc"
