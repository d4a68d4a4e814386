#pragma once
// The control that other controls of the library place on themselves, as
// the constituent USSubClass1 (UserControl::ControlsAdd), to receive raw
// window messages as an event: it wraps one subclassing engine and raises
// WndProc for every message the engine hands it. It paints nothing but its
// back colour (red) and subclasses only in its host's run mode (the ambient
// UserMode), taken once its properties are set: new (InitProperties) or read.

#include <initializer_list>
#include <memory>

#include "platform/forms/UserControl.h"
#include "vellumark/foundation/cSelfSubHookCallback.h"
#include "vellumark/foundation/SubclassTypes.h"

namespace vellumark {

class USSubClass : public plat::forms::UserControl {
public:
    USSubClass();
    ~USSubClass() override;

    // Outside run mode: false, nothing done. Else subclasses the window (user
    // value 1, an ANSI procedure) and adds each message with MesageWhen;
    // true also without messages, false when the engine refuses the window.
    bool StartSubclass(plat::HWND hWnd, eMsgWhen MesageWhen, std::initializer_list<std::int32_t> Messages = {});
    // Adds messages to a window this instance subclasses already (nothing
    // for any other window); false outside run mode.
    bool AddMessages(plat::HWND hWnd, eMsgWhen MesageWhen, std::initializer_list<std::int32_t> Messages);
    // Unsubclasses every window of this control.
    void FinalizeSubclass();
    // Sets the engine's SkipIDX_SHUTDOWN (it stays set) and unsubclasses the window.
    void StopSubclass(plat::HWND hWnd, bool bSkipIDX_SHUTDOWN = false);

    // bBefore, bHandled, lReturn, lng_hWnd, uMsg, wParam, lParam, lParamUser.
    plat::forms::Event<bool, bool&, plat::LRESULT&, plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM, std::int32_t&> WndProc;

    static constexpr const char* ClassName = "Vellumark2013.USSubClass";

protected:
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_Terminate() override;

private:
    class Owner;

    std::unique_ptr<cSelfSubHookCallback> m_engine;
    std::shared_ptr<Owner> m_owner;
    bool m_runMode = false;
};

} // namespace vellumark
