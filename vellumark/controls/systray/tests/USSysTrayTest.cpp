// The tray control on a sample main window, with the headless display's
// tray playing the tray host and the notification server: instance
// numbers, the icon and its reports, the mouse table, balloons, blinking
// and the watch that follows a new tray host.

#include "vellumark/controls/systray/USSysTray.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/shell/NotifyIcon.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "testing/GuiApp.h"
#include "testing/TempHome.h"
#include "testing/WindowLayerFixture.h"

using namespace vellumark;
using plat::HeadlessTray::balloons;
using plat::HeadlessTray::icons;

namespace {

// A 16 x 16 icon filled with one ARGB colour. The tests tell pictures apart by their Handle(), so
// the standard and the blink picture come from separate calls.
plat::forms::PictureRef iconPicture(uint32_t argb)
{
    return plat::forms::StdPicture::fromSurface(plat::Surface(16, 16, argb), plat::forms::PictureType::Icon);
}

} // namespace

// Fixture that loads a form with two tray controls and records what the first one reports as text:
// events in `heard`, PgmError in `errors`. Tests act on the control, let the loop run through
// take() or pass(), then compare the lists, so both the order and the number of reports are
// checked.
class SysTray : public testing_support::WindowLayerFixture {
protected:
    // With the manual clock, timers move on when pass() advances it, so time-outs and blink cycles
    // are exact and need no real waiting.
    SysTray() : WindowLayerFixture({.qtApplication = true, .manualClock = true}) {}
    // The handlers are connected after load() returns, so anything raised while the form loads is
    // not in the lists.
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        // The headless tray is shared by the whole process; it is emptied before the form loads so
        // that icon and balloon counts start from nothing.
        plat::HeadlessTray::reset();
        form = load(2);
        tray = form->control<USSysTray>(QStringLiteral("USSysTray1"));
        ASSERT_TRUE(tray);
        // An error becomes "source code description", for example "SysTrayAddIcon -1 Icône déjà
        // affichée". An empty description leaves a trailing space, as in "Initialize 0 ".
        tray->PgmError.connect([this](const QString& source, int32_t code, const QString& description) {
            errors << QStringLiteral("%1 %2 %3").arg(source).arg(code).arg(description);
        });
        // Makes a handler that writes down the event's name. The pointer is captured by value; the
        // names passed are string literals, so it stays valid as long as the handler does.
        auto note = [this](const char* name) { return [this, name] { heard << QString::fromLatin1(name); }; };
        // The same for events with a button: MouseDown with 2 is written as "MouseDown(2)".
        auto noteButton = [this](const char* name) {
            return [this, name](int16_t button) { heard << QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(button); };
        };
        tray->MouseMove.connect(note("MouseMove"));
        tray->Click.connect(note("Click"));
        tray->BalloonShow.connect(note("BalloonShow"));
        tray->BalloonClosed.connect(note("BalloonClosed"));
        tray->BalloonClicked.connect(note("BalloonClicked"));
        tray->BalloonTimeOut.connect(note("BalloonTimeOut"));
        tray->MouseDown.connect(noteButton("MouseDown"));
        tray->MouseUp.connect(noteButton("MouseUp"));
        tray->DblClick.connect(noteButton("DblClick"));
    }
    void TearDown() override
    {
        // The form goes first, while the headless tray and the window layer still exist for its
        // controls to clean up against. `tray` dangles from here on.
        form.reset();
        plat::HeadlessTray::reset();
        WindowLayerFixture::TearDown();
    }

    // The main window with `count` tray controls.
    std::unique_ptr<plat::forms::Form> load(int count, bool designMode = false)
    {
        // Builds the control list as JSON with a comma before each entry but the first. The names
        // run from USSysTray1 to USSysTray<count>, and the size of 900 is deliberately not the 480
        // the control holds itself to.
        QString controls;
        for (int i = 1; i <= count; ++i)
            controls += QStringLiteral(R"(%1{ "class": "Vellumark2013.USSysTray", "name": "USSysTray%2", "width": 900, "height": 900, "properties": {} })")
                            .arg(i > 1 ? QStringLiteral(",") : QString())
                            .arg(i);
        const QString json =
            QStringLiteral(R"({ "name": "FrmPrincipal", "properties": { "Caption": "Vidlark" }, "controls": [ %1 ] })").arg(controls);
        auto def = plat::forms::FormFile::parse(json.toUtf8(), dir.path());
        EXPECT_TRUE(def);
        auto f = std::make_unique<plat::forms::Form>(def.value());
        // Must come before Show(): the controls take their run mode from the form while it loads.
        f->setDesignMode(designMode);
        f->Show();
        EXPECT_TRUE(f->isLoaded());
        plat::DoEvents();
        return f;
    }
    // Runs the loop three times, so that posted messages and those posted while handling them get
    // through, then hands over the events and leaves the list empty. The next call therefore sees
    // just what came after this one.
    QStringList take()
    {
        for (int i = 0; i < 3; ++i)
            plat::DoEvents();
        QStringList out;
        out.swap(heard);
        return out;
    }
    // Hands over and clears the errors without running the loop; what a timer reports must have
    // been brought out by pass() before.
    QStringList takeErrors()
    {
        QStringList out;
        out.swap(errors);
        return out;
    }
    // Lets `ms` pass in steps, with the loop running.
    void pass(int ms)
    {
        // The loop runs after each 100 ms, so a timer is handled close to its due time. A value
        // that is no multiple of 100 is rounded up: 250 makes three steps, 300 ms.
        for (int t = 0; t < ms; t += 100) {
            clock->advance(100);
            plat::DoEvents();
        }
    }
    void showIcon()
    {
        tray->setIconPicture(standard);
        tray->setToolTip(QStringLiteral("Vidlark"));
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(tray->SysTrayAddIcon());
        takeErrors();
    }

    // The session counter is a file in this home, so numbering starts at 1 again for each test.
    testing_support::TempHome home;
    QTemporaryDir dir;
    std::unique_ptr<plat::forms::Form> form;
    // Owned by `form`; after a form.reset() and a new load() it has to be fetched again.
    USSysTray* tray = nullptr;
    QStringList heard;
    QStringList errors;
    plat::forms::PictureRef standard = iconPicture(0xFF2060C0u);
    plat::forms::PictureRef blink = iconPicture(0xFFC06020u);
};

