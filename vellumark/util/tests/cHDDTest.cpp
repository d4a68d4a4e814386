/*
 * Checks that cHDD finds disk serials in a sysfs tree built under the temporary home, and that it
 * decodes the serial from raw identify data. The fixture's option redirects the sysfs root, so the
 * tests do not depend on the machine's own disks.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "testing/TempHome.h"
#include "vellumark/util/cHDD.h"

using vellumark::cHDD;

namespace {

class cHDDTest : public ::testing::Test {
protected:
    void SetUp() override { home.writeOptions("VIDLARK_SYSFS_ROOT=" + home.filePath("sys") + "\n"); }
    void put(const QString& relative, const QByteArray& content)
    {
        const QString path = home.filePath("sys/" + relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    testing_support::TempHome home;
};

TEST_F(cHDDTest, SerialOfTheFirstFixedDiskFromTheSysfsTree)
{
    put("block/sda/device/serial", "  1234  \n");
    put("block/sdb/device/serial", "WD-XYZ\n");
    put("block/loop0/size", "0\n");           // no device behind it
    put("block/sr0/device/serial", "CD\n");   // optical
    put("block/sdc/device/serial", "USB\n");  // removable
    put("block/sdc/removable", "1\n");

    cHDD hdd;
    EXPECT_EQ(hdd.Platform(), "WNT");
    EXPECT_EQ(hdd.CurrentDrive(), 0);
    EXPECT_EQ(hdd.GetSerialNumber(), "1234");
    hdd.setCurrentDrive(1);
    EXPECT_EQ(hdd.GetSerialNumber(), "WD-XYZ");
    // Loop, optical and removable devices are not counted, so just sda and sdb have an index and 2
    // gives empty text.
    hdd.setCurrentDrive(2);
    EXPECT_EQ(hdd.GetSerialNumber(), "");
}

TEST_F(cHDDTest, NoDiskGivesEmptyText)
{
    EXPECT_EQ(cHDD().GetSerialNumber(), ""); // no tree at all
    put("block/loop0/size", "0\n");
    EXPECT_EQ(cHDD().GetSerialNumber(), "");
    put("block/sda/device/model", "disk without serial\n");
    EXPECT_EQ(cHDD().GetSerialNumber(), "");
}

TEST(cHDDIdentify, SerialFromIdentifyData)
{
    auto identify = [](const QByteArray& serial20) {
        QByteArray data(512, '\0');
        // ATA identify data stores characters swapped within each 16-bit word: AB is kept as BA,
        // from byte 20 on.
        for (int i = 0; i + 1 < serial20.size() && i < 20; i += 2) {
            data[20 + i + 1] = serial20[i];
            data[20 + i] = serial20[i + 1];
        }
        return data;
    };
    EXPECT_EQ(cHDD::serialFromIdentify(identify("  WD-WCC4N1234567   ")), "WD-WCC4N1234567");
    EXPECT_EQ(cHDD::serialFromIdentify(identify(QByteArray("AB\0DEFGH", 8))), "AB");
    // The zero must be looked for after swapping: ABC and a zero lie in the data as B, A, zero, C,
    // and cutting there would lose the C.
    EXPECT_EQ(cHDD::serialFromIdentify(identify(QByteArray("ABC\0EFGH", 8))), "ABC");
    EXPECT_EQ(cHDD::serialFromIdentify(QByteArray(512, '\0')), "");
    // Too short to hold the 20 bytes that start at byte 20.
    EXPECT_EQ(cHDD::serialFromIdentify(QByteArray(30, 'x')), "");
}

} // namespace
