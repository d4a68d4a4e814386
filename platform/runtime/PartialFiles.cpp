#include "platform/runtime/PartialFiles.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include <cerrno>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>

#include "platform/runtime/EndSignalHandler.h"
#include "platform/runtime/FittedNames.h"
#include "platform/runtime/FreeName.h"
#include "platform/runtime/KeptAside.h"

namespace plat {

namespace {

// Fixed storage that a signal handler may read: a slot is free, being
// filled, or holds a path, and the process that registered it: a forked
// copy that exits runs the same atexit hook, and must leave its parent's
// files alone. A path is announced before its file is made, so that an end
// between the making and the registering finds it; until it is held, the
// file there is proved this process's only by being empty (as the next
// start proves a recorded one).
enum SlotState : int { Free, Filling, Announced, Held };

struct Slot {
    std::atomic<int> state{Free};
    // Counts every fill and release: a reader that sees it unchanged across
    // its copy of the path copied one path whole, not two halves.
    std::atomic<unsigned> changes{0};
    std::atomic<pid_t> owner{0};
    // Characters a signal handler may read while another thread writes them.
    std::atomic<char> path[PATH_MAX] = {};

    void write(const char* text) noexcept
    {
        for (size_t i = 0;; ++i) {
            path[i].store(text[i], std::memory_order_relaxed);
            if (!text[i])
                break;
        }
    }
    void read(char (&out)[PATH_MAX]) const noexcept
    {
        for (size_t i = 0; i < PATH_MAX; ++i)
            if (!(out[i] = path[i].load(std::memory_order_relaxed)))
                return;
        out[PATH_MAX - 1] = '\0';
    }
};

constexpr int kSlots = 32;
Slot g_slots[kSlots];

PartialFileJournal g_journal;

// Hooks the process's end, once, the first time a file is registered: an
// orderly exit, and the end signals (whether they end the process at once
// or close the program first, the files go when it ends).
void hookTheEnd()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit([] { removePartialFiles(); });
        addEndSignalCleanup(removePartialFiles);
        hookEndSignals();
    });
}

void tellJournal(void (*note)(const char*), const char* path) noexcept
{
    if (!note)
        return;
    try {
        note(path);
    } catch (...) {
    }
}

// What a partial file's name holds besides the target's name: the random
// number's hexadecimal digits at the most, and ".part".
constexpr qsizetype kHexDigits = 16;
constexpr qsizetype kPartSuffix = 5;
// The extension kept after ".part" is no longer than this: a writer picks
// its format by a short one.
constexpr qsizetype kKeptExtension = 17;

// A slot for `path` in that state; -1 when every slot is taken.
int takeSlot(const char* path, SlotState state) noexcept
{
    if (!path || std::strlen(path) >= PATH_MAX)
        return -1;
    try {
        hookTheEnd();
    } catch (...) {
    }
    for (int i = 0; i < kSlots; ++i) {
        int expected = Free;
        if (g_slots[i].state.compare_exchange_strong(expected, Filling)) {
            g_slots[i].changes.fetch_add(1);
            g_slots[i].write(path);
            g_slots[i].owner.store(::getpid());
            g_slots[i].state.store(state);
            return i;
        }
    }
    return -1;
}

void freeSlot(int slot) noexcept
{
    g_slots[slot].changes.fetch_add(1);
    g_slots[slot].state.store(Free);
}

// The file at an announced path may be removed: an empty regular file of
// this user, which is what the open makes there.
bool madeHereAndEmpty(const char* path) noexcept
{
    struct stat st {};
    return ::lstat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 && st.st_uid == ::geteuid();
}

} // namespace

int registerPartialFile(const char* path) noexcept
{
    const int slot = takeSlot(path, Held);
    if (slot >= 0)
        tellJournal(g_journal.made, path);
    return slot;
}

void releasePartialFile(int slot) noexcept
{
    if (slot < 0 || slot >= kSlots || g_slots[slot].state.load() != Held)
        return;
    char path[PATH_MAX];
    g_slots[slot].read(path);
    tellJournal(g_journal.done, path);
    freeSlot(slot);
}

void removePartialFiles() noexcept
{
    // A signal may come while another thread releases a slot and fills it
    // again: only a path copied whole, from a slot held throughout, goes.
    const pid_t self = ::getpid();
    char path[PATH_MAX];
    for (Slot& slot : g_slots) {
        const unsigned before = slot.changes.load();
        const int state = slot.state.load();
        if ((state != Held && state != Announced) || slot.owner.load() != self)
            continue;
        slot.read(path);
        std::atomic_thread_fence(std::memory_order_acquire);
        const int now = slot.state.load();
        if (slot.changes.load() == before && (now == Held || (now == Announced && madeHereAndEmpty(path))))
            ::unlink(path);
    }
}

