/*
 * Turns task bar progress calls into launcher-entry updates, each a property map tied to the
 * program's application URI. setState and setValue fill a map with just the properties they change
 * and hand it to send, which either appends it to a list in memory or emits it on the session bus,
 * depending on the display kind. The list belongs to the whole process and one mutex guards it.
 */
#include "platform/forms/TaskbarButton.h"

#include <mutex>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>

#include "platform/display/DisplayKind.h"

namespace plat::forms {

namespace {

std::mutex g_recordLock;
std::vector<LauncherEntryUpdate> g_recorded;

// Tries the application's own path, then the /proc/self/exe link (for calls before a
// QCoreApplication exists), then a fixed name, so the URI never has an empty program part.
QString programName()
{
    QString name;
    if (QCoreApplication::instance())
        name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty())
        name = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).completeBaseName();
    return name.isEmpty() ? QStringLiteral("vidlark") : name;
}

} // namespace

QString TaskbarButton::appUri()
{
    return QStringLiteral("application://%1.desktop").arg(programName());
}

bool TaskbarButton::setState(TaskbarState state)
{
    QVariantMap properties;
    // Each accepted state sets both properties, so leaving Error also clears the urgency it had
    // set.
    switch (state) {
    case TaskbarState::NoProgress:
        properties.insert(QStringLiteral("progress-visible"), false);
        properties.insert(QStringLiteral("urgent"), false);
        break;
    case TaskbarState::Error:
        properties.insert(QStringLiteral("progress-visible"), true);
        properties.insert(QStringLiteral("urgent"), true);
        break;
    case TaskbarState::Indeterminate:
    case TaskbarState::Normal:
    case TaskbarState::Paused:
        properties.insert(QStringLiteral("progress-visible"), true);
        properties.insert(QStringLiteral("urgent"), false);
        break;
    default:
        return false;
    }
    return send(properties);
}

bool TaskbarButton::setValue(uint64_t completed, uint64_t total)
{
    if (total == 0)
        return false;
    // Completed 30 of 120 gives 0.25; 130 of 120 gives 1.0.
    const double fraction = completed >= total ? 1.0 : static_cast<double>(completed) / static_cast<double>(total);
    QVariantMap properties;
    properties.insert(QStringLiteral("progress"), fraction);
    return send(properties);
}

bool TaskbarButton::send(const QVariantMap& properties)
{
    const QString uri = appUri();
    if (plat::currentDisplayKind() != plat::DisplayKind::Qt) {
        std::lock_guard<std::mutex> lock(g_recordLock);
        g_recorded.push_back({uri, properties});
        return true;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/vidlark"),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    signal << uri << properties;
    // True means the message was queued on the bus, not that a dock has shown it.
    return bus.send(signal);
}

std::vector<LauncherEntryUpdate> TaskbarButton::recordedUpdates()
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    return g_recorded;
}

void TaskbarButton::clearRecordedUpdates()
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    g_recorded.clear();
}

} // namespace plat::forms
