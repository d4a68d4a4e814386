#include "platform/runtime/PartialFiles.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include <cerrno>

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <QRandomGenerator>

#include "platform/runtime/EndSignalHandler.h"

namespace plat {

namespace {

// Fixed storage that a signal handler may read: a slot is free, being
// filled, or holds a path, and the process that registered it: a forked
// copy that exits runs the same atexit hook, and must leave its parent's
// files alone.
enum SlotState : int { Free, Filling, Held };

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

} // namespace

int registerPartialFile(const char* path) noexcept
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
            g_slots[i].state.store(Held);
            tellJournal(g_journal.made, path);
            return i;
        }
    }
    return -1;
}

void releasePartialFile(int slot) noexcept
{
    if (slot < 0 || slot >= kSlots || g_slots[slot].state.load() != Held)
        return;
    char path[PATH_MAX];
    g_slots[slot].read(path);
    tellJournal(g_journal.done, path);
    g_slots[slot].changes.fetch_add(1);
    g_slots[slot].state.store(Free);
}

void removePartialFiles() noexcept
{
    // A signal may come while another thread releases a slot and fills it
    // again: only a path copied whole, from a slot held throughout, goes.
    const pid_t self = ::getpid();
    char path[PATH_MAX];
    for (Slot& slot : g_slots) {
        const unsigned before = slot.changes.load();
        if (slot.state.load() != Held || slot.owner.load() != self)
            continue;
        slot.read(path);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (slot.state.load() == Held && slot.changes.load() == before)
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
        // Short enough for any name limit, whatever the target's.
        const QByteArray extension = naming == PartialName::HiddenKeepingExtension && dot > 0 ? name.mid(dot).left(17) : QByteArray();
        const QByteArray stem = target.left(slash + 1) + (naming == PartialName::Visible ? "" : ".") + name.left(96) + '.';
        made.error = EEXIST;
        for (int attempt = 0; attempt < 16 && made.fd < 0 && made.error == EEXIST; ++attempt) {
            const QByteArray path = stem + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".part" + extension;
            made.fd = ::open(path.constData(), (readable ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            made.error = made.fd < 0 ? errno : 0;
            if (made.fd >= 0)
                made.file = PartialFile(path);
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

void PartialFile::remove() noexcept
{
    if (!m_path.isEmpty())
        ::unlink(m_path.constData());
    keep();
}

} // namespace plat
