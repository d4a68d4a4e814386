// Runs under a private session bus (dbus-run-session) with the qt display:
// the tray control against the test's own tray watcher and notification
// server (vidlark_tray_stub, started and ended here by process id): the
// icon and its clicks, balloons shown, expired, dismissed, clicked and
// closed, a restarted watcher that gets the icon again, no server at all,
// and two processes that number their instances 1 and 2.
//
// With the argument --tray-id the program is such a process: it loads one
// tray control, adds its icon and prints "<ID> <icon id>".

#include <gtest/gtest.h>

#include <cstdio>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/shell/ChildProcess.h"
#include "platform/shell/NotifyIcon.h"
#include "platform/win/MessageLoop.h"
#include "testing/GuiApp.h"
#include "testing/QtScreen.h"
#include "testing/TempHome.h"
#include "vellumark/controls/systray/USSysTray.h"

using namespace vellumark;

namespace {

// One form with one tray control and nothing else. The tests and printTrayId look the control up
// as "USSysTray1", so the name here and the name there have to stay the same.
const char* FormJson = R"({ "name": "FrmPrincipal", "properties": { "Caption": "Vidlark" },
  "controls": [ { "class": "Vellumark2013.USSysTray", "name": "USSysTray1", "properties": {} } ] })";

// Gives back the form already shown, or null when the JSON does not parse, so callers test the
// result before they ask it for the control. The caller owns the form.
std::unique_ptr<plat::forms::Form> loadMainWindow()
{
    auto def = plat::forms::FormFile::parse(QByteArray(FormJson), QString());
    if (!def)
        return nullptr;
    auto form = std::make_unique<plat::forms::Form>(def.value());
    form->Show();
    return form;
}

plat::forms::PictureRef iconPicture()
{
    return plat::forms::StdPicture::fromSurface(plat::Surface(16, 16, 0xFF2060C0u), plat::forms::PictureType::Icon);
}

// Serves Qt's events and the platform's message queue in turn until the time is up. processEvents
// returns early when nothing is pending, so the deadline and not the 10 ms slice decides how long
// this takes.
void pump(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        plat::DoEvents();
    }
}


// One stub process, ended by its own process id.
class Stub {
public:
    // Starts the stub in the given mode and returns once it has printed "ready" or the wait has
    // run out. A stub that does not start leaves m_ready false without any waiting, so a test has
    // to assert ready() before it relies on the stub.
    explicit Stub(const char* mode)
    {
        plat::ChildProcessOptions o;
        o.program = QStringLiteral(TRAY_STUB);
        o.arguments = {QString::fromLatin1(mode)};
        m_started = m_process.start(o).ok();
        m_ready = m_started && testing_support::settleQt([this] {
                      // The output is fetched in each round of the wait, before the search for the
                      // word.
                      m_process.deliverOutput();
                      return m_process.standardOutput().contains("ready");
                  });
    }
    ~Stub() { end(); }
    bool ready() const { return m_ready; }
    // May be called more than once: a test can end the stub early, and the destructor then finds
    // no running process and does nothing.
    void end()
    {
        if (m_started && m_process.isRunning()) {
            plat::ChildProcess::endById(m_process.processId());
            // Waits until the process is gone, so that a stub started next does not run beside the
            // old one, and a call made next does not still reach it.
            m_process.waitForFinished(testing_support::patientMs());
        }
    }

private:
    plat::ChildProcess m_process;
    bool m_started = false;
    bool m_ready = false;
};

// The test's side of the bus: its own connection, apart from the program's.
QDBusConnection tester()
{
    // Qt keeps connections by name, so repeated calls share the one connection "tester" instead of
    // opening a new one each time.
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tester"));
}

QStringList callList(const QString& service, const QString& interface, const QString& method)
{
    // A blocking call. An error reply, a missing service or an answer of another type makes the
    // reply invalid and gives an empty list, so "no watcher" and "a watcher without items" look
    // the same to the caller.
    const QDBusReply<QStringList> reply = tester().call(QDBusMessage::createMethodCall(service, QStringLiteral("/Control"), interface, method));
    return reply.isValid() ? reply.value() : QStringList();
}

