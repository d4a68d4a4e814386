// The update assistant against the loopback service: it asks first; the
// installer is downloaded with progress into the download folder and never
// run; the download is bounded and can be cancelled, and leaves no partial
// file on any road (nor when the program is ended while it runs); every
// road ends with the main window open on the start-up road.

#include <csignal>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "ServicesFixture.h"
#include "platform/shell/ChildProcess.h"
#include "platform/shell/Folders.h"
#include "platform/win/Timers.h"
#include "vellumark/controls/button/USButton.h"
#include "testing/FakeWebService.h"
#include "testing/Waits.h"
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

    // Runs the assistant on the start-up road for the address, answering
    // its question with `answer` (6 Yes, 7 No) and its message with OK;
    // true when it closed.
    bool runFromStartUp(const std::string& url, int answer = 6)
    {
        setUrlInstalador(QString::fromStdString(url));
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(answer));
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
        assistant().ExibirNoInicio(mainWindow);
        return testing_support::runLoopUntil([&] { return !assistant().isLoaded(); });
    }

    // The files of the download folder, hidden ones too.
    static QStringList downloads()
    {
        return QDir(plat::downloadsFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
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
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("Deseja baixar o instalador agora?")));
    EXPECT_TRUE(messages()[1].contains(QStringLiteral("Parabéns")));
    EXPECT_TRUE(messages()[1].contains(QFileInfo(path).fileName()));
    EXPECT_EQ(mainWindow->shown, 1);
    EXPECT_EQ(downloads(), QStringList{QFileInfo(path).fileName()});
}

// The installer's name takes its type from the address only when it is an
// installer's or an archive's; anything else (a launcher, a script, a
// Windows program, no type at all) gets the fixed one.
TEST_F(UpdateAssistantTest, TheInstallersNameHasAnInstallersExtension)
{
    const struct {
        const char* address;
        const char* extension;
    } cases[] = {
        {"http://h/files/Vidlark-6.0.00.deb", ".deb"},
        {"http://h/files/VIDLARK.RPM", ".rpm"},
        {"http://h/Vidlark-x86_64.appimage", ".AppImage"},
        {"http://h/Vidlark-6.0.tar.gz", ".tar.gz"},
        {"http://h/Vidlark-6.0.TGZ", ".tgz"},
        {"http://h/Vidlark-6.0.tar.xz", ".tar.xz"},
        {"http://h/Vidlark-6.0.zip", ".zip"},
        {"http://h/Vidlark.deb?nome=x.desktop", ".deb"},
        {"http://h/Vidlark.desktop", ".bin"},
        {"http://h/Vidlark.desktop?nome=x.deb", ".bin"},
        {"http://h/Vidlark.deb.desktop", ".bin"},
        {"http://h/Vidlark%2Edesktop", ".bin"},
        {"http://h/instalar.sh", ".bin"},
        {"http://h/instalar.run", ".bin"},
        {"http://h/Vidlark.gz", ".bin"},
        {"http://h/setup.exe", ".bin"},
        {"http://h/Vidlark", ".bin"},
        {"http://h/", ".bin"},
        {"", ".bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const QString name = QFileInfo(CaminhoInstalador(QString::fromUtf8(c.address))).fileName();
        const QRegularExpression expected(QStringLiteral("^Vidlark_\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d\\d")
                                          + QRegularExpression::escape(QString::fromUtf8(c.extension)) + QLatin1Char('$'));
        EXPECT_TRUE(expected.match(name).hasMatch()) << name.toStdString();
    }
}

TEST_F(UpdateAssistantTest, NothingIsDownloadedUnlessTheUserSaysYes)
{
    service.http().on("/Vidlark-6.0.00.deb", HttpReply{.contentType = "application/octet-stream", .body = "installer"});
    // No, and a box closed without an answer.
    for (const int answer : {7, 0}) {
        SCOPED_TRACE(answer);
        mainWindow->shown = 0;
        plat::clearModalRequests();
        setUrlInstalador(QString::fromStdString(service.url("/Vidlark-6.0.00.deb")));
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(answer));
        assistant().ExibirNoInicio(mainWindow);
        ASSERT_TRUE(testing_support::runLoopUntil([&] { return !assistant().isLoaded(); }));
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].contains(QStringLiteral("A versão <b>6.0.00</b> do Vidlark está disponível"))
                    || messages()[0].contains(QStringLiteral("A versão 6.0.00 do Vidlark está disponível")))
            << messages()[0].toStdString();
        EXPECT_EQ(mainWindow->shown, 1);
    }
    EXPECT_TRUE(service.requestsFor("/Vidlark-6.0.00.deb").empty());
    EXPECT_TRUE(downloads().isEmpty());
    EXPECT_TRUE(plat::recordedDesktopOpens().empty());
}

