// The short-address window against the loopback service: a table of
// replies to "Verificar" and "Criar url" and the tip or message each gives,
// the site check before any request, the address handed to the add dialog,
// the open window brought forward, and the window that stays while its
// request runs.

#include "ServicesFixture.h"
#include "platform/shell/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "testing/FakeWebService.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vidlark/services/FrmUrlCompactada.h"
#include "testing/Waits.h"

using namespace vidlark;
using testing_support::FakeWebService;

namespace {

// Drives the short-address window through its buttons against the fake service. The window waits
// for its reply inside the click, so a test can check the result as soon as press() returns.
class ShortAddressTest : public servicestest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Set before the window loads and cleared in TearDown(), because the factory is shared by
        // the whole program.
        FrmUrlCompactada::setPluginFactory([] { return std::make_shared<servicestest::OneSitePlugin>(); });
        ASSERT_TRUE(window().Load());
        window().Show();
        // Replies on time get all the time a busy machine may need.
        window().setEsperaSegundos(int16_t(testing_support::patientSeconds(INT16_MAX)));
    }
    void TearDown() override
    {
        FrmUrlCompactada::setPluginFactory({});
        ServicesTest::TearDown();
    }

    // Makes the window on first use and then returns the same object, even after Unload(); a test
    // can close it and have it load again.
    FrmUrlCompactada& window()
    {
        if (!m_window)
            m_window = std::make_unique<FrmUrlCompactada>(addDialog.get());
        return *m_window;
    }
    vellumark::USTextBox* box(const char* name) { return window().control<vellumark::USTextBox>(QString::fromLatin1(name)); }
    // 0 is "Verificar", 1 "Criar url", 2 "Sair", 3 hands the address to the add dialog and 4
    // pastes. Answers for message boxes must be queued beforehand.
    void press(int index)
    {
        window().control<vellumark::USButton>(QStringLiteral("USBtn"), index)->Click.raise();
        plat::DoEvents();
    }
    // Control, kind, title and text of the last tip in one string; with no tip it reads "|0||". It
    // uses m_window directly, which SetUp() has already made.
    QString tip() const
    {
        const auto& d = m_window->ultimaDica();
        return d.controle + QLatin1Char('|') + QString::number(d.tipo) + QLatin1Char('|') + d.titulo + QLatin1Char('|') + d.texto;
    }

    FakeWebService service;

private:
    std::unique_ptr<FrmUrlCompactada> m_window;
};

} // namespace

TEST_F(ShortAddressTest, VerificarAnswersEachReplyAsThePartSays)
{
    struct Case {
        std::string reply;
        std::chrono::milliseconds delay;
        const char* tip;     // "" when none
        const char* message; // "" when none
        const char* found;   // txtUrlRetorno afterwards
    };
    // The letter counts only in upper case: "n|x" is an error like a late reply. A bare "N" does
    // nothing at all, "N|x" says the id doesn't exist and empties the box, and "S|" is a success
    // with an empty address.
    const Case cases[] = {
        {"S|http://www.youtube.com/watch?v=abc", {}, "txtUrlRetorno|1|Url compactada|Sucesso ao verificar a Url. Clique no botão \"+\" para adicionar um novo download.", "", "http://www.youtube.com/watch?v=abc"},
        {"N", {}, "", "", "antes"},
        {"N|x", {}, "txtId|3|Id inexistente|A Id informada não existe.", "", ""},
        {"S|", {}, "txtUrlRetorno|1|Url compactada|Sucesso ao verificar a Url. Clique no botão \"+\" para adicionar um novo download.", "", ""},
        {"n|x", {}, "", "Erro ao criar a Url compactada. Por favor aguarde alguns instantes e tente novamente.", "antes"},
        {"S|late", std::chrono::milliseconds(2500), "", "Erro ao criar a Url compactada. Por favor aguarde alguns instantes e tente novamente.", "antes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Clears the boxes of the row before, so that the count checked below is 0 or 1 for each
        // row.
        plat::clearModalRequests();
        box("txtUrlRetorno")->setText(QStringLiteral("antes"));
        // The leading zeros are there for the check after the loop: the service must be sent "7".
        box("txtId")->setText(QStringLiteral("007"));
        service.setReply(FakeWebService::kShortAddress, c.reply, c.delay);
        // A late reply comes well after the second the window waits for it.
        window().setEsperaSegundos(c.delay.count() > 0 ? 1 : int16_t(testing_support::patientSeconds(INT16_MAX)));
        // Queued only where a box is expected, so no answer is left over for the next row.
        if (*c.message)
            plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
        press(0);
        // The second row expects no tip right after the first gave one, so each press must also
        // clear the last tip.
        EXPECT_EQ(tip(), *c.tip ? QString::fromUtf8(c.tip) : QStringLiteral("|0||"));
        // Stops here if the count is wrong, as the next lines read the first message.
        ASSERT_EQ(messages().size(), *c.message ? 1 : 0);
        if (*c.message) {
            EXPECT_TRUE(messages()[0].contains(QString::fromUtf8(c.message))) << messages()[0].toStdString();
        }
        EXPECT_EQ(box("txtUrlRetorno")->Text(), QString::fromUtf8(c.found));
    }
    // The id goes as a plain number, with a random value for each request.
    const auto requests = service.requestsFor(FakeWebService::kShortAddress);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].param("id"), "7");
    EXPECT_FALSE(requests[0].param("rnd").empty());

    // No id: a tip and no request.
    box("txtId")->setText(QStringLiteral("0"));
    // A zero counts as no id. The request count is compared with the one taken above, which shows
    // that this press sent nothing.
    press(0);
    EXPECT_EQ(tip(), QStringLiteral("txtId|2|Ops!!!|Você ainda não informou a Id para verificar a Url."));
    EXPECT_EQ(service.requestsFor(FakeWebService::kShortAddress).size(), requests.size());
}