QStringList trayItems()
{
    return callList(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("org.vidlark.TestTray"), QStringLiteral("Items"));
}

QJsonObject lastNotify()
{
    const QStringList calls =
        callList(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("org.vidlark.TestNotifications"), QStringLiteral("Calls"));
    // Without a recorded call this is an empty object: its values read as empty text or 0, and the
    // comparison in the test fails instead of the program crashing.
    return calls.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(calls.last().toUtf8()).object();
}

// `what` is the method of the stub's control interface: the tests use "Expire", "Dismiss" and
// "Click". The call waits for the stub's answer, but the signal it sets off still has to reach the
// control, so take() follows.
void playUser(const char* what, uint id)
{
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/Control"),
                                                    QStringLiteral("org.vidlark.TestNotifications"), QString::fromLatin1(what));
    m << id;
    tester().call(m);
}

// The tray host's click on the item ("sender path"), without waiting for the answer.
void clickItem(const QString& item, const char* method)
{
    // An item such as ":1.7 /Item" splits into the service ":1.7" and the path "/Item". value()
    // gives an empty string for a part that is absent, where at() would assert.
    const QStringList parts = item.split(QLatin1Char(' '));
    QDBusMessage m = QDBusMessage::createMethodCall(parts.value(0), parts.value(1), QStringLiteral("org.kde.StatusNotifierItem"),
                                                    QString::fromLatin1(method));
    // The x and y position that Activate and ContextMenu take in the StatusNotifierItem protocol.
    m << 0 << 0;
    // The item lives in this same process. A blocking call would hold up the very thread whose
    // event loop has to handle the click.
    tester().asyncCall(m);
}

// The child side of the test with two processes. It runs without GoogleTest, gives its result as
// one line on the standard output, and returns 1 if the form or the control cannot be had.
int printTrayId()
{
    testing_support::guiApplication();
    plat::installDisplay(plat::DisplayKind::Qt);
    auto form = loadMainWindow();
    auto* tray = form ? form->control<USSysTray>(QStringLiteral("USSysTray1")) : nullptr;
    if (!tray)
        return 1;
    tray->setIconPicture(iconPicture());
    tray->SysTrayAddIcon();
    std::printf("%d %u\n", tray->ID(), tray->IconId());
    // Sends the line out before the icon is removed and the form unloaded, so the parent gets it
    // even if one of those steps fails.
    std::fflush(stdout);
    tray->SysTrayRemoveIcon();
    form->Unload();
    return 0;
}

} // namespace

// Base of the tests: prepares the display and collects the control's events as text in `heard`, in
// the order they arrive. A test acts, then compares take() with the list it expects. The handlers
// capture the fixture, and the forms are locals of the test bodies, so they are gone before the
// fixture is.
class SysTrayBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::guiApplication();
        // The display has to be chosen by the environment as well. A failed assertion in SetUp
        // keeps the test body from running.
        ASSERT_EQ(qgetenv("VIDLARK_DISPLAY"), QByteArray("qt"));
        ASSERT_TRUE(tester().isConnected()) << "no session bus: run under dbus-run-session";
        plat::installDisplay(plat::DisplayKind::Qt);
    }
    void connectEvents(USSysTray* tray)
    {
        tray->PgmError.connect([this](const QString& s, int32_t c, const QString& d) { heard << QStringLiteral("PgmError %1 %2 %3").arg(s).arg(c).arg(d); });
        tray->Click.connect([this] { heard << QStringLiteral("Click"); });
        tray->MouseDown.connect([this](int16_t b) { heard << QStringLiteral("MouseDown(%1)").arg(b); });
        tray->MouseUp.connect([this](int16_t b) { heard << QStringLiteral("MouseUp(%1)").arg(b); });
        tray->BalloonShow.connect([this] { heard << QStringLiteral("BalloonShow"); });
        tray->BalloonClosed.connect([this] { heard << QStringLiteral("BalloonClosed"); });
        tray->BalloonClicked.connect([this] { heard << QStringLiteral("BalloonClicked"); });
        tray->BalloonTimeOut.connect([this] { heard << QStringLiteral("BalloonTimeOut"); });
    }
    // Waits until `count` events were heard, then a little longer for strays.
    QStringList take(int count)
    {
        // A wait that runs out is not reported here: take() returns what has come so far, and the
        // caller's comparison shows what is absent.
        testing_support::settleQt([&] { return heard.size() >= count; });
        pump(100);
        QStringList out;
        // Empties `heard`, so the next take() counts from zero.
        out.swap(heard);
        return out;
    }

    testing_support::TempHome home;
    QStringList heard;
};

