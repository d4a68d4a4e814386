#pragma once
// The files the process is writing and has not finished (downloads, copies,
// conversion outputs). Each is removed or kept by its writer when its work
// ends; those still there when the process ends are removed then: at an
// orderly exit, when SIGTERM, SIGINT or SIGHUP ends it
// (EndSignalHandler.h: at once, or after a close that did not end
// in time), and where the program ends itself without an orderly exit (it
// calls removePartialFiles first). A process killed outright leaves them
// behind: a journal, when the program sets one, keeps a lasting record of
// them so that its next start can find them.

#include <QByteArray>
#include <QString>

namespace plat {

// Registers a partial file (the path is copied); the slot to release, -1
// when every slot is taken (the file is then removed only by its writer).
int registerPartialFile(const char* path) noexcept;
// The file at the slot is no partial file any more (finished or removed).
void releasePartialFile(int slot) noexcept;
// Removes every registered file now. Safe in a signal handler.
void removePartialFiles() noexcept;

// The lasting record of the partial files, told on the thread that makes
// or releases one (never from a signal handler): of the path a file is
// about to be made at (`making`), so that a process killed before it
// learns more has still told of it; of the file once made and registered
// (`made`); and of the path once released, or once nothing was made at it
// after all (`done`). What it fails to do is its own concern: the file is
// written and removed all the same.
struct PartialFileJournal {
    void (*making)(const char* path) = nullptr;
    void (*made)(const char* path) = nullptr;
    void (*done)(const char* path) = nullptr;
};
// Set once at the start, before any file is registered; {} sets none.
void setPartialFileJournal(PartialFileJournal journal) noexcept;

// Whether a file's name (no folder) is one this process gives its partial
// files: "<name>.<hex>.part", maybe with the target's ".<extension>" after
// it. A name of any other shape is never one of them.
bool isPartialFileName(const QByteArray& name) noexcept;

struct MadePartialFile;
enum class PartialName;

// A partial file for as long as its writer holds it: registered from the
// moment it was made, removed when the holder lets go of it, unless kept
// first (it became the finished file, under its own or another name).
class PartialFile {
public:
    PartialFile() = default;
    // The file just made at that path.
    explicit PartialFile(QByteArray path) noexcept;
    ~PartialFile() { remove(); }
    PartialFile(PartialFile&& other) noexcept;
    PartialFile& operator=(PartialFile&& other) noexcept;
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // Empty once kept or removed.
    const QByteArray& path() const { return m_path; }
    // The file is finished: it stays, and is no partial file any more.
    void keep() noexcept;
    // The file goes (whatever is left of it), and is no partial file any more.
    void remove() noexcept;
    // Puts the finished file at `target`, or at the first free name of its
    // copies ("name(1).ext"...: FreeName.h) when something holds that one,
    // never replacing anything, and keeps it. Renamed from the path's own
    // bytes. The name taken; empty, errno set, when none was (the file is
    // still a partial file).
    QString keepAtFreeName(const QString& target) noexcept;

private:
    friend MadePartialFile makePartialFile(const QByteArray& target, PartialName name, bool readable) noexcept;
    // The file just made at that path, under the slot it was announced in.
    PartialFile(QByteArray path, int slot) noexcept;

    QByteArray m_path;
    int m_slot = -1;
};

// How a partial file is named beside its target; the hex number is a
// random one for each.
enum class PartialName {
    Hidden,                  // ".<name>.<hex>.part"
    HiddenKeepingExtension,  // ".<name>.<hex>.part.<extension>": for a writer that picks its format by the name
    Visible,                 // "<name>.<hex>.part": in plain sight while it comes
};

// A partial file made for `target`, beside it under a name of its own,
// made exclusively, so never a file that was there before, with the
// permissions a new file of the user gets. Open for writing, and for
// reading too when `readable`. The journal is told of the path before the
// file is made there.
//
// The name holds the target's name whole where the name limit of a folder
// entry (FittedNames.h) leaves room for it beside the dot, the random
// number, ".part" and a kept extension; else as much of its start as fits,
// cut between two characters as FittedNames.h cuts.
struct MadePartialFile {
    PartialFile file;
    int fd = -1;   // open for writing; the caller closes it
    int error = 0; // the errno when none was made (fd -1)
};
MadePartialFile makePartialFile(const QByteArray& target, PartialName name, bool readable = false) noexcept;

} // namespace plat