TEST_F(ShortAddressTest, AnIdNoBoxOfNineDigitsHoldsIsRefusedWithoutARequest)
{
    // A good reply is waiting, so an id that did go out would end in the success tip. The tip
    // expected below can therefore come only from the window itself.
    service.setReply(FakeWebService::kShortAddress, "S|http://www.youtube.com/watch?v=abc");
    // Values the box's text can spell but nine digits can't hold: too large, negative, or both.
    // 1e10 is the nearest miss, with eleven digits; 1e308 is close to the limit of a double.
    for (const char* id : {"9e99", "-9e99", "1e308", "-1", "1e10"}) {
        SCOPED_TRACE(id);
        box("txtUrlRetorno")->setText(QStringLiteral("antes"));
        box("txtId")->setText(QString::fromLatin1(id));
        press(0);
        EXPECT_EQ(tip(), QStringLiteral("txtId|3|Id inexistente|A Id informada não existe."));
        // The old address is removed, as it is when the service answers that the id doesn't exist.
        EXPECT_TRUE(box("txtUrlRetorno")->Text().isEmpty());
    }
    EXPECT_TRUE(service.requestsFor(FakeWebService::kShortAddress).empty());
    EXPECT_TRUE(messages().isEmpty());
    // The largest id the box holds is asked for as it is.
    box("txtId")->setText(QStringLiteral("999999999"));
    // 999999999 is the upper edge: nine digits, sent unchanged and as the only request of the
    // whole test.
    press(0);
    const auto requests = service.requestsFor(FakeWebService::kShortAddress);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("id"), "999999999");
}

TEST_F(ShortAddressTest, CriarChecksTheSiteFirstAndShowsTheNewId)
{
    // The spaces around the address must be gone in the tip, so the text is trimmed before the
    // site check.
    box("txtUrl")->setText(QStringLiteral("  http://www.outro-site.test/v/1  "));
    press(1);
    EXPECT_EQ(tip(), QStringLiteral("txtUrl|2|Ops!!!|Link inválido ou não suportado:\r\nhttp://www.outro-site.test/v/1"));
    EXPECT_TRUE(service.requestsFor(FakeWebService::kShortAddress).empty());

    service.setReply(FakeWebService::kShortAddress, "S|4321");
    // "&" and "ç" both need encoding. Left raw, "&b=" would reach the service as a parameter of
    // its own and cut the address short at "a".
    box("txtUrl")->setText(QStringLiteral("http://www.youtube.com/watch?v=a&b=ç"));
    press(1);
    EXPECT_EQ(box("txtIdRetorno")->Text(), QStringLiteral("4321"));
    EXPECT_EQ(tip(), QStringLiteral("txtIdRetorno|1|Url compactada|Sucesso ao criar a Url."));
    // The first request on record is this one, since the unsupported site sent none.
    const auto request = service.requestsFor(FakeWebService::kShortAddress).at(0);
    EXPECT_EQ(request.param("url"), "http://www.youtube.com/watch?v=a&b=ç");
    EXPECT_EQ(request.query.find("&b="), std::string::npos) << "the address is encoded whole";

    // A refusal with a field is a message; a bare one says nothing.
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    service.setReply(FakeWebService::kShortAddress, "N|ocupado");
    press(1);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("tente outra vez")));
    // Messages are not cleared in between, so a count still at 1 means that the bare "N" added no
    // box.
    service.setReply(FakeWebService::kShortAddress, "N");
    press(1);
    EXPECT_EQ(messages().size(), 1);

    // No link resolver: the error handler hears of error 429.
    FrmUrlCompactada::setPluginFactory([] { return std::shared_ptr<linkwell::IPlugin>(); });
    // The new factory takes effect on a window that is already open, so the press asks for a
    // resolver again. With none, the error goes to the recorder in `errors` instead of a message
    // box.
    press(1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("FrmUrlCompactada|USBtn_Click(1)|429|")));
}

