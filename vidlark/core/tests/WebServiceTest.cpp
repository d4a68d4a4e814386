// The start-up request against a local service that plays /app/ and the
// online-test page, switched between online, offline and failing answers.
#include "vidlark/core/WebService.h"

#include <atomic>
#include <memory>
#include <mutex>

#include <QDateTime>
#include <QUrlQuery>

#include "CoreFixture.h"
#include "platform/forms/App.h"
#include "platform/shell/ProgramSettings.h"
#include "testing/HttpFixture.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/IBanner.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/core/StartUp.h"

using namespace vidlark;
using testing_support::HttpFixture;
using testing_support::HttpReply;

namespace {

// The middle dot takes two bytes in UTF-8, so the round trip through service, cipher and settings
// also covers text beyond ASCII.
const QString kReply = QStringLiteral("N·x|y·z·http://banner.test/1|http://ref.test·|·");

// Points the program at a local service through two environment variables and fixes its clock and
// version. A test changes the reply, the online state or the day, calls the code, then looks at
// the requests received and the settings stored.
class WebServiceTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        plat::forms::App().setVersion(5, 1, 4);
        // The handlers hold their own shared pointers, not this. The members m_answer and m_online
        // are destroyed before service, and the state must last as long as a handler can run.
        auto answer = m_answer;
        auto online = m_online;
        service.onRequest("/app/", [answer](const testing_support::HttpRecord&) {
            std::lock_guard lock(answer->mutex);
            return HttpReply{.body = answer->body};
        });
        service.onRequest("/online", [online](const testing_support::HttpRecord&) {
            // Offline is played by an empty body; the page itself still answers.
            return HttpReply{.body = *online ? "ok" : ""};
        });
        // The tests that expect or store 10/03/2024 rely on this day.
        setClock(QDate(2024, 3, 10));
    }
    void TearDown() override
    {
        // The version is global, so it must not leak into other tests.
        plat::forms::App().setVersion(1, 0, 0);
        CoreTest::TearDown();
    }

    void setAnswer(const QString& body)
    {
        std::lock_guard lock(m_answer->mutex);
        m_answer->body = body.toStdString();
    }
    void setOnline(bool online) { *m_online = online; }
    void setClock(const QDate& day) { vellumark::setNowForTests(QDateTime(day, QTime(9, 30))); }
    size_t requestsToTheService() const { return service.requestsFor("/app/").size(); }
    // Reads the stored text as it is, still enciphered, without going through the code under test.
    QString kept(const QString& key) const
    {
        return plat::GetSetting(QStringLiteral("Vidlark"), QStringLiteral("WebServer"), key);
    }

    // Must be declared before host and onlineTest, whose initialisers ask it for its address.
    HttpFixture service;
    coretest::ScopedEnv host{"VIDLARK_WEBSERVICE_HOST", QString::fromStdString(service.url(""))};
    coretest::ScopedEnv onlineTest{"VIDLARK_ONLINE_TEST_URL", QString::fromStdString(service.url("/online"))};

private:
    struct Answer {
        std::mutex mutex;
        std::string body;
    };
    std::shared_ptr<Answer> m_answer = std::make_shared<Answer>();
    std::shared_ptr<std::atomic<bool>> m_online = std::make_shared<std::atomic<bool>>(true);
};

// Writes each call down as text, so that a test can compare both the calls and their order.
class RecordingBanner : public IBanner {
public:
    void setUrl(const QString& url) override { calls << QStringLiteral("Url=") + url; }
    void Ativar(const QString& referer) override
    {
        // Noted before the throw, so a failed activation still shows in the list.
        calls << QStringLiteral("Ativar(") + referer + QLatin1Char(')');
        if (failActivation)
            throw std::runtime_error("page");
    }
    void Desativar() override { calls << QStringLiteral("Desativar"); }

    QStringList calls;
    bool failActivation = false;
};

} // namespace

