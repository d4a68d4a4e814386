// Drive notices by looking at /sys (a folder of the test's standing in for it).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/disc/DeviceWatcher.h"
#include "platform/disc/tests/DiscTestSupport.h"
#include "platform/win/Testing.h"
#include "testing/TempHome.h"

namespace {

void setSize(const QString& sys, const char* drive, const QByteArray& size)
{
    QDir().mkpath(sys + QStringLiteral("/block/") + QLatin1String(drive));
    QFile file(sys + QStringLiteral("/block/") + QLatin1String(drive) + QStringLiteral("/size"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(size);
}

TEST(DeviceWatcherTest, PollingNoticesMediaAndDrivesComingAndGoing)
{
    plat::testing::resetWindowLayer();
    testing_support::TempHome home;
    const QString sys = home.filePath(QStringLiteral("sys"));
    setSize(sys, "sr0", "0\n");
    setSize(sys, "sda", "1000\n"); // no optical drive
    home.writeOptions(QStringLiteral("VIDLARK_SYSFS_ROOT=%1\n").arg(sys));

    {
        // The system's own notices, or the looks at /sys where udev cannot be had.
        plat::disc::DeviceWatcher automatic;
        plat::DoEvents();
    }
    plat::disc::DeviceWatcher watcher(plat::disc::DeviceWatcher::Source::Polling);
    EXPECT_FALSE(watcher.usesUdev());
    QStringList notices;
    watcher.DeviceChanged.connect([&](const QString& node) { notices << node; });

    setSize(sys, "sr0", "9000\n"); // a medium goes in
    ASSERT_TRUE(disc_test::pumpUntil([&] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices, QStringList{QStringLiteral("/dev/sr0")});

    notices.clear();
    setSize(sys, "sr1", "0\n"); // a drive arrives
    QDir(sys + QStringLiteral("/block/sr0")).removeRecursively();
    ASSERT_TRUE(disc_test::pumpUntil([&] { return notices.size() >= 2; }));
    EXPECT_EQ(notices, (QStringList{QStringLiteral("/dev/sr0"), QStringLiteral("/dev/sr1")}));
    plat::testing::resetWindowLayer();
}

} // namespace
