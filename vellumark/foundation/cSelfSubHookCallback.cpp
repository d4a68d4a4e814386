/*
 * Delivers a window's messages to an owner around the previous procedure and takes the link down
 * in stages. ssc_Subclass installs a Record, and ssc_AddMsg fills the lists without which the
 * owner hears nothing. Record::procedure reports messages while the record is active and merely
 * passes them on once shutdown is set; when the last message is out, end leaves the chain and a
 * timer marks the record released. ssc_UnSubclass drops the registry key at once, so a window can
 * be subclassed again while its old record winds down.
 */
#include "vellumark/foundation/cSelfSubHookCallback.h"

#include <unistd.h>

#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "vellumark/foundation/SubclassLink.h"
#include "vellumark/foundation/SubclassMessageList.h"

namespace vellumark {

using namespace plat;

namespace {

// Shutdown states of a record.
constexpr std::int32_t kActive = 0;
constexpr std::int32_t kToldToStop = 1;
// Set when a message finds the owner's weak pointer expired; the only state in which end may
// destroy the window.
constexpr std::int32_t kOwnerGone = 0x82;
// Overwrites whatever state was set before, so end does not call DestroyWindow on a window that is
// already going.
constexpr std::int32_t kWindowDestroyed = 0x8000;

constexpr UINT kReleaseDelayMs = 100;

// Takes the owner's place when none is given. The engine holds it in m_self, so the weak pointer
// in the record expires with the engine and such a window then counts as ownerless.
class NoOwner : public ISubclassOwner {
public:
    void SubclassCallback(bool, bool&, LRESULT&, HWND, UINT, WPARAM, LPARAM, std::int32_t&) override {}
};

} // namespace

// One subclassed window. Owned by the procedure installed in the window (and
// by any message inside it) and, while its release timer is pending, by that
// timer; the registry only watches it, so a stale registry entry can never
// reach a released record.
struct cSelfSubHookCallback::Record : SubclassLink {
    // Covers the whole message, callbacks included, so nothing is torn down while an owner is
    // still being called.
    std::int32_t inUse = 0;
    std::int32_t shutdown = kActive;
    std::weak_ptr<ISubclassOwner> owner;
    SubclassMessageList before;
    SubclassMessageList after;
    std::int32_t lParamUser = 0;
    bool destroyWhenOwnerGone = false;
    bool unicode = false;
    UINT_PTR releaseTimer = 0;
    // end can run again for later messages; this flag makes the decision about destroying the
    // window a single one.
    bool ownerGoneHandled = false;
    // Set by the release timer alone, so a record still counts as valid during the delay.
    bool released = false;

    bool valid() const { return !released; }

    void callOwner(const std::shared_ptr<ISubclassOwner>& target, bool bBefore, bool& bHandled, LRESULT& lReturn, UINT uMsg,
                   WPARAM wParam, LPARAM lParam)
    {
        try {
            target->SubclassCallback(bBefore, bHandled, lReturn, hwnd, uMsg, wParam, lParam, lParamUser);
        } catch (...) {
            // The owner's failure is cleared; the message goes on.
        }
    }

    LRESULT callPrevious(HWND window, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        // A message is passing, so the pending release is called off; otherwise the timer could
        // fire while the previous procedure runs a message loop of its own. end starts the delay
        // afresh afterwards.
        if (releaseTimer) {
            KillTimer(0, releaseTimer);
            releaseTimer = 0;
        }
        return CallWindowProc(previous, window, uMsg, wParam, lParam);
    }

    LRESULT procedure(HWND window, UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        // Kept alive until this message is done, whatever the callbacks do.
        const std::shared_ptr<SubclassLink> self = shared_from_this();
        LRESULT lReturn = 0;
        bool bHandled = false;
        ++inUse;
        if (shutdown != kActive || released) {
            lReturn = callPrevious(window, uMsg, wParam, lParam);
        } else if (const std::shared_ptr<ISubclassOwner> target = owner.lock(); !target) {
            // A vanished owner is noticed only here, by the next message. That message still
            // reaches the previous procedure, without reports.
            shutdown = kOwnerGone;
            lReturn = callPrevious(window, uMsg, wParam, lParam);
        } else {
            if (before.matches(uMsg))
                callOwner(target, true, bHandled, lReturn, uMsg, wParam, lParam);
            // A message handled in the before callback reaches neither the previous procedure nor
            // the after list, and lReturn goes back as the owner left it.
            if (!bHandled) {
                lReturn = callPrevious(window, uMsg, wParam, lParam);
                // The list is read after the previous procedure has run. If the window was
                // unsubclassed with ssc_UnSubclass meanwhile, the list is empty and no after
                // report follows.
                if (after.matches(uMsg))
                    callOwner(target, false, bHandled, lReturn, uMsg, wParam, lParam);
            }
        }
        --inUse;
        // WM_NCDESTROY is the last message a window gets, so no later one could do the cleanup.
        if (uMsg == WM_NCDESTROY)
            shutdown = kWindowDestroyed;
        // Nested messages leave this to the outermost: with inUse going 1, 2, 1, 0, end runs only
        // at 0.
        if (inUse == 0 && shutdown != kActive)
            end();
        return lReturn;
    }

