/*
 * Puts a record's procedure on top of a window's chain and takes it out once nothing sits above
 * it. The installed procedure shares ownership of its link, so the link lives as long as that
 * procedure does.
 */
#include "vellumark/foundation/SubclassLink.h"

#include "platform/win/Window.h"

namespace vellumark {

using namespace plat;

namespace {

// The procedure a link installs; recognisable in any chain by its type.
struct LinkProcedure {
    std::shared_ptr<SubclassLink> link;
    LRESULT operator()(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) const { return link->procedure(hwnd, uMsg, wParam, lParam); }
};

// The link whose procedure `procedure` is, if it is one.
SubclassLink* linkOf(const WNDPROC& procedure)
{
    if (!procedure)
        return nullptr;
    const LinkProcedure* p = procedure->target<LinkProcedure>();
    return p ? p->link.get() : nullptr;
}

} // namespace

bool joinChain(const std::shared_ptr<SubclassLink>& link)
{
    const WNDPROC installed = makeWindowProc(LinkProcedure{link});
    link->installed = installed.get();
    WNDPROC previous = SetWindowProc(link->hwnd, installed);
    if (!previous) {
        link->installed = nullptr;
        return false;
    }
    link->previous = std::move(previous);
    return true;
}

bool leaveChain(SubclassLink& link)
{
    if (link.left)
        return true;
    if (!IsWindow(link.hwnd)) {
        link.left = true; // the chain went with the window
        link.waiting = false;
        return true;
    }
    // Pointer identity decides: a procedure installed later may still pass messages down to this
    // one, so the link stays and only marks itself waiting.
    if (GetWindowProc(link.hwnd).get() != link.installed) {
        link.waiting = true;
        return false;
    }
    WNDPROC next = link.previous;
    // Skips waiting links in one go: with A waiting below B and O below A, B leaving puts back O
    // and marks A as left. A link still in use stops the walk.
    while (SubclassLink* below = linkOf(next)) {
        if (!below->waiting || below->left || below->hwnd != link.hwnd)
            break;
        below->left = true;
        below->waiting = false;
        next = below->previous;
    }
    SetWindowProc(link.hwnd, next);
    link.left = true;
    link.waiting = false;
    return true;
}

} // namespace vellumark
