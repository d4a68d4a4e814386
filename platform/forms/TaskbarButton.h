#pragma once
// The program's button on the desktop's task bar or dock: progress state
// and value. Linux desktops show these for the program's launcher entry, fed
// by the session-bus signal com.canonical.Unity.LauncherEntry.Update(app
// URI, properties) with the properties "progress" (0 to 1),
// "progress-visible" and "urgent". With the qt display the signal goes to
// the session bus; with the headless display every update is recorded, for
// tests. Overlay icons, thumbnail clips, thumbnail tool tips and thumbnail
// buttons have no counterpart there.

#include <cstdint>
#include <vector>

#include <QString>
#include <QVariantMap>

namespace plat::forms {

// The progress states, with the task bar's numbers.
enum class TaskbarState : int32_t {
    NoProgress = 0,
    Indeterminate = 1,
    Normal = 2,
    Error = 4,
    Paused = 8,
};

struct LauncherEntryUpdate {
    QString appUri;
    QVariantMap properties;
};

class TaskbarButton {
public:
    // Returns false when the update could not be sent.
    static bool setState(TaskbarState state);
    // Ignored (false) when total is 0; completed beyond total counts as total.
    static bool setValue(uint64_t completed, uint64_t total);

    // "application://<program>.desktop": the desktop entry of the running program.
    static QString appUri();

    // Updates recorded under the headless display, oldest first.
    static std::vector<LauncherEntryUpdate> recordedUpdates();
    static void clearRecordedUpdates();

private:
    static bool send(const QVariantMap& properties);
};

} // namespace plat::forms
