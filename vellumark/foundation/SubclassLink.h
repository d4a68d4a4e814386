#pragma once
// The part of a subclassing record that a window's chain of procedures sees,
// shared by both subclassing classes (cSelfSubHookCallback, cSelfSub).
//
// A record's procedure sits in the window's chain above the procedure it
// replaced (`previous`). When the record ends it takes its procedure out of
// the chain, but only while that procedure is the window's own: with another
// procedure above, cutting it out would cut the chain. It then waits,
// passing every message through, and leaves as soon as it can: at once when
// a record above it leaves (putting back a waiting record's procedure puts
// back what lies below it instead), or else after its next message once the
// procedures above have gone.

#include <memory>

#include "platform/win/Types.h"

namespace vellumark {

struct SubclassLink : std::enable_shared_from_this<SubclassLink> {
    virtual ~SubclassLink() = default;
    // The record's handling of a message that reached its procedure.
    virtual plat::LRESULT procedure(plat::HWND hwnd, plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam) = 0;

    plat::HWND hwnd = 0;
    plat::WNDPROC previous;                             // what the window had before
    const plat::WindowProcFunction* installed = nullptr; // identity of the record's procedure
    bool waiting = false;                               // ended, still in the chain
    bool left = false;                                  // out of the chain for good
};

// Installs the link's procedure in its window (link.hwnd) and keeps the
// replaced one in link.previous. The procedure owns the link. False when the
// window refuses (a stale handle): nothing changed.
bool joinChain(const std::shared_ptr<SubclassLink>& link);

// Takes the link's procedure out of its window's chain, with every waiting
// link right below it. False when another procedure sits above it: the link
// then waits (link.waiting) and its record calls this again later.
bool leaveChain(SubclassLink& link);

} // namespace vellumark