TEST_F(SysTray, InstancesAreNumberedFromTheSessionCounterAndHoldTheirSize)
{
    EXPECT_TRUE(tray->InRunMode());
    EXPECT_FALSE(tray->Visible());
    EXPECT_EQ(tray->ID(), 1);
    auto* second = form->control<USSysTray>(QStringLiteral("USSysTray2"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->ID(), 2);
    tray->setIconPicture(standard);
    second->setIconPicture(standard);
    ASSERT_TRUE(tray->SysTrayAddIcon());
    ASSERT_TRUE(second->SysTrayAddIcon());
    ASSERT_EQ(icons().size(), 2u);
    // Icon ids follow 996 + 4 * ID: 1000 for ID 1 and 1004 for ID 2. The step of four matches the
    // one icon and three timers of an instance.
    EXPECT_EQ(icons()[0].id, 1000u);
    EXPECT_EQ(icons()[1].id, 1004u);
    EXPECT_EQ(icons()[0].callbackMessage, plat::WM_USER + 1);
    // The extent is held at 480 x 480 twips.
    EXPECT_EQ(tray->Width(), 480.0f);
    EXPECT_EQ(tray->Height(), 480.0f);
    // One side above and one below 480, so the size is seen to be held in both directions.
    tray->Move(0, 0, 2000, 100);
    EXPECT_EQ(tray->Width(), 480.0f);
    EXPECT_EQ(tray->Height(), 480.0f);
    // Loading an instance again draws no second number.
    tray->ReadProperties(plat::forms::PropertyBag());
    // The refused second draw is reported with -3 and leaves the ID at 0; the earlier 1 is not
    // kept.
    EXPECT_EQ(takeErrors(), QStringList({"SingletonIncrement -3 Utilisation incorrecte de la fonction"}));
    EXPECT_EQ(tray->ID(), 0);

    // A counter that cannot be stepped gives 0 (icon id 996).
    form.reset();
    // The counter file is overwritten with text that is no number, and the form is loaded anew so
    // that its control has to draw from it.
    QFile counter(home.filePath(QString::fromLatin1(USSysTray::CounterName)));
    ASSERT_TRUE(counter.open(QIODevice::WriteOnly | QIODevice::Truncate));
    counter.write("xyz");
    counter.close();
    form = load(1);
    // A new control: the handlers from SetUp went with the old form, so its errors are not
    // recorded here.
    tray = form->control<USSysTray>(QStringLiteral("USSysTray1"));
    EXPECT_EQ(tray->ID(), 0);
    tray->setIconPicture(standard);
    tray->SysTrayAddIcon();
    EXPECT_EQ(tray->IconId(), 996u);
}

TEST_F(SysTray, AddRemoveAndTipReportWhatWentWrong)
{
    // No picture: nothing shown.
    EXPECT_FALSE(tray->SysTrayAddIcon());
    EXPECT_EQ(takeErrors(), QStringList({"Initialize 0 "}));
    EXPECT_TRUE(icons().empty());
    // Nothing shown yet: the other members report and change nothing.
    EXPECT_TRUE(tray->SysTrayRemoveIcon().isNull());
    // BalloonTipShow returns before it stores the texts, so a refused balloon does not become the
    // one BalloonTipShowLast repeats.
    EXPECT_FALSE(tray->BalloonTipShow(QStringLiteral("Vidlark"), QStringLiteral("Oi"), ENUM_BALLON_ICONS::ICON_INFO, 5000));
    // The cycle is stored (raised to 200) before the check for a shown icon, but no timer starts.
    tray->BlinkStart(50);
    EXPECT_FALSE(tray->BlinkIsRunning());
    EXPECT_EQ(takeErrors(), QStringList({"SysTrayRemoveIcon -1 SysTray non chargé", "BalloonTipShow -1 SysTray non chargé",
                                         "BlinkStart -1 SysTray non démarré"}));

    // The tip field: 128 characters read back, at most 127 kept, "" clears.
    EXPECT_EQ(tray->ToolTip(), QString(128, QChar(0)));
    tray->setToolTip(QString(200, QLatin1Char('x')));
    // 200 characters are cut to 127, which leaves the last of the 128 places for the NUL.
    EXPECT_EQ(tray->ToolTip(), QString(127, QLatin1Char('x')) + QChar(0));
    // A cut never leaves half of a surrogate pair: the pair goes whole.
    const QString smile = QStringLiteral("\U0001F600");
    // The smile takes two UTF-16 units. After 126 characters it would need places 127 and 128, one
    // more than the tip may use, so it is dropped whole and two NULs remain.
    tray->setToolTip(QString(126, QLatin1Char('x')) + smile + QStringLiteral("yy"));
    EXPECT_EQ(tray->ToolTip(), QString(126, QLatin1Char('x')) + QString(2, QChar(0)));
    // Here 125 + 2 makes exactly 127, so the pair stays and the "yy" is cut.
    tray->setToolTip(QString(125, QLatin1Char('x')) + smile + QStringLiteral("yy"));
    EXPECT_EQ(tray->ToolTip(), QString(125, QLatin1Char('x')) + smile + QChar(0));

    showIcon();
    ASSERT_EQ(icons().size(), 1u);
    EXPECT_EQ(icons()[0].tip, QStringLiteral("Vidlark"));
    EXPECT_EQ(icons()[0].icon, standard->Handle());
    EXPECT_FALSE(tray->SysTrayAddIcon());
    EXPECT_EQ(takeErrors(), QStringList({"SysTrayAddIcon -1 Icône déjà affichée"}));
    // Tip and picture changed while the icon is shown reach the tray at once, without removing and
    // adding it again.
    tray->setToolTip(QString());
    EXPECT_EQ(icons()[0].tip, QString());
    tray->setIconPicture(blink);
    EXPECT_EQ(icons()[0].icon, blink->Handle());

    EXPECT_EQ(tray->SysTrayRemoveIcon(), QVariant(true));
    EXPECT_TRUE(icons().empty());
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(SysTray, WithoutATrayTheAddFailsAndTheWatchAddsTheIconOnceOneAppears)
{
    // Host 0 stands for no tray at all; TaskbarCheck returns on it without touching the icon.
    plat::HeadlessTray::setHost(0);
    tray->setIconPicture(standard);
    tray->setToolTip(QStringLiteral("Vidlark"));
    EXPECT_FALSE(tray->SysTrayAddIcon());
    EXPECT_EQ(takeErrors(), QStringList({"SysTrayAddIcon -4 Aucune zone de notification"}));
    EXPECT_TRUE(icons().empty());
    // Long enough for two ticks of the 2000 ms watch.
    pass(4000); // still none: nothing changes
    EXPECT_TRUE(icons().empty());
    plat::HeadlessTray::setHost(7);
    pass(2000);
    ASSERT_EQ(icons().size(), 1u);
    EXPECT_EQ(icons()[0].tip, QStringLiteral("Vidlark"));

    // A new host: within 2000 ms the icon is there again, with its tip, still blinking.
    tray->setBlinkIconPicture(blink);
    // The cycle of 300 is kept in m_blinkCycle, from which TaskbarCheck restarts the blinking
    // after it has added the icon again.
    tray->BlinkStart(300);
    // Any host value other than the remembered one counts as new, so 7 becoming 8 is enough.
    plat::HeadlessTray::setHost(8);
    pass(2000);
    ASSERT_EQ(icons().size(), 1u);
    EXPECT_EQ(icons()[0].tip, QStringLiteral("Vidlark"));
    EXPECT_TRUE(tray->BlinkIsRunning());
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(SysTray, TrayMouseNotificationsBecomeEvents)
{
    // Before the icon is shown the window entry does nothing.
    EXPECT_EQ(tray->CallBackProc(tray->hWnd(), USSysTray::CallbackMessage, 1000, plat::WM_LBUTTONUP), 0);
    showIcon();
    // One row per mouse message: the events expected, in order, and whether the hosting form must
    // come to the foreground. Buttons are numbered 1, 2 and 4 for left, right and middle; the left
    // release alone gives a Click before its MouseUp.
    const struct {
        plat::UINT lParam;
        QStringList events;
        bool forward;
    } table[] = {
        {plat::WM_MOUSEMOVE, {"MouseMove"}, false},
        {plat::WM_LBUTTONDOWN, {"MouseDown(1)"}, true},
        {plat::WM_LBUTTONUP, {"Click", "MouseUp(1)"}, true},
        {plat::WM_LBUTTONDBLCLK, {"DblClick(1)"}, true},
        {plat::WM_RBUTTONDOWN, {"MouseDown(2)"}, true},
        {plat::WM_RBUTTONUP, {"MouseUp(2)"}, true},
        {plat::WM_RBUTTONDBLCLK, {"DblClick(2)"}, true},
        {plat::WM_MBUTTONDOWN, {"MouseDown(4)"}, true},
        {plat::WM_MBUTTONUP, {"MouseUp(4)"}, true},
        {plat::WM_MBUTTONDBLCLK, {"DblClick(4)"}, true},
        {0x400, {}, false}, // a keyboard selection: nothing
    };
    // Another program's window has the focus before each notification.
    plat::CreateWindowOptions o;
    o.style = plat::WS_VISIBLE;
    o.width = 50;
    o.height = 50;
    o.procedure = plat::DefWindowProc;
    const plat::HWND other = plat::CreateWindowEx(o);
    ASSERT_TRUE(other);
    for (const auto& row : table) {
        SCOPED_TRACE(row.lParam);
        // Set again for each row; otherwise a form brought forward by the row before would still
        // be in front and decide this row's result.
        plat::SetForegroundWindow(other);
        // Posted rather than called, so it passes through the loop and the window procedure
        // installed with the icon. 1000 is the icon id of instance 1.
        plat::PostMessage(tray->hWnd(), USSysTray::CallbackMessage, 1000, static_cast<plat::LPARAM>(row.lParam));
        // take() runs the loop, so it has to come before the foreground window is looked at.
        EXPECT_EQ(take(), row.events);
        EXPECT_EQ(plat::GetForegroundWindow() == form->hWnd(), row.forward);
    }
    // The host's clicks come the same way.
    plat::HeadlessTray::click(tray->hWnd(), 1000, plat::HeadlessTray::Click::ContextMenu);
    EXPECT_EQ(take(), QStringList({"MouseDown(2)", "MouseUp(2)"}));
    // After the removal nothing comes any more.
    tray->SysTrayRemoveIcon();
    plat::PostMessage(tray->hWnd(), USSysTray::CallbackMessage, 1000, plat::WM_LBUTTONUP);
    EXPECT_TRUE(take().isEmpty());
}

TEST_F(SysTray, BalloonsReportTheirEndAndCloseOnTheirOwnTimeOut)
{
    showIcon();
    // Reads the newest balloon anew on each call and returns a copy, so `open` is current. The
    // list must not be empty.
    auto last = [] { return balloons().back(); };
    // Shown, then closed by the server (expired or dismissed).
    for (uint32_t reason : {1u, 2u}) {
        // With a TimeOut of 0 the control sets no time-out of its own, so the end can come from
        // the server alone.
        ASSERT_TRUE(tray->BalloonTipShow(QStringLiteral("Vidlark"), QStringLiteral("Download concluído"), ENUM_BALLON_ICONS::ICON_INFO, 0));
        EXPECT_EQ(take(), QStringList({"BalloonShow"}));
        plat::HeadlessTray::closeBalloon(last().notification, reason);
        EXPECT_EQ(take(), QStringList({"BalloonClosed"}));
    }
    EXPECT_EQ(last().title, QStringLiteral("Vidlark"));
    EXPECT_EQ(last().expireTimeout, -1);

    // The control's own time-out closes it (reported as timed out).
    ASSERT_TRUE(tray->BalloonTipShow(QStringLiteral("Vidlark"), QStringLiteral("Erro"), ENUM_BALLON_ICONS::ICON_ERROR, 8000));
    EXPECT_EQ(take(), QStringList({"BalloonShow"}));
    // Stops 100 ms short of the 8000; the next 200 ms carry the clock to 8100, past the time-out.
    // take() itself does not move the clock.
    pass(7900);
    EXPECT_TRUE(last().open);
    pass(200);
    EXPECT_FALSE(last().open);
    EXPECT_EQ(take(), QStringList({"BalloonTimeOut"}));

    // A click stops the time-out: it does not close the next balloon.
    ASSERT_TRUE(tray->BalloonTipShow(QStringLiteral("Vidlark"), QStringLiteral("Clique"), ENUM_BALLON_ICONS::ICON_INFO, 5000));
    // 3000 of the 5000 ms are used up, so a time-out left running would strike 2000 ms later. The
    // 2500 ms given to the next balloon would show it.
    pass(3000);
    plat::HeadlessTray::clickBalloon(last().notification);
    EXPECT_EQ(take(), QStringList({"BalloonShow", "BalloonClicked"}));
    ASSERT_TRUE(tray->BalloonTipShow(QStringLiteral("Vidlark"), QStringLiteral("Seguinte"), ENUM_BALLON_ICONS::ICON_INFO, 0));
    pass(2500);
    EXPECT_TRUE(last().open);
    EXPECT_EQ(take(), QStringList({"BalloonShow"}));
    tray->BalloonTipClose();
    EXPECT_FALSE(last().open);
    // A balloon closed through BalloonTipClose is reported as timed out, not as BalloonClosed.
    EXPECT_EQ(take(), QStringList({"BalloonTimeOut"}));

    // Texts are cut to 63 and 255 characters; an empty message clears the field and shows nothing.
    ASSERT_TRUE(tray->BalloonTipShow(QString(100, QLatin1Char('t')), QString(300, QLatin1Char('m')), ENUM_BALLON_ICONS::ICON_WARNING, 5000));
    EXPECT_EQ(last().title.size(), 63);
    EXPECT_EQ(last().message.size(), 255);
    const size_t count = balloons().size();
    // This call still replaces the remembered balloon, with an empty message and a TimeOut of 0;
    // either one is enough to make BalloonTipShowLast do nothing.
    EXPECT_FALSE(tray->BalloonTipShow(QStringLiteral("Novo título")));
    EXPECT_EQ(balloons().size(), count);
    tray->BalloonTipShowLast(); // the last had no message: nothing
    EXPECT_EQ(balloons().size(), count);
    take();

    // Repeating the last balloon; without a server it says so.
    ASSERT_TRUE(tray->BalloonTipShow(QStringLiteral("Vidlark"), QStringLiteral("De novo"), ENUM_BALLON_ICONS::ICON_INFO, 5000));
    tray->BalloonTipShowLast();
    // Two more entries: the balloon itself and its repeat, which is listed as a balloon of its
    // own.
    EXPECT_EQ(balloons().size(), count + 2);
    EXPECT_EQ(last().message, QStringLiteral("De novo"));
    plat::HeadlessTray::setNotificationServer(false);
    EXPECT_FALSE(tray->BalloonTipShow(QStringLiteral("Vidlark"), QStringLiteral("Ninguém"), ENUM_BALLON_ICONS::ICON_INFO, 5000));
    EXPECT_EQ(takeErrors(), QStringList({"BalloonTipShow -4 Aucun serveur de notifications"}));
}

TEST_F(SysTray, BlinkingSwapsTheIconsAtLeastEvery200Milliseconds)
{
    showIcon();
    tray->setBlinkIconPicture(blink);
    // 50 is raised to 200, so each pass(200) below holds exactly one swap; the first tick brings
    // the blink icon.
    tray->BlinkStart(50);
    EXPECT_TRUE(tray->BlinkIsRunning());
    std::vector<plat::HICON> seen;
    for (int i = 0; i < 4; ++i) {
        pass(200);
        seen.push_back(icons()[0].icon);
    }
    EXPECT_EQ(seen, (std::vector<plat::HICON>{blink->Handle(), standard->Handle(), blink->Handle(), standard->Handle()}));
    // A fifth tick puts the blink icon up again, so BlinkStop has to bring the standard one back.
    pass(200);
    tray->BlinkStop();
    EXPECT_FALSE(tray->BlinkIsRunning());
    EXPECT_EQ(icons()[0].icon, standard->Handle());

    // The standard icon gone while blinking: the tick that should bring it back stops.
    tray->BlinkStart(200);
    tray->setIconPicture(plat::forms::StdPicture::empty());
    // Room for three ticks. The standard icon's turn comes at the first or second one, whichever
    // picture the blinking starts with.
    pass(600);
    EXPECT_FALSE(tray->BlinkIsRunning());
    // A single error, because the timer is stopped before the error is raised and no further tick
    // follows.
    EXPECT_EQ(takeErrors(), QStringList({"BlinkSwapIcons -2 Icône standard non définie"}));
}

TEST_F(SysTray, AtDesignTimeTheIconShowsButNothingComesBack)
{
    form.reset();
    form = load(1, true);
    tray = form->control<USSysTray>(QStringLiteral("USSysTray1"));
    ASSERT_TRUE(tray);
    EXPECT_FALSE(tray->InRunMode());
    // The designer shows its picture; a running form shows nothing of it.
    EXPECT_TRUE(tray->Visible());
    ASSERT_TRUE(tray->Picture());
    EXPECT_EQ(tray->Picture()->widthPixels(), 32);
    // Connected by hand, since the handlers from SetUp belonged to the form that was reset.
    tray->MouseDown.connect([this](int16_t) { heard << QStringLiteral("MouseDown"); });
    tray->setIconPicture(standard);
    EXPECT_TRUE(tray->SysTrayAddIcon());
    EXPECT_EQ(icons().size(), 1u);
    // The icon is in the tray, but no window procedure is installed at design time, so the click
    // raises no event.
    plat::HeadlessTray::click(tray->hWnd(), tray->IconId(), plat::HeadlessTray::Click::Activate);
    EXPECT_TRUE(take().isEmpty());
    // The icon is shown, so BlinkStart gets past its check, yet the control's timers do not run
    // outside run mode.
    tray->BlinkStart(200);
    EXPECT_FALSE(tray->BlinkIsRunning());
}
