// Each project type works in a private folder of its own; clean-up removes
// only those folders and what lies in them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "testing/TempHome.h"
#include "vidlark/media/burner/BurnerWorkFolders.h"

namespace {

// Takes work folders for types 2 and 7 through creation, ownership checks, removal of one and
// removal of all, while a file outside them must survive throughout.
TEST(BurnerWorkFoldersTest, OneFolderPerTypeAndOnlyOwnFilesGo)
{
    testing_support::TempHome home;
    QTemporaryDir outside;
    const QString keep = outside.filePath(QStringLiteral("guardar.mp3"));
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(keep).open(QIODevice::WriteOnly);

    vidlark::burner::BurnerWorkFolders folders;
    const QString dvd = folders.folder(2);
    const QString mp3 = folders.folder(7);
    ASSERT_FALSE(dvd.isEmpty());
    EXPECT_NE(dvd, mp3);
    EXPECT_EQ(folders.folder(2), dvd) << "made once";
    EXPECT_EQ(QFileInfo(dvd).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_TRUE(folders.owns(dvd + QStringLiteral("movie_0.mpg")));
    EXPECT_FALSE(folders.owns(keep));
    // This path begins with the folder's own text but climbs out through "..", so a plain prefix
    // comparison would wrongly accept it.
    EXPECT_FALSE(folders.owns(dvd + QStringLiteral("../x")));
    EXPECT_FALSE(folders.owns(dvd));
    EXPECT_TRUE(folders.folder(9).isEmpty());

    QFile(mp3 + QStringLiteral("a.mp3")).open(QIODevice::WriteOnly);
    folders.remove(2);
    EXPECT_FALSE(QFileInfo::exists(dvd));
    EXPECT_TRUE(QFileInfo::exists(mp3 + QStringLiteral("a.mp3"))) << "another type's files stay";
    // Asked before folder(2) is called again, because that call makes a new folder and existing(2)
    // would then have one to report.
    EXPECT_TRUE(folders.existing(2).isEmpty());
    EXPECT_NE(folders.folder(2), dvd) << "a fresh folder after clean-up";
    folders.removeAll();
    EXPECT_FALSE(QFileInfo::exists(mp3));
    EXPECT_TRUE(QFileInfo::exists(keep));
}

} // namespace
