#include "platform/shell/ChildProcess.h"
#include "platform/shell/Folders.h"
#include "platform/win/MessageLoop.h"
#include "testing/Waits.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include <cstddef>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace plat;

namespace {

ChildProcessOptions shell(const QString& script, OutputRouting routing = OutputRouting::Separate)
{
    ChildProcessOptions options;
    options.program = QStringLiteral("/bin/sh");
    options.arguments = {QStringLiteral("-c"), script};
    options.output = routing;
    return options;
}

bool reaped(qint64 pid)
{
    int status = 0;
    return ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG) < 0 && errno == ECHILD;
}

} // namespace

TEST(ChildProcess, SeparateAndMergedStreamsWithExitStatus)
{
    auto separate = runChildProcess(shell(QStringLiteral("printf abc; printf def >&2; printf ghi; exit 3")));
    ASSERT_TRUE(separate.ok());
    EXPECT_EQ(separate.value().standardOutput, "abcghi");
    EXPECT_EQ(separate.value().standardError, "def");
    EXPECT_EQ(separate.value().exitKind, ExitKind::Exited);
    EXPECT_EQ(separate.value().exitCode, 3);

    std::vector<OutputChannel> channels;
    auto merged = runChildProcess(shell(QStringLiteral("printf abc; printf def >&2; printf ghi"), OutputRouting::Merged),
                                  [&](OutputChannel channel, const QByteArray&) { channels.push_back(channel); });
    ASSERT_TRUE(merged.ok());
    EXPECT_EQ(merged.value().standardOutput, "abcdefghi");
    EXPECT_TRUE(merged.value().standardError.isEmpty());
    EXPECT_EQ(merged.value().exitCode, 0);
    for (OutputChannel channel : channels)
        EXPECT_EQ(channel, OutputChannel::StandardOutput);
}