void setPartialFileJournal(PartialFileJournal journal) noexcept
{
    g_journal = journal;
}

bool isPartialFileName(const QByteArray& name) noexcept
{
    if (name.contains('/'))
        return false;
    QByteArrayView rest(name);
    // The target's extension a writer needed after ".part".
    if (!rest.endsWith(".part")) {
        const qsizetype dot = rest.lastIndexOf('.');
        if (dot < 0 || dot == rest.size() - 1)
            return false;
        rest = rest.first(dot);
        if (!rest.endsWith(".part"))
            return false;
    }
    rest.chop(5);
    const qsizetype dot = rest.lastIndexOf('.');
    const qsizetype digits = rest.size() - dot - 1;
    if (dot < 1 || digits < 1 || digits > 16)
        return false;
    for (const char c : rest.sliced(dot + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

MadePartialFile makePartialFile(const QByteArray& target, PartialName naming, bool readable) noexcept
{
    MadePartialFile made;
    try {
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray name = target.mid(slash + 1);
        const qsizetype dot = name.lastIndexOf('.');
        const QByteArray extension = naming == PartialName::HiddenKeepingExtension && dot > 0 ? fittedStart(name.mid(dot), kKeptExtension) : QByteArray();
        const QByteArray hiding = naming == PartialName::Visible ? QByteArray() : QByteArray(".");
        // As much of the name as the entry's limit leaves room for.
        const qsizetype room = kLongestName - hiding.size() - 1 - kHexDigits - kPartSuffix - extension.size();
        const QByteArray stem = target.left(slash + 1) + hiding + fittedStart(name, room) + '.';
        made.error = EEXIST;
        for (int attempt = 0; attempt < 16 && made.fd < 0 && made.error == EEXIST; ++attempt) {
            const QByteArray path = stem + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".part" + extension;
            // Recorded and announced before it exists: a process killed, or
            // ended by a signal, right after the open has still told of it.
            const int slot = takeSlot(path.constData(), Announced);
            tellJournal(g_journal.making, path.constData());
            made.fd = ::open(path.constData(), (readable ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            made.error = made.fd < 0 ? errno : 0;
            if (made.fd >= 0) {
                if (slot >= 0) {
                    g_slots[slot].state.store(Held);
                    tellJournal(g_journal.made, path.constData());
                }
                made.file = PartialFile(path, slot);
            } else {
                if (slot >= 0)
                    freeSlot(slot);
                tellJournal(g_journal.done, path.constData());
            }
        }
    } catch (...) {
        made.error = ENOMEM;
    }
    return made;
}

PartialFile::PartialFile(QByteArray path) noexcept : m_path(std::move(path))
{
    if (!m_path.isEmpty())
        m_slot = registerPartialFile(m_path.constData());
}

PartialFile::PartialFile(QByteArray path, int slot) noexcept : m_path(std::move(path)), m_slot(slot)
{
}

PartialFile::PartialFile(PartialFile&& other) noexcept
    : m_path(std::exchange(other.m_path, QByteArray())), m_slot(std::exchange(other.m_slot, -1))
{
}

PartialFile& PartialFile::operator=(PartialFile&& other) noexcept
{
    if (this != &other) {
        remove();
        m_path = std::exchange(other.m_path, QByteArray());
        m_slot = std::exchange(other.m_slot, -1);
    }
    return *this;
}

void PartialFile::keep() noexcept
{
    releasePartialFile(std::exchange(m_slot, -1));
    m_path.clear();
}

QString PartialFile::keepAtFreeName(const QString& target) noexcept
{
    if (m_path.isEmpty()) {
        errno = ENOENT;
        return {};
    }
    try {
        const QString taken = takeFreeName([&](int n) { return numberedName(target, n); },
                                           [&](const QString& name) { return renameWithoutReplacing(m_path, QFile::encodeName(name)); });
        if (!taken.isEmpty())
            keep();
        return taken;
    } catch (...) {
        errno = ENOMEM;
        return {};
    }
}

void PartialFile::remove() noexcept
{
    if (!m_path.isEmpty())
        ::unlink(m_path.constData());
    keep();
}

} // namespace plat
