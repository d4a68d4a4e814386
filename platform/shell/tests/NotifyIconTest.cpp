// The notification-area icon and its balloons on the headless display's
// tray, and the session counter.

#include "platform/shell/NotifyIcon.h"
#include "platform/shell/SessionCounter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <gtest/gtest.h>

#include "testing/TempHome.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "testing/WindowLayerFixture.h"

using namespace plat;

namespace {

constexpr UINT Callback = WM_USER + 1;

// A hidden listener for tray events: its window procedure stores what arrives under the callback
// message, and the tests compare that list after each action. The tray's state is shared by the
// whole process, so it is reset both before and after a test.
class Tray : public testing_support::WindowLayerFixture {
protected:
    // With a manual clock the tests decide themselves whether two clicks fall within the
    // double-click time.
    Tray() : WindowLayerFixture({.headlessDisplay = false, .manualClock = true}) {}
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        HeadlessTray::reset();
        CreateWindowOptions o;
        // The event, such as WM_LBUTTONDOWN or NIN_BALLOONSHOW, travels in lParam; the message
        // number just says that it came from the icon.
        o.procedure = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == Callback)
                heard.push_back(static_cast<UINT>(l));
            return DefWindowProc(h, m, w, l);
        };
        window = CreateWindowEx(o);
        ASSERT_TRUE(window);
        data.hWnd = window;
        // The window and this number together name the icon, and the simulated clicks below pass
        // the same pair.
        data.uID = 1000;
        data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        data.uCallbackMessage = Callback;
        data.hIcon = 77;
        setText(data.szTip, u"Vidlark");
    }
    void TearDown() override
    {
        HeadlessTray::reset();
        WindowLayerFixture::TearDown();
    }
    // The field is zeroed first, so a shorter text leaves no tail of the old one and ends in a
    // zero. The text must be shorter than the field, since the copy itself does not check.
    template <size_t N>
    static void setText(std::array<char16_t, N>& field, std::u16string_view text)
    {
        field.fill(0);
        std::copy(text.begin(), text.end(), field.begin());
    }
    // Events wait in the message queue until DoEvents delivers them. The swap empties the list, so
    // each call returns just what came since the last one.
    std::vector<UINT> take()
    {
        DoEvents();
        std::vector<UINT> out;
        out.swap(heard);
        return out;
    }
    // Works on a copy with NIF_INFO as its only flag, so the balloon leaves icon, tip and callback
    // alone and the shared data stays fit for the next call.
    bool balloon(std::u16string_view title, std::u16string_view message, DWORD style, UINT timeout)
    {
        NOTIFYICONDATA b = data;
        b.uFlags = NIF_INFO;
        setText(b.szInfoTitle, title);
        setText(b.szInfo, message);
        b.dwInfoFlags = style;
        b.uTimeout = timeout;
        return Shell_NotifyIcon(NIM_MODIFY, &b);
    }

    HWND window = 0;
    NOTIFYICONDATA data;
    std::vector<UINT> heard;
};

} // namespace

