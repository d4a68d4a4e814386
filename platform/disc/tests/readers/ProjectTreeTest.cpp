// Places on the disc come from the window's file names: no path can leave
// the disc's root, and a failed folder leaves the project as it was.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/disc/ProjectTree.h"

using plat::disc::ProjectTree;

namespace {

// ASSERT_TRUE returns from this helper only, so after a failed open the calling test runs on
// without the file.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(ProjectTreeTest, PlacesOnTheDiscStayBelowTheRoot)
{
    const struct {
        const char* in;
        const char* out; // nullptr: refused
    } cases[] = {
        // A backslash is part of a name: only "/" separates.
        {"\\musica.mp3", "/\\musica.mp3"},
        {"a\\b/c.txt", "/a\\b/c.txt"},
        {"back\\slash.mp3", "/back\\slash.mp3"},
        {"//a//b/", "/a/b"},
        {"/", nullptr},
        {"", nullptr},
        {"/a/../b", nullptr},
        {"/./a", nullptr},
    };
    for (const auto& c : cases) {
        // Each input must give exactly one normal form or none. "//a//b/" loses its empty parts
        // and becomes "/a/b", while a "." or ".." part refuses the whole path instead of being
        // resolved.
        const auto place = ProjectTree::normalise(QString::fromUtf8(c.in));
        // On an unexpected refusal value_or yields "?", which matches no expected place, so the
        // case fails with a readable message and the loop goes on.
        if (!c.out)
            EXPECT_FALSE(place) << c.in;
        else
            EXPECT_EQ(place.value_or(QStringLiteral("?")), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(ProjectTreeTest, FoldersComeWholeAndPlacesAreTakenOnce)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("VIDEO_TS/sub")));
    touch(dir.filePath(QStringLiteral("VIDEO_TS/VIDEO_TS.IFO")));
    touch(dir.filePath(QStringLiteral("VIDEO_TS/VTS_01_1.VOB")));
    touch(dir.filePath(QStringLiteral("VIDEO_TS/sub/x.bin")));
    touch(dir.filePath(QStringLiteral("solto.mp3")));

    ProjectTree tree;
    // The last part of the source path is a pattern for the folder's own files: "*.IFO" takes
    // VIDEO_TS.IFO and leaves VTS_01_1.VOB out, yet sub/x.bin comes in although it does not match.
    // That makes two files.
    ASSERT_TRUE(tree.addFolder(dir.filePath(QStringLiteral("VIDEO_TS/*.IFO")), QStringLiteral("/VIDEO_TS")));
    EXPECT_EQ(tree.files().size(), 2u) << "the pattern picks the files, subfolders come whole";
    EXPECT_TRUE(tree.hasRootFolder(QStringLiteral("VIDEO_TS")));
    // The folder exists in the tree, but as /VIDEO_TS/sub, and only folders directly below the
    // root count here.
    EXPECT_FALSE(tree.hasRootFolder(QStringLiteral("sub")));
    EXPECT_EQ(tree.folders(), (std::vector<QString>{QStringLiteral("/VIDEO_TS"), QStringLiteral("/VIDEO_TS/sub")}));

    // The same source file is used for the next calls too, so it is the place on the disc that
    // decides whether they are refused.
    ASSERT_TRUE(tree.addFile(dir.filePath(QStringLiteral("solto.mp3")), QStringLiteral("/solto.mp3")));
    EXPECT_FALSE(tree.addFile(dir.filePath(QStringLiteral("solto.mp3")), QStringLiteral("/solto.mp3"))) << "a place in use";
    EXPECT_FALSE(tree.addFile(dir.filePath(QStringLiteral("solto.mp3")), QStringLiteral("/VIDEO_TS"))) << "a folder's place";
    EXPECT_FALSE(tree.addFile(dir.filePath(QStringLiteral("VIDEO_TS")), QStringLiteral("/pasta"))) << "a folder is no file";
    EXPECT_FALSE(tree.addFolder(dir.filePath(QStringLiteral("solto.mp3/*.*")), QStringLiteral("/x"))) << "a file is no folder";

    // The second copy of the folder collides half way: nothing of it stays.
    const size_t files = tree.files().size();
    // With "*.*" the new BUP and the VOB left out before would find free places, while
    // VIDEO_TS.IFO and sub/x.bin are already in the tree. The count must stay at 3 (two from the
    // folder, one loose file); a folder added in part would raise it.
    touch(dir.filePath(QStringLiteral("VIDEO_TS/VIDEO_TS.BUP")));
    EXPECT_FALSE(tree.addFolder(dir.filePath(QStringLiteral("VIDEO_TS/*.*")), QStringLiteral("/VIDEO_TS")));
    EXPECT_EQ(tree.files().size(), files);
    tree.clear();
    EXPECT_TRUE(tree.isEmpty());
}

} // namespace