TEST_F(WebServiceTest, TheFirstStartOfTheDayAsksAndKeepsTheReplyForTheDay)
{
    Main();
    // The address holds "+", "&" and "=". Left unencoded, it would add a second act key to the
    // query and change the key list checked below.
    SalvarPropriedade(1, QStringLiteral("ana+filmes&act=x@exemplo.com"));
    SalvarPropriedade(2, QStringLiteral("42"));
    setAnswer(kReply);

    EXPECT_EQ(RequisicaoServidor(), kReply);
    ASSERT_EQ(requestsToTheService(), 1u);
    const auto request = service.requestsFor("/app/")[0];
    // The keys in their order, each value percent-encoded.
    QStringList keys;
    for (const auto& item : QUrlQuery(QString::fromStdString(request.query)).queryItems())
        keys << item.first;
    EXPECT_EQ(keys, (QStringList{"id", "email", "instalacao", "versao", "mediainfo", "objecthttp", "bxk", "act", "rnd"}));
    EXPECT_EQ(request.param("id"), "42");
    EXPECT_EQ(request.param("email"), "ana+filmes&act=x@exemplo.com");
    EXPECT_EQ(request.param("act"), "loginservidor");
    // Version 5.1.4 becomes 5104: the parts are joined and the last is padded to two digits.
    EXPECT_EQ(request.param("versao"), "5104");
    EXPECT_EQ(request.param("bxk"), "false");
    EXPECT_EQ(QString::fromStdString(request.param("instalacao")), IdentificadorInstalacao());
    EXPECT_EQ(QString::fromStdString(request.param("mediainfo")), VersaoMediaInfo());
    EXPECT_EQ(request.param("objecthttp"), "1.0.0.3");
    const int rnd = std::stoi(request.param("rnd"));
    EXPECT_GE(rnd, 1);
    EXPECT_LE(rnd, 9999999);

    // Kept enciphered with today's date.
    vellumark::VL vl;
    EXPECT_EQ(kept(QStringLiteral("LastUpdate")), QStringLiteral("10/03/2024"));
    // This comparison needs a cipher that gives the same output for the same text and key.
    EXPECT_EQ(kept(QStringLiteral("ResponseCode")), vl.VL_Criptografar(kReply, QString()));

    // The same day: the kept reply, without asking the service.
    setAnswer(QStringLiteral("S·outra"));
    // The service now holds another answer, so getting kReply shows that the kept one was used.
    EXPECT_EQ(RequisicaoServidor(), kReply);
    EXPECT_EQ(requestsToTheService(), 1u);

    // The next day asks again.
    setClock(QDate(2024, 3, 11));
    EXPECT_EQ(RequisicaoServidor(), QStringLiteral("S·outra"));
    EXPECT_EQ(requestsToTheService(), 2u);
    EXPECT_EQ(kept(QStringLiteral("LastUpdate")), QStringLiteral("11/03/2024"));
}

// The steps build on each other: each starts from the settings the step before it left behind.
TEST_F(WebServiceTest, OfflineFailingAndErrorAnswers)
{
    setAnswer(kReply);
    ASSERT_EQ(RequisicaoServidor(), kReply);
    const QString keptReply = kept(QStringLiteral("ResponseCode"));

    // Offline with today's reply kept: it is not used, the request fails,
    // and the kept reply stays.
    setOnline(false);
    setAnswer(QString());
    EXPECT_EQ(RequisicaoServidor(), QString());
    // Being offline rules out the kept reply but does not stop the request, hence the second one.
    EXPECT_EQ(requestsToTheService(), 2u);
    EXPECT_EQ(kept(QStringLiteral("ResponseCode")), keptReply);

    // Online, an empty answer: failure, the kept reply stays.
    setOnline(true);
    // On a new day the kept reply no longer counts, so the service is asked again.
    setClock(QDate(2024, 3, 11));
    EXPECT_EQ(RequisicaoServidor(), QString());
    EXPECT_EQ(kept(QStringLiteral("ResponseCode")), keptReply);

    // A server error page is neither returned nor kept.
    setAnswer(QStringLiteral("<h1>Active Server Pages error</h1>"));
    EXPECT_EQ(RequisicaoServidor(), QString());
    EXPECT_EQ(kept(QStringLiteral("ResponseCode")), keptReply);
    // The date is still that of the last good reply; failed requests on the 11th do not move it.
    EXPECT_EQ(kept(QStringLiteral("LastUpdate")), QStringLiteral("10/03/2024"));

    // A reply, then the connection gone: the kept reply is cleared.
    setAnswer(QStringLiteral("N·nova"));
    setOnline(false);
    // The service does send "N·nova" here, but the online test fails, so the reply is not
    // returned. With the empty answer above, the kept reply survived.
    EXPECT_EQ(RequisicaoServidor(), QString());
    EXPECT_EQ(kept(QStringLiteral("ResponseCode")), QString());
    EXPECT_EQ(kept(QStringLiteral("LastUpdate")), QString());
}

