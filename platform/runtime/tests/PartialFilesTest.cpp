// The process's partial files: the names the maker gives them, which the
// start-up cleanup must know again, and their removal at exit, which a
// forked copy of the process must not do for its parent.
#include "platform/runtime/PartialFiles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <limits.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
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

namespace {

// What a partial file's name keeps of its target's: the name's limit (255
// bytes) less the dot that hides it, the dot and the random number's 16
// hexadecimal digits, ".part" and a kept extension.
qsizetype roomFor(PartialName naming, const QByteArray& extension)
{
    return NAME_MAX - (naming == PartialName::Visible ? 0 : 1) - 1 - 16 - 5
           - (naming == PartialName::HiddenKeepingExtension ? extension.size() : 0);
}

// The longest start of `name` within `room` bytes that is whole UTF-8.
QByteArray wholeCharactersWithin(const QByteArray& name, qsizetype room)
{
    for (qsizetype k = std::min(room, name.size());; --k)
        if (QString::fromUtf8(name.left(k)).toUtf8() == name.left(k))
            return name.left(k);
}

} // namespace

// A target's name is kept whole where it fits, else cut only as much as
// the name's limit needs and only between characters: inside a character
// of 2, 3 and 4 bytes at every alignment, names of 250 to 255 bytes, and
// names that are no UTF-8 (Latin-1 bytes count one each, but a byte that
// leads a sequence reaching past the cut goes with it).
TEST(PartialFiles, TheNameKeepsAsMuchOfTheTargetsNameAsFitsCutBetweenCharacters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const QByteArray extension = ".flv";
    for (const PartialName naming : {PartialName::Hidden, PartialName::HiddenKeepingExtension, PartialName::Visible}) {
        const qsizetype room = roomFor(naming, extension);
        struct Case {
            QByteArray name;
            QByteArray kept;
        };
        std::vector<Case> cases;
        // The cut `j` bytes into a character of `n` (0: at its start).
        for (const char* character : {"ã", "€", "😀"})
            for (qsizetype j = 0; j < qsizetype(std::strlen(character)); ++j)
                cases.push_back({QByteArray(room - j, 'a') + QByteArray(character).repeated(4) + extension, QByteArray(room - j, 'a')});
        for (qsizetype length = 250; length <= 255; ++length) {
            const QByteArray name = QByteArray((length - 4) % 2, 'x') + QByteArray("ã").repeated((length - 4) / 2) + extension;
            cases.push_back({name, wholeCharactersWithin(name, room)});
        }
        // Latin-1: "º" twice, the first kept as a byte of its own; "é°",
        // whose "é" would lead a sequence of three; "çã", letters that lead.
        cases.push_back({QByteArray(room - 1, 'a') + "\xBA\xBA" + extension, QByteArray(room - 1, 'a') + "\xBA"});
        cases.push_back({QByteArray(room - 1, 'a') + "\xE9\xB0" + extension, QByteArray(room - 1, 'a')});
        cases.push_back({QByteArray(room - 1, 'a') + "\xE7\xE3o" + extension, QByteArray(room - 1, 'a') + "\xE7"});
        cases.push_back({"Can\xE7\xE3o" + extension, "Can\xE7\xE3o" + extension});
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int(naming) << " " << c.name.size() << " bytes, kept " << c.kept.size());
            MadePartialFile made = makePartialFile(folder + c.name, naming);
            ASSERT_GE(made.fd, 0) << made.error;
            ::close(made.fd);
            const QByteArray name = made.file.path().mid(folder.size());
            const QByteArray hiding = naming == PartialName::Visible ? "" : ".";
            const QByteArray after = naming == PartialName::HiddenKeepingExtension ? extension : QByteArray();
            ASSERT_TRUE(name.startsWith(hiding + c.kept + '.') && name.endsWith(".part" + after)) << name.toHex().constData();
            const QByteArray number = name.sliced(hiding.size() + c.kept.size() + 1).chopped(5 + after.size());
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{1,16}$")).match(QString::fromLatin1(number)).hasMatch()) << number.constData();
            EXPECT_TRUE(isPartialFileName(name));
            made.file.remove();
        }
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

namespace {

// What the journal heard, and whether a file stood at the path then.
QStringList g_heard;

void hear(const char* what, const char* path)
{
    struct stat st {};
    g_heard << QStringLiteral("%1 %2 %3").arg(QLatin1String(what), QFile::decodeName(path),
                                              ::lstat(path, &st) == 0 ? QStringLiteral("there") : QStringLiteral("none"));
}

// The journal hooked to g_heard, heard afresh, for one test.
struct Listening {
    Listening()
    {
        g_heard.clear();
        setPartialFileJournal({.making = [](const char* p) { hear("making", p); },
                               .made = [](const char* p) { hear("made", p); },
                               .done = [](const char* p) { hear("done", p); }});
    }
    ~Listening() { setPartialFileJournal({}); }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;
};

} // namespace

// The journal hears of a path before the file is made there, so that a
// process killed right after the open has told of it; and of a path at
// which nothing could be made, that it is done with.
TEST(PartialFiles, TheJournalHearsOfThePathBeforeTheFileIsMade)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Listening listening;
    MadePartialFile made = makePartialFile(QFile::encodeName(dir.filePath(QStringLiteral("clip.flv"))), PartialName::Hidden);
    ASSERT_GE(made.fd, 0);
    ::close(made.fd);
    const QString path = QFile::decodeName(made.file.path());
    made.file.remove();
    EXPECT_EQ(g_heard, (QStringList{QStringLiteral("making ") + path + QStringLiteral(" none"), QStringLiteral("made ") + path + QStringLiteral(" there"),
                                    QStringLiteral("done ") + path + QStringLiteral(" none")}));

    g_heard.clear();
    MadePartialFile none = makePartialFile(QFile::encodeName(dir.filePath(QStringLiteral("sem pasta/clip.flv"))), PartialName::Hidden);
    EXPECT_EQ(none.fd, -1);
    EXPECT_EQ(none.error, ENOENT);
    ASSERT_EQ(g_heard.size(), 2) << g_heard.join(u'\n').toStdString();
    EXPECT_TRUE(g_heard[0].startsWith(QStringLiteral("making ")) && g_heard[0].endsWith(QStringLiteral(" none")));
    EXPECT_EQ(g_heard[1], QStringLiteral("done ") + g_heard[0].mid(7));
}

namespace {

// What the stand-in for the open puts at the path in the child below.
const char* g_madeBytes = "";

// The file made at the path, as the open makes it (or another program's
// with bytes in it), and the end signal at once, before the maker learns
// that the open succeeded.
void makeAndEnd(const char* path)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, g_madeBytes, std::strlen(g_madeBytes)) != static_cast<ssize_t>(std::strlen(g_madeBytes)))
        std::_Exit(2);
    ::close(fd);
    ::raise(SIGTERM);
    std::_Exit(3);
}

} // namespace

// A signal that ends the process between a partial file's making and its
// registering still removes it: the path is announced first. Until then
// the file there is removed only while empty, as the open leaves it.
TEST(PartialFiles, AnEndRightAfterTheMakingRemovesTheEmptyFileOnly)
{
    struct Case {
        const char* bytes;
        bool stays;
    };
    const Case cases[] = {{"", false}, {"do usuário", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("clip.flv")));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            g_madeBytes = c.bytes;
            setPartialFileJournal({.making = makeAndEnd});
            makePartialFile(target, PartialName::Hidden);
            std::_Exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left.size(), c.stays ? 1 : 0) << left.join(u' ').toStdString();
    }
}
