// The process's partial files: their removal at exit, which a forked copy
// of the process must not do for its parent.
#include "platform/runtime/PartialFiles.h"

#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace plat;

TEST(PartialFiles, AForkedCopyThatExitsRemovesOnlyTheFilesItMadeItself)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MadePartialFile parents = makeHiddenPartialFile(QFile::encodeName(dir.filePath(QStringLiteral("parent"))), false);
    ASSERT_GE(parents.fd, 0);
    ::close(parents.fd);
    const QByteArray childTarget = QFile::encodeName(dir.filePath(QStringLiteral("child")));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The copy's own file, still held when it exits: its exit removes it.
        MadePartialFile own = makeHiddenPartialFile(childTarget, false);
        if (own.fd < 0)
            std::_Exit(2);
        ::close(own.fd);
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
    EXPECT_EQ(QFile::encodeName(dir.filePath(left[0])), parents.file.path());
}