TEST_F(WebServiceTest, AddressAccountNumberVersionAndCipherKey)
{
    // Without an account number the request sends 0; a bare host name gets https.
    {
        // Replaces the fixture's address until the end of this block.
        coretest::ScopedEnv bare("VIDLARK_WEBSERVICE_HOST", QStringLiteral("servico.exemplo.com"));
        // The argument becomes the rnd value at the end of the address.
        const QString address = enderecoRequisicaoServidor(7);
        EXPECT_TRUE(address.startsWith(QStringLiteral("https://servico.exemplo.com/app/?id=0&email=&instalacao=")))
            << address.toStdString();
        EXPECT_TRUE(address.endsWith(QStringLiteral("&bxk=false&act=loginservidor&rnd=7")));
    }
    plat::forms::App().setVersion(5, 1, 12);
    // A last part of two digits needs no padding: 5.1.12 gives 5112.
    EXPECT_TRUE(enderecoRequisicaoServidor(1).contains(QStringLiteral("&versao=5112&")));

    // No service configured: nothing is sent.
    {
        coretest::ScopedEnv none("VIDLARK_WEBSERVICE_HOST", std::nullopt);
        EXPECT_EQ(enderecoRequisicaoServidor(1), QString());
        setAnswer(kReply);
        // With no address there is no request, although the service has an answer ready.
        EXPECT_EQ(RequisicaoServidor(), QString());
        EXPECT_EQ(requestsToTheService(), 0u);
    }

    // The kept reply's cipher key is an option.
    coretest::ScopedEnv key("VIDLARK_WEBSERVICE_REPLY_KEY", QStringLiteral("chave"));
    setAnswer(kReply);
    EXPECT_EQ(RequisicaoServidor(), kReply);
    vellumark::VL vl;
    EXPECT_EQ(kept(QStringLiteral("ResponseCode")), vl.VL_Criptografar(kReply, QStringLiteral("chave")));
    EXPECT_NE(kept(QStringLiteral("ResponseCode")), vl.VL_Criptografar(kReply, QString()));
    EXPECT_EQ(RequisicaoServidor(), kReply); // read back with the same key
    // Still one request, so the second call deciphered the kept reply.
    EXPECT_EQ(requestsToTheService(), 1u);

    // Clears the text and its date together.
    LimparRespostaServidor();
    EXPECT_EQ(kept(QStringLiteral("ResponseCode")), QString());
    EXPECT_EQ(kept(QStringLiteral("LastUpdate")), QString());
}

TEST_F(WebServiceTest, WithoutAServiceNothingIsAskedEvenWithAReplyKept)
{
    setAnswer(kReply);
    ASSERT_EQ(RequisicaoServidor(), kReply);
    // Counted after the first request, since that one may have asked the online page itself.
    const size_t onlineQuestions = service.requestsFor("/online").size();
    coretest::ScopedEnv none("VIDLARK_WEBSERVICE_HOST", std::nullopt);
    EXPECT_EQ(RequisicaoServidor(), QString());
    // An unchanged count shows that the missing service is noticed before the online test is made.
    EXPECT_EQ(service.requestsFor("/online").size(), onlineQuestions);
    EXPECT_EQ(requestsToTheService(), 1u);
}