TEST_F(Tray, IconsNeedAHostAndTheHostsClicksComeBackAsMouseMessages)
{
    // Host 0 means that no tray is there, and adding an icon then fails without leaving an entry.
    HeadlessTray::setHost(0);
    EXPECT_EQ(TrayHost(), 0u);
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_TRUE(HeadlessTray::icons().empty());
    HeadlessTray::setHost(5);
    EXPECT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data)); // once
    EXPECT_TRUE(Shell_NotifyIcon(NIM_SETVERSION, &data));
    ASSERT_EQ(HeadlessTray::icons().size(), 1u);
    EXPECT_EQ(HeadlessTray::icons()[0].tip, QStringLiteral("Vidlark"));
    EXPECT_EQ(HeadlessTray::icons()[0].icon, 77u);

    const struct {
        HeadlessTray::Click click;
        std::vector<UINT> messages;
    } clicks[] = {
        {HeadlessTray::Click::Activate, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {HeadlessTray::Click::Activate, {WM_LBUTTONDBLCLK, WM_LBUTTONUP}}, // within the double-click time
        {HeadlessTray::Click::ContextMenu, {WM_RBUTTONDOWN, WM_RBUTTONUP}},
        {HeadlessTray::Click::SecondaryActivate, {WM_MBUTTONDOWN, WM_MBUTTONUP}},
    };
    for (const auto& c : clicks) {
        EXPECT_TRUE(HeadlessTray::click(window, 1000, c.click));
        EXPECT_EQ(take(), c.messages);
    }
    // One step past the double-click time, so that the next activation starts afresh as a single
    // click.
    clock->advance(GetDoubleClickTime() + 1);
    HeadlessTray::click(window, 1000, HeadlessTray::Click::Activate);
    HeadlessTray::click(window, 1000, HeadlessTray::Click::Activate);
    clock->advance(GetDoubleClickTime() + 1);
    HeadlessTray::click(window, 1000, HeadlessTray::Click::Activate);
    // Single, double, and single again after the pause. The messages are collected after the clock
    // has moved, so the kind of click is settled when it happens and not when it is read.
    EXPECT_EQ(take(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));

    // Icon and tip change in place; deleting takes the icon away.
    NOTIFYICONDATA changed = data;
    // With just the tip flag set, the other fields are ignored, and icon 77 stays.
    changed.uFlags = NIF_TIP;
    setText(changed.szTip, u"Baixando");
    EXPECT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &changed));
    EXPECT_EQ(HeadlessTray::icons()[0].tip, QStringLiteral("Baixando"));
    EXPECT_EQ(HeadlessTray::icons()[0].icon, 77u);
    EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &data));
    // With the icon gone there is nobody to click for, and the call says so.
    EXPECT_FALSE(HeadlessTray::click(window, 1000, HeadlessTray::Click::Activate));
    EXPECT_TRUE(HeadlessTray::icons().empty());
}

