// The end signals, each case in a child process of its own: by default the
// cleanups run and the signal ends the process; a program that closes on
// them gets its close on the user-interface thread through the loop, the
// session marked as ending; the signals that follow (a burst, as a logout
// sends, or one as the process exits) leave the close to end it, and a
// close that does not end in time is ended with the cleanups; an ignored
// signal stays ignored.

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/win/EndSignals.h"
#include "platform/win/MessageLoop.h"

namespace {

// The file the cleanup removes (set before the child is forked).
char g_marker[512];
void removeMarker() noexcept
{
    ::unlink(g_marker);
}

const std::thread::id g_mainThread = std::this_thread::get_id();

[[noreturn]] void runTheLoop()
{
    for (;;) {
        plat::DoEvents();
        plat::WaitMessageTimeout(10);
    }
}

struct SignalCase {
    const char* name;
    std::function<void()> child;
    std::function<bool(int)> ends;
    bool cleanedUp;
};

TEST(EndSignals, TheProcessEndsAsTheCaseSays)
{
    const auto killedBy = [](int signal) { return std::function<bool(int)>(::testing::KilledBySignal(signal)); };
    const auto exitedWith = [](int code) { return std::function<bool(int)>(::testing::ExitedWithCode(code)); };
    const SignalCase cases[] = {
        {"by default",
         [] {
             plat::hookEndSignals();
             ::raise(SIGTERM);
         },
         killedBy(SIGTERM), true},
        {"the close runs on the user-interface thread",
         [] {
             // The session is ending by the time the close runs.
             plat::closeOnEndSignals(
                 [](int signal) { std::_Exit(std::this_thread::get_id() == g_mainThread && plat::sessionEnding() ? 40 + signal : 1); }, 60000);
             ::raise(SIGINT);
             runTheLoop();
         },
         exitedWith(40 + SIGINT), false},
        {"a close that does not end in time",
         [] {
             plat::closeOnEndSignals([](int) { runTheLoop(); }, 200);
             ::raise(SIGHUP);
             runTheLoop();
         },
         killedBy(SIGHUP), true},
        {"a burst of signals while closing",
         [] {
             plat::closeOnEndSignals(
                 [](int signal) {
                     for (int i = 0; i < 3; ++i)
                         for (const int again : {SIGTERM, SIGHUP, SIGINT})
                             ::raise(again);
                     std::_Exit(40 + signal);
                 },
                 60000);
             ::raise(SIGINT);
             runTheLoop();
         },
         exitedWith(40 + SIGINT), false},
        {"a signal as the process exits after its close",
         [] {
             // Runs after the hook's own handler at exit.
             std::atexit([] { ::raise(SIGTERM); });
             plat::closeOnEndSignals([](int) { std::exit(3); }, 60000);
             ::raise(SIGHUP);
             runTheLoop();
         },
         exitedWith(3), false},
        {"an ignored signal",
         [] {
             std::signal(SIGHUP, SIG_IGN);
             plat::closeOnEndSignals([](int) { std::_Exit(1); }, 60000);
             ::raise(SIGHUP);
             std::_Exit(7);
         },
         exitedWith(7), false},
    };
    QTemporaryDir dir;
    const QByteArray marker = QFile::encodeName(dir.filePath(QStringLiteral("marca")));
    ASSERT_LT(static_cast<size_t>(marker.size()), sizeof g_marker);
    std::memcpy(g_marker, marker.constData(), static_cast<size_t>(marker.size()) + 1);
    ASSERT_TRUE(plat::addEndSignalCleanup(removeMarker));
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(QString::fromUtf8(marker));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        EXPECT_EXIT(c.child(), c.ends, "");
        EXPECT_EQ(!QFile::exists(QString::fromUtf8(marker)), c.cleanedUp);
    }
}

} // namespace
