// USSysTray: the instance number, the notification record, adding,
// refreshing and removing the icon, the window entry and the tray's mouse
// notifications.

#include "vellumark/controls/systray/USSysTray.h"

#include "vellumark/controls/systray/CopyTextToField.h"

#include <algorithm>

#include <QDir>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/PictureBox.h"
#include "platform/shell/SessionCounter.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "vellumark/foundation/LibraryResources.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Registration happens during static initialisation, so a form can create the control by its class
// name. The constructor refers to the variable to mark it as used.
const bool registeredUSSysTray =
    ControlRegistry::global().add(QString::fromLatin1(USSysTray::ClassName), [] { return std::make_unique<USSysTray>(); });

// The control's fixed extent, in twips.
constexpr int32_t Extent = 480;


// The tray's button notifications: each brings the host forward first.
struct TrayButton {
    enum Action { Down, Up, Double };
    plat::UINT message;
    Action action;
    int16_t button;
};

// One row for each button and action. The rows have distinct messages, so their order does not
// matter to trayButton.
const TrayButton TrayButtons[] = {
    {plat::WM_LBUTTONDOWN, TrayButton::Down, vbLeftButton},     {plat::WM_LBUTTONUP, TrayButton::Up, vbLeftButton},
    {plat::WM_LBUTTONDBLCLK, TrayButton::Double, vbLeftButton}, {plat::WM_RBUTTONDOWN, TrayButton::Down, vbRightButton},
    {plat::WM_RBUTTONUP, TrayButton::Up, vbRightButton},        {plat::WM_RBUTTONDBLCLK, TrayButton::Double, vbRightButton},
    {plat::WM_MBUTTONDOWN, TrayButton::Down, vbMiddleButton},   {plat::WM_MBUTTONUP, TrayButton::Up, vbMiddleButton},
    {plat::WM_MBUTTONDBLCLK, TrayButton::Double, vbMiddleButton},
};

// Returns null for any other notification, such as a mouse move or a balloon message; CallBackProc
// then goes straight to its switch.
const TrayButton* trayButton(plat::UINT message)
{
    for (const TrayButton& b : TrayButtons)
        if (b.message == message)
            return &b;
    return nullptr;
}

// A PictureBox or Image without a picture yields the empty picture, which replaces the current
// icon. Any other control, or a null holder, yields null, and the setters then leave the icon as
// it is.
PictureRef trayPictureOf(Control* holder)
{
    if (auto* box = dynamic_cast<PictureBox*>(holder))
        return box->Picture() ? box->Picture() : StdPicture::empty();
    if (auto* image = dynamic_cast<plat::forms::Image*>(holder))
        return image->Picture() ? image->Picture() : StdPicture::empty();
    return nullptr;
}

} // namespace

USSysTray::USSysTray()
{
    (void)registeredUSSysTray;
}

// The window procedure and the timer callbacks hold their own reference to this flag and test it
// before they touch the control, so a late call finds false instead of using a destroyed object.
USSysTray::~USSysTray()
{
    *m_alive = false;
}

void USSysTray::UserControl_Initialize()
{
    Extender().setWidth(Extent);
    Extender().setHeight(Extent);
    // What a designer shows of the control.
    setPicture(StdPicture::loadFile(QDir(ResourceFolder()).filePath(QStringLiteral("DESIGN/USSysTray.png"))));
}

void USSysTray::UserControl_ReadProperties(const PropertyBag&)
{
    m_runMode = Ambient().UserMode;
    m_id = SingletonIncrement(QString::fromLatin1(CounterName));
    // Each instance gets a block of four numbers: id 1 starts at 1000 and id 2 at 1004. The first
    // number of the block becomes the icon's uID.
    m_baseId = 1000 + 4 * (m_id - 1);
    // Nothing of it shows on a running form.
    if (m_runMode)
        Extender().setVisible(false);
}

void USSysTray::UserControl_Resize()
{
    // Move can raise Resize again; the test ends that once both sides are 480.
    if (Control::Width() != Extent || Control::Height() != Extent)
        Extender().Move(Left(), Top(), Extent, Extent);
}

void USSysTray::UserControl_Terminate()
{
    // Tested first because SysTrayRemoveIcon raises an error when no icon is shown. SubclassStop
    // may then run a second time, which does nothing once the timers are stopped and the procedure
    // is restored.
    if (m_iconShown)
        SysTrayRemoveIcon();
    SubclassStop();
}

void USSysTray::raiseError(const char* source, int32_t code, const QString& description)
{
    PgmError.raise(QString::fromLatin1(source), code, description);
}

