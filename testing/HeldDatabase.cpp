/*
 * Keeps an SQLite file locked from another process by running the sqlite3 shell with an exclusive
 * transaction open. The constructor starts the shell and then probes the file until it is held or
 * the deadline passes; release() kills the shell, which frees the lock.
 */
#include "testing/HeldDatabase.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

#include "testing/Waits.h"

#include <sqlite3.h>

extern char** environ;

namespace testing_support {

namespace {

// True when another connection holds the file: a write transaction cannot
// begin without waiting.
bool heldByAnother(const QByteArray& path)
{
    sqlite3* db = nullptr;
    bool held = false;
    // Without the create flag a missing file is not made by the probe.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // No waiting: a lock held elsewhere must show as busy at once.
        sqlite3_busy_timeout(db, 0);
        const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // The low byte is the primary result code, so extended busy codes count too.
        held = (rc & 0xFF) == SQLITE_BUSY;
        if (rc == SQLITE_OK)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return held;
}

} // namespace

HeldDatabase::HeldDatabase(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    int input[2];
    // Close-on-exec keeps the write end out of the shell. Its standard input therefore stays open,
    // and the shell alive, as long as this side holds that end.
    if (::pipe2(input, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The shell waits for the probe below, which may hold the file for a
    // moment as the shell begins.
    char program[] = "sqlite3";
    char command[] = "-cmd";
    QByteArray timeout = ".timeout " + QByteArray::number(patientMs());
    char begin[] = "BEGIN EXCLUSIVE;";
    char* argv[] = {program, command, timeout.data(), command, begin, const_cast<char*>(file.constData()), nullptr};
    const int rc = posix_spawnp(&m_pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    m_input = input[1];
    if (rc != 0) {
        m_pid = -1;
        return;
    }
    m_holding = pollUntil([&] { return heldByAnother(file); }, testDeadline(), 20);
}

HeldDatabase::~HeldDatabase()
{
    release();
}

void HeldDatabase::release()
{
    // The wait reaps the process, so its locks are gone when this returns.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    if (m_input >= 0) {
        ::close(m_input);
        m_input = -1;
    }
    m_holding = false;
}

} // namespace testing_support
