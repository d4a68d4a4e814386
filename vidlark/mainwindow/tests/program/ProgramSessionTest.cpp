// Runs under Xvfb: the program itself, with a private home and a loopback
// video site, at the end of the user's session and beside a second copy.
// A row that finished outlives SIGTERM (recorded as finished in the list
// file, not downloaded again by the next start); SIGINT and SIGHUP during a
// transfer close the program as a close does (it ends by itself, the list
// written, no partial file left); a second start hands its list to the
// running copy and ends (a link planted at the lock's name changes
// nothing), and says the list is in use when that copy does not answer,
// writing nothing, as it does when no lock can be made; a second start
// whose list the first copy cannot take yet waits for it however long,
// and says so when that copy ends before the rows are in, or cannot read
// them; where the copies cannot meet, a later start names why. A logout while the
// add dialog fetches a page's title from a site that never answers ends
// the program at once, with 0, whether one signal comes or a burst of them.

#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ProgramOnASite.h"
#include "testing/SilentSite.h"

namespace {

using programtest::bytesOf;
using programtest::fieldsOf;
using programtest::kBaixarX;
using programtest::kBaixarY;
using programtest::patientMs;
using programtest::testDeadline;
using programtest::RunningProgram;
using programtest::pollUntil;
using testing_support::VideoSite;

class ProgramSession : public programtest::ProgramOnASite {};

// Whether the window stands over another (is transient for it), as a box
// over its owner.
bool standsOverAnother(const QString& window)
{
    plat::ChildProcessOptions options;
    options.program = QStringLiteral("xprop");
    options.arguments = {QStringLiteral("-id"), window, QStringLiteral("WM_TRANSIENT_FOR")};
    options.timeLimitMs = patientMs();
    const auto run = plat::runChildProcess(options);
    return run && run.value().standardOutput.contains("window id");
}

TEST_F(ProgramSession, ARowFinishedBeforeSigtermIsNotDownloadedAgain)
{
    VideoSite site(clip);
    writeList(row("Clipe"));
    const QString copied = folder + QStringLiteral("Clipe.flv");
    {
        RunningProgram program;
        ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
        ASSERT_TRUE(program.clickInMain(kBaixarX, kBaixarY));
        // Finished: the file is in the folder and the run's report is up.
        ASSERT_TRUE(pollUntil([&] { return QFile::exists(copied) && program.windows().size() > 1; }))
            << program.process->standardError().toStdString();
        // The row's new state is on disk already, and stays there.
        const auto finishedOnDisk = [&] {
            const QList<QByteArray> fields = fieldsOf(list, "Clipe");
            return fields.size() > 7 && fields[5] == "100" && fields[7] == QFile::encodeName(copied);
        };
        EXPECT_TRUE(pollUntil(finishedOnDisk)) << bytesOf(list).constData();
        ASSERT_EQ(::kill(static_cast<pid_t>(program.process->processId()), SIGTERM), 0);
        EXPECT_TRUE(program.endsWithin()) << "exit " << program.process->exitCode() << " signal " << program.process->exitSignal();
        EXPECT_TRUE(finishedOnDisk()) << bytesOf(list).constData();
    }
    EXPECT_TRUE(partialFiles().isEmpty()) << partialFiles().join(u' ').toStdString();

    // The next start knows the row is done: "Baixar" only says so.
    RunningProgram again;
    ASSERT_TRUE(again.start(home.path())) << again.process->standardError().toStdString();
    const int boxes = again.boxesClosed;
    ASSERT_TRUE(again.clickInMain(kBaixarX, kBaixarY));
    ASSERT_TRUE(pollUntil([&] { return again.windows().size() > 1; }));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u'|').toStdString(), "Clipe.flv");
    ASSERT_TRUE(again.close());
    EXPECT_GT(again.boxesClosed, boxes);
}