// Only the first call on an instance steps the session counter; a later one raises error -3 and
// returns 0.
int32_t USSysTray::SingletonIncrement(const QString& name)
{
    if (++m_counterCalls != 1) {
        raiseError("SingletonIncrement", -3, QStringLiteral("Utilisation incorrecte de la fonction"));
        return 0;
    }
    return plat::StepSessionCounter(name);
}

// ---- Icon ----

bool USSysTray::Initialize()
{
    if (!m_standardIcon) {
        raiseError("Initialize", 0, QString());
        return false;
    }
    m_record.hWnd = hWnd();
    m_record.uID = static_cast<plat::UINT>(m_baseId);
    m_record.uCallbackMessage = CallbackMessage;
    m_record.hIcon = m_standardIcon;
    // The shell reads the version for NIM_SETVERSION from the same storage as the time-out, so
    // this value must be in place before SysTrayAddIcon sends that message.
    m_record.uTimeout = plat::NOTIFYICON_VERSION;
    return true;
}

// False does not always mean that nothing was kept. After error -4 the icon counts as shown, so
// another add fails with -1 and SysTrayRemoveIcon is still the way to end it; without a standard
// icon nothing is kept.
bool USSysTray::SysTrayAddIcon()
{
    if (m_iconShown) {
        raiseError("SysTrayAddIcon", -1, QStringLiteral("Icône déjà affichée"));
        return false;
    }
    if (!Initialize())
        return false;
    m_record.uFlags = plat::NIF_MESSAGE | plat::NIF_ICON | plat::NIF_TIP;
    const bool added = plat::Shell_NotifyIcon(plat::NIM_ADD, &m_record);
    // The version applies to an icon that already exists, so it can only follow a successful
    // NIM_ADD.
    if (added)
        plat::Shell_NotifyIcon(plat::NIM_SETVERSION, &m_record);
    // Kept as shown also when no tray took it: the watch adds it once one appears.
    SubclassStart();
    // Set before the error is raised, so a handler of PgmError already sees the final state and
    // may remove the icon.
    m_iconShown = true;
    if (!added)
        raiseError("SysTrayAddIcon", -4, QStringLiteral("Aucune zone de notification"));
    return added;
}

// Sends the record as it stands and returns true whatever the shell answers.
bool USSysTray::SysTrayIconRefresh()
{
    m_record.uFlags = plat::NIF_MESSAGE | plat::NIF_ICON | plat::NIF_TIP;
    plat::Shell_NotifyIcon(plat::NIM_MODIFY, &m_record);
    return true;
}

// Returns an empty QVariant together with error -1 when no icon is shown, and true otherwise.
QVariant USSysTray::SysTrayRemoveIcon()
{
    if (!m_iconShown) {
        raiseError("SysTrayRemoveIcon", -1, QStringLiteral("SysTray non chargé"));
        return {};
    }
    TimerStop(Balloon);
    TimerStop(Blink);
    plat::Shell_NotifyIcon(plat::NIM_DELETE, &m_record);
    m_iconShown = false;
    SubclassStop();
    return true;
}

// A null picture sets the icon to 0, and a later SysTrayAddIcon then fails in Initialize. While
// the icon is shown the change goes to the tray at once.
void USSysTray::setIconPicture(const PictureRef& picture)
{
    m_standardPicture = picture;
    m_standardIcon = picture ? picture->Handle() : 0;
    m_record.hIcon = m_standardIcon;
    if (m_iconShown)
        SysTrayIconRefresh();
}

void USSysTray::setIconPicture(Control* holder)
{
    if (const PictureRef picture = trayPictureOf(holder))
        setIconPicture(picture);
}

// Only stores the picture and its handle; unlike setIconPicture it sends nothing to the tray.
void USSysTray::setBlinkIconPicture(const PictureRef& picture)
{
    m_blinkPicture = picture;
    m_blinkIcon = picture ? picture->Handle() : 0;
}

void USSysTray::setBlinkIconPicture(Control* holder)
{
    if (const PictureRef picture = trayPictureOf(holder))
        setBlinkIconPicture(picture);
}

// Returns the whole fixed field, so a short text comes back followed by NULs up to the field's
// length.
QString USSysTray::ToolTip() const
{
    return QString::fromUtf16(m_record.szTip.data(), static_cast<qsizetype>(m_record.szTip.size()));
}

void USSysTray::setToolTip(const QString& text)
{
    CopyTextToField(m_record.szTip, text);
    if (m_iconShown)
        SysTrayIconRefresh();
}

// ---- Window entry and timers ----

void USSysTray::SubclassStart()
{
    // In design mode neither the procedure nor a timer is installed.
    if (!m_runMode)
        return;
    // An earlier entry must be undone first. Otherwise m_previousProc would hold this control's
    // own procedure, and CallBackProc would forward messages to itself without end.
    SubclassStop();
    const std::shared_ptr<bool> alive = m_alive;
    m_previousProc = plat::SetWindowProc(hWnd(), plat::makeWindowProc([this, alive](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
        return *alive ? CallBackProc(h, m, w, l) : 0;
    }));
    m_rememberedTaskbar = plat::TrayHost();
    TimerStart(Taskbar, 2000);
}