TEST(ChildProcess, ArgumentsReachTheChildAsTheyAreWithNoShell)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("ran"));
    ChildProcessOptions options;
    options.program = QStringLiteral("printf");
    options.arguments = {QStringLiteral("[%s]"), QStringLiteral("a b"), QStringLiteral("\"q\""),
                         QStringLiteral("$(touch %1)").arg(marker), QStringLiteral("; touch %1").arg(marker),
                         QStringLiteral("`id`"), QString(), QStringLiteral("-x"), QStringLiteral("ação")};
    auto result = runChildProcess(options);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(QString::fromUtf8(result.value().standardOutput),
              QStringLiteral("[a b][\"q\"][$(touch %1)][; touch %1][`id`][][-x][ação]").arg(marker));
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(ChildProcess, StartFailuresStartNothing)
{
    QTemporaryDir dir;
    const QString plainFile = dir.filePath(QStringLiteral("plain"));
    {
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho no\n");
    }
    struct Case {
        const char* what;
        ChildProcessOptions options;
        ErrorNumber expected;
    };
    ChildProcessOptions missing;
    missing.program = QStringLiteral("vidlark-no-such-program");
    ChildProcessOptions missingPath;
    missingPath.program = dir.filePath(QStringLiteral("absent"));
    ChildProcessOptions notExecutable;
    notExecutable.program = plainFile;
    ChildProcessOptions badFolder = shell(QStringLiteral("true"));
    badFolder.workingFolder = dir.filePath(QStringLiteral("no-folder"));
    ChildProcessOptions empty;
    ChildProcessOptions nul = shell(QStringLiteral("true"));
    nul.arguments.append(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"));
    const Case cases[] = {
        {"program not on PATH", missing, ErrorNumber::FileNotFound},
        {"missing path", missingPath, ErrorNumber::FileNotFound},
        {"not executable", notExecutable, ErrorNumber::PermissionDenied},
        {"missing working folder", badFolder, ErrorNumber::PathNotFound},
        {"empty program", empty, ErrorNumber::InvalidCall},
        {"NUL in an argument", nul, ErrorNumber::InvalidCall},
    };
    for (const Case& c : cases) {
        ChildProcess child;
        auto started = child.start(c.options);
        ASSERT_FALSE(started.ok()) << c.what;
        EXPECT_EQ(started.error().number, static_cast<int>(c.expected)) << c.what;
        EXPECT_EQ(child.exitKind(), ExitKind::NotStarted) << c.what;
        EXPECT_FALSE(child.waitForFinished(0)) << c.what;
    }

    ChildProcess twice;
    ASSERT_TRUE(twice.start(shell(QStringLiteral("true"))).ok());
    EXPECT_EQ(twice.start(shell(QStringLiteral("true"))).error().number, static_cast<int>(ErrorNumber::InvalidCall));
    EXPECT_TRUE(twice.waitForFinished());
}

TEST(ChildProcess, WorkingFolderAndEnvironment)
{
    QTemporaryDir dir;
    auto options = shell(QStringLiteral("pwd; printf '%s|%s' \"$VIDLARK_TEST_VALUE\" \"$HOME\""));
    options.workingFolder = dir.path();
    options.environment = QStringList{QStringLiteral("VIDLARK_TEST_VALUE=um valor"), QStringLiteral("PATH=/usr/bin:/bin")};
    auto result = runChildProcess(options);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(QString::fromUtf8(result.value().standardOutput),
              QDir(dir.path()).canonicalPath() + QStringLiteral("\num valor|"));

    // Without an environment of its own the child gets ours.
    qputenv("VIDLARK_TEST_VALUE", "herdado");
    auto inherited = runChildProcess(shell(QStringLiteral("printf %s \"$VIDLARK_TEST_VALUE\"")));
    qunsetenv("VIDLARK_TEST_VALUE");
    ASSERT_TRUE(inherited.ok());
    EXPECT_EQ(inherited.value().standardOutput, "herdado");
}

TEST(ChildProcess, InputIsAPipeOrClosed)
{
    ChildProcessOptions cat;
    cat.program = QStringLiteral("cat");
    cat.input = InputRouting::Pipe;
    ChildProcess child;
    ASSERT_TRUE(child.start(cat).ok());
    EXPECT_TRUE(child.writeInput("linha 1\n"));
    EXPECT_TRUE(child.writeInput(QByteArray(300000, 'x')));
    child.closeInput();
    EXPECT_FALSE(child.writeInput("late"));
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.standardOutput(), QByteArray("linha 1\n") + QByteArray(300000, 'x'));

    // Closed input: cat sees end of file at once instead of waiting for us.
    cat.input = InputRouting::Closed;
    ChildProcess closed;
    ASSERT_TRUE(closed.start(cat).ok());
    EXPECT_FALSE(closed.writeInput("x"));
    ASSERT_TRUE(closed.waitForFinished(testing_support::patientMs()));
    EXPECT_TRUE(closed.standardOutput().isEmpty());
    EXPECT_EQ(closed.exitCode(), 0);

    // A child that stops reading: the rest of the input is dropped, we are not killed by SIGPIPE.
    ChildProcessOptions head = shell(QStringLiteral("head -c 3"));
    head.input = InputRouting::Pipe;
    ChildProcess partial;
    ASSERT_TRUE(partial.start(head).ok());
    partial.writeInput(QByteArray(2000000, 'y'));
    partial.closeInput();
    ASSERT_TRUE(partial.waitForFinished());
    EXPECT_EQ(partial.standardOutput(), "yyy");
}

TEST(ChildProcess, TimeLimitKillsTheChild)
{
    // The limit leaves a loaded machine's shell time to say it started; a
    // limit not kept lets the child sleep on six times as long.
    auto options = shell(QStringLiteral("echo started; exec sleep 30"));
    options.timeLimitMs = 5000;
    auto result = runChildProcess(options);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value().timedOut);
    EXPECT_EQ(result.value().exitKind, ExitKind::Signalled);
    EXPECT_EQ(result.value().exitSignal, SIGKILL);
    EXPECT_EQ(result.value().standardOutput, "started\n");

    options.timeLimitMs = testing_support::patientMs();
    options.arguments = {QStringLiteral("-c"), QStringLiteral("exit 0")};
    auto quick = runChildProcess(options);
    ASSERT_TRUE(quick.ok());
    EXPECT_FALSE(quick.value().timedOut);
    EXPECT_EQ(quick.value().exitKind, ExitKind::Exited);
}

