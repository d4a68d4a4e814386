// Shut down when done, on the real main window with stand-in engines and a
// manual clock, against a stand-in login manager on a private session bus
// (run under dbus-run-session): the countdown ticks 30 times and the login
// manager is asked exactly once to power off, interactively; a cancel, a
// busy converter and a refused close ask it nothing.

#include <atomic>

#include <QDBusConnection>
#include <QThread>

#include "vidlark/mainwindow/tests/commands/CommandsFixture.h"
#include "platform/forms/Label.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vidlark/mainwindow/FrmUnload.h"

namespace {

// org.freedesktop.login1.Manager as far as the program uses it; it answers
// from a thread of its own, so the program's blocking call gets its reply.
class LoginManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    std::atomic<int> powerOffs{0};
    std::atomic<int> interactive{0};

public Q_SLOTS:
    void PowerOff(bool interactiveRequest)
    {
        ++powerOffs;
        if (interactiveRequest)
            ++interactive;
    }
};

class StandInLoginManager {
public:
    StandInLoginManager()
    {
        m_thread.start();
        m_manager.moveToThread(&m_thread);
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("login1-stand-in"));
        m_ok = bus.isConnected() && bus.registerService(QStringLiteral("org.freedesktop.login1"))
               && bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &m_manager, QDBusConnection::ExportAllSlots);
    }
    ~StandInLoginManager()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("login1-stand-in"));
        m_thread.quit();
        m_thread.wait();
    }
    bool ok() const { return m_ok; }
    int powerOffs() const { return m_manager.powerOffs; }
    int interactive() const { return m_manager.interactive; }

private:
    QThread m_thread;
    LoginManager m_manager;
    bool m_ok = false;
};

class ShutDown : public commandstest::CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        useManualClock(1000000);
        // After the fixture's Qt application: the stand-in runs an event loop.
        loginManager = std::make_unique<StandInLoginManager>();
        ASSERT_TRUE(login().ok()) << "no session bus: run under dbus-run-session";
    }

public:
    vidlark::FrmUnload* countdown() const { return form->contagem(); }
    QString seconds() const
    {
        const auto* label = countdown() ? countdown()->control<plat::forms::Label>(QStringLiteral("lblUnload")) : nullptr;
        return label ? label->Caption() : QString();
    }
    void second()
    {
        clock->advance(1000);
        plat::DoEvents();
    }

    StandInLoginManager& login() { return *loginManager; }

    testing_support::ScopedEnv bus{"VIDLARK_SHUTDOWN_BUS", QStringLiteral("session")};
    std::unique_ptr<StandInLoginManager> loginManager;
};

TEST_F(ShutDown, TheCountdownEndsInOnePowerOff)
{
    form->VerificarDesligamento();
    ASSERT_TRUE(countdown() && countdown()->isLoaded());
    EXPECT_FALSE(form->Visible()) << "the main window hides";
    EXPECT_EQ(seconds(), QStringLiteral("30"));
    // 29 down to 1 shown, one a second; the 30th ends it.
    for (int tick = 1; tick < 30; ++tick) {
        second();
        EXPECT_EQ(seconds(), QString::number(30 - tick));
        EXPECT_EQ(login().powerOffs(), 0) << tick;
    }
    second();
    EXPECT_FALSE(form->isLoaded());
    EXPECT_FALSE(countdown()->isLoaded());
    EXPECT_TRUE(plat::forms::Forms().empty());
    EXPECT_EQ(login().powerOffs(), 1);
    EXPECT_EQ(login().interactive(), 1);
    EXPECT_EQ(vidlark::pedidosDesligamento(), std::vector<QString>{QStringLiteral("session")});
}

TEST_F(ShutDown, CancelledTheMainWindowComesBack)
{
    form->txtDesligarPC()->setValue(1);
    form->VerificarDesligamento();
    for (int tick = 0; tick < 5; ++tick)
        second();
    EXPECT_EQ(seconds(), QStringLiteral("25"));
    countdown()->control<vellumark::USButton>(QStringLiteral("USBtn"))->Click.raise();
    plat::DoEvents();
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(countdown()->isLoaded());
    EXPECT_EQ(form->txtDesligarPC()->Value(), 1) << "the option stays ticked";
    for (int tick = 0; tick < 40; ++tick)
        second();
    EXPECT_TRUE(form->isLoaded());
    // The next end of work counts from 30 again.
    form->VerificarDesligamento();
    EXPECT_EQ(seconds(), QStringLiteral("30"));
    countdown()->control<vellumark::USButton>(QStringLiteral("USBtn"))->Click.raise();
    EXPECT_EQ(login().powerOffs(), 0);
}

TEST_F(ShutDown, ABusyPartOfTheProgramTakesTheRequest)
{
    bool busy = true, marked = false;
    vidlark::ToolWindows::registrar(vidlark::janela::ConversorAudio, {[] { return true; }, [&] { return busy; }, {}, {}, {}});
    vidlark::ToolWindows::registrarDesligamento(vidlark::janela::ConversorAudio, [&] { marked = true; });
    // The main window's own run first: its option is ticked, nothing else.
    download->baixando = true;
    form->VerificarDesligamento();
    EXPECT_EQ(form->txtDesligarPC()->Value(), 1);
    EXPECT_FALSE(marked);
    download->baixando = false;
    // Then the busy converter's option.
    form->VerificarDesligamento();
    EXPECT_TRUE(marked);
    EXPECT_FALSE(countdown() && countdown()->isLoaded());
    EXPECT_TRUE(form->Visible());

    // Idle, the converter lets the countdown start; busy again before its
    // end, it keeps the computer on (and the main window, refused, shows).
    busy = false;
    form->VerificarDesligamento();
    ASSERT_TRUE(countdown()->isLoaded());
    busy = true;
    answer(1); // the closing check's warning
    for (int tick = 0; tick < 30; ++tick)
        second();
    EXPECT_TRUE(form->isLoaded());
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(login().powerOffs(), 0);
    EXPECT_TRUE(vidlark::pedidosDesligamento().empty());
}

TEST_F(ShutDown, ARefusedCloseCancelsIt)
{
    form->VerificarDesligamento();
    for (int tick = 0; tick < 10; ++tick)
        second();
    // A download starts meanwhile: the main window refuses to close.
    download->baixando = true;
    answer(1);
    for (int tick = 0; tick < 20; ++tick)
        second();
    EXPECT_TRUE(shown(QStringLiteral("Existe(m) download(s) em andamento")));
    EXPECT_TRUE(form->isLoaded());
    EXPECT_TRUE(form->Visible()) << "back, with no way lost";
    EXPECT_FALSE(countdown()->isLoaded());
    EXPECT_EQ(login().powerOffs(), 0);
}

} // namespace

#include "ShutDownBusTest.moc"