void USSysTray::SubclassStop()
{
    TimerStop(Taskbar);
    TimerStop(Balloon);
    TimerStop(Blink);
    if (m_previousProc) {
        plat::SetWindowProc(hWnd(), m_previousProc);
        m_previousProc.reset();
    }
}

// A running slot is left alone, so a new interval needs TimerStop first; zero or a negative
// interval starts nothing. The callback feeds CallBackProc, which ignores it when no previous
// procedure is stored.
void USSysTray::TimerStart(TimerSlot slot, int32_t interval)
{
    if (!m_runMode || m_timerRunning[slot] || interval <= 0)
        return;
    const std::shared_ptr<bool> alive = m_alive;
    const plat::UINT_PTR id = timerId(slot);
    const plat::UINT_PTR made = plat::SetTimer(hWnd(), id, static_cast<plat::UINT>(interval),
                                               [this, alive](plat::HWND h, plat::UINT m, plat::UINT_PTR w, plat::DWORD time) {
                                                   if (*alive)
                                                       CallBackProc(h, m, w, static_cast<plat::LPARAM>(time));
                                               });
    // The slot counts as running only if SetTimer returned the requested id; a failed start leaves
    // it free for another try.
    m_timerRunning[slot] = made == id;
}

void USSysTray::TimerStop(TimerSlot slot)
{
    if (!m_timerRunning[slot])
        return;
    plat::KillTimer(hWnd(), timerId(slot));
    m_timerRunning[slot] = false;
}

void USSysTray::bringHostForward()
{
    if (Form* host = Parent())
        plat::SetForegroundWindow(host->hWnd());
}

plat::LRESULT USSysTray::CallBackProc(plat::HWND hWnd, plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam)
{
    // Kept here: a handler may remove the icon (and the procedure with it) or end the control.
    const plat::WNDPROC previous = m_previousProc;
    if (!previous)
        return 0;
    const std::shared_ptr<bool> alive = m_alive;
    // Timer messages end here with 0 and are not forwarded to the previous procedure.
    if (uMsg == plat::WM_TIMER) {
        if (wParam == timerId(Taskbar)) {
            TaskbarCheck();
        } else if (wParam == timerId(Balloon)) {
            // Stopped before closing, so the balloon timer fires once per balloon.
            TimerStop(Balloon);
            BalloonTipClose();
        } else if (wParam == timerId(Blink)) {
            BlinkSwapIcons();
        }
        return 0;
    }
    if (uMsg == CallbackMessage) {
        // The tray packs the mouse or balloon message into lParam of the callback message.
        const auto note = static_cast<plat::UINT>(lParam);
        if (const TrayButton* button = trayButton(note)) {
            bringHostForward();
            if (button->action == TrayButton::Down) {
                MouseDown.raise(button->button);
            } else if (button->action == TrayButton::Double) {
                DblClick.raise(button->button);
            } else {
                if (button->button == vbLeftButton)
                    Click.raise();
                // A Click handler may have ended the control, so MouseUp is raised only if it
                // still lives. Button messages match no case in the switch below, so no member is
                // used there after these handlers.
                if (*alive)
                    MouseUp.raise(button->button);
            }
        }
        switch (note) {
        case plat::WM_MOUSEMOVE:
            MouseMove.raise();
            break;
        case plat::NIN_BALLOONSHOW:
            // Does nothing when m_lastTimeOut is 0 or less; the balloon then closes without this
            // timer.
            TimerStart(Balloon, m_lastTimeOut);
            BalloonShow.raise();
            break;
        case plat::NIN_BALLOONHIDE:
            TimerStop(Balloon);
            BalloonTimeOut.raise();
            break;
        case plat::NIN_BALLOONTIMEOUT:
            TimerStop(Balloon);
            BalloonClosed.raise();
            break;
        case plat::NIN_BALLOONUSERCLICK:
            // The balloon is gone: its time-out must not close a later one.
            TimerStop(Balloon);
            // A click notification that arrives while m_closing is set is reported as a time-out,
            // not as a click by the user.
            if (m_closing)
                BalloonTimeOut.raise();
            else
                BalloonClicked.raise();
            break;
        default:
            break;
        }
    }
    // After a handler has ended the control nothing more is forwarded; otherwise the saved copy of
    // the procedure is called, even if the handler removed the icon and reset m_previousProc.
    if (!*alive)
        return 0;
    return plat::CallWindowProc(previous, hWnd, uMsg, wParam, lParam);
}

} // namespace vellumark