TEST_F(WebServiceTest, AReplyBeyondTheBoundIsNeitherKeptNorUsed)
{
    // Within the bound: kept. One byte more: a failed request, nothing kept.
    const QString prefix = QStringLiteral("N·");
    // The bound counts UTF-8 bytes. "N·" takes 3, so the bound less 3 letters fill it exactly.
    const QString fits = prefix + QString(kMaiorRespostaServidor - prefix.toUtf8().size(), QLatin1Char('x'));
    setAnswer(fits);
    EXPECT_EQ(RequisicaoServidor(), fits);
    // Without this, the reply kept today would be returned and the longer one never requested.
    LimparRespostaServidor();
    setAnswer(fits + QLatin1Char('x'));
    EXPECT_EQ(RequisicaoServidor(), QString());
    EXPECT_EQ(kept(QStringLiteral("ResponseCode")), QString());

    // A long reply kept before the bound existed is forgotten, not read.
    plat::SaveSetting(QStringLiteral("Vidlark"), QStringLiteral("WebServer"), QStringLiteral("ResponseCode"),
                      QString(9 * kMaiorRespostaServidor, QLatin1Char('z')));
    // Today's date makes the long text look current, so its length alone must rule it out.
    plat::SaveSetting(QStringLiteral("Vidlark"), QStringLiteral("WebServer"), QStringLiteral("LastUpdate"), QStringLiteral("10/03/2024"));
    setAnswer(kReply);
    EXPECT_EQ(RequisicaoServidor(), kReply);
    EXPECT_EQ(kept(QStringLiteral("ResponseCode")), vellumark::VL().VL_Criptografar(kReply, QString()));
}

TEST_F(WebServiceTest, BannersShowTheirPageHideOrStayAsTheyAre)
{
    RecordingBanner banner;
    // The text is split at the bars: address, referer, and a rest that is ignored. The address is
    // set before the activation.
    CarregarBanner(banner, QStringLiteral("http://banner.test/1|http://ref.test|mais"));
    EXPECT_EQ(banner.calls, (QStringList{"Url=http://banner.test/1", "Ativar(http://ref.test)"}));
    banner.calls.clear();
    CarregarBanner(banner, QStringLiteral("sem barra"));
    // Text without a bar leaves the banner as it is, while empty text hides it.
    EXPECT_TRUE(banner.calls.isEmpty());
    CarregarBanner(banner, QString());
    EXPECT_EQ(banner.calls, QStringList{"Desativar"});
    banner.calls.clear();
    banner.failActivation = true;
    CarregarBanner(banner, QStringLiteral("http://b|"));
    // The referer is empty, and the exception from Ativar is caught and answered by hiding the
    // banner.
    EXPECT_EQ(banner.calls, (QStringList{"Url=http://b", "Ativar()", "Desativar"}));
}

TEST_F(WebServiceTest, AnErrorPageKeptTodayByAnEarlierVersionIsForgottenAndAskedAgain)
{
    plat::SaveSetting(QStringLiteral("Vidlark"), QStringLiteral("WebServer"), QStringLiteral("ResponseCode"),
                      vellumark::VL().VL_Criptografar(QStringLiteral("<html><h1>Not Found</h1></html>"), QString()));
    // Properly enciphered and dated today, the entry can be turned down only for what it says.
    plat::SaveSetting(QStringLiteral("Vidlark"), QStringLiteral("WebServer"), QStringLiteral("LastUpdate"), QStringLiteral("10/03/2024"));
    setAnswer(kReply);
    EXPECT_EQ(RequisicaoServidor(), kReply);
    EXPECT_EQ(requestsToTheService(), 1u);
    EXPECT_EQ(kept(QStringLiteral("ResponseCode")), vellumark::VL().VL_Criptografar(kReply, QString()));
}
