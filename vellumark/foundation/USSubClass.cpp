/*
 * Offers the subclassing engine as a control: messages of the windows it subclasses come out as
 * its WndProc event. StartSubclass hooks a window and lists its messages, AddMessages extends the
 * list, and StopSubclass or FinalizeSubclass ends the work. Starting and adding do nothing outside
 * run mode.
 */
#include "vellumark/foundation/USSubClass.h"

#include "platform/forms/ControlRegistry.h"

namespace vellumark {

// The engine's owner: its one callback raises WndProc; the engine holds it
// weakly, so it falls silent once the control is gone.
class USSubClass::Owner : public ISubclassOwner {
public:
    explicit Owner(USSubClass* control) : m_control(control) {}
    void SubclassCallback(bool bBefore, bool& bHandled, plat::LRESULT& lReturn, plat::HWND lng_hWnd, plat::UINT uMsg,
                          plat::WPARAM wParam, plat::LPARAM lParam, std::int32_t& lParamUser) override
    {
        if (m_control)
            m_control->WndProc.raise(bBefore, bHandled, lReturn, lng_hWnd, uMsg, wParam, lParam, lParamUser);
    }
    USSubClass* m_control;
};

namespace {

const bool registeredUSSubClass = plat::forms::ControlRegistry::global().add(
    QString::fromLatin1(USSubClass::ClassName), [] { return std::make_unique<USSubClass>(); });

} // namespace

USSubClass::USSubClass() : m_engine(std::make_unique<cSelfSubHookCallback>()), m_owner(std::make_shared<Owner>(this))
{
    (void)registeredUSSubClass;
    setBackColor(0x000000FFu);
    setCanGetFocus(false);
}

USSubClass::~USSubClass()
{
    // Cleared before the engine stops, so a callback during the teardown finds no control and
    // raises nothing.
    m_owner->m_control = nullptr;
    if (m_engine)
        m_engine->ssc_Terminate();
}

void USSubClass::UserControl_InitProperties()
{
    // The default size of a new instance.
    Move(Left(), Top(), 585, 300);
    // StartSubclass and AddMessages test this copy, so it has to be taken both for a new instance
    // and for a loaded one.
    m_runMode = Ambient().UserMode;
}

void USSubClass::UserControl_ReadProperties(const plat::forms::PropertyBag&)
{
    m_runMode = Ambient().UserMode;
}

void USSubClass::UserControl_Terminate()
{
    // The engine object stays, and the destructor ends it again, so ssc_Terminate has to bear a
    // second call.
    if (m_engine)
        m_engine->ssc_Terminate();
}

bool USSubClass::StartSubclass(plat::HWND hWnd, eMsgWhen MesageWhen, std::initializer_list<std::int32_t> Messages)
{
    if (!m_runMode || !m_engine)
        return false;
    bool unicode = false; // the window always gets an ANSI procedure
    if (!m_engine->ssc_Subclass(hWnd, 1, 1, m_owner, true, &unicode, false))
        return false;
    // Messages can be listed only after the window is hooked. The result says that the hook is in
    // place, not that each message was added.
    for (std::int32_t message : Messages)
        m_engine->ssc_AddMsg(hWnd, MesageWhen, {message});
    return true;
}

bool USSubClass::AddMessages(plat::HWND hWnd, eMsgWhen MesageWhen, std::initializer_list<std::int32_t> Messages)
{
    if (!m_runMode || !m_engine)
        return false;
    for (std::int32_t message : Messages)
        m_engine->ssc_AddMsg(hWnd, MesageWhen, {message});
    return true;
}

void USSubClass::FinalizeSubclass()
{
    if (m_engine)
        m_engine->ssc_Terminate();
}

void USSubClass::StopSubclass(plat::HWND hWnd, bool bSkipIDX_SHUTDOWN)
{
    if (!m_engine)
        return;
    // Set before the release, so that the choice is already in force when the engine lets the
    // window go.
    m_engine->SkipIDX_SHUTDOWN(bSkipIDX_SHUTDOWN);
    m_engine->ssc_UnSubclass(hWnd);
}

} // namespace vellumark
