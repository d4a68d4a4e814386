#pragma once
// USSysTray ("Vellumark2013.USSysTray"): one icon in the notification area
// for the form that hosts it. Mouse actions on the icon come back as events,
// balloons are shown on it (and their end reported), the icon can blink
// between two pictures, and a watch every 2000 ms puts the icon back when a
// new tray host appears (also the first one, when there was none at the add).
//
// The icon, its tip and its balloons go through Shell_NotifyIcon with one
// notification record kept for the control's life; what the tray host and
// the notification server report arrives on the control's own window as its
// callback message, through a window procedure the control installs while
// the icon is shown. The same entry takes the ticks of the control's three
// timers. All of that needs run mode (the ambient UserMode when the form
// loads it); at design time an icon can be added but no event comes.
//
// Failures are reported through PgmError only; nothing else breaks and no
// member throws. The control saves no properties.

#include <cstdint>
#include <memory>

#include <QString>
#include <QVariant>

#include "platform/forms/Event.h"
#include "platform/forms/StdPicture.h"
#include "platform/forms/UserControl.h"
#include "platform/shell/NotifyIcon.h"
#include "platform/win/Types.h"

namespace vellumark {

// The balloon's style (the record's dwInfoFlags, passed on unchanged).
enum class ENUM_BALLON_ICONS : int32_t {
    ICON_NONE = 0,
    ICON_INFO = 1,
    ICON_WARNING = 2,
    ICON_ERROR = 3,
    ICON_NOSOUND = 16,
};

class USSysTray : public plat::forms::UserControl {
public:
    static constexpr const char* ClassName = "Vellumark2013.USSysTray";
    // The session counter that numbers the instances.
    static constexpr const char* CounterName = "VL_ctlSysTrayBalloon";
    static constexpr plat::UINT CallbackMessage = plat::WM_USER + 1;

    USSysTray();
    ~USSysTray() override;

    // The window entry of the icon's notifications and of the timers.
    plat::LRESULT CallBackProc(plat::HWND hWnd, plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam);
    // The control's size in twips (held at 480 x 480).
    float Width() const { return static_cast<float>(Control::Width()); }
    float Height() const { return static_cast<float>(Control::Height()); }
    // The icon: a picture, or a picture box's or image's Picture (other
    // controls leave the icon as it was).
    void setIconPicture(const plat::forms::PictureRef& picture);
    void setIconPicture(plat::forms::Control* holder);
    void setBlinkIconPicture(const plat::forms::PictureRef& picture);
    void setBlinkIconPicture(plat::forms::Control* holder);
    // The whole 128-character tip field (the tip, then NULs).
    QString ToolTip() const;
    // Up to 127 characters; an empty text clears the tip.
    void setToolTip(const QString& text);
    bool BlinkIsRunning() const { return m_timerRunning[Blink]; }
    int32_t ID() const { return m_id; }

    // False when the icon was shown already, there is no icon picture, or no
    // tray took it (then the watch adds it once a tray appears).
    bool SysTrayAddIcon();
    // True once removed, False on a failure, a null value when no icon was shown.
    QVariant SysTrayRemoveIcon();

    // ---- Balloons and blinking ----
    // Up to 63 characters of title and 255 of message; TimeOut in ms (0: the
    // server's default, and no time-out of the control's own). False when no
    // icon is shown or nothing was shown.
    bool BalloonTipShow(const QString& Title, const QString& Message = QString(),
                        ENUM_BALLON_ICONS Style = ENUM_BALLON_ICONS::ICON_NONE, int32_t TimeOut = 0);
    void BalloonTipShowLast();
    void BalloonTipClose();
    // Every CycleMilliSeconds (at least 200) the icon swaps with the blink icon.
    void BlinkStart(int32_t CycleMilliSeconds);
    void BlinkStop();

    // ---- Events ----
    plat::forms::Event<> MouseMove;
    plat::forms::Event<> Click;
    plat::forms::Event<int16_t> DblClick;
    plat::forms::Event<int16_t> MouseDown;
    plat::forms::Event<int16_t> MouseUp;
    plat::forms::Event<> BalloonClosed;
    plat::forms::Event<> BalloonClicked;
    plat::forms::Event<> BalloonShow;
    plat::forms::Event<> BalloonTimeOut;
    plat::forms::Event<const QString&, int32_t, const QString&> PgmError;

    // ---- For tests ----
    bool InRunMode() const { return m_runMode; }
    bool IconShown() const { return m_iconShown; }
    plat::UINT IconId() const { return m_record.uID; }
    plat::HICON RecordIcon() const { return m_record.hIcon; }

protected:
    void UserControl_Initialize() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_Terminate() override;

private:
    enum TimerSlot { Taskbar = 0, Balloon = 1, Blink = 2 };

    int32_t SingletonIncrement(const QString& name);
    bool Initialize();
    void SubclassStart();
    void SubclassStop();
    bool SysTrayIconRefresh();
    void raiseError(const char* source, int32_t code, const QString& description);
    plat::UINT_PTR timerId(TimerSlot slot) const { return static_cast<plat::UINT_PTR>(m_baseId + 1 + slot); }
    void TimerStart(TimerSlot slot, int32_t interval);
    void TimerStop(TimerSlot slot);
    void TaskbarCheck();
    void BlinkSwapIcons();
    void bringHostForward();

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    plat::NOTIFYICONDATA m_record;
    bool m_runMode = false;
    int m_counterCalls = 0;
    int32_t m_id = 0;
    int32_t m_baseId = 0;
    plat::forms::PictureRef m_standardPicture;
    plat::forms::PictureRef m_blinkPicture;
    plat::HICON m_standardIcon = 0;
    plat::HICON m_blinkIcon = 0;
    bool m_iconShown = false;
    plat::WNDPROC m_previousProc;
    std::uint64_t m_rememberedTaskbar = 0;
    bool m_timerRunning[3] = {false, false, false};

    // Balloons and blinking.
    QString m_lastTitle;
    QString m_lastMessage;
    ENUM_BALLON_ICONS m_lastStyle = ENUM_BALLON_ICONS::ICON_NONE;
    int32_t m_lastTimeOut = 0;
    bool m_closing = false;
    int32_t m_blinkCycle = 0;
    bool m_blinkPhase = false;
};

} // namespace vellumark
