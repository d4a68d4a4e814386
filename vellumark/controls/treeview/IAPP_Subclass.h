/*
 * Passes its calls straight on to modSubClass and holds no state, so what one instance attaches
 * another can detach.
 */
#pragma once
// modSubClass's services as an object.

#include <memory>

#include "vellumark/controls/treeview/modSubClass.h"

namespace vellumark {

class IAPP_Subclass {
public:
    void AttachMessage(const std::shared_ptr<ISubclass>& iwp, plat::HWND lnghWnd, plat::UINT iMsg)
    {
        modSubClass::AttachMessage(iwp, lnghWnd, iMsg);
    }
    plat::LRESULT CallOldWindowProc(plat::HWND lnghWnd, plat::UINT iMsg, plat::WPARAM wParam, plat::LPARAM lParam)
    {
        return modSubClass::CallOldWindowProc(lnghWnd, iMsg, wParam, lParam);
    }
    plat::UINT CurrentMessage() const { return modSubClass::CurrentMessage(); }
    void DetachMessage(const std::shared_ptr<ISubclass>& iwp, plat::HWND lnghWnd, plat::UINT iMsg)
    {
        // Detaching takes a plain pointer where attaching takes the shared one; the caller's iwp
        // keeps the object alive during the call.
        modSubClass::DetachMessage(iwp.get(), lnghWnd, iMsg);
    }
};

} // namespace vellumark
