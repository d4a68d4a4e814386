/*
 * Lets several clients listen to chosen messages of a window by putting one shared window
 * procedure in front of the window's own. The bookkeeping is split: counts and client ids are
 * stored as properties on the window, while a process-wide registry maps those ids to clients and
 * to saved procedures. AttachMessage exchanges the procedure on a window's first attachment, and
 * DetachMessage puts it back with the last. In between, SubclassWindowProc hands each message to
 * its clients in order of registration and calls the previous procedure when a client's
 * MsgResponse asks for it.
 */
#include "vellumark/controls/treeview/modSubClass.h"

#include <unordered_map>

#include "platform/win/Window.h"
#include "platform/win/WindowProperties.h"

namespace vellumark {

namespace {

struct Registry {
    // Client id -> the client, not kept alive by its registrations.
    std::unordered_map<int64_t, std::weak_ptr<ISubclass>> clients;
    // Procedure id (the value under H) -> a window's previous procedure.
    std::unordered_map<int64_t, plat::WNDPROC> procedures;
    // Both counters are raised before use, so ids start at 1 and 0 can stand for no entry.
    int64_t nextProcedure = 0;
    int64_t nextClient = 0;
    plat::UINT currentMessage = 0;
    plat::WNDPROC prevWndProc;
};

Registry& registry()
{
    // Allocated once and not freed, so clients destroyed late during program exit can still remove
    // themselves from it.
    static Registry* r = new Registry;
    return *r;
}

plat::WNDPROC previousProcedure(plat::HWND hWnd)
{
    // An id with no entry gives an empty procedure instead of adding one to the map.
    const auto it = registry().procedures.find(plat::GetProp(hWnd, modSubClass::WindowKey(hWnd)));
    return it == registry().procedures.end() ? nullptr : it->second;
}

int32_t readCount(plat::HWND hWnd, const QString& key) { return static_cast<int32_t>(plat::GetProp(hWnd, key)); }

const plat::WNDPROC& sharedProcedure()
{
    static const plat::WNDPROC procedure = plat::makeWindowProc(&modSubClass::SubclassWindowProc);
    return procedure;
}

} // namespace

ISubclass::ISubclass() : m_id(++registry().nextClient) {}

// Only the registry entry goes. Ids left in window properties no longer resolve, and
// SubclassWindowProc passes over them.
ISubclass::~ISubclass() { registry().clients.erase(m_id); }

plat::LRESULT ISubclass::WindowProc(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM) { return 0; }

namespace modSubClass {

// For window 1234 and message 15 the keys are "1234" for the saved procedure's id, "C1234" for the
// attachment count, "1234#15C" for the message's client count and "1234#15#1" for its first
// client.
QString WindowKey(plat::HWND hWnd) { return QString::number(hWnd); }
QString CountKey(plat::HWND hWnd) { return QLatin1Char('C') + WindowKey(hWnd); }
QString ClientCountKey(plat::HWND hWnd, plat::UINT iMsg)
{
    return WindowKey(hWnd) + QLatin1Char('#') + QString::number(iMsg) + QLatin1Char('C');
}
QString ClientKey(plat::HWND hWnd, plat::UINT iMsg, int32_t position)
{
    return WindowKey(hWnd) + QLatin1Char('#') + QString::number(iMsg) + QLatin1Char('#') + QString::number(position);
}

void AttachMessage(const std::shared_ptr<ISubclass>& client, plat::HWND hWnd, plat::UINT iMsg)
{
    // Only windows of this process exist for the layer; a handle that is no
    // window gets nothing exchanged and nothing registered.
    if (!client || !plat::IsWindow(hWnd))
        return;
    Registry& r = registry();
    // Counts attachments over all messages of the window. Only the first one exchanges the
    // procedure; a second exchange would save the shared procedure as its own predecessor.
    const int32_t attached = readCount(hWnd, CountKey(hWnd));
    if (attached <= 0) {
        const plat::WNDPROC previous = plat::SetWindowProc(hWnd, sharedProcedure());
        if (!previous)
            return;
        const int64_t id = ++r.nextProcedure;
        r.procedures[id] = previous;
        plat::SetProp(hWnd, WindowKey(hWnd), id);
        plat::SetProp(hWnd, CountKey(hWnd), 1);
    } else {
        plat::SetProp(hWnd, CountKey(hWnd), attached + 1);
    }
    // A client already registered for the message is not registered again;
    // the attachment above still counts.
    const int32_t n = readCount(hWnd, ClientCountKey(hWnd, iMsg));
    for (int32_t i = 1; i <= n; ++i)
        if (plat::GetProp(hWnd, ClientKey(hWnd, iMsg, i)) == client->subclassId())
            return;
    // Positions run from 1 to the count without gaps, and a new client goes to the end.
    plat::SetProp(hWnd, ClientCountKey(hWnd, iMsg), n + 1);
    plat::SetProp(hWnd, ClientKey(hWnd, iMsg, n + 1), client->subclassId());
    r.clients[client->subclassId()] = client;
}

void DetachMessage(const ISubclass* client, plat::HWND hWnd, plat::UINT iMsg)
{
    if (!client)
        return;
    const int32_t n = readCount(hWnd, ClientCountKey(hWnd, iMsg));
    int32_t p = 0;
    for (int32_t i = 1; i <= n && !p; ++i)
        if (plat::GetProp(hWnd, ClientKey(hWnd, iMsg, i)) == client->subclassId())
            p = i;
    // A client that is not registered for this message leaves the window and its counts untouched.
    if (!p)
        return;
    const int32_t attached = readCount(hWnd, CountKey(hWnd));
    // The last attachment restores the saved procedure and drops the window's two general
    // properties, so a later attach starts afresh.
    if (attached == 1) {
        Registry& r = registry();
        const int64_t id = plat::GetProp(hWnd, WindowKey(hWnd));
        if (const auto it = r.procedures.find(id); it != r.procedures.end()) {
            plat::SetWindowProc(hWnd, it->second);
            r.procedures.erase(it);
        }
        plat::RemoveProp(hWnd, WindowKey(hWnd));
        plat::RemoveProp(hWnd, CountKey(hWnd));
    } else {
        plat::SetProp(hWnd, CountKey(hWnd), attached - 1);
    }
    // Closes the gap: with three clients and the first leaving, 2 moves to 1 and 3 to 2, then
    // position 3 is removed and the count becomes 2.
    for (int32_t i = p; i < n; ++i)
        plat::SetProp(hWnd, ClientKey(hWnd, iMsg, i), plat::GetProp(hWnd, ClientKey(hWnd, iMsg, i + 1)));
    plat::RemoveProp(hWnd, ClientKey(hWnd, iMsg, n));
    plat::SetProp(hWnd, ClientCountKey(hWnd, iMsg), n - 1);
}

plat::LRESULT SubclassWindowProc(plat::HWND hWnd, plat::UINT iMsg, plat::WPARAM wParam, plat::LPARAM lParam)
{
    Registry& r = registry();
    // Read before any client runs, because a client may detach while handling the message and take
    // the window's properties with it.
    const plat::WNDPROC previous = previousProcedure(hWnd);
    const int32_t n = readCount(hWnd, ClientCountKey(hWnd, iMsg));
    plat::LRESULT result = 0;
    if (n <= 0) {
        result = plat::CallWindowProc(previous, hWnd, iMsg, wParam, lParam);
    } else {
        bool previousCalled = false;
        for (int32_t i = 1; i <= n; ++i) {
            const int64_t id = plat::GetProp(hWnd, ClientKey(hWnd, iMsg, i));
            if (!id) {
                // A registration removed while the message is on its way.
                result = plat::CallWindowProc(previous, hWnd, iMsg, wParam, lParam);
                continue;
            }
            const auto found = r.clients.find(id);
            const std::shared_ptr<ISubclass> client = found == r.clients.end() ? nullptr : found->second.lock();
            if (!client)
                continue; // gone without detaching
            // Set again for each client, since an earlier one may have caused another message to
            // be handled meanwhile.
            r.currentMessage = iMsg;
            r.prevWndProc = previous;
            const int32_t response = client->MsgResponse();
            // Response 2 from the first client runs the previous procedure before the clients, and
            // response 1 from the last runs it after them. In other cases a client can reach it
            // through CallOldWindowProc. The result returned is that of whichever call finished
            // last.
            if (i == 1 && response == 2 && !previousCalled) {
                result = plat::CallWindowProc(previous, hWnd, iMsg, wParam, lParam);
                previousCalled = true;
            }
            try {
                result = client->WindowProc(hWnd, iMsg, wParam, lParam);
            } catch (...) {
                // A failing client does not keep the message from the others.
            }
            if (i == n && response == 1 && !previousCalled) {
                result = plat::CallWindowProc(previous, hWnd, iMsg, wParam, lParam);
                previousCalled = true;
            }
        }
    }
    // Done after delivery, because the calls above still needed the saved procedure for this
    // message.
    if (iMsg == plat::WM_NCDESTROY) {
        // The window's properties go with it; its saved procedure goes here.
        r.procedures.erase(plat::GetProp(hWnd, WindowKey(hWnd)));
    }
    return result;
}

plat::UINT CurrentMessage() { return registry().currentMessage; }

plat::LRESULT CallOldWindowProc(plat::HWND hWnd, plat::UINT iMsg, plat::WPARAM wParam, plat::LPARAM lParam)
{
    // Uses the procedure stored for the client called most recently, so it is meant to be called
    // from within WindowProc. With none stored the answer is 0.
    const plat::WNDPROC previous = registry().prevWndProc;
    return previous ? plat::CallWindowProc(previous, hWnd, iMsg, wParam, lParam) : 0;
}

} // namespace modSubClass

} // namespace vellumark