TEST_F(ShortAddressTest, ExibirComUrlCreatesAtOnceAndTheAddressGoesToTheAddDialog)
{
    // SetUp() left the window open. It is closed first so that ExibirComUrl() has to load it and
    // send the request itself.
    window().Unload();
    service.setReply(FakeWebService::kShortAddress, "S|99");
    window().ExibirComUrl(QStringLiteral("http://www.youtube.com/watch?v=xyz"));
    plat::DoEvents();
    EXPECT_EQ(box("txtIdRetorno")->Text(), QStringLiteral("99"));
    EXPECT_EQ(service.requestsFor(FakeWebService::kShortAddress).size(), 1u);

    // Open behind another window: brought forward as it stands.
    plat::forms::Form other;
    other.Show();
    // The check below proves something only if the other window really is in front at this point.
    ASSERT_EQ(plat::GetActiveWindow(), other.hWnd());
    window().ExibirComUrl(QStringLiteral("http://www.youtube.com/watch?v=outro"));
    plat::DoEvents();
    EXPECT_EQ(plat::GetActiveWindow(), window().hWnd());
    // The second address is ignored: the box keeps the first one, and the request count stays at
    // 1.
    EXPECT_EQ(box("txtUrl")->Text(), QStringLiteral("http://www.youtube.com/watch?v=xyz"));
    EXPECT_EQ(service.requestsFor(FakeWebService::kShortAddress).size(), 1u);
    other.Unload();

    // The box for the found address is still empty after the reload, so there is nothing to hand
    // over and the tip asks for an id.
    press(3);
    EXPECT_EQ(tip(), QStringLiteral("txtId|2|Ops!!!|Informe a ID da url compactada."));
    box("txtUrlRetorno")->setText(QStringLiteral("http://www.youtube.com/watch?v=abc"));
    plat::setClipboardText(QStringLiteral("outra coisa"));
    // While the add dialog reports itself open, the press hands nothing over; once it is closed,
    // the same press does.
    addDialog->open = true;
    press(3);
    EXPECT_TRUE(addDialog->addresses.isEmpty());
    addDialog->open = false;
    press(3);
    EXPECT_EQ(addDialog->addresses, QStringList{QStringLiteral("http://www.youtube.com/watch?v=abc")});
    // The window passes itself as owner of the dialog.
    EXPECT_EQ(addDialog->owners.at(0), &window());
    EXPECT_EQ(plat::clipboardText(), QStringLiteral("outra coisa")) << "the clipboard is left alone";

    // The paste button takes the clipboard's text, trimmed.
    plat::setClipboardText(QStringLiteral("  http://www.youtube.com/watch?v=colado \r\n"));
    press(4);
    EXPECT_EQ(box("txtUrl")->Text(), QStringLiteral("http://www.youtube.com/watch?v=colado"));
}

TEST_F(ShortAddressTest, TheWindowStaysWhileItsRequestRuns)
{
    // The delay keeps the request running long enough for the posted task to be taken up during
    // it.
    service.setReply(FakeWebService::kShortAddress, "S|http://www.youtube.com/watch?v=1", std::chrono::milliseconds(400));
    box("txtId")->setText(QStringLiteral("1"));
    // Starts as true, so the test also fails if the task never runs while the request waits.
    bool closedDuringRequest = true;
    // "Sair" while the request waits: refused; afterwards it closes.
    plat::PostTask([&] {
        press(2);
        closedDuringRequest = !window().isLoaded();
    });
    // The task was posted before this press, so it runs in the message loop that waits for the
    // reply. The refused "Sair" must not disturb the request, whose address still arrives in the
    // box.
    press(0);
    EXPECT_FALSE(closedDuringRequest);
    EXPECT_EQ(box("txtUrlRetorno")->Text(), QStringLiteral("http://www.youtube.com/watch?v=1"));
    // The same button closes the window once no request is running, so the refusal was only for
    // the wait.
    press(2);
    EXPECT_FALSE(window().isLoaded());
}