TEST_F(SysTrayBus, IconClicksAndBalloonsThroughTheBusAndAWatcherThatComesBack)
{
    // Held by pointer because the watcher is ended and started again halfway through, while the
    // form and its icon stay.
    auto watcher = std::make_unique<Stub>("watcher");
    Stub server("notifications");
    ASSERT_TRUE(watcher->ready() && server.ready());
    auto form = loadMainWindow();
    ASSERT_TRUE(form);
    auto* tray = form->control<USSysTray>(QStringLiteral("USSysTray1"));
    ASSERT_TRUE(tray);
    connectEvents(tray);
    EXPECT_EQ(tray->ID(), 1);
    tray->setIconPicture(iconPicture());
    tray->setToolTip(QStringLiteral("Vidlark"));
    ASSERT_TRUE(tray->SysTrayAddIcon());
    ASSERT_TRUE(testing_support::settleQt([] { return trayItems().size() == 1; }));
    const QString item = trayItems().value(0);

    clickItem(item, "Activate");
    // One Activate gives a whole click of button 1, with Click between down and up. ContextMenu
    // below gives button 2 and no Click.
    EXPECT_EQ(take(3), QStringList({"MouseDown(1)", "Click", "MouseUp(1)"}));
    clickItem(item, "ContextMenu");
    EXPECT_EQ(take(2), QStringList({"MouseDown(2)", "MouseUp(2)"}));

    // Balloons: shown, then ended by the server, the user or the control.
    ASSERT_TRUE(tray->BalloonTipShow(QStringLiteral("Vidlark"), QStringLiteral("Download concluído"), ENUM_BALLON_ICONS::ICON_INFO, 8000));
    EXPECT_EQ(take(1), QStringList({"BalloonShow"}));
    QJsonObject call = lastNotify();
    EXPECT_EQ(call.value(QStringLiteral("summary")).toString(), QStringLiteral("Vidlark"));
    EXPECT_EQ(call.value(QStringLiteral("body")).toString(), QStringLiteral("Download concluído"));
    EXPECT_EQ(call.value(QStringLiteral("timeout")).toInt(), 8000);
    // The stub joins the actions with commas. "default" is the action key that the notification
    // protocol keeps for a click on the balloon itself, so it has to be offered for BalloonClicked
    // to be possible.
    EXPECT_EQ(call.value(QStringLiteral("actions")).toString().section(QLatin1Char(','), 0, 0), QStringLiteral("default"));
    // The server's number for this balloon. The stub needs it to know which one the user acts on.
    const uint first = static_cast<uint>(call.value(QStringLiteral("id")).toInt());
    playUser("Expire", first);
    EXPECT_EQ(take(1), QStringList({"BalloonClosed"}));

    ASSERT_TRUE(tray->BalloonTipShow(QStringLiteral("Vidlark"), QStringLiteral("Erro"), ENUM_BALLON_ICONS::ICON_ERROR, 25000));
    EXPECT_EQ(take(1), QStringList({"BalloonShow"}));
    playUser("Dismiss", static_cast<uint>(lastNotify().value(QStringLiteral("id")).toInt()));
    EXPECT_EQ(take(1), QStringList({"BalloonClosed"}));

    ASSERT_TRUE(tray->BalloonTipShow(QStringLiteral("Vidlark"), QStringLiteral("Clique aqui"), ENUM_BALLON_ICONS::ICON_INFO, 5000));
    EXPECT_EQ(take(1), QStringList({"BalloonShow"}));
    playUser("Click", static_cast<uint>(lastNotify().value(QStringLiteral("id")).toInt()));
    EXPECT_EQ(take(1), QStringList({"BalloonClicked"}));

    ASSERT_TRUE(tray->BalloonTipShow(QStringLiteral("Vidlark"), QStringLiteral("Fechar"), ENUM_BALLON_ICONS::ICON_INFO, 5000));
    EXPECT_EQ(take(1), QStringList({"BalloonShow"}));
    // Closing from the program's side raises BalloonTimeOut, while an expiry or a dismissal
    // reported by the server raises BalloonClosed.
    tray->BalloonTipClose();
    EXPECT_EQ(take(1), QStringList({"BalloonTimeOut"}));

    // A watcher that starts again gets the icon from the watch (every 2000 ms).
    watcher.reset();
    // The new stub is a separate process, so an item in its list shows that the control has
    // registered once more; the test itself adds nothing here.
    watcher = std::make_unique<Stub>("watcher");
    ASSERT_TRUE(watcher->ready());
    EXPECT_TRUE(testing_support::settleQt([] { return trayItems().size() == 1; }));

    // Without a notification server a balloon says so, at once: not after
    // the 25 s the bus waits for an answer that does not come (half of it
    // is far more than a refusal takes).
    server.end();
    QDeadlineTimer limit(12500);
    EXPECT_FALSE(tray->BalloonTipShow(QStringLiteral("Vidlark"), QStringLiteral("Ninguém"), ENUM_BALLON_ICONS::ICON_INFO, 5000));
    EXPECT_FALSE(limit.hasExpired());
    EXPECT_EQ(take(1), QStringList({"PgmError BalloonTipShow -4 Aucun serveur de notifications"}));
    EXPECT_EQ(tray->SysTrayRemoveIcon(), QVariant(true));
    form->Unload();
}

