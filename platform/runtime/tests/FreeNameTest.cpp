// The first free name: the walk over a caller's names, by a table of what
// holds them and how taking one fails, and on disk, where a link to
// nowhere holds its name as a file does.
#include "platform/runtime/FreeName.h"

#include <cerrno>
#include <set>

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace plat;

namespace {

QString nameAt(int n)
{
    return QStringLiteral("n") + QString::number(n);
}

} // namespace

TEST(FreeName, TakesTheFirstNameNothingHoldsAndStopsAtAnyOtherRefusal)
{
    struct Case {
        const char* name;
        std::set<int> held;   // names whose take meets EEXIST
        int refusedAt;        // the name whose take fails for another cause (-1: none)
        int refusal;          // that cause's errno (0: none set)
        const char* expected; // the name taken ("" none)
        int error;            // errno when none was taken
        int tries;            // takes attempted
    };
    std::set<int> all;
    for (int n = 0; n < kFreeNameAttempts; ++n)
        all.insert(n);
    const Case cases[] = {
        {"nothing held", {}, -1, 0, "n0", 0, 1},
        {"the first two held", {0, 1}, -1, 0, "n2", 0, 3},
        {"a gap: the first free one", {0, 2}, -1, 0, "n1", 0, 2},
        {"every name held", all, -1, 0, "", EEXIST, kFreeNameAttempts},
        {"another cause stops the walk", {0}, 1, EACCES, "", EACCES, 2},
        {"a refusal that says nothing is no success", {}, 0, 0, "", EIO, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int tries = 0;
        const QString taken = takeFreeName(nameAt, [&](const QString& name) {
            ++tries;
            const int n = name.mid(1).toInt();
            if (n == c.refusedAt) {
                errno = c.refusal;
                return false;
            }
            if (c.held.contains(n)) {
                errno = EEXIST;
                return false;
            }
            return true;
        });
        const int error = errno;
        EXPECT_EQ(taken, QString::fromUtf8(c.expected));
        EXPECT_EQ(tries, c.tries);
        if (taken.isEmpty()) {
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(FreeName, NumberedNamesKeepTheExtensionOfTheLastElement)
{
    const struct {
        const char* path;
        int n;
        const char* expected;
    } cases[] = {
        {"/v/video.mp4", 0, "/v/video.mp4"},
        {"/v/video.mp4", 2, "/v/video(2).mp4"},
        {"/v/video", 1, "/v/video(1)"},
        {"/my.dir/clipe", 1, "/my.dir/clipe(1)"},
        {"/v/.oculto", 1, "/v/.oculto(1)"},
        {"/v/a.tar.gz", 3, "/v/a.tar(3).gz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberedName(QString::fromUtf8(c.path), c.n), QString::fromUtf8(c.expected)) << c.path;
}

TEST(FreeName, OnDiskALinkToNowhereHoldsItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wanted = dir.filePath(QStringLiteral("v.mp4"));
    for (const QString& held : {wanted, numberedName(wanted, 1)}) {
        QFile f(held);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nada")), numberedName(wanted, 2)));
    const QString taken = takeFreeName([&](int n) { return numberedName(wanted, n); }, [](const QString& name) {
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return fd >= 0 && ::close(fd) == 0;
    });
    EXPECT_EQ(taken, dir.filePath(QStringLiteral("v(3).mp4")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nada"))));
}