    // Once no message is inside: out of the chain (or waiting to leave it,
    // while a procedure sits above ours), then released by the timer.
    void end()
    {
        leaveChain(*this);
        if (!ownerGoneHandled) {
            // Set before DestroyWindow, which sends the window messages that come through
            // procedure and can reach end again.
            ownerGoneHandled = true;
            if (shutdown == kOwnerGone && destroyWhenOwnerGone && IsWindow(hwnd))
                DestroyWindow(hwnd);
        }
        // A nested end, run during DestroyWindow, may have started the timer already; a second one
        // would overwrite its id.
        if (released || releaseTimer)
            return;
        std::weak_ptr<SubclassLink> weak = weak_from_this();
        // Once out of the chain, nothing there need hold the record, so the timer's callback does
        // until it fires.
        std::shared_ptr<SubclassLink> keep = shared_from_this();
        releaseTimer = SetTimer(0, 0, kReleaseDelayMs, [weak, keep](HWND, UINT, UINT_PTR id, DWORD) mutable {
            if (const auto link = weak.lock()) {
                auto* record = static_cast<Record*>(link.get());
                // link keeps the record alive for the next two lines even if KillTimer drops the
                // callback together with its captures.
                KillTimer(0, id);
                record->releaseTimer = 0;
                record->released = true;
            }
        });
    }
};

cSelfSubHookCallback::cSelfSubHookCallback() : m_self(std::make_shared<NoOwner>()) {}

cSelfSubHookCallback::~cSelfSubHookCallback() { ssc_Terminate(); }

// This body drops the report, so a failure shows only in what the calling method returns.
void cSelfSubHookCallback::zReportError(const QString&, const QString&) {}

bool cSelfSubHookCallback::ssc_Subclass(HWND lng_hWnd, std::int32_t lParamUser, std::int32_t nOrdinal,
                                        std::shared_ptr<ISubclassOwner> oCallback, bool, bool* bUnicode, bool bIsAPIwindow)
{
    const QString routine = QStringLiteral("ssc_Subclass");
    try {
        if (!IsWindow(lng_hWnd)) {
            zReportError(routine, QStringLiteral("Invalid window handle"));
            return false;
        }
        DWORD process = 0;
        GetWindowThreadProcessId(lng_hWnd, &process);
        if (process != static_cast<DWORD>(::getpid())) {
            zReportError(routine, QStringLiteral("Window handle belongs to another process"));
            return false;
        }
        // The default owner is chosen here, but the record gets only a weak pointer: a caller's
        // own oCallback has to be kept alive by the caller.
        const std::shared_ptr<ISubclassOwner> owner = oCallback ? oCallback : m_self;
        if (nOrdinal != 1) {
            zReportError(routine, QStringLiteral("Callback method not found"));
            return false;
        }
        auto record = std::make_shared<Record>();
        const QString key = subclassKey(lng_hWnd);
        // Set even if the call fails further on; from then until ssc_Terminate, lookups are no
        // longer answered as if nothing had been subclassed.
        m_hasRegistry = true;
        for (const auto& entry : m_registry)
            if (entry.first == key) {
                zReportError(routine, QStringLiteral("Window handle is already subclassed"));
                return false;
            }
        // Entered before the record is installed, so both failure paths below have to take the key
        // out again with removeKey.
        m_registry.emplace_back(key, record);

        record->hwnd = lng_hWnd;
        record->owner = owner;
        record->lParamUser = lParamUser;
        record->destroyWhenOwnerGone = bIsAPIwindow;
        // bUnicode is a request and an answer: true is replaced by what the window really is, so
        // it comes back false for an ANSI window. False stays false, and null counts as false.
        if (bUnicode && *bUnicode)
            *bUnicode = IsWindowUnicode(lng_hWnd);
        record->unicode = bUnicode && *bUnicode;
        // The procedure owns the record: the record lives while installed.
        if (!joinChain(record)) {
            constexpr int kInvalidWindowHandle = 1400;
            zReportError(routine, QStringLiteral("SetWindowLong failed, error #") + QString::number(kInvalidWindowHandle));
            removeKey(lng_hWnd);
            return false;
        }
        return true;
    } catch (...) {
        constexpr int kNotEnoughMemory = 8;
        zReportError(routine, QStringLiteral("VirtualAlloc failed, error: ") + QString::number(kNotEnoughMemory));
        removeKey(lng_hWnd);
        return false;
    }
}

// Removing the first match is enough, because ssc_Subclass refuses a key that is already listed. A
// missing key changes nothing.
void cSelfSubHookCallback::removeKey(HWND lng_hWnd)
{
    const QString key = subclassKey(lng_hWnd);
    for (auto it = m_registry.begin(); it != m_registry.end(); ++it)
        if (it->first == key) {
            m_registry.erase(it);
            return;
        }
}

std::shared_ptr<cSelfSubHookCallback::Record> cSelfSubHookCallback::zMap_VFunction(HWND lng_hWnd, bool silent)
{
    if (!m_hasRegistry) {
        zReportError(QStringLiteral("zMap_VFunction"), QStringLiteral("Thunk hasn"));
        return nullptr;
    }
    // An emptied registry answers null without a report, even when silent is false; only a
    // registry with other windows in it reports the missing one.
    if (m_registry.empty())
        return nullptr;
    const QString key = subclassKey(lng_hWnd);
    for (const auto& entry : m_registry)
        if (entry.first == key) {
            std::shared_ptr<Record> record = entry.second.lock();
            return (record && record->valid()) ? record : nullptr;
        }
    if (!silent)
        zReportError(QStringLiteral("zMap_VFunction"), QStringLiteral("Thunk type does not exist"));
    return nullptr;
}

bool cSelfSubHookCallback::zAddMsg(std::int32_t uMsg, bool before, Record& record)
{
    SubclassMessageList& list = before ? record.before : record.after;
    if (list.add(uMsg))
        return true;
    zReportError(QStringLiteral("zAddMsg"), QStringLiteral("Message table overflow. Either increase the value of Const MSG_ENTRIES "
                                                           "or use ALL_MESSAGES instead of specific message values"));
    return false;
}

void cSelfSubHookCallback::ssc_AddMsg(HWND lng_hWnd, eMsgWhen When, std::initializer_list<std::int32_t> Messages)
{
    const std::shared_ptr<Record> record = zMap_VFunction(lng_hWnd, false);
    if (!record)
        return;
    auto bits = static_cast<std::int32_t>(When);
    for (const std::int32_t msg : Messages) {
        // A list that overflows loses its bit, so it is reported once and the other list goes on.
        // With When = 3 and a full before list, bits becomes 2 and the remaining messages go only
        // to the after list.
        if ((bits & 1) && !zAddMsg(msg, true, *record))
            bits &= ~1;
        if ((bits & 2) && !zAddMsg(msg, false, *record))
            bits &= ~2;
    }
}

void cSelfSubHookCallback::ssc_DelMsg(HWND lng_hWnd, eMsgWhen When, std::initializer_list<std::int32_t> Messages)
{
    const std::shared_ptr<Record> record = zMap_VFunction(lng_hWnd, false);
    if (!record)
        return;
    const auto bits = static_cast<std::int32_t>(When);
    for (const std::int32_t msg : Messages) {
        if (bits & 1)
            record->before.remove(msg);
        if (bits & 2)
            record->after.remove(msg);
    }
}

void cSelfSubHookCallback::ssc_UnSubclass(HWND lng_hWnd)
{
    if (const std::shared_ptr<Record> record = zMap_VFunction(lng_hWnd, true)) {
        // With m_skipShutdown set the record stays active in the chain but has nothing to report.
        // Otherwise the next message through the window ends it.
        if (!m_skipShutdown)
            record->shutdown = kToldToStop;
        record->before.clear();
        record->after.clear();
    }
    // Comes after the lookup, which needs the key. Later calls for this window no longer find the
    // old record.
    removeKey(lng_hWnd);
}

void cSelfSubHookCallback::ssc_UnSubclassEx(HWND lng_hWnd, eMsgWhen When, std::initializer_list<std::int32_t> Messages)
{
    if (const std::shared_ptr<Record> record = zMap_VFunction(lng_hWnd, true)) {
        if (!m_skipShutdown)
            record->shutdown = kToldToStop;
        // Unlike ssc_UnSubclass, this removes only the listed messages. What remains in the lists
        // is still reported if m_skipShutdown kept the record active, and is ignored once shutdown
        // is set.
        for (const std::int32_t msg : Messages) {
            switch (static_cast<std::int32_t>(When)) {
            case 1:
                record->before.remove(msg);
                break;
            case 2:
                record->after.remove(msg);
                break;
            case 3:
                record->after.remove(msg);
                record->before.remove(msg);
                break;
            default:
                break;
            }
        }
    }
    removeKey(lng_hWnd);
}

void cSelfSubHookCallback::ssc_Terminate()
{
    if (!m_hasRegistry)
        return;
    // Cleared first, so that each record still alive is really told to stop, whatever an earlier
    // call had asked for.
    m_skipShutdown = false;
    // A copy: unsubclassing removes entries as it goes.
    const auto entries = m_registry;
    // Newest first. Records that have expired or been released are passed over; the others stay in
    // their windows until a message takes them out.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const std::shared_ptr<Record> record = it->second.lock();
        if (record && record->valid())
            ssc_UnSubclass(record->hwnd);
    }
    m_registry.clear();
    // Makes a second call, such as the destructor's after an explicit one, return at once; a new
    // ssc_Subclass sets it again.
    m_hasRegistry = false;
}

} // namespace vellumark
