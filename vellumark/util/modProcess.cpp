/*
 * Finds processes by executable name in Linux's /proc and can end them. Both public functions take
 * a fresh snapshot of process number, owner and name, then compare lower-cased names. They match
 * differently: killing accepts a name ending and only the caller's own processes, while the
 * running check wants the whole name and looks at every owner.
 */
#include "vellumark/util/modProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <vector>

namespace vellumark::modProcess {

namespace {

struct ProcessEntry {
    pid_t pid = 0;
    uid_t owner = 0;
    QString name; // the executable's file name
};

// The executable's file name: from the program image when it can be read
// (only for our own processes), else from the first argument, else the
// kernel's short name.
QString executableName(const QString& procDir)
{
    const QString exe = QFile::symLinkTarget(procDir + QStringLiteral("/exe"));
    if (!exe.isEmpty()) {
        QString name = QFileInfo(exe).fileName();
        // The kernel adds this suffix of 10 characters to the link when the program file has been
        // removed or replaced while running.
        if (name.endsWith(QLatin1String(" (deleted)")))
            name.chop(10);
        return name;
    }
    QFile cmdline(procDir + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray args = cmdline.read(4096);
        // Arguments are separated by zero bytes; without one, everything read is the first
        // argument. Kernel threads have none and fall through to the short name.
        const QByteArray first = args.left(args.indexOf('\0') < 0 ? args.size() : args.indexOf('\0'));
        if (!first.isEmpty())
            return QFileInfo(QFile::decodeName(first)).fileName();
    }
    QFile comm(procDir + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll()).trimmed();
    return QString();
}

// A snapshot of the running processes.
std::vector<ProcessEntry> snapshot()
{
    std::vector<ProcessEntry> entries;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& dirName : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const long pid = dirName.toLong(&ok);
        // Skips the entries of /proc that are not processes, such as "sys".
        if (!ok || pid <= 0)
            continue;
        const QString dir = QStringLiteral("/proc/") + dirName;
        struct stat st {};
        if (::stat(QFile::encodeName(dir).constData(), &st) != 0)
            continue; // ended meanwhile
        ProcessEntry e;
        e.pid = pid_t(pid);
        e.owner = st.st_uid;
        e.name = executableName(dir);
        // A process that ends after the stat call can come back without a name and is left out.
        if (!e.name.isEmpty())
            entries.push_back(std::move(e));
    }
    return entries;
}

} // namespace

void KillProcessByName(const QString& name)
{
    // Every name ends with the empty text, so without this test all of the user's processes would
    // match.
    if (name.isEmpty())
        return;
    const QString wanted = name.toLower();
    const pid_t self = ::getpid();
    const uid_t user = ::geteuid();
    bool killSelf = false;
    for (const ProcessEntry& e : snapshot()) {
        if (e.owner != user || !e.name.toLower().endsWith(wanted))
            continue;
        // SIGKILL cannot be caught, so ending ourselves inside the loop would leave later matches
        // running.
        if (e.pid == self) {
            killSelf = true;
            continue;
        }
        ::kill(e.pid, SIGKILL); // a process that has gone meanwhile is skipped
    }
    if (killSelf)
        ::kill(self, SIGKILL);
}

bool IsProcessRunning(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QString wanted = name.toLower();
    for (const ProcessEntry& e : snapshot())
        if (e.name.toLower() == wanted)
            return true;
    return false;
}

} // namespace vellumark::modProcess
