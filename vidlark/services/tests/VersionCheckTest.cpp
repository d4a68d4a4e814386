// The version check against the loopback update service: a table of
// replies against the running version, the query the service gets, and
// the install date kept for the next check.

#include <QUrlQuery>

#include "ServicesFixture.h"
#include "testing/FakeWebService.h"
#include "vidlark/core/NumberedSettings.h"

using namespace vidlark;
using testing_support::FakeWebService;

namespace {

// Runs VerificarAtualizacao against a local fake service and checks what it answers, sends and
// leaves behind. A test sets a canned reply, calls the check, then reads either the update values
// (VersaoWeb, UrlInstalador and the like) or the requests the service recorded. Those values and
// the numbered settings outlive a call, so a test seeds the ones it relies on first.
class VersionCheckTest : public servicestest::ServicesTest {
protected:
    FakeWebService service;
};

} // namespace

TEST_F(VersionCheckTest, RepliesAreComparedByMajorMinorAndRevision)
{
    struct Case {
        int major, minor, revision;
        const char* reply;
        bool newer;
        const char* shown; // VersaoWeb afterwards
        const char* url;   // UrlInstalador afterwards
    };
    // The two spellings mean the same: 5105 reads as 5.1.05, its last two digits being the
    // revision. The 5.10.0 rows need number by number comparison, since as text "5.9.00" sorts
    // above "5.10.0". In the last row a reply without an address still counts as newer but leaves
    // UrlInstalador alone.
    const Case cases[] = {
        {5, 1, 4, "5.1.04|01/03/2024|http://x.test/a.deb", false, "", "antes"},
        {5, 1, 4, "5104|01/03/2024|http://x.test/a.deb", false, "", "antes"},
        {5, 1, 4, "5.1.05|01/03/2024|http://x.test/b.deb", true, "5.1.05", "http://x.test/b.deb"},
        {5, 1, 4, "5105|01/03/2024|http://x.test/c.deb", true, "5.1.05", "http://x.test/c.deb"},
        {5, 1, 4, "5.0.99|01/03/2024|http://x.test/d.deb", false, "", "antes"},
        {5, 10, 0, "6.0.00|01/03/2024|http://x.test/e.deb", true, "6.0.00", "http://x.test/e.deb"},
        {5, 10, 0, "5.9.00|01/03/2024|http://x.test/f.deb", false, "", "antes"},
        {5, 1, 4, "", false, "", "antes"},
        {5, 1, 4, "versão nova|01/03/2024|http://x.test/g.deb", false, "", "antes"},
        {5, 1, 4, "6.0.00|01/03/2024", true, "6.0.00", "antes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        plat::forms::App().setVersion(int16_t(c.major), int16_t(c.minor), int16_t(c.revision));
        setVersaoWeb(QString());
        // A word no reply contains, so an untouched address can be told from an emptied one.
        setUrlInstalador(QStringLiteral("antes"));
        service.setReply(FakeWebService::kVersionCheck, c.reply);
        EXPECT_EQ(VerificarAtualizacao(QStringLiteral("018"), QStringLiteral("abc")), c.newer);
        EXPECT_EQ(VersaoWeb(), QString::fromUtf8(c.shown));
        EXPECT_EQ(UrlInstalador(), QString::fromUtf8(c.url));
        // These two are not reset between rows, so after the first newer row a refused reply would
        // still find old values here.
        if (c.newer) {
            EXPECT_EQ(DataAtualizacao(), QStringLiteral("01/03/2024"));
            EXPECT_EQ(VersaoInstalada(), TextoVersao({c.major, c.minor, c.revision}));
        }
    }
}

TEST_F(VersionCheckTest, TheQueryCarriesEachValueEncodedAndTheInstallDateOnce)
{
    // The same version as the running one, so both calls return false and only their requests
    // matter.
    service.setReply(FakeWebService::kVersionCheck, "5.1.04|x|y");
    // Four characters instead of eight, which forces the date to be replaced.
    SalvarPropriedade(12, QStringLiteral("2024"));
    // Sent unencoded, this code would end at the ampersand and add a second Version item to the
    // query.
    EXPECT_FALSE(VerificarAtualizacao(QStringLiteral("018"), QStringLiteral("a&Version=9.9.99 b")));
    EXPECT_FALSE(VerificarAtualizacao(QStringLiteral("018"), QStringLiteral("a")));
    const auto requests = service.requestsFor(FakeWebService::kVersionCheck);
    ASSERT_EQ(requests.size(), 2u);
    QStringList keys;
    for (const auto& item : QUrlQuery(QString::fromStdString(requests[0].query)).queryItems())
        keys << item.first;
    // The list comparison covers order and repeats, so an injected or doubled key fails it.
    EXPECT_EQ(keys, (QStringList{"AppId", "InstallCode", "DateInstall", "DateUpdate", "Version", "Verifier", "Rnd"}));
    EXPECT_EQ(requests[0].param("InstallCode"), "a&Version=9.9.99 b");
    EXPECT_EQ(requests[0].param("Version"), "5.1.04");
    EXPECT_EQ(requests[0].param("Verifier"), "True");
    EXPECT_EQ(requests[0].param("DateUpdate"), "");
    // A date that is not eight characters is replaced by today's, kept.
    const std::string date = requests[0].param("DateInstall");
    EXPECT_EQ(date.size(), 8u);
    EXPECT_EQ(requests[1].param("DateInstall"), date);
    EXPECT_EQ(CarregarPropriedade(12).toString().toStdString(), date);

    // Offline: nothing is asked.
    service.setOnline(false);
    // This version would count as newer if it were fetched.
    service.setReply(FakeWebService::kVersionCheck, "9.0.00|x|y");
    EXPECT_FALSE(VerificarAtualizacao(QStringLiteral("018"), QStringLiteral("a")));
    EXPECT_EQ(service.requestsFor(FakeWebService::kVersionCheck).size(), 2u);
}