namespace {

// Ended: no such process, or a zombie left for whoever inherited it.
bool processGone(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

} // namespace

TEST(ChildProcess, TimeLimitEndsTheWholeProcessGroup)
{
    // The grandchild holds the output pipe and would sleep on after its parent.
    auto options = shell(QStringLiteral("sleep 30 & echo $!; wait"));
    options.timeLimitMs = 5000;
    auto result = runChildProcess(options);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value().timedOut);
    const pid_t grandchild = result.value().standardOutput.trimmed().toInt();
    ASSERT_GT(grandchild, 0);
    const bool gone = testing_support::pollUntil([&] { return processGone(grandchild); }, testing_support::testDeadline(), 10);
    if (!gone)
        ::kill(grandchild, SIGKILL); // ours: ended by its id
    EXPECT_TRUE(gone);
}

TEST(ChildProcess, OutputWaitsForTheOwnerAndCollectionIsCapped)
{
    // An owner that takes nothing for a while: the child waits in its write
    // rather than the output piling up in memory; then every byte arrives.
    ChildProcessOptions fast = shell(QStringLiteral("head -c 50000000 /dev/zero"));
    fast.collectOutput = false;
    ChildProcess child;
    qint64 handled = 0;
    child.setOutputHandler([&](OutputChannel, const QByteArray& chunk) { handled += chunk.size(); });
    ASSERT_TRUE(child.start(fast).ok());
    // A child whose writes did not wait would be done by now on a quiet
    // machine; a busy one can only hide that fault, never fail the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(child.isRunning());
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(handled, 50000000);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_FALSE(child.collectError());

    // Collection stops at its limit and says so; the handler still sees all.
    auto capped = shell(QStringLiteral("head -c 3000000 /dev/zero; printf end >&2"));
    capped.maxCollectedBytes = 1000000;
    handled = 0;
    auto result = runChildProcess(capped, [&](OutputChannel, const QByteArray& chunk) { handled += chunk.size(); });
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().standardOutput.size() + result.value().standardError.size(), 1000000);
    EXPECT_EQ(handled, 3000003);
    ASSERT_TRUE(result.value().collectError);
    EXPECT_TRUE(result.value().collectError->description.contains(QStringLiteral("1000000")))
        << result.value().collectError->description.toStdString();
    EXPECT_EQ(result.value().exitCode, 0);
}

TEST(ChildProcess, EndByIdActsOnlyOnOwnRunningChildren)
{
    ChildProcess child;
    auto started = child.start(shell(QStringLiteral("exec sleep 30")));
    ASSERT_TRUE(started.ok());
    const qint64 pid = started.value();
    EXPECT_EQ(child.processId(), pid);
    EXPECT_TRUE(child.isRunning());

    // Processes we did not start through the launcher are left alone.
    EXPECT_FALSE(ChildProcess::endById(::getpid()));
    EXPECT_FALSE(ChildProcess::endById(::getppid()));
    EXPECT_FALSE(ChildProcess::endById(0));
    EXPECT_FALSE(ChildProcess::endById(-1));

    EXPECT_TRUE(ChildProcess::endById(pid, false));
    ASSERT_TRUE(child.waitForFinished(testing_support::patientMs()));
    EXPECT_EQ(child.exitKind(), ExitKind::Signalled);
    EXPECT_EQ(child.exitSignal(), SIGTERM);
    EXPECT_FALSE(child.isRunning());
    // Once reaped the id may belong to anybody: never signalled again.
    EXPECT_FALSE(ChildProcess::endById(pid));
    EXPECT_FALSE(child.kill());
    EXPECT_TRUE(reaped(pid));
}

