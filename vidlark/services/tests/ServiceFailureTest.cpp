// Every caller of the maker's service against replies it must not take:
// an error page, another status with a well-formed text, a text of another
// shape. Each gives what a service that cannot be reached gives (the same
// messages, nothing kept, the id box left as it was); a good reply still
// does its work.

#include "ServicesFixture.h"
#include "platform/shell/ProgramSettings.h"
#include "testing/FakeWebService.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vidlark/core/WebService.h"
#include "vidlark/services/FrmUrlCompactada.h"
#include "testing/Waits.h"

using namespace vidlark;
using testing_support::FakeWebService;

namespace {

// Holds neither "|" nor "·", so no caller can split it into fields.
const std::string kErrorPage =
    "<!DOCTYPE html><html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>";
// Neither shape, though it holds both separators.
const std::string kOtherShape = "<html><body>Serviço em manutenção | volte logo · obrigado</body></html>";

// Fixed words for the result strings, which are compared character by character.
QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Each caller's visible outcome is boiled down to one string: what it showed, what it kept, what
// its box holds. Comparing a refused reply with an unreachable service is then a single string
// comparison.
class ServiceFailureTest : public servicestest::ServicesTest {
protected:
    // Giving needs replaces the base's default, so the Qt application is asked for again beside
    // the manual clock that splash() moves.
    ServiceFailureTest() : ServicesTest({.qtApplication = true, .manualClock = true}) {}

    void SetUp() override
    {
        ServicesTest::SetUp();
        // The factory is program-wide, hence the empty one put back in TearDown(). Without a
        // resolver "Criar url" would stop before its request.
        FrmUrlCompactada::setPluginFactory([] { return std::make_shared<servicestest::OneSitePlugin>(); });
        m_window = std::make_unique<FrmUrlCompactada>(addDialog.get());
        ASSERT_TRUE(m_window->Load());
        m_window->Show();
        // The good replies come in well within the window's wait, which
        // lasts as long as the test may.
        m_window->setEsperaSegundos(int16_t(testing_support::patientSeconds(INT16_MAX)));
    }
    void TearDown() override
    {
        // The window goes first, before the factory is cleared and before the base takes down the
        // window layer.
        m_window.reset();
        FrmUrlCompactada::setPluginFactory({});
        ServicesTest::TearDown();
    }

    // What each caller shows and keeps.
    QString splash()
    {
        // Reply and counter start afresh, so the string tells of this run alone; the counter only
        // ever grows, and would otherwise read 2 on the second run.
        LimparRespostaServidor();
        mainWindow->shown = 0;
        FrmSplash::instance().Exibir(mainWindow);
        plat::DoEvents();
        // Time moves only by hand here. The first DoEvents() lets the splash start, and the second
        // runs what has come due after the step.
        clock->advance(251);
        plat::DoEvents();
        const bool kept =
            !plat::GetSetting(QStringLiteral("Vidlark"), QStringLiteral("WebServer"), QStringLiteral("ResponseCode")).isEmpty();
        return QStringLiteral("reply '%1', kept %2, main window %3").arg(RespostaLoginServidor(), yesNo(kept)).arg(mainWindow->shown);
    }
    QString verify()
    {
        // "antes" marks a box left untouched, as opposed to one that was emptied. The id must not
        // be zero, which ends in a tip without a request.
        box("txtUrlRetorno")->setText(QStringLiteral("antes"));
        box("txtId")->setText(QStringLiteral("7"));
        return shortAddress(0, "txtUrlRetorno");
    }
    QString create()
    {
        // A site that OneSitePlugin supports; for another one the press would end at the site
        // check and never reach the service.
        box("txtUrl")->setText(QStringLiteral("http://www.youtube.com/watch?v=abc"));
        box("txtIdRetorno")->setText(QStringLiteral("0"));
        return shortAddress(1, "txtIdRetorno");
    }
    QString versionCheck()
    {
        // Two different starting values: a refused reply must leave the version empty and the
        // address at "antes", so either one being written shows.
        setVersaoWeb(QString());
        setUrlInstalador(QStringLiteral("antes"));
        const bool newer = VerificarAtualizacao(QStringLiteral("018"), QStringLiteral("abc"));
        return QStringLiteral("newer %1, '%2', '%3'").arg(yesNo(newer), VersaoWeb(), UrlInstalador());
    }