TEST_F(UpdateAssistantTest, TheDownloadIsBoundedAndLeavesNothingBehind)
{
    const std::string piece(256 * 1024, '\x5a');
    // No length stated and no end: the program's own bound stops it.
    service.http().on("/endless.deb", HttpReply{.contentType = "application/octet-stream", .body = piece, .endless = true});
    // A length stated, then more than that without end.
    service.http().onRequest("/lies.deb", [piece](const testing_support::HttpRecord& r) {
        return r.method == "HEAD" ? HttpReply{.announcedLength = 300'000} : HttpReply{.body = piece, .endless = true};
    });
    // More than the bound stated: refused before the transfer.
    service.http().on("/huge.deb", HttpReply{.announcedLength = std::uint64_t(kMaiorInstalador) + 1});
    const struct {
        const char* path;
        const char* text;
    } cases[] = {
        {"/endless.deb", "maior do que o permitido"},
        {"/lies.deb", "enviou mais do que o tamanho informado"},
        {"/huge.deb", "maior do que o permitido"},
    };
    for (const auto& [path, text] : cases) {
        SCOPED_TRACE(path);
        mainWindow->shown = 0;
        plat::clearModalRequests();
        ASSERT_TRUE(runFromStartUp(service.url(path)));
        ASSERT_EQ(messages().size(), 2);
        EXPECT_TRUE(messages()[1].contains(QString::fromUtf8(text))) << messages()[1].toStdString();
        EXPECT_TRUE(plat::recordedDesktopOpens().empty()) << "no browser for a file too large";
        EXPECT_TRUE(downloads().isEmpty()) << downloads().join(u' ').toStdString();
        EXPECT_EQ(mainWindow->shown, 1);
    }
    int gets = 0;
    for (const auto& r : service.requestsFor("/huge.deb"))
        gets += r.method == "GET";
    EXPECT_EQ(gets, 0);
}

TEST_F(UpdateAssistantTest, CancelStopsTheDownloadAndLeavesNothingBehind)
{
    service.http().on("/endless.deb", HttpReply{.contentType = "application/octet-stream", .body = std::string(4096, 'c'),
                                                .pieceDelay = std::chrono::milliseconds(5), .endless = true});
    // Once the partial file is there, in plain sight, the user cancels: with
    // the button, or by closing the window (which stays until the download
    // has stopped).
    for (const bool button : {true, false}) {
        SCOPED_TRACE(button ? "button" : "close");
        mainWindow->shown = 0;
        plat::clearModalRequests();
        QStringList partial;
        bool closedAtOnce = false;
        const plat::UINT_PTR timer = plat::SetTimer(0, 0, 20, [&](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
            if (!assistant().isLoaded() || downloads().isEmpty())
                return;
            plat::KillTimer(0, id);
            partial = downloads();
            if (button)
                assistant().control<vellumark::USButton>(QStringLiteral("USBtn"), 0)->Click.raise();
            else
                closedAtOnce = assistant().Unload(plat::forms::vbFormControlMenu);
        });
        ASSERT_NE(timer, 0u);
        ASSERT_TRUE(runFromStartUp(service.url("/endless.deb")));
        ASSERT_EQ(partial.size(), 1);
        EXPECT_TRUE(partial[0].startsWith(QStringLiteral("Vidlark_")) && partial[0].endsWith(QStringLiteral(".part")))
            << partial[0].toStdString();
        EXPECT_FALSE(closedAtOnce);
        // The question only: a cancel needs no word, nor the browser.
        EXPECT_EQ(messages().size(), 1);
        EXPECT_TRUE(plat::recordedDesktopOpens().empty());
        EXPECT_TRUE(downloads().isEmpty()) << downloads().join(u' ').toStdString();
        EXPECT_EQ(mainWindow->shown, 1);
        plat::clearModalAnswers();
    }
}

TEST_F(UpdateAssistantTest, TheProgramsEndLeavesNoPartialFile)
{
    service.http().on("/endless.deb", HttpReply{.contentType = "application/octet-stream", .body = std::string(4096, 'e'),
                                                .pieceDelay = std::chrono::milliseconds(5), .endless = true});
    plat::ChildProcess program;
    plat::ChildProcessOptions options;
    options.program = QStringLiteral(ERROR_HELPER);
    options.arguments = QStringList{QStringLiteral("update"), QString::fromStdString(service.url("/endless.deb"))};
    ASSERT_TRUE(program.start(options));
    ASSERT_TRUE(testing_support::runLoopUntil([&] { return !downloads().isEmpty() || !program.isRunning(); }));
    const QStringList partial = downloads();
    ASSERT_EQ(partial.size(), 1) << program.standardError().constData();
    EXPECT_FALSE(partial[0].startsWith(QLatin1Char('.'))) << "never hidden";
    ASSERT_TRUE(program.terminate());
    ASSERT_TRUE(program.waitForFinished(testing_support::patientMs()));
    EXPECT_EQ(program.exitSignal(), SIGTERM);
    EXPECT_TRUE(downloads().isEmpty()) << downloads().join(u' ').toStdString();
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
        // No address of a server at all: said so, and nothing for the browser.
        {"file:///etc/hostname", false, "não pode ser baixado: o Vidlark só baixa arquivos de endereços http e https."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        mainWindow->shown = 0;
        plat::clearModalRequests();
        plat::clearRecordedDesktopOpens();
        ASSERT_TRUE(runFromStartUp(c.url));
        ASSERT_EQ(messages().size(), 2);
        EXPECT_TRUE(messages()[1].contains(QString::fromUtf8(c.inMessage))) << messages()[1].toStdString();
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
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(6));
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    assistant().Exibir();
    ASSERT_TRUE(testing_support::runLoopUntil([&] { return !assistant().isLoaded(); }));
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(mainWindow->shown, 0);
}