TEST(ChildProcess, OutputArrivesInChunksWhileTheChildRunsAndAHandlerCanEndIt)
{
    // The child waits for our answer, so the first chunk must come while it runs.
    ChildProcessOptions options = shell(QStringLiteral("echo one; read answer; echo \"got $answer\"; exec sleep 30"));
    options.input = InputRouting::Pipe;
    ChildProcess child;
    std::vector<QByteArray> chunks;
    bool runningAtFirstChunk = false;
    child.setOutputHandler([&](OutputChannel, const QByteArray& chunk) {
        if (chunks.empty()) {
            runningAtFirstChunk = child.isRunning();
            child.writeInput("two\n");
        }
        chunks.push_back(chunk);
        if (child.standardOutput().contains("got two"))
            child.kill(); // a cancel from inside the event, as the runner's Finalizar does
    });
    ASSERT_TRUE(child.start(options).ok());
    ASSERT_TRUE(child.waitForFinished(testing_support::patientMs()));
    EXPECT_TRUE(runningAtFirstChunk);
    ASSERT_GE(chunks.size(), 2u);
    EXPECT_EQ(chunks.front(), "one\n");
    EXPECT_EQ(child.standardOutput(), "one\ngot two\n");
    EXPECT_EQ(child.exitSignal(), SIGKILL);
}

TEST(ChildProcess, TheWaitRunsTheMessageLoop)
{
    // A cancel that arrives as a message (a click on a cancel button) is
    // handled while the owner waits, and ends the wait.
    ChildProcess child;
    ASSERT_TRUE(child.start(shell(QStringLiteral("exec sleep 30"))).ok());
    int ran = 0;
    PostTask([&] {
        ++ran;
        PostTask([&] {
            ++ran;
            child.kill();
        });
    });
    ASSERT_TRUE(child.waitForFinished(testing_support::patientMs()));
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(child.exitSignal(), SIGKILL);
}

TEST(ChildProcess, LargeOutputOnBothPipesDoesNotDeadlock)
{
    // Standard error is filled first: a reader that only reads standard output
    // until its end would hang here.
    std::size_t handled = 0;
    auto result = runChildProcess(
        shell(QStringLiteral("head -c 3000000 /dev/zero | tr '\\0' e >&2; head -c 4000000 /dev/zero | tr '\\0' o; "
                             "head -c 1000000 /dev/zero | tr '\\0' E >&2")),
        [&](OutputChannel, const QByteArray& chunk) { handled += static_cast<std::size_t>(chunk.size()); });
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().standardOutput, QByteArray(4000000, 'o'));
    EXPECT_EQ(result.value().standardError, QByteArray(3000000, 'e') + QByteArray(1000000, 'E'));
    EXPECT_EQ(handled, 8000000u);
}

TEST(ChildProcess, NoDescriptorOfOursLeaksIntoTheChild)
{
    // Opened without close-on-exec, as a careless library might.
    const int stray = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 0);
    ChildProcessOptions options;
    options.program = QStringLiteral("ls");
    options.arguments = {QStringLiteral("/proc/self/fd")};
    options.input = InputRouting::Pipe;
    auto result = runChildProcess(options);
    ::close(stray);
    ASSERT_TRUE(result.ok());
    // 0, 1 and 2, and the descriptor ls opens to list the folder.
    EXPECT_EQ(result.value().standardOutput, "0\n1\n2\n3\n");
}

TEST(ChildProcess, NoZombieAfterWaitOrDestruction)
{
    qint64 finishedPid = 0;
    {
        ChildProcess child;
        finishedPid = child.start(shell(QStringLiteral("exit 0"))).valueOr(0);
        ASSERT_GT(finishedPid, 0);
        ASSERT_TRUE(child.waitForFinished());
    }
    EXPECT_TRUE(reaped(finishedPid));

    qint64 runningPid = 0;
    {
        ChildProcess child;
        runningPid = child.start(shell(QStringLiteral("exec sleep 30"))).valueOr(0);
        ASSERT_GT(runningPid, 0);
        EXPECT_FALSE(child.waitForFinished(30)); // times out, the child goes on
        EXPECT_TRUE(child.isRunning());
    }
    EXPECT_TRUE(reaped(runningPid));
}

