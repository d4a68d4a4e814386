// The process's partial files: the names the maker gives them, which the
// start-up cleanup must know again, and their removal at exit, which a
// forked copy of the process must not do for its parent.
#include "platform/runtime/PartialFiles.h"

#include <cstdlib>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace plat;

TEST(PartialFiles, TheMakerNamesEachKindBesideItsTargetAsTheCleanupKnowsThem)
{
    struct Case {
        PartialName naming;
        const char* shape;
    };
    const Case cases[] = {
        {PartialName::Hidden, "^\\.clip\\.mkv\\.[0-9a-f]{1,16}\\.part$"},
        {PartialName::HiddenKeepingExtension, "^\\.clip\\.mkv\\.[0-9a-f]{1,16}\\.part\\.mkv$"},
        {PartialName::Visible, "^clip\\.mkv\\.[0-9a-f]{1,16}\\.part$"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("clip.mkv")));
    // The permissions a new file of the user gets, whatever the kind.
    const mode_t mask = ::umask(027);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        MadePartialFile made = makePartialFile(target, c.naming);
        ASSERT_GE(made.fd, 0) << made.error;
        ::close(made.fd);
        ASSERT_TRUE(made.file.path().startsWith(QFile::encodeName(dir.path()) + '/'));
        const QByteArray name = made.file.path().mid(made.file.path().lastIndexOf('/') + 1);
        EXPECT_TRUE(QRegularExpression(QLatin1String(c.shape)).match(QFile::decodeName(name)).hasMatch()) << name.constData();
        EXPECT_TRUE(isPartialFileName(name)) << name.constData();
        struct stat st {};
        ASSERT_EQ(::stat(made.file.path().constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        made.file.remove();
    }
    ::umask(mask);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(PartialFiles, AForkedCopyThatExitsRemovesOnlyTheFilesItMadeItself)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MadePartialFile parents = makePartialFile(QFile::encodeName(dir.filePath(QStringLiteral("parent"))), PartialName::Hidden);
    ASSERT_GE(parents.fd, 0);
    ::close(parents.fd);
    const QByteArray childTarget = QFile::encodeName(dir.filePath(QStringLiteral("child")));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The copy's own file, still held when it exits: its exit removes it.
        MadePartialFile own = makePartialFile(childTarget, PartialName::Hidden);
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
