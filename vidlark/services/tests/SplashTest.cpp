// The splash against the loopback web service: a table of start-up replies
// and the road each takes (the main window after 250 ms, or the update
// assistant, which opens the main window when it is done), with the update
// values each leaves; one request per run.

#include "ServicesFixture.h"
#include "platform/shell/ProgramSettings.h"
#include "platform/win/Timers.h"
#include "testing/FakeWebService.h"
#include "vidlark/core/WebService.h"
#include "vidlark/services/XTelaAssistenteAtualizacoes.h"

using namespace vidlark;
using testing_support::FakeWebService;

namespace {

class SplashTest : public servicestest::ServicesTest {
protected:
    SplashTest() : ServicesTest({.qtApplication = true, .manualClock = true}) {}

    // Shows the splash and lets `ms` pass on the layer's clock.
    void showAndWait(int ms)
    {
        FrmSplash::instance().Exibir(mainWindow);
        plat::DoEvents();
        clock->advance(ms);
        plat::DoEvents();
    }

    FakeWebService service;
};

} // namespace

TEST_F(SplashTest, EachStartUpReplyTakesItsRoad)
{
    const std::string installer = service.url("/Vidlark-6.0.00.deb");
    service.http().on("/Vidlark-6.0.00.deb", {.contentType = "application/octet-stream", .body = std::string(50'000, 'i')});
    struct Case {
        std::string reply;
        bool counts; // a reply of the start-up's shape, kept for the main window
        bool update;
        const char* data;
        const char* versaoWeb;
        const char* url;
    };
    const Case cases[] = {
        {"", false, false, "", "", ""},
        {"N·Olá|x·banner", true, false, "", "", ""},
        {"s·01/03/2024|6.0.00|x|" + installer, false, false, "", "", ""},
        {"S", true, false, "", "", ""},
        {"S·01/03/2024|6.0.00", true, false, "01/03/2024", "6.0.00", ""},
        {"S·01/03/2024|6.0.00|x|" + installer + "·banner", true, true, "01/03/2024", "6.0.00", installer.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        LimparRespostaServidor();
        for (auto setter : {&setParametrosInstalador, &setDataAtualizacao, &setUrlInstalador, &setVersaoWeb, &setVersaoInstalada})
            setter(QString());
        mainWindow->shown = 0;
        plat::clearModalRequests();
        service.setReply(FakeWebService::kStartUp, c.reply);
        const size_t before = service.requestsFor(FakeWebService::kStartUp).size();
        if (c.update) {
            plat::queueModalAnswer(plat::ModalAnswer::messageBox(6));
            plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
        }

        FrmSplash::instance().Exibir(mainWindow);
        plat::DoEvents();
        EXPECT_EQ(RespostaLoginServidor(), c.counts ? QString::fromStdString(c.reply) : QString());
        EXPECT_EQ(service.requestsFor(FakeWebService::kStartUp).size(), before + 1);
        if (!c.update) {
            // The main window comes 250 ms after the first activation.
            EXPECT_TRUE(FrmSplash::instance().Carregado());
            EXPECT_EQ(mainWindow->shown, 0);
            clock->advance(249);
            plat::DoEvents();
            EXPECT_EQ(mainWindow->shown, 0);
            clock->advance(2);
            plat::DoEvents();
        }
        EXPECT_EQ(mainWindow->shown, 1);
        EXPECT_FALSE(FrmSplash::instance().isLoaded());
        EXPECT_FALSE(XTelaAssistenteAtualizacoes::instance().isLoaded());
        EXPECT_EQ(DataAtualizacao(), QString::fromUtf8(c.data));
        EXPECT_EQ(VersaoWeb(), QString::fromUtf8(c.versaoWeb));
        EXPECT_EQ(UrlInstalador(), QString::fromUtf8(c.url));
        const bool announced = c.reply.rfind("S", 0) == 0;
        EXPECT_EQ(VersaoInstalada(), announced ? QStringLiteral("5.1.04") : QString());
        EXPECT_EQ(ParametrosInstalador(), announced ? QStringLiteral("/VERYSILENT") : QString());
        if (c.update) {
            // The assistant took the update road: installer down, the kept
            // reply emptied so that the next start asks again.
            ASSERT_EQ(messages().size(), 2);
            EXPECT_TRUE(messages()[1].contains(QStringLiteral("Parabéns")));
            EXPECT_TRUE(plat::GetSetting(QStringLiteral("Vidlark"), QStringLiteral("WebServer"), QStringLiteral("ResponseCode")).isEmpty());
        }
    }
}

TEST_F(SplashTest, ALaterActivationSendsNoSecondRequestAndTheMainWindowsLoadUnloadsIt)
{
    service.setReply(FakeWebService::kStartUp, "N·x");
    FrmSplash::instance().Exibir(mainWindow);
    plat::DoEvents();
    ASSERT_TRUE(FrmSplash::instance().Carregado());
    // Another window takes the focus and the splash gets it back.
    plat::forms::Form other;
    other.Show();
    FrmSplash::instance().Show();
    plat::DoEvents();
    EXPECT_EQ(service.requestsFor(FakeWebService::kStartUp).size(), 1u);
    // The main window's load unloads the splash before its timer did; the
    // timer's own unload then does nothing.
    DescarregarSplash();
    EXPECT_FALSE(FrmSplash::instance().isLoaded());
    DescarregarSplash();
    clock->advance(300);
    plat::DoEvents();
    EXPECT_EQ(mainWindow->shown, 0);
    other.Unload();
}