TEST(ChildProcess, AHandlerMayDestroyTheObjectItIsCalledFrom)
{
    auto child = std::make_unique<ChildProcess>();
    ChildProcess* raw = child.get();
    int calls = 0;
    child->setOutputHandler([&](OutputChannel, const QByteArray&) {
        ++calls;
        child.reset();
    });
    const qint64 pid = child->start(shell(QStringLiteral("echo one; exec sleep 30"))).valueOr(0);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(raw->waitForFinished(testing_support::patientMs()));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(child);
    EXPECT_TRUE(reaped(pid));
}

namespace {
std::atomic<int> g_alarms{0};
void onAlarm(int)
{
    ++g_alarms;
}
} // namespace

TEST(ChildProcess, InterruptedCallsAreRetried)
{
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = onAlarm; // no SA_RESTART: blocking calls fail with EINTR
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGALRM, &action, &previous), 0);
    itimerval every {{0, 2000}, {0, 2000}};
    ::setitimer(ITIMER_REAL, &every, nullptr);

    auto result = runChildProcess(shell(QStringLiteral("i=0; while [ $i -lt 200 ]; do echo line $i; i=$((i+1)); done; sleep 0.2; exit 7")));

    itimerval off {};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &previous, nullptr);
    ASSERT_TRUE(result.ok());
    EXPECT_GT(g_alarms.load(), 0);
    EXPECT_EQ(result.value().exitCode, 7);
    EXPECT_EQ(result.value().standardOutput.count('\n'), 200);
}

TEST(ChildProcess, DetachedChildIsReapedInTheBackground)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("done"));
    // "$0" is the first argument after the script.
    ChildProcessOptions options = shell(QStringLiteral("echo x > \"$0\""));
    options.arguments.append(marker);
    auto pid = ChildProcess::startDetached(options);
    ASSERT_TRUE(pid.ok());
    testing_support::pollUntil([&] { return reaped(pid.value()); }, testing_support::testDeadline(), 5);
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_TRUE(reaped(pid.value()));
    EXPECT_EQ(ChildProcess::startDetached(ChildProcessOptions{}).error().number, static_cast<int>(ErrorNumber::InvalidCall));
}