TEST_F(Tray, BalloonsAreNotificationsWhoseEndComesBack)
{
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    // Style gives the icon name, NIIF_NOSOUND the hint, 0 ms the server's own time-out.
    ASSERT_TRUE(balloon(u"Vidlark", u"Download concluído", NIIF_INFO | NIIF_NOSOUND, 0));
    EXPECT_EQ(take(), std::vector<UINT>{NIN_BALLOONSHOW});
    ASSERT_EQ(HeadlessTray::balloons().size(), 1u);
    HeadlessTray::Balloon b = HeadlessTray::balloons()[0];
    EXPECT_EQ(b.title, QStringLiteral("Vidlark"));
    EXPECT_EQ(b.message, QStringLiteral("Download concluído"));
    EXPECT_EQ(b.iconName, QStringLiteral("dialog-information"));
    // A time-out of 0 is passed on as -1, while the 8000 ms further down goes through unchanged.
    EXPECT_EQ(b.expireTimeout, -1);
    EXPECT_TRUE(b.suppressSound);

    // A new balloon replaces the open one; its end comes back by reason.
    ASSERT_TRUE(balloon(u"Vidlark", u"Erro", NIIF_ERROR, 8000));
    // The list keeps earlier balloons, so the second one is at index 1 and its "replaces" can be
    // compared with the first.
    b = HeadlessTray::balloons()[1];
    EXPECT_EQ(b.replaces, HeadlessTray::balloons()[0].notification);
    EXPECT_EQ(b.iconName, QStringLiteral("dialog-error"));
    EXPECT_EQ(b.expireTimeout, 8000);
    EXPECT_FALSE(b.suppressSound);
    EXPECT_TRUE(HeadlessTray::closeBalloon(b.notification, 1));
    // The balloon that was replaced sends no end message of its own: what arrives is one show and
    // one time-out, both for the new balloon.
    EXPECT_EQ(take(), (std::vector<UINT>{NIN_BALLOONSHOW, NIN_BALLOONTIMEOUT}));
    ASSERT_TRUE(balloon(u"Vidlark", u"De novo", NIIF_WARNING, 5000));
    // Close reasons 1 and 2 are not told apart; both reach the window as NIN_BALLOONTIMEOUT.
    EXPECT_TRUE(HeadlessTray::closeBalloon(HeadlessTray::balloons().back().notification, 2));
    EXPECT_EQ(take(), (std::vector<UINT>{NIN_BALLOONSHOW, NIN_BALLOONTIMEOUT}));

    // A click is reported alone; an empty message closes the open balloon on request.
    ASSERT_TRUE(balloon(u"Vidlark", u"Clique", NIIF_INFO, 5000));
    EXPECT_TRUE(HeadlessTray::clickBalloon(HeadlessTray::balloons().back().notification));
    EXPECT_EQ(take(), (std::vector<UINT>{NIN_BALLOONSHOW, NIN_BALLOONUSERCLICK}));
    EXPECT_FALSE(balloon(u"Vidlark", u"", NIIF_INFO, 5000)); // nothing open
    ASSERT_TRUE(balloon(u"Vidlark", u"Fechar", NIIF_INFO, 5000));
    // The same kind of call failed two steps earlier with nothing open. Now there is a balloon to
    // close, so it succeeds and ends with NIN_BALLOONHIDE.
    EXPECT_TRUE(balloon(u"", u"", NIIF_NONE, 0));
    EXPECT_EQ(take(), (std::vector<UINT>{NIN_BALLOONSHOW, NIN_BALLOONHIDE}));
    EXPECT_FALSE(HeadlessTray::balloons().back().open);

    // Without a server nothing shows.
    HeadlessTray::setNotificationServer(false);
    EXPECT_FALSE(balloon(u"Vidlark", u"Ninguém ouve", NIIF_INFO, 5000));
    // A failed balloon must not announce itself either, or the window would wait for an end that
    // never comes.
    EXPECT_TRUE(take().empty());
}

TEST(SessionCounter, StepsAFourByteFileOfThisUserOnly)
{
    testing_support::TempHome home;
    // The file does not exist yet; the first step creates it and counts from zero to 1.
    EXPECT_EQ(StepSessionCounter(QStringLiteral("VL_ctlSysTrayBalloon")), 1);
    EXPECT_EQ(StepSessionCounter(QStringLiteral("VL_ctlSysTrayBalloon")), 2);
    const QString path = home.filePath(QStringLiteral("VL_ctlSysTrayBalloon"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The count is stored as four bytes, lowest first, so 2 is 02 00 00 00. The length is given
    // because the text constructor would otherwise stop at the first zero byte.
    EXPECT_EQ(file.readAll(), QByteArray("\x02\x00\x00\x00", 4));
    file.close();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Not a 4-byte file, a link, or a name with a path: 0.
    QFile odd(home.filePath(QStringLiteral("odd")));
    ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
    // Three bytes, one short of a counter.
    odd.write("abc");
    odd.close();
    EXPECT_EQ(StepSessionCounter(QStringLiteral("odd")), 0);
    // The link leads to a valid counter file, so the 0 below can only come from its being a link.
    ASSERT_EQ(::symlink(QFile::encodeName(path).constData(), QFile::encodeName(home.filePath(QStringLiteral("link"))).constData()), 0);
    EXPECT_EQ(StepSessionCounter(QStringLiteral("link")), 0);
    EXPECT_EQ(StepSessionCounter(QStringLiteral("../VL_ctlSysTrayBalloon")), 0);
    // Going from 2 to 3 shows that the refused calls, two of which aimed at a counter of this
    // name, did not step it.
    EXPECT_EQ(StepSessionCounter(QStringLiteral("VL_ctlSysTrayBalloon")), 3);
}
