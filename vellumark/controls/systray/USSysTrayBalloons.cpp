// USSysTray: balloons, blinking and the watch that puts the icon back when
// a new tray host appears.

#include "vellumark/controls/systray/USSysTray.h"

#include "vellumark/controls/systray/CopyTextToField.h"

#include <algorithm>

namespace vellumark {

bool USSysTray::BalloonTipShow(const QString& Title, const QString& Message, ENUM_BALLON_ICONS Style, int32_t TimeOut)
{
    if (!m_iconShown) {
        raiseError("BalloonTipShow", -1, QStringLiteral("SysTray non chargé"));
        return false;
    }
    m_lastTimeOut = TimeOut;
    m_lastTitle = Title;
    m_lastMessage = Message;
    m_lastStyle = Style;
    // An empty text clears its field: no earlier message shows under a new title.
    CopyTextToField(m_record.szInfo, Message);
    CopyTextToField(m_record.szInfoTitle, Title);
    m_record.uTimeout = static_cast<plat::UINT>(TimeOut);
    m_record.dwInfoFlags = static_cast<plat::DWORD>(Style);
    m_record.uFlags = plat::NIF_INFO;
    const bool answered = plat::Shell_NotifyIcon(plat::NIM_MODIFY, &m_record);
    // An empty message shows nothing (it closes a balloon still open).
    if (Message.isEmpty())
        return false;
    if (!answered)
        raiseError("BalloonTipShow", -4, QStringLiteral("Aucun serveur de notifications"));
    return answered;
}

void USSysTray::BalloonTipShowLast()
{
    if (!m_lastTitle.isEmpty() && !m_lastMessage.isEmpty() && m_lastTimeOut != 0)
        BalloonTipShow(m_lastTitle, m_lastMessage, m_lastStyle, m_lastTimeOut);
}

void USSysTray::BalloonTipClose()
{
    if (!m_iconShown)
        return;
    // The balloon is closed by its identity: the same record with an empty message.
    plat::NOTIFYICONDATA close = m_record;
    close.uFlags = plat::NIF_INFO;
    close.szInfo.fill(0);
    m_closing = true;
    plat::Shell_NotifyIcon(plat::NIM_MODIFY, &close);
    m_closing = false;
}

void USSysTray::BlinkStart(int32_t CycleMilliSeconds)
{
    m_blinkCycle = std::max(CycleMilliSeconds, 200);
    if (!m_iconShown) {
        raiseError("BlinkStart", -1, QStringLiteral("SysTray non démarré"));
        return;
    }
    if (BlinkIsRunning())
        TimerStop(Blink);
    TimerStart(Blink, m_blinkCycle);
}

void USSysTray::BlinkStop()
{
    TimerStop(Blink);
    m_record.hIcon = m_standardIcon;
    if (m_iconShown)
        SysTrayIconRefresh();
}

void USSysTray::BlinkSwapIcons()
{
    if (m_blinkPhase) {
        if (!m_standardIcon) {
            TimerStop(Blink);
            raiseError("BlinkSwapIcons", -2, QStringLiteral("Icône standard non définie"));
            return;
        }
        m_blinkPhase = false;
        m_record.hIcon = m_standardIcon;
    } else {
        m_blinkPhase = true;
        m_record.hIcon = m_blinkIcon;
    }
    if (m_iconShown)
        SysTrayIconRefresh();
}

void USSysTray::TaskbarCheck()
{
    const std::uint64_t host = plat::TrayHost();
    if (host == m_rememberedTaskbar || host == 0)
        return;
    // A new tray host: the icon goes to it, blinking as before.
    const bool wasBlinking = BlinkIsRunning();
    SysTrayRemoveIcon();
    SysTrayAddIcon();
    if (wasBlinking)
        BlinkStart(m_blinkCycle);
}

} // namespace vellumark