TEST(ChildProcess, ConverterProgressArrivesWhileItRunsAndItCanBeEnded)
{
    // The converter the engines run: its progress lines ("time=") must reach
    // the owner while it works, and ending it leaves nothing behind.
    const QString ffmpeg = findHelperProgram(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "ffmpeg not installed";
    ChildProcessOptions options;
    options.program = ffmpeg;
    options.arguments = {QStringLiteral("-hide_banner"), QStringLiteral("-re"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                         QStringLiteral("-i"), QStringLiteral("testsrc=duration=30:size=160x120"), QStringLiteral("-f"),
                         QStringLiteral("null"), QStringLiteral("-")};
    options.output = OutputRouting::Merged;
    ChildProcess child;
    bool endedOnProgress = false;
    child.setOutputHandler([&](OutputChannel, const QByteArray&) {
        if (!endedOnProgress && child.standardOutput().contains("time=")) {
            endedOnProgress = true;
            child.kill();
        }
    });
    const qint64 pid = child.start(options).valueOr(0);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(child.waitForFinished(testing_support::patientMs()));
    EXPECT_TRUE(endedOnProgress);
    EXPECT_EQ(child.exitSignal(), SIGKILL);
    EXPECT_TRUE(reaped(pid));
}

namespace {

// The state letter of a process ('Z' for a zombie), or 0 when it is gone.
char processState(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    return close >= 0 && close + 2 < stat.size() ? stat[close + 2] : 0;
}

bool runs(pid_t pid)
{
    const char state = processState(pid);
    return state != 0 && state != 'Z' && state != 'X';
}

} // namespace

// A child ends with the process that started it, however that process
// ends (here killed outright): one started from the main thread, and one
// started from a thread that ended long before. A detached one (the
// desktop's handler) goes on.
TEST(ChildProcess, ChildrenEndWithTheProcessThatStartedThem)
{
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t starter = ::fork();
    ASSERT_GE(starter, 0);
    if (starter == 0) {
        // The process that starts them: it tells their ids and waits to be killed.
        ::close(report[0]);
        ChildProcessOptions sleeper;
        sleeper.program = QStringLiteral("sleep");
        sleeper.arguments = {QStringLiteral("60")};
        ChildProcess fromMain;
        pid_t ids[3] = {static_cast<pid_t>(fromMain.start(sleeper).valueOr(0)), 0, 0};
        ChildProcess fromWorker;
        pid_t worker = 0;
        std::thread([&] {
            worker = ::gettid();
            ids[1] = static_cast<pid_t>(fromWorker.start(sleeper).valueOr(0));
        }).join();
        // The thread is gone for good: its end would have ended its children.
        while (QFileInfo::exists(QStringLiteral("/proc/self/task/%1").arg(worker)))
            std::this_thread::yield();
        ids[2] = static_cast<pid_t>(ChildProcess::startDetached(sleeper).valueOr(0));
        [[maybe_unused]] const ssize_t told = ::write(report[1], ids, sizeof ids);
        for (;;)
            ::pause();
    }
    ::close(report[1]);
    pid_t ids[3] = {};
    // However the test leaves: the starter killed and reaped by its id (its
    // tied children go with it), the detached child killed by its id.
    pid_t running = starter;
    const auto endAll = qScopeGuard([&] {
        if (running > 0) {
            ::kill(running, SIGKILL);
            int status = 0;
            ::waitpid(running, &status, 0);
        }
        if (ids[2] > 0)
            ::kill(ids[2], SIGKILL);
    });
    ASSERT_EQ(::read(report[0], ids, sizeof ids), static_cast<ssize_t>(sizeof ids));
    ::close(report[0]);
    for (const pid_t id : ids)
        ASSERT_GT(id, 0);
    EXPECT_TRUE(runs(ids[0]) && runs(ids[1]) && runs(ids[2])) << "started and running";
    ::kill(starter, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(starter, &status, 0), starter);
    running = 0;
    testing_support::pollUntil([&] { return !runs(ids[0]) && !runs(ids[1]); }, testing_support::testDeadline(), 10);
    EXPECT_FALSE(runs(ids[0])) << "started from the main thread";
    EXPECT_FALSE(runs(ids[1])) << "started from a thread that ended";
    EXPECT_TRUE(runs(ids[2])) << "detached";
}

namespace {

// From now on prctl(PR_SET_PDEATHSIG) fails with `code`, in this process
// and in every process it starts.
bool refuseDeathSignal(int code)
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_prctl, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, PR_SET_PDEATHSIG, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(code) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

// A child that cannot be tied to the program is not started: the start
// fails with the cause, rather than handing out the id of a process that
// has already ended.
TEST(ChildProcess, AChildThatCannotBeTiedToTheProgramIsNotStarted)
{
    // In a process of its own: the refusal cannot be undone.
    const pid_t tester = ::fork();
    ASSERT_GE(tester, 0);
    if (tester == 0) {
        if (!refuseDeathSignal(ENOMEM))
            ::_exit(3);
        ChildProcess child;
        const Result<qint64> started = child.start(shell(QStringLiteral("sleep 60")));
        if (started.ok()) {
            child.kill();
            ::_exit(1);
        }
        ::_exit(started.error().number == static_cast<int>(ErrorNumber::OutOfMemory) ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(tester, &status, 0), tester);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: started, 2: another error, 3: no filter";
}
