#pragma once
// One system service, looked up by name: its display name, state and start
// type, changes of the start type, and requests to start or stop it. The
// service manager is systemd, asked through `systemctl`; a name without a
// unit suffix stands for "<name>.service". Nothing fails to the caller:
// without a reachable service manager every member gives its failure value.
//
// Start types map onto unit-file states: AutoStart is enabled, DemandStart
// disabled (or static: started only on request), Disable masked; BootStart
// and SystemStart have no counterpart. Services cannot be paused, so pause
// and continue requests are never accepted.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vellumark {

enum class ENUM_SERVICE_STATUS_CONTROLS : std::int32_t {
    StatusControl_Start = 0,
    StatusControl_Stop = 1,
    StatusControl_Pause = 2,
    StatusControl_Continue = 3,
};

// 0 (no member) when the state is unknown.
enum class ENUM_SERVICE_STATUS : std::int32_t {
    Status_Stopped = 1,
    Status_StartPending = 2,
    Status_StopPending = 3,
    Status_Running = 4,
    Status_ContinuePending = 5,
    Status_PausePending = 6,
    Status_Paused = 7,
};

enum class ENUM_SERVICE_START_TYPE : std::int32_t {
    BootStart = 0,
    SystemStart = 1,
    AutoStart = 2,
    DemandStart = 3,
    Disable = 4,
};

class VL_NTSERVICES {
public:
    // Stores the name and, when a service of that name (any letter case;
    // not its display name) exists, its display name and Exists.
    void Init(const QString& ServiceName);
    QString ServiceName() const { return m_serviceName; }
    QString DisplayName() const { return m_displayName; }
    bool Exists() const { return m_exists; }

    // True when the manager accepted the request; it does not wait for the
    // service to reach the new state.
    bool Control(ENUM_SERVICE_STATUS_CONTROLS StatusCommand);
    ENUM_SERVICE_STATUS Status();
    // 0 (BootStart) when unknown.
    ENUM_SERVICE_START_TYPE StartType();
    void setStartType(ENUM_SERVICE_START_TYPE value);

private:
    struct Answer {
        int exitCode = -1;
        QByteArray output;
    };
    // Runs systemctl with the arguments; nullopt when it could not run.
    static std::optional<Answer> systemctl(const QStringList& arguments);
    QString unit() const;
    QString unitFileState();

    QString m_serviceName;
    QString m_unit; // the unit Init found for the name
    QString m_displayName;
    bool m_exists = false;
};

} // namespace vellumark
