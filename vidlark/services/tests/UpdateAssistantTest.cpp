// The update assistant against the loopback service: the installer is
// downloaded with progress into the download folder and never run, and
// every road ends with the main window open on the start-up road.

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "ServicesFixture.h"
#include "platform/shell/Folders.h"
#include "testing/FakeWebService.h"
#include "vidlark/services/XTelaAssistenteAtualizacoes.h"

using namespace vidlark;
using testing_support::FakeWebService;
using testing_support::HttpReply;

namespace {

class UpdateAssistantTest : public servicestest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        setDataAtualizacao(QStringLiteral("01/03/2024"));
        setVersaoInstalada(QStringLiteral("5.1.04"));
        setVersaoWeb(QStringLiteral("6.0.00"));
    }

    XTelaAssistenteAtualizacoes& assistant() { return XTelaAssistenteAtualizacoes::instance(); }

    // Runs the assistant on the start-up road for the address; true when
    // it closed.
    bool runFromStartUp(const std::string& url)
    {
        setUrlInstalador(QString::fromStdString(url));
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
        assistant().ExibirNoInicio();
        return testing_support::runLoopUntil([&] { return !assistant().isLoaded(); });
    }

    FakeWebService service;
};

} // namespace

TEST_F(UpdateAssistantTest, TheInstallerIsDownloadedWithProgressNotRunAndTheMainWindowOpens)
{
    const std::string installer(300'000, '\x7f');
    service.http().on("/files/Vidlark-6.0.00.deb",
                      HttpReply{.contentType = "application/octet-stream", .body = installer, .chunkSize = 64 * 1024,
                                .pieceDelay = std::chrono::milliseconds(20)});
    ASSERT_TRUE(runFromStartUp(service.url("/files/Vidlark-6.0.00.deb")));

    const QString path = assistant().ArquivoInstalador();
    EXPECT_EQ(QFileInfo(path).absolutePath(), plat::downloadsFolder());
    EXPECT_TRUE(QFileInfo(path).fileName().contains(QRegularExpression(QStringLiteral("^Vidlark_\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d\\d\\.deb$"))));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), installer);
    // Never run: not executable, and only its folder was handed to the desktop.
    EXPECT_FALSE(QFileInfo(path).isExecutable());
    const auto opened = plat::recordedDesktopOpens();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].last(), plat::downloadsFolder());

    const auto& progress = assistant().progressoMostrado();
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("Parabéns")));
    EXPECT_TRUE(messages()[0].contains(QFileInfo(path).fileName()));
    EXPECT_EQ(mainWindow->shown, 1);
}

TEST_F(UpdateAssistantTest, AFailedDownloadTellsOpensTheBrowserUnlessTheFileIsNotThereAndOpensTheMainWindow)
{
    service.http().on("/gone.deb", HttpReply{.status = 404, .body = "no"});
    service.http().on("/busy.deb", HttpReply{.status = 503, .body = "later"});
    struct Case {
        std::string url;
        bool browser;
        const char* inMessage;
    };
    const Case cases[] = {
        {service.url("/gone.deb"), false, "não encontrou"},
        {service.url("/busy.deb"), true, "Atenção"},
        // Nothing listens there: no answer to the size request.
        {"http://127.0.0.1:9/nada.deb", true, "não retornou o tamanho"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        mainWindow->shown = 0;
        plat::clearModalRequests();
        plat::clearRecordedDesktopOpens();
        ASSERT_TRUE(runFromStartUp(c.url));
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].contains(QString::fromUtf8(c.inMessage))) << messages()[0].toStdString();
        const auto opened = plat::recordedDesktopOpens();
        ASSERT_EQ(opened.size(), c.browser ? 1u : 0u);
        if (c.browser) {
            EXPECT_EQ(opened[0].last(), QString::fromStdString(c.url));
        }
        EXPECT_EQ(mainWindow->shown, 1);
        EXPECT_FALSE(QFileInfo::exists(assistant().ArquivoInstalador()));
    }
}

TEST_F(UpdateAssistantTest, OnTheErrorReportRoadNoMainWindowFollows)
{
    setUrlInstalador(QStringLiteral("http://127.0.0.1:9/nada.deb"));
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    assistant().Exibir();
    ASSERT_TRUE(testing_support::runLoopUntil([&] { return !assistant().isLoaded(); }));
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(mainWindow->shown, 0);
}
