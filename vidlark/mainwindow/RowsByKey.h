#pragma once
// The list's rows by their keys.
//
// A row's index is good only until the next call that can run the message
// loop, and in the main window every write to the grid is such a call: the
// grid repaints and lets waiting input, posted tasks and timers run before
// it returns, and any of them may remove, sort or add rows. So the
// commands, the queue, the trip, the finishing, the import, the copy and
// the clean-ups name a row by its key (RowByKey). Its every read and write
// finds the row again at that moment, and does nothing once the row left
// the list: a row that went is acted on by nothing.
//
// An index found by key (RowNow) is used at once, before the next such
// call. Debug builds hold it to that: a use after the loop ran since it was
// found stops the program there, naming where it was found and used (the
// callers' places come in as default arguments).

#include <cstdint>

#include <QString>

#include "vidlark/core/FinishedFiles.h"

namespace vidlark {

class IDownloadGrid;
class MainWindowCore;
struct LinhaDeDownload;

// A row's index as found now; none (-1) when no row has the key.
class RowNow {
public:
    // No row, found nowhere: it never goes stale.
    RowNow() = default;
    // The index at this moment (an index outside the grid is no row).
    static RowNow found(int32_t index, const char* file = __builtin_FILE(), int line = __builtin_LINE());

    int32_t index(const char* file = __builtin_FILE(), int line = __builtin_LINE()) const;
    bool exists(const char* file = __builtin_FILE(), int line = __builtin_LINE()) const { return index(file, line) >= 0; }

private:
    int32_t m_index = -1;
#ifndef NDEBUG
    // The loop's count of runs when it was found; 0: found nowhere.
    uint64_t m_loopRuns = 0;
    const char* m_foundFile = "";
    int m_foundLine = 0;
#endif
};

// One row of the list, named by its key. Keys are unique in the list
// (MainWindowCore::novaChave): the row found last, still holding the key,
// is the row, and is looked at first (`hint`: an index just found).
class RowByKey {
public:
    RowByKey(MainWindowCore& core, int32_t key, int32_t hint = -1) : m_core(&core), m_key(key), m_hint(hint) {}
    // The current row, as the grid has it now.
    static RowByKey selected(MainWindowCore& core);

    int32_t key() const { return m_key; }
    IDownloadGrid& grid() const;
    // The row's index now: none when the window went or no row has the key.
    RowNow now(const char* file = __builtin_FILE(), int line = __builtin_LINE()) const;
    bool there() const;

    // A cell's text; empty when the row went.
    QString text(int32_t column) const;
    // The page address (the row's tag) and the cached media link (the title
    // cell's tag).
    QString address() const;
    QString link() const;
    // The row as one value; an empty one (key 0) when it went.
    LinhaDeDownload value() const;
    // The row as the owner of the files it makes (RowIdentity.h): it gets
    // its identity when it first makes one (`create`). No owner (no
    // identity) when the row went.
    FileOwner owner(bool create = false) const;

    // Writes: each finds the row first, and writes nothing (false) when it
    // went. A write may run the loop.
    // One write of the grid's, `w(grid, index)`, on the row as found now.
    template <typename Write>
    bool write(Write&& w) const;
    bool setText(int32_t column, const QString& text) const;
    bool setLink(const QString& link) const;
    // Makes it the grid's current row.
    bool select() const;
    // Centres the title and format cells.
    bool centre() const;
    // Failed: red, struck through, no cached link, "S".
    bool markFailed() const;
    // Finished: black, not struck through, no "S", "100%".
    bool markFinished() const;
    // At work: black, not struck through, no "S".
    bool markAtWork() const;
    // Without a folder: red, struck through, no cached link, not failed
    // (the next run asks again).
    bool strikeOut() const;
    // Waiting again: "0%", no "S", black, not struck through, no cached link.
    bool restart() const;

private:
    // The row's colour and strikethrough.
    bool look(int32_t colour, bool struck) const;

    MainWindowCore* m_core;
    int32_t m_key;
    mutable int32_t m_hint;
};

template <typename Write>
bool RowByKey::write(Write&& w) const
{
    const RowNow row = now();
    if (!row.exists())
        return false;
    w(grid(), row.index());
    return true;
}

} // namespace vidlark