// Starts no stub, so the bus is there but nobody owns the watcher's name.
TEST_F(SysTrayBus, WithoutATrayTheAddSaysSo)
{
    auto form = loadMainWindow();
    ASSERT_TRUE(form);
    auto* tray = form->control<USSysTray>(QStringLiteral("USSysTray1"));
    ASSERT_TRUE(tray);
    connectEvents(tray);
    tray->setIconPicture(iconPicture());
    // At once, not after the bus's 25 s wait for an answer (see above).
    QDeadlineTimer limit(12500);
    EXPECT_FALSE(tray->SysTrayAddIcon());
    EXPECT_FALSE(limit.hasExpired());
    // Read straight from `heard`, without take(): the error has to be raised inside
    // SysTrayAddIcon, before it returns.
    EXPECT_EQ(heard, QStringList({"PgmError SysTrayAddIcon -4 Aucune zone de notification"}));
    form->Unload();
}

// The children run one after the other, and the first has ended when the second starts. The second
// can only get number 2 from something that outlives the first process.
TEST_F(SysTrayBus, TwoProcessesNumberTheirInstancesOneAndTwo)
{
    Stub watcher("watcher");
    ASSERT_TRUE(watcher.ready());
    QStringList lines;
    for (int i = 0; i < 2; ++i) {
        plat::ChildProcessOptions o;
        // This same test program, started again in its --tray-id mode.
        o.program = QCoreApplication::applicationFilePath();
        o.arguments = {QStringLiteral("--tray-id")};
        // Ends the wait for a child that hangs.
        o.timeLimitMs = testing_support::patientMs();
        const auto result = plat::runChildProcess(o);
        ASSERT_TRUE(result);
        EXPECT_EQ(result.value().exitCode, 0) << result.value().standardError.toStdString();
        lines << QString::fromUtf8(result.value().standardOutput).trimmed();
    }
    // Each line is "<ID> <icon id>". The icon ids lie 4 apart: instance 1 has 1000, instance 2 has
    // 1004.
    EXPECT_EQ(lines, QStringList({"1 1000", "2 1004"}));
}

int main(int argc, char** argv)
{
    // Tested before GoogleTest is set up, so the child prints its one line and no test report.
    if (argc > 1 && QByteArray(argv[1]) == "--tray-id")
        return printTrayId();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
