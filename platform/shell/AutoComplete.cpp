/*
 * Adds inline path completion to an edit window by putting a window procedure in front of the one
 * it has. SHAutoComplete installs it and records the earlier procedure and the flags in a table
 * keyed by window. Messages for a window in the table go on to the earlier procedure; after a
 * printable character the resulting text is matched against the folder on disk.
 */
#include "platform/shell/AutoComplete.h"

#include <unordered_map>

#include <QDir>

#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace plat {

namespace {

struct Attached {
    WNDPROC previous;
    // Compared with the window's current procedure to tell whether ours is still in front.
    WNDPROC own;
    DWORD flags = 0;
};

std::unordered_map<HWND, Attached>& attachedWindows()
{
    static std::unordered_map<HWND, Attached> windows;
    return windows;
}

// The completed text for `typed`, or an empty text when nothing in its
// folder begins with it.
QString completion(const QString& typed, bool foldersOnly)
{
    // "/home/an" splits into the folder "/home/" and the start "an"; text without a slash, or
    // ending in one, completes to nothing.
    const qsizetype slash = typed.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    const QString folder = typed.left(slash + 1);
    const QString start = typed.mid(slash + 1);
    if (start.isEmpty())
        return QString();
    const QDir::Filters kinds = foldersOnly ? QDir::Dirs : QDir::Dirs | QDir::Files;
    const QStringList names = QDir(folder).entryList(QStringList{start + QLatin1Char('*')}, kinds | QDir::NoDotAndDotDot, QDir::Name);
    // The name filter ignores case and takes a typed *, ? or [ as a wildcard, so each name is
    // checked again. A name already typed in full is passed over for a longer one.
    for (const QString& name : names)
        if (name.startsWith(start) && name.size() > start.size())
            return folder + name;
    return QString();
}

void completeAfterTyping(HWND hwnd, DWORD flags)
{
    const QString text = GetWindowText(hwnd);
    DWORD start = 0, end = 0;
    SendMessage(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Only typing at the end of the text completes.
    if (start != end || end != static_cast<DWORD>(text.size()))
        return;
    const QString completed = completion(text, (flags & SHACF_FILESYS_DIRS) != 0);
    if (completed.isEmpty())
        return;
    SetWindowText(hwnd, completed);
    // With "/tmp/re" completed to "/tmp/report", positions 7 to 11 are selected.
    SendMessage(hwnd, EM_SETSEL, static_cast<WPARAM>(text.size()), static_cast<LPARAM>(completed.size()));
}

LRESULT completingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& windows = attachedWindows();
    const auto found = windows.find(hwnd);
    if (found == windows.end())
        return DefWindowProc(hwnd, message, wParam, lParam);
    // A copy, because the entry is erased below on WM_NCDESTROY while the earlier procedure is
    // still needed.
    const Attached attached = found->second;
    if (message == WM_NCDESTROY)
        windows.erase(hwnd);
    // Runs first, so that the edit window has already put the character into its text when the
    // completion reads it.
    const LRESULT result = CallWindowProc(attached.previous, hwnd, message, wParam, lParam);
    // A printable character typed (control characters, Backspace among
    // them, only edit).
    if (message == WM_CHAR && wParam >= 0x20 && wParam != 0x7F && IsWindow(hwnd))
        completeAfterTyping(hwnd, attached.flags);
    return result;
}

} // namespace

bool SHAutoComplete(HWND hwnd, DWORD flags)
{
    if (!IsWindow(hwnd))
        return false;
    const DWORD fileSystem = SHACF_FILESYSTEM | SHACF_FILESYS_ONLY | SHACF_FILESYS_DIRS;
    // SHACF_DEFAULT is zero and has no bit to test, so it is compared as a whole.
    if ((flags != SHACF_DEFAULT && !(flags & fileSystem)) || (flags & SHACF_AUTOAPPEND_FORCE_OFF))
        return false;
    auto& windows = attachedWindows();
    const auto found = windows.find(hwnd);
    // Still in the window's chain: only the flags change.
    if (found != windows.end() && GetWindowProc(hwnd) == found->second.own) {
        found->second.flags = flags;
        return true;
    }
    const WNDPROC own = makeWindowProc(completingProcedure);
    const WNDPROC previous = SetWindowProc(hwnd, own);
    if (!previous)
        return false;
    // Recorded only once the procedure is in place, so a failed attach leaves the table unchanged.
    windows[hwnd] = Attached{previous, own, flags};
    return true;
}

} // namespace plat
