/*
 * Tests service control through systemctl without touching real services. The fixture writes a
 * shell script named systemctl into a temporary directory and puts that directory at the front of
 * PATH, so VL_NTSERVICES runs the script. Unit states are small files next to it: tests write them
 * to set the scene, and the script rewrites them on start, stop, enable and the like. The script
 * also logs its arguments, which calls() reads and deletes, so a test empties the log just before
 * the step it wants to check.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "vellumark/util/VL_NTSERVICES.h"

using namespace vellumark;

namespace {

// Stands in for systemctl (no init system runs in CI): records each
// argument vector, one argument a line and "--end--" after each call, and
// answers from a small table of units whose state lives in files.
const char* const kStandIn = R"SH(#!/bin/sh
PATH=/usr/bin:/bin
dir=$(dirname "$0")
for a in "$@"; do printf '%s\n' "$a" >> "$dir/calls"; done
echo --end-- >> "$dir/calls"
verb=""
for a in "$@"; do case $a in -*) ;; *) verb=$a; break ;; esac; done
unit=""
for a in "$@"; do unit=$a; done
known() { [ -f "$dir/units/$1.active" ]; }
case $verb in
list-units)
    for f in "$dir"/units/*.active; do
        u=$(basename "$f" .active)
        [ -f "$dir/units/$u.loaded" ] || continue
        echo "$u loaded $(cat "$f") running $(cat "$dir/units/$u.description")"
    done ;;
list-unit-files)
    for f in "$dir"/units/*.enabled; do
        echo "$(basename "$f" .enabled) $(cat "$f") enabled"
    done
    echo "getty@.service enabled enabled" ;;
show)
    if ! known "$unit"; then
        case $* in *Description*) echo "" ;; *) echo LoadState=not-found; echo ActiveState=inactive ;; esac
        exit 0
    fi
    case $* in
    *Description*) cat "$dir/units/$unit.description" ;;
    *) echo LoadState=loaded; echo "ActiveState=$(cat "$dir/units/$unit.active")" ;;
    esac ;;
is-enabled)
    known "$unit" || { echo "Failed to get unit file state for $unit: No such file or directory" >&2; echo not-found; exit 1; }
    state=$(cat "$dir/units/$unit.enabled"); echo "$state"
    case $state in enabled*) exit 0 ;; *) exit 1 ;; esac ;;
start|stop)
    known "$unit" || { echo "Failed to $verb $unit: Unit $unit not found." >&2; exit 5; }
    [ "$unit" = broken.service ] && exit 1
    if [ "$verb" = start ]; then echo activating > "$dir/units/$unit.active"; else echo deactivating > "$dir/units/$unit.active"; fi ;;
enable|disable|mask|unmask)
    known "$unit" || exit 1
    case $verb in enable) s=enabled ;; disable) s=disabled ;; mask) s=masked ;; unmask) s=disabled ;; esac
    echo "$s" > "$dir/units/$unit.enabled" ;;
*) exit 1 ;;
esac
)SH";

// What systemctl says on a machine whose init system is not systemd.
const char* const kWithoutSystemd = R"SH(#!/bin/sh
echo "System has not been booted with systemd as init system (PID 1). Can't operate." >&2
echo "Failed to connect to bus: Host is down" >&2
exit 1
)SH";

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // PATH has to be saved before installStandIn runs, which builds the new value from this
        // copy; TearDown restores it, as the variable outlives the temporary directory.
        m_oldPath = qgetenv("PATH");
        QDir().mkpath(dir.filePath("units"));
    }
    void TearDown() override { qputenv("PATH", m_oldPath); }

    // With first true the directory precedes the old PATH and its systemctl wins over an installed
    // one. With false it becomes the entire PATH.
    void installStandIn(const char* script, bool first = true)
    {
        QFile f(dir.filePath("systemctl"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script);
        // The file has to be closed before anything runs it: the text may still sit in the buffer,
        // and Linux refuses to execute a file that is open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", (dir.path() + (first ? ":" + QString::fromLocal8Bit(m_oldPath) : QString())).toLocal8Bit());
    }
    // The script goes by which files exist: .active makes a unit known, .enabled puts it in the
    // unit file list, and .loaded lets list-units show it. With loaded false the unit is installed
    // but missing from list-units.
    void unit(const QString& name, const QString& active, const QString& enabled, const QString& description,
              bool loaded = true)
    {
        write("units/" + name + ".active", active);
        write("units/" + name + ".enabled", enabled);
        write("units/" + name + ".description", description);
        if (loaded)
            write("units/" + name + ".loaded", "");
    }
    void write(const QString& name, const QString& text)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8() + "\n");
    }
    // A file that cannot be opened reads as empty text, so calls() returns an empty list when
    // nothing was run.
    QString read(const QString& name)
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }
    // The argument vectors of the calls since the last look.
    QList<QStringList> calls()
    {
        // The lines is-enabled, --, ssh.service and --end-- become one list of three strings.
        // Empty lines are skipped, so an empty argument would leave no trace in the result.
        QList<QStringList> out;
        QStringList current;
        for (const QString& line : read("calls").split('\n', Qt::SkipEmptyParts)) {
            if (line == "--end--") {
                out << current;
                current.clear();
            } else {
                current << line;
            }
        }
        // Deleting the log makes the next look start from here; the script creates it again with
        // its first append.
        QFile::remove(dir.filePath("calls"));
        return out;
    }

    QTemporaryDir dir;
    QByteArray m_oldPath;
};

class ServicesWithSystemd : public ServicesTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because installStandIn needs the saved PATH and unit() needs
        // the units directory.
        ServicesTest::SetUp();
        installStandIn(kStandIn);
        unit("cron.service", "active", "enabled", "Regular background program processing daemon");
        unit("ssh.service", "inactive", "disabled", "OpenBSD Secure Shell server");
        unit("backup.service", "inactive", "masked", "Cópia noturna", false);
        unit("udev.service", "active", "static", "Device manager");
        unit("broken.service", "failed", "enabled", "Always fails");
    }
};

TEST_F(ServicesWithSystemd, InitFindsServicesByNameInAnyCase)
{
    VL_NTSERVICES s;
    EXPECT_FALSE(s.Exists());
    s.Init("CRON");
    EXPECT_TRUE(s.Exists());
    EXPECT_EQ(s.ServiceName(), "CRON");
    EXPECT_EQ(s.DisplayName(), "Regular background program processing daemon");
    EXPECT_EQ(calls().first(), QStringList({"list-units", "--type=service", "--all", "--no-legend", "--no-pager",
                                            "--plain"}));

    // Installed but not loaded: found among the unit files.
    VL_NTSERVICES b;
    b.Init("backup.service");
    EXPECT_TRUE(b.Exists());
    EXPECT_EQ(b.DisplayName(), "Cópia noturna");

    // None of these may match: a description is not a name, getty exists just as the template
    // getty@.service, and the empty name must not pick the first unit.
    for (const char* name : {"OpenBSD Secure Shell server", "getty", "nothing", ""}) {
        VL_NTSERVICES other;
        other.Init(name);
        EXPECT_FALSE(other.Exists()) << name;
        EXPECT_EQ(other.DisplayName(), "") << name;
        EXPECT_EQ(other.ServiceName(), name);
    }
}

TEST_F(ServicesWithSystemd, StatusAndStartType)
{
    // Status 4 is running and 1 stopped, which also covers a failed unit. A static unit counts as
    // started on demand, a masked one as disabled. An unknown service gives 0 and BootStart, so
    // BootStart here means no answer.
    const struct {
        const char* name;
        int status;
        ENUM_SERVICE_START_TYPE startType;
    } cases[] = {
        {"cron", 4, ENUM_SERVICE_START_TYPE::AutoStart},
        {"ssh", 1, ENUM_SERVICE_START_TYPE::DemandStart},
        {"backup", 1, ENUM_SERVICE_START_TYPE::Disable},
        {"udev", 4, ENUM_SERVICE_START_TYPE::DemandStart},
        {"broken", 1, ENUM_SERVICE_START_TYPE::AutoStart},
        {"nothing", 0, ENUM_SERVICE_START_TYPE::BootStart},
    };
    for (const auto& c : cases) {
        VL_NTSERVICES s;
        s.Init(c.name);
        EXPECT_EQ(static_cast<int>(s.Status()), c.status) << c.name;
        EXPECT_EQ(s.StartType(), c.startType) << c.name;
    }
    write("units/ssh.service.active", "activating");
    VL_NTSERVICES s;
    s.Init("ssh");
    EXPECT_EQ(s.Status(), ENUM_SERVICE_STATUS::Status_StartPending);
    write("units/ssh.service.active", "deactivating");
    EXPECT_EQ(s.Status(), ENUM_SERVICE_STATUS::Status_StopPending);
    // This drops the earlier calls so that the comparison below sees the StartType call alone. The
    // -- ends the options, so a name starting with a dash is not read as one.
    calls();
    s.StartType();
    EXPECT_EQ(calls(), QList<QStringList>({{"is-enabled", "--", "ssh.service"}}));
}

TEST_F(ServicesWithSystemd, ControlFollowsTheState)
{
    VL_NTSERVICES ssh;
    ssh.Init("SSH");
    calls();
    // Not running: stop is not asked for; start is.
    EXPECT_FALSE(ssh.Control(ENUM_SERVICE_STATUS_CONTROLS::StatusControl_Stop));
    EXPECT_TRUE(ssh.Control(ENUM_SERVICE_STATUS_CONTROLS::StatusControl_Start));
    auto made = calls();
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(made[0].first(), "show");
    EXPECT_EQ(made[2], QStringList({"start", "--no-block", "--no-ask-password", "--", "ssh.service"}));
    // The --no-block option returns before the job is done, and the script leaves the unit at
    // activating, hence pending rather than running.
    EXPECT_EQ(ssh.Status(), ENUM_SERVICE_STATUS::Status_StartPending);

    VL_NTSERVICES cron;
    cron.Init("cron");
    EXPECT_FALSE(cron.Control(ENUM_SERVICE_STATUS_CONTROLS::StatusControl_Start));
    calls();
    EXPECT_FALSE(cron.Control(ENUM_SERVICE_STATUS_CONTROLS::StatusControl_Pause));
    EXPECT_FALSE(cron.Control(ENUM_SERVICE_STATUS_CONTROLS::StatusControl_Continue));
    EXPECT_FALSE(cron.Control(static_cast<ENUM_SERVICE_STATUS_CONTROLS>(9)));
    for (const QStringList& call : calls())
        EXPECT_EQ(call.first(), "show"); // no request made
    EXPECT_TRUE(cron.Control(ENUM_SERVICE_STATUS_CONTROLS::StatusControl_Stop));
    EXPECT_EQ(calls().last(), QStringList({"stop", "--no-block", "--no-ask-password", "--", "cron.service"}));
    EXPECT_EQ(cron.Status(), ENUM_SERVICE_STATUS::Status_StopPending);

    // A refused request and an unknown service give False.
    write("units/broken.service.active", "active");
    VL_NTSERVICES broken;
    broken.Init("broken");
    // The unit was set to active first; as failed it would be turned away by the state check, and
    // the refusal by systemctl itself would go untested.
    EXPECT_FALSE(broken.Control(ENUM_SERVICE_STATUS_CONTROLS::StatusControl_Stop));
    VL_NTSERVICES nothing;
    nothing.Init("nothing");
    EXPECT_FALSE(nothing.Control(ENUM_SERVICE_STATUS_CONTROLS::StatusControl_Stop));
}

TEST_F(ServicesWithSystemd, ChangingTheStartType)
{
    VL_NTSERVICES ssh;
    ssh.Init("ssh");
    calls();
    ssh.setStartType(ENUM_SERVICE_START_TYPE::AutoStart);
    EXPECT_EQ(calls().last(), QStringList({"enable", "--no-ask-password", "--", "ssh.service"}));
    EXPECT_EQ(ssh.StartType(), ENUM_SERVICE_START_TYPE::AutoStart);
    // Disable has to mask the unit: a merely disabled one reads back as DemandStart, as ssh does
    // in the status table.
    ssh.setStartType(ENUM_SERVICE_START_TYPE::Disable);
    EXPECT_EQ(ssh.StartType(), ENUM_SERVICE_START_TYPE::Disable);
    calls();
    // A masked unit is unmasked first.
    ssh.setStartType(ENUM_SERVICE_START_TYPE::DemandStart);
    const auto made = calls();
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(made[1], QStringList({"unmask", "--no-ask-password", "--", "ssh.service"}));
    EXPECT_EQ(made[2], QStringList({"disable", "--no-ask-password", "--", "ssh.service"}));
    EXPECT_EQ(ssh.StartType(), ENUM_SERVICE_START_TYPE::DemandStart);
    calls();
    // These two have no counterpart among the systemctl calls: not even a query is made.
    ssh.setStartType(ENUM_SERVICE_START_TYPE::BootStart);
    ssh.setStartType(ENUM_SERVICE_START_TYPE::SystemStart);
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(ServicesTest, WithoutSystemdEveryMemberGivesItsFailureValue)
{
    // The first pass has a systemctl that prints errors and exits with 1. The second points PATH
    // at the empty units directory, where no program can be found, so starting the process itself
    // fails.
    for (bool toolPresent : {true, false}) {
        if (toolPresent)
            installStandIn(kWithoutSystemd);
        else
            qputenv("PATH", dir.filePath("units").toLocal8Bit()); // no systemctl at all
        VL_NTSERVICES s;
        s.Init("cron");
        EXPECT_FALSE(s.Exists());
        EXPECT_EQ(s.DisplayName(), "");
        EXPECT_EQ(s.ServiceName(), "cron");
        EXPECT_EQ(static_cast<int>(s.Status()), 0);
        EXPECT_EQ(s.StartType(), ENUM_SERVICE_START_TYPE::BootStart);
        EXPECT_FALSE(s.Control(ENUM_SERVICE_STATUS_CONTROLS::StatusControl_Stop));
        EXPECT_FALSE(s.Control(ENUM_SERVICE_STATUS_CONTROLS::StatusControl_Start));
        s.setStartType(ENUM_SERVICE_START_TYPE::AutoStart);
    }
}

} // namespace