    FakeWebService service;

private:
    vellumark::USTextBox* box(const char* name) { return m_window->control<vellumark::USTextBox>(QString::fromLatin1(name)); }
    // The boxes, the tip and the box the button fills, after a press.
    QString shortAddress(int button, const char* result)
    {
        // Forgets the boxes of earlier runs, so messages() holds only those of this press.
        plat::clearModalRequests();
        // Queued for every press, though a good reply shows no box; the unused answer is dropped
        // after the click so that it can't serve a later run.
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
        m_window->control<vellumark::USButton>(QStringLiteral("USBtn"), button)->Click.raise();
        plat::DoEvents();
        plat::clearModalAnswers();
        const auto& tip = m_window->ultimaDica();
        const QString shown = tip.controle.isEmpty() ? QStringLiteral("none") : tip.controle + QStringLiteral(": ") + tip.texto;
        return messages().join(QLatin1Char('/')) + QStringLiteral(" | tip ") + shown + QStringLiteral(" | ") + box(result)->Text();
    }

    std::unique_ptr<FrmUrlCompactada> m_window;
};

} // namespace

TEST_F(ServiceFailureTest, ARefusedReplyIsAServiceThatCouldNotBeReached)
{
    struct Caller {
        const char* name;
        const char* page;
        std::string good;
        std::function<QString()> run;
        const char* failed; // what a service out of reach gives (within it)
        const char* done;   // what the good reply gives
    };
    // `failed` is looked for inside the result, as a message box may hold more text around it,
    // while `done` must match whole. Both short-address callers share a page, so each row sets the
    // reply it needs.
    const Caller callers[] = {
        {"start-up", FakeWebService::kStartUp, "N·x|y·z", [this] { return splash(); }, "reply '', kept no, main window 1",
         "reply 'N·x|y·z', kept yes, main window 1"},
        {"short address, Verificar", FakeWebService::kShortAddress, "S|http://www.youtube.com/watch?v=abc", [this] { return verify(); },
         "Erro ao criar a Url compactada. Por favor aguarde alguns instantes e tente novamente. | tip none | antes",
         " | tip txtUrlRetorno: Sucesso ao verificar a Url. Clique no botão \"+\" para adicionar um novo download. | "
         "http://www.youtube.com/watch?v=abc"},
        {"short address, Criar url", FakeWebService::kShortAddress, "S|4321", [this] { return create(); },
         "Erro ao criar a Url compactada. Por favor aguarde alguns instantes e tente outra vez. | tip none | 0",
         " | tip txtIdRetorno: Sucesso ao criar a Url. | 4321"},
        {"version check", FakeWebService::kVersionCheck, "6.0.00|01/03/2024|http://x.test/a.deb", [this] { return versionCheck(); },
         "newer no, '', 'antes'", "newer yes, '6.0.00', 'http://x.test/a.deb'"},
    };
    struct Reply {
        const char* name;
        int status;
        const std::string* body; // null: the caller's good reply
    };
    // The 500 carries the caller's own good text, so the status alone must be enough to refuse it;
    // the last row is the opposite case, a good status with a text that must be refused.
    const Reply refused[] = {
        {"404 with an error page", 404, &kErrorPage},
        {"500 with a well-formed reply", 500, nullptr},
        {"200 with a text of another shape", 200, &kOtherShape},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        std::string unreachable;
        {
            // Both hosts are redirected, since the callers don't all use the same one. The
            // overrides end with this block, and the runs below reach the fake service again.
            ScopedEnv web("VIDLARK_WEBSERVICE_HOST", QStringLiteral("http://127.0.0.1:9"));
            ScopedEnv update("VIDLARK_UPDATE_HOST", QStringLiteral("http://127.0.0.1:9"));
            unreachable = caller.run().toStdString();
        }
        // Checks the yardstick itself: without this, two equally wrong results would pass as
        // equal.
        EXPECT_NE(unreachable.find(caller.failed), std::string::npos) << unreachable;
        for (const Reply& reply : refused) {
            SCOPED_TRACE(reply.name);
            service.setReply(caller.page, reply.status, reply.body ? *reply.body : caller.good);
            EXPECT_EQ(caller.run().toStdString(), unreachable);
        }
        // The good reply comes last, so nothing it leaves behind can colour the refused runs, and
        // it shows that the caller was able to succeed all along.
        service.setReply(caller.page, caller.good);
        EXPECT_EQ(caller.run().toStdString(), caller.done);
    }
}