TEST_F(ProgramSession, SigintAndSighupDuringATransferCloseTheProgram)
{
    // Slow: the transfer lasts far longer than the test waits.
    VideoSite site(clip, std::chrono::milliseconds(3000));
    for (const int signal : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        writeList(row("Clipe"));
        QFile::remove(list + QStringLiteral(".antes"));
        QFile::copy(list, list + QStringLiteral(".antes"));
        RunningProgram program;
        ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
        ASSERT_TRUE(program.clickInMain(kBaixarX, kBaixarY));
        ASSERT_TRUE(pollUntil([&] { return !partialFiles().isEmpty(); }));
        ASSERT_EQ(::kill(static_cast<pid_t>(program.process->processId()), signal), 0);
        // A close, though a close by the user would be refused now.
        ASSERT_TRUE(program.endsWithin()) << "exit " << program.process->exitCode() << " signal " << program.process->exitSignal();
        EXPECT_TRUE(partialFiles().isEmpty()) << partialFiles().join(u' ').toStdString();
        const QList<QByteArray> fields = fieldsOf(list, "Clipe");
        ASSERT_FALSE(fields.isEmpty()) << bytesOf(list).constData();
        EXPECT_NE(fields[5], "100");
        EXPECT_TRUE(fields[8].isEmpty()) << "cancelled, not failed";
        EXPECT_NE(bytesOf(list), bytesOf(list + QStringLiteral(".antes"))) << "the close wrote the list";
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(ProgramSession, OneListHasOneWriter)
{
    writeList(row("Um") + row("Dois", 2));
    // A link planted at the lock's name, to a file of the user's: the lock
    // is made afresh beside it, the file left as it is.
    const QString notes = home.filePath(QStringLiteral("notas.txt"));
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("do usuário");
    }
    ASSERT_TRUE(QFile::link(notes, home.filePath(QStringLiteral("vidlark.lock"))));
    RunningProgram first;
    ASSERT_TRUE(first.start(home.path())) << first.process->standardError().toStdString();

    // A second start with a list of its own: the first copy takes the list's
    // rows and writes its own list; the second ends by itself, at once.
    const QString other = home.filePath(QStringLiteral("outra.Tb"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(row("Tres", 3));
    }
    RunningProgram second;
    ASSERT_TRUE(second.launch(home.path(), {other}));
    ASSERT_TRUE(second.endsWithin()) << second.process->standardError().toStdString();
    EXPECT_EQ(second.boxesClosed, 0) << "it showed nothing";
    EXPECT_TRUE(pollUntil([&] { return !fieldsOf(list, "Tres").isEmpty(); })) << bytesOf(list).constData();
    // The first copy may save again after the hand-over (row states, at
    // most once a second): the list is taken once it stays the same for two.
    QByteArray taken = bytesOf(list);
    QDeadlineTimer settled(2000);
    EXPECT_TRUE(pollUntil(
        [&] {
            const QByteArray now = bytesOf(list);
            if (now != taken) {
                taken = now;
                settled.setRemainingTime(2000);
            }
            return settled.hasExpired();
        }));

    // The first copy hung: a third start says the list is in use and ends
    // without writing it.
    ASSERT_EQ(::kill(static_cast<pid_t>(first.process->processId()), SIGSTOP), 0);
    RunningProgram third;
    ASSERT_TRUE(third.launch(home.path(), {other}));
    ASSERT_TRUE(pollUntil([&] { return !third.windows().isEmpty() || !third.process->isRunning(); }));
    third.endsWithin();
    ::kill(static_cast<pid_t>(first.process->processId()), SIGCONT);
    EXPECT_FALSE(third.process->isRunning());
    EXPECT_EQ(third.process->exitKind(), plat::ExitKind::Exited);
    EXPECT_EQ(third.process->exitCode(), 1);
    EXPECT_EQ(third.boxesClosed, 1) << "the list is in use";
    EXPECT_TRUE(third.process->standardError().contains("em uso")) << third.process->standardError().constData();
    EXPECT_EQ(bytesOf(list), taken);

    // The first copy, closed last, keeps every row.
    ASSERT_TRUE(first.close()) << first.process->standardError().toStdString();
    for (const QByteArray title : {"Um", "Dois", "Tres"})
        EXPECT_FALSE(fieldsOf(list, title).isEmpty()) << title.constData() << "\n" << bytesOf(list).constData();
    EXPECT_EQ(bytesOf(notes), QByteArray("do usuário"));
}

TEST_F(ProgramSession, ALogoutDuringATitleFetchFromASilentSiteEndsTheProgramAtOnce)
{
    struct Logout {
        const char* name;
        std::vector<int> sent;
    };
    const Logout logouts[] = {
        {"SIGTERM", {SIGTERM}},
        {"SIGHUP", {SIGHUP}},
        {"SIGINT", {SIGINT}},
        {"a burst", {SIGTERM, SIGHUP, SIGINT, SIGTERM, SIGHUP, SIGINT, SIGTERM, SIGHUP, SIGINT}},
    };
    // Every address leads to a site that takes the connection and says nothing.
    testing_support::SilentSite silent;
    ASSERT_NE(silent.port(), 0);
    for (const Logout& logout : logouts) {
        SCOPED_TRACE(logout.name);
        writeList(row("Um"));
        RunningProgram program;
        program.environment << QStringLiteral("VIDLARK_CONNECT_TO=::") + QString::fromStdString(silent.hostPort());
        ASSERT_TRUE(program.start(home.path())) << program.process->standardError().toStdString();
        // "Adicionar" opens the add dialog; an address typed in its first
        // field, then the title's "...".
        const QStringList before = program.windows();
        ASSERT_TRUE(program.clickInMain(programtest::kAdicionarX, kBaixarY));
        QRect dialog;
        ASSERT_TRUE(pollUntil(
            [&] {
                for (const QString& window : program.windows())
                    if (!before.contains(window))
                        if (const QRect place = testing_support::windowGeometry(window); place.size() == QSize(506, 379))
                            dialog = place;
                return !dialog.isEmpty();
            }));
        const int connections = silent.connections();
        testing_support::xdotool({QStringLiteral("mousemove"), QString::number(dialog.left() + 200), QString::number(dialog.top() + 85),
                                  QStringLiteral("click"), QStringLiteral("1")});
        testing_support::xdotool({QStringLiteral("type"), QStringLiteral("http://www.exemplo.test/video/1")});
        testing_support::xdotool({QStringLiteral("mousemove"), QString::number(dialog.left() + 478), QString::number(dialog.top() + 141),
                                  QStringLiteral("click"), QStringLiteral("1")});
        ASSERT_TRUE(pollUntil([&] { return silent.connections() > connections; })) << "the title is being fetched";

        // Gone meanwhile: the close writes it again.
        ASSERT_TRUE(QFile::remove(list));
        for (const int signal : logout.sent)
            ASSERT_EQ(::kill(static_cast<pid_t>(program.process->processId()), signal), 0);
        // Held by the fetch, the close would end by the signal at its grace.
        EXPECT_TRUE(program.process->waitForFinished(patientMs()));
        EXPECT_EQ(program.process->exitKind(), plat::ExitKind::Exited) << "signal " << program.process->exitSignal();
        EXPECT_EQ(program.process->exitCode(), 0);
        EXPECT_FALSE(fieldsOf(list, "Um").isEmpty()) << bytesOf(list).constData();
    }
}

// A second start's list while the first copy cannot take it yet: its load
// holds a box (the central server's notice, which waits for the user) and
// its list is not read; the user's runtime folder is so long (90 bytes)
// that the socket's path does not fit a socket's address. Held twice as
// long as a second start once waited for an answer, the list comes in
// whole once the box is answered, and the second start ends by itself. An
// end signal to the first copy (the session ends) or its death before the
// list's read is told by the second start, which ends with 1 and changes
// nothing.
TEST_F(ProgramSession, ASecondStartsListComesInOnceTheFirstCanTakeItOrItSaysNot)
{
    const QString runtime = home.filePath(QStringLiteral("r"));
    const QString longRuntime = runtime + QString(90 - static_cast<int>(runtime.size()), QLatin1Char('r'));
    ASSERT_EQ(longRuntime.size(), 90);
    ASSERT_TRUE(QDir().mkpath(longRuntime));
    QFile::setPermissions(longRuntime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString other = home.filePath(QStringLiteral("outra.Tb"));
    const QByteArray handed = row("Tres", 3) + row("Quatro", 4);
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(handed);
    }
    const struct {
        const char* name;
        int signal; // to the first copy; 0: its box is answered
    } ends[] = {{"the box answered", 0}, {"SIGTERM", SIGTERM}, {"SIGKILL", SIGKILL}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        writeList(row("Um"));
        RunningProgram first;
        first.environment << QStringLiteral("XDG_RUNTIME_DIR=") + longRuntime << QStringLiteral("VIDLARK_WEBSERVICE_HOST=http://127.0.0.1:9");
        ASSERT_TRUE(first.launch(home.path(), {}));
        // The notice: a box, which stands over the main window (the splash
        // stands alone).
        QString notice;
        ASSERT_TRUE(pollUntil(
            [&] {
                for (const QString& window : first.windows())
                    if (standsOverAnother(window))
                        notice = window;
                return !notice.isEmpty();
            }))
            << first.process->standardError().toStdString();

        RunningProgram second;
        second.environment << QStringLiteral("XDG_RUNTIME_DIR=") + longRuntime;
        ASSERT_TRUE(second.launch(home.path(), {other}));
        // Twice the time a second start once waited: it waits on, showing nothing.
        EXPECT_FALSE(second.process->waitForFinished(10000)) << second.process->standardError().toStdString();
        EXPECT_TRUE(second.windows().isEmpty());

        if (end.signal == 0) {
            first.pressEnter(notice);
            EXPECT_TRUE(second.endsWithin()) << second.process->standardError().toStdString();
            EXPECT_EQ(second.boxesClosed, 0) << "it showed nothing";
            EXPECT_TRUE(pollUntil([&] { return !fieldsOf(list, "Tres").isEmpty() && !fieldsOf(list, "Quatro").isEmpty(); }))
                << bytesOf(list).constData();
            ASSERT_TRUE(first.close()) << first.process->standardError().toStdString();
            for (const QByteArray title : {"Um", "Tres", "Quatro"})
                EXPECT_FALSE(fieldsOf(list, title).isEmpty()) << title.constData() << "\n" << bytesOf(list).constData();
            continue;
        }
        ASSERT_EQ(::kill(static_cast<pid_t>(first.process->processId()), end.signal), 0);
        ASSERT_TRUE(first.process->waitForFinished(patientMs()));
        if (end.signal == SIGTERM) {
            EXPECT_EQ(first.process->exitKind(), plat::ExitKind::Exited) << "signal " << first.process->exitSignal();
            EXPECT_EQ(first.process->exitCode(), 0);
        }
        // The second start says the rows are not in, and ends with 1.
        ASSERT_TRUE(pollUntil([&] { return !second.windows().isEmpty() || !second.process->isRunning(); }));
        second.endsWithin();
        EXPECT_FALSE(second.process->isRunning());
        EXPECT_EQ(second.process->exitKind(), plat::ExitKind::Exited);
        EXPECT_EQ(second.process->exitCode(), 1);
        EXPECT_EQ(second.boxesClosed, 1) << "the rows are not in";
        EXPECT_TRUE(second.process->standardError().contains("não foram adicionadas")) << second.process->standardError().constData();
        EXPECT_FALSE(fieldsOf(list, "Um").isEmpty()) << bytesOf(list).constData();
        EXPECT_TRUE(fieldsOf(list, "Tres").isEmpty()) << bytesOf(list).constData();
        EXPECT_EQ(bytesOf(other), handed);
    }
}

// Waits for a later start to end by itself, closing the boxes of both
// copies on the way (the first copy's box about the list holds its
// answer); true once it ended.
bool endsClosingBoxes(RunningProgram& later, RunningProgram& first)
{
    const QDeadlineTimer deadline = testDeadline();
    while (!deadline.hasExpired() && !later.process->waitForFinished(100)) {
        first.closeBoxes();
        later.closeBoxes();
    }
    return !later.process->isRunning();
}

// A second start's list the first copy cannot read (missing, or past the
// largest list read): the first says why, the second says its rows were
// not added and ends with 1, and the first's list keeps its rows alone.
TEST_F(ProgramSession, AListTheFirstCopyCannotReadEndsTheSecondStartWithOne)
{
    writeList(row("Um"));
    const QString big = home.filePath(QStringLiteral("grande.Tb"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(row("Dois", 2));
        ASSERT_TRUE(f.resize(64 * 1024 * 1024 + 1));
    }
    RunningProgram first;
    ASSERT_TRUE(first.start(home.path())) << first.process->standardError().toStdString();
    for (const QString& handed : {home.filePath(QStringLiteral("sumiu.Tb")), big}) {
        SCOPED_TRACE(handed.toStdString());
        RunningProgram second;
        ASSERT_TRUE(second.launch(home.path(), {handed}));
        ASSERT_TRUE(endsClosingBoxes(second, first)) << second.process->standardError().constData();
        EXPECT_EQ(second.process->exitKind(), plat::ExitKind::Exited);
        EXPECT_EQ(second.process->exitCode(), 1);
        EXPECT_EQ(second.boxesClosed, 1) << "the rows are not in";
        EXPECT_TRUE(second.process->standardError().contains("não foram adicionadas: a outra cópia do Vidlark não conseguiu lê-las"))
            << second.process->standardError().constData();
        EXPECT_GE(first.boxesClosed, 1) << "the first copy said why";
    }
    ASSERT_TRUE(first.close()) << first.process->standardError().toStdString();
    EXPECT_FALSE(fieldsOf(list, "Um").isEmpty()) << bytesOf(list).constData();
    EXPECT_EQ(bytesOf(list).count("\r\n"), 1) << bytesOf(list).constData();
}

// Where the folder the copies meet in (in the user's runtime folder) is a
// file, a link or another user's, the first copy cannot listen: a later
// start says the list is in use, names the folder and the cause, and ends
// with 1 at once.
TEST_F(ProgramSession, ALaterStartNamesWhyTheFirstCopyCannotBeReached)
{
    writeList(row("Um"));
    const QString runtime = home.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    const QByteArray meeting = QFile::encodeName(runtime + QStringLiteral("/vidlark-%1").arg(::geteuid()));
    const QString usersFolder = home.filePath(QStringLiteral("pasta"));
    ASSERT_TRUE(QDir().mkpath(usersFolder));
    const auto file = [](const QByteArray& path) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        return fd >= 0 && ::close(fd) == 0;
    };
    ASSERT_TRUE(file(meeting));
    RunningProgram first;
    first.environment << QStringLiteral("XDG_RUNTIME_DIR=") + runtime;
    ASSERT_TRUE(first.start(home.path())) << first.process->standardError().toStdString();
    const struct {
        const char* name;
        std::function<bool(const QByteArray&)> plant;
        const char* cause;
    } cases[] = {
        {"a file", file, "não é uma pasta"},
        {"a link", [&](const QByteArray& path) { return ::symlink(QFile::encodeName(usersFolder).constData(), path.constData()) == 0; },
         "é um link simbólico"},
        // Only root can give a folder to another user: elsewhere the case is passed over.
        {"another user's folder",
         [](const QByteArray& path) { return ::geteuid() == 0 && ::mkdir(path.constData(), 0700) == 0 && ::chown(path.constData(), 65534, 65534) == 0; },
         "pertence a outro usuário"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (::unlink(meeting.constData()) != 0)
            ::rmdir(meeting.constData());
        if (!c.plant(meeting)) {
            std::fprintf(stderr, "passed over: %s cannot be made by this user\n", c.name);
            continue;
        }
        RunningProgram later;
        later.environment << QStringLiteral("XDG_RUNTIME_DIR=") + runtime;
        ASSERT_TRUE(later.launch(home.path(), {home.filePath(QStringLiteral("outra.Tb"))}));
        ASSERT_TRUE(pollUntil([&] { return !later.windows().isEmpty() || !later.process->isRunning(); }));
        later.endsWithin();
        EXPECT_FALSE(later.process->isRunning());
        EXPECT_EQ(later.process->exitCode(), 1);
        EXPECT_EQ(later.boxesClosed, 1);
        const QByteArray said = later.process->standardError();
        EXPECT_TRUE(said.contains(meeting) && said.contains(c.cause) && !said.contains("não respondeu")) << said.constData();
    }
    ASSERT_TRUE(first.close()) << first.process->standardError().toStdString();
    EXPECT_FALSE(fieldsOf(list, "Um").isEmpty()) << bytesOf(list).constData();
}

// Where the lock cannot be made at all (here the user data folder cannot
// be made), nothing keeps a second copy off the list: the program says so
// and ends without touching it.
TEST_F(ProgramSession, WithoutALockTheListIsNotWritten)
{
    const QString file = home.filePath(QStringLiteral("arquivo"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    RunningProgram copy;
    ASSERT_TRUE(copy.launch(file + QStringLiteral("/casa"), {}));
    ASSERT_TRUE(pollUntil([&] { return !copy.windows().isEmpty() || !copy.process->isRunning(); }));
    copy.endsWithin();
    EXPECT_FALSE(copy.process->isRunning());
    EXPECT_EQ(copy.process->exitCode(), 1);
    EXPECT_EQ(copy.boxesClosed, 1);
    EXPECT_TRUE(copy.process->standardError().contains("não pode ser protegida")) << copy.process->standardError().constData();
}

} // namespace
