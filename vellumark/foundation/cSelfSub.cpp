/*
 * Puts a record into a window's procedure chain and reports chosen messages before and after the
 * previous procedure runs. sc_Subclass has to come first, since the calls that change message
 * lists or unsubclass find the record through lookup and do nothing without one. Unsubclassing
 * only marks the record and empties its lists; a later message passing through Record::procedure
 * takes it out of the chain. Reports go to the given owner or, through EventRaiser, to zWndProc.
 */
#include "vellumark/foundation/cSelfSub.h"

#include <unistd.h>

#include "platform/win/Window.h"
#include "vellumark/foundation/SubclassLink.h"
#include "vellumark/foundation/SubclassMessageList.h"

namespace vellumark {

using namespace plat;

namespace {

// Turns owner callbacks into the zWndProc event. The cSelfSub holds it through m_self while
// records hold it weakly, so the plain reference is not used once the object and its raiser are
// gone. With no handler set, messages pass unchanged.
class EventRaiser : public ISubclassOwner {
public:
    explicit EventRaiser(cSelfSub& object) : m_object(object) {}
    void SubclassCallback(bool bBefore, bool& bHandled, LRESULT& lReturn, HWND lng_hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                          std::int32_t& lParamUser) override
    {
        if (m_object.zWndProc)
            m_object.zWndProc(bBefore, bHandled, lReturn, lng_hWnd, uMsg, wParam, lParam, lParamUser);
    }

private:
    cSelfSub& m_object;
};

} // namespace

// One subclassed window, owned by the procedure installed in it (and by any
// message inside it); the registry only watches it.
struct cSelfSub::Record : SubclassLink {
    // Counts the messages now inside the previous procedure, which may send the same window more
    // of them. Time spent in callbacks is not counted.
    std::int32_t inUse = 0;
    std::int32_t shutdown = 0;
    std::weak_ptr<ISubclassOwner> owner;
    SubclassMessageList before;
    SubclassMessageList after;
    // Passed to the owner by reference, so a value it writes is still there at the next message.
    std::int32_t lParamUser = 0;
    bool released = false;

    void callOwner(bool bBefore, bool& bHandled, LRESULT& lReturn, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        // An owner that is gone is skipped, message by message.
        const std::shared_ptr<ISubclassOwner> target = owner.lock();
        if (!target)
            return;
        try {
            target->SubclassCallback(bBefore, bHandled, lReturn, hwnd, uMsg, wParam, lParam, lParamUser);
        } catch (...) {
            // The owner's failure is cleared; the message goes on.
        }
    }

    LRESULT procedure(HWND window, UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        // Leaving the chain can drop the reference that keeps this record alive, so the running
        // message holds its own.
        const std::shared_ptr<SubclassLink> self = shared_from_this();
        if (released) {
            // Passing through; out of the chain once nothing sits above it.
            ++inUse;
            const LRESULT lReturn = CallWindowProc(previous, window, uMsg, wParam, lParam);
            if (--inUse == 0)
                leaveChain(*this);
            return lReturn;
        }
        LRESULT lReturn = 0;
        bool bHandled = false;
        if (before.matches(uMsg))
            callOwner(true, bHandled, lReturn, uMsg, wParam, lParam);
        // A handled message skips the previous procedure, the after report and the shutdown check
        // below. An unsubclass made in that before callback is then carried out by a later
        // message.
        if (bHandled)
            return lReturn;
        ++inUse;
        lReturn = CallWindowProc(previous, window, uMsg, wParam, lParam);
        --inUse;
        // If message A causes B, B ends with inUse at 1 and releases nothing; A ends at 0 and
        // does. released can already be true: a before callback may unsubclass the window and then
        // send it a message, which does the release.
        if (inUse == 0 && shutdown != 0 && !released) {
            release();
            return lReturn;
        }
        if (after.matches(uMsg) && !released)
            callOwner(false, bHandled, lReturn, uMsg, wParam, lParam);
        return lReturn;
    }

