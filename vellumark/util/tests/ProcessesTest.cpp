/*
 * Checks finding and ending processes by name, the administrator and machine queries, the
 * temporary folder and the disk serial. Expected values are worked out here from system calls or
 * set up inside a temporary home, so the results do not hang on one machine's setup. The process
 * test uses a private copy of sleep, so that ending by name cannot hit a stranger.
 */
#include "vellumark/util/VL.h"
#include "vellumark/util/tests/Printers.h"

#include "platform/shell/ChildProcess.h"
#include "testing/TempHome.h"
#include "testing/Waits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/utsname.h>
#include <unistd.h>

using vellumark::VL;

namespace {

// A copy of sleep under a name no other process has.
QString uniqueSleeper(const testing_support::TempHome& home, const QString& suffix)
{
    // With the suffix "player" the name has 2 + 10 + 6 = 18 characters, more than the 15 Linux
    // keeps as a process's short name, so a match on the whole name needs another source.
    const QString name = QStringLiteral("vl%1%2").arg(QUuid::createUuid().toString(QUuid::Id128).left(10), suffix);
    const QString path = home.filePath(name);
    EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), path));
    // The copy must be executable by its owner or the start below fails.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    return path;
}

} // namespace

TEST(VLProcesses, RunningAndEndingByName)
{
    testing_support::TempHome home;
    VL vl;
    const QString path = uniqueSleeper(home, QStringLiteral("player"));
    const QString name = QFileInfo(path).fileName();

    plat::ChildProcess child;
    plat::ChildProcessOptions options;
    options.program = path;
    // Sleeps long enough for the checks, yet ends by itself if the test stops early.
    options.arguments = {QStringLiteral("30")};
    ASSERT_TRUE(child.start(options));
    EXPECT_TRUE(vl.VL_AplicativoSendoExecutado(name));
    EXPECT_TRUE(vl.VL_AplicativoSendoExecutado(name.toUpper()));
    // The running check wants the whole name: two characters short is no match.
    EXPECT_FALSE(vl.VL_AplicativoSendoExecutado(name.left(name.size() - 2)));
    EXPECT_FALSE(vl.VL_AplicativoSendoExecutado(QString()));

    // An empty text is the end of any name, so it has to be turned away before the comparison.
    vl.VL_FinalizarProcesso(QString()); // ends nothing
    EXPECT_TRUE(child.isRunning());

    // The end of the name is enough to end it, whatever the case.
    vl.VL_FinalizarProcesso(name.right(12).toUpper());
    ASSERT_TRUE(child.waitForFinished(testing_support::patientMs()));
    // Tells being ended from sleep simply running out its 30 seconds.
    EXPECT_EQ(child.exitKind(), plat::ExitKind::Signalled);
    EXPECT_FALSE(vl.VL_AplicativoSendoExecutado(name));
}

TEST(VLProcesses, AdministratorAndSystem)
{
    VL vl;
    // Root counts as administrator, and so does a member of sudo or wheel. A group the machine
    // lacks is skipped.
    bool expected = geteuid() == 0;
    for (const char* group : {"sudo", "wheel"}) {
        if (const struct group* g = getgrnam(group)) {
            gid_t groups[256];
            // On failure this returns -1, and the loop below then adds nothing.
            const int n = getgroups(256, groups);
            for (int i = 0; i < n; ++i)
                expected = expected || groups[i] == g->gr_gid;
        }
    }
    EXPECT_EQ(vl.VL_WindowsAdministrador(), expected);

    struct utsname info {};
    ASSERT_EQ(uname(&info), 0);
    // Names such as x86_64 and aarch64 contain "64", i686 does not.
    EXPECT_EQ(vl.VL_Windos64Bits(), QString::fromLatin1(info.machine).contains(QLatin1String("64")));
    // A test page nobody answers (the tests reach only loopback servers).
    qputenv("VIDLARK_ONLINE_TEST_URL", "http://127.0.0.1:1/index.aspx");
    EXPECT_FALSE(vl.VL_InternetOnline());
    qunsetenv("VIDLARK_ONLINE_TEST_URL");
    vl.VL_IniciarCommonControls();
}

TEST(VLProcesses, TemporaryFolderIsPrivate)
{
    testing_support::TempHome home;
    VL vl;
    const QString folder = vl.VL_DiretorioTemporario();
    ASSERT_FALSE(folder.isEmpty());
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    EXPECT_TRUE(folder.startsWith(home.path()));
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST(VLProcesses, SerialOfTheFirstDisk)
{
    testing_support::TempHome home;
    home.writeOptions(QStringLiteral("VIDLARK_SYSFS_ROOT=") + home.filePath(QStringLiteral("sys")) + QLatin1Char('\n'));
    VL vl;
    // No disk exists under the substitute root yet. The same object finds the serial further down,
    // so the empty answer must not be remembered.
    EXPECT_EQ(vl.VL_SerialHD(), QString());
    QDir().mkpath(home.filePath(QStringLiteral("sys/block/sda/device")));
    QFile serial(home.filePath(QStringLiteral("sys/block/sda/device/serial")));
    ASSERT_TRUE(serial.open(QIODevice::WriteOnly));
    // The blanks and the line end around the serial must be trimmed away.
    serial.write(" S3Z9NB0K123456 \n");
    serial.close();
    EXPECT_EQ(vl.VL_SerialHD(), QStringLiteral("S3Z9NB0K123456"));
}