    // Leaves the window's chain (or waits to, while a procedure sits above
    // ours) and lets the record go once the message is done.
    void release()
    {
        released = true;
        leaveChain(*this);
    }
};

cSelfSub::cSelfSub() : m_self(std::make_shared<EventRaiser>(*this)) {}

cSelfSub::~cSelfSub() { sc_Terminate(); }

bool cSelfSub::sc_Subclass(HWND lng_hWnd, std::int32_t lParamUser, std::int32_t nOrdinal, std::shared_ptr<ISubclassOwner> oCallback,
                           bool)
{
    try {
        if (!IsWindow(lng_hWnd))
            return false;
        DWORD process = 0;
        GetWindowThreadProcessId(lng_hWnd, &process);
        if (process != static_cast<DWORD>(::getpid()) || nOrdinal != 1)
            return false;
        const QString key = subclassKey(lng_hWnd);
        for (const auto& entry : m_registry)
            if (entry.first == key)
                return false;
        auto record = std::make_shared<Record>();
        record->hwnd = lng_hWnd;
        // The record does not keep the owner alive: the caller must hold oCallback for as long as
        // it wants reports.
        record->owner = oCallback ? oCallback : m_self;
        record->lParamUser = lParamUser;
        // The registry keeps only a weak pointer. If joinChain fails, the entry is taken back and
        // the record ends with this call.
        m_registry.emplace_back(key, record);
        if (!joinChain(record)) {
            m_registry.pop_back();
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

std::shared_ptr<cSelfSub::Record> cSelfSub::lookup(HWND lng_hWnd) const
{
    const QString key = subclassKey(lng_hWnd);
    for (const auto& entry : m_registry)
        if (entry.first == key) {
            std::shared_ptr<Record> record = entry.second.lock();
            // An entry whose record has expired or been released counts as not found, like an
            // unknown window.
            return (record && !record->released) ? record : nullptr;
        }
    return nullptr;
}

void cSelfSub::sc_UnSubclass(HWND lng_hWnd)
{
    if (const std::shared_ptr<Record> record = lookup(lng_hWnd)) {
        // Any value but 0 works as the stop mark. The cleared lists end the reports at once, while
        // the record itself stays in the chain until a message has passed.
        record->shutdown = -1;
        record->before.clear();
        record->after.clear();
    }
}

void cSelfSub::sc_AddMsg(HWND lng_hWnd, std::int32_t uMsg, eMsgWhen When)
{
    const std::shared_ptr<Record> record = lookup(lng_hWnd);
    if (!record)
        return;
    // Bit 1 selects the before list and bit 2 the after list, so 3 adds the message to both; a
    // list not selected becomes null and is skipped.
    const auto bits = static_cast<std::int32_t>(When);
    for (SubclassMessageList* list : {(bits & 1) ? &record->before : nullptr, (bits & 2) ? &record->after : nullptr}) {
        // A list counting MSG_ENTRIES entries takes nothing more, silently.
        if (list && list->count() < MSG_ENTRIES)
            list->add(uMsg);
    }
}

void cSelfSub::sc_DelMsg(HWND lng_hWnd, std::int32_t uMsg, eMsgWhen When)
{
    const std::shared_ptr<Record> record = lookup(lng_hWnd);
    if (!record)
        return;
    const auto bits = static_cast<std::int32_t>(When);
    if (bits & 1)
        record->before.remove(uMsg);
    if (bits & 2)
        record->after.remove(uMsg);
}

void cSelfSub::sc_Terminate()
{
    // Newest first. sc_UnSubclass erases nothing from the registry, so the iterator stays valid.
    for (auto it = m_registry.rbegin(); it != m_registry.rend(); ++it) {
        const std::shared_ptr<Record> record = it->second.lock();
        if (record && !record->released)
            sc_UnSubclass(record->hwnd);
    }
}

} // namespace vellumark
