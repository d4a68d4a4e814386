// The error-report window: the report completed at load, "Enviar" mails it
// with the picture only for a valid contact address, "Encerrar" sends
// nothing, a failure keeps the window, without a mail account the report is
// saved to files, its picture beside it or the window says why not; closing
// deletes the picture and may open the assistant.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ServicesFixture.h"
#include "testing/FakeSmtpServer.h"
#include "testing/FakeWebService.h"
#include "testing/SmallDisk.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/textboxex/USTextBoxEx.h"
#include "vellumark/util/VL.h"
#include "vidlark/services/FRelatorioErros.h"
#include "vidlark/services/RelatorioErros.h"
#include "vidlark/services/XScreen.h"
#include "vidlark/services/XTelaAssistenteAtualizacoes.h"

using namespace vidlark;
using testing_support::ScopedEnv;
using testing_support::FakeSmtpServer;
using testing_support::FakeWebService;

namespace {

// Fixture for the error-report window. A test starts with a report text and a picture file already
// in place, as the error handler would leave them, and with no mail account unless it calls
// useAccount().
class ReportWindowTest : public servicestest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The same version that the base sets for the program (5.1.4, written 5.1.04), so closing
        // the window has nothing newer to offer. A test that wants the offer replaces this reply
        // before it opens the window.
        service.setReply(FakeWebService::kVersionCheck, "5.1.04|x|y");
        // The text has to be there before Load(), which completes it with the details of the
        // operating system.
        setTextoRelatorioErros(MontarRelatorioErros(QStringLiteral("FrmPrincipal"), QStringLiteral("AddLink()"), 5,
                                                    QStringLiteral("Erro"), 0, QStringLiteral("dd/MM/yyyy")));
        // A picture of a window of ours, as the handler takes it.
        plat::forms::Form shown;
        shown.Show();
        setArquivoCapturaTela(XScreen::CapturarTela());
        // Only the picture file is needed from here on; with the form gone, the report window is
        // the only one a test opens.
        shown.Unload();
        ASSERT_TRUE(QFileInfo::exists(ArquivoCapturaTela()));
    }

    // Points the report's mail at `server`.
    void useAccount(const FakeSmtpServer& server)
    {
        // Earlier overrides end before the new ones begin. Assigning over them the other way round
        // could let an old one, on its way out, undo a value just set.
        m_env.clear();
        // The password is handed over encrypted, and the key used here must be the one given in
        // VIDLARK_REPORT_SMTP_KEY below, or the program could not recover it.
        const QString password = vellumark::VL().VL_Criptografar(QStringLiteral("segredo"), QStringLiteral("k"));
        for (auto [name, value] : std::initializer_list<std::pair<const char*, QString>>{
                 {"VIDLARK_REPORT_SMTP_HOST", QStringLiteral("127.0.0.1")},
                 {"VIDLARK_REPORT_SMTP_USER", QStringLiteral("suporte@vidlark.test")},
                 {"VIDLARK_REPORT_SMTP_PASSWORD", password},
                 {"VIDLARK_REPORT_SMTP_KEY", QStringLiteral("k")},
                 {"VIDLARK_REPORT_SMTP_PORT", QString::number(server.port())},
                 {"VIDLARK_REPORT_SMTP_CA", QString::fromStdString(server.caFile())}})
            m_env.push_back(std::make_unique<ScopedEnv>(name, value));
    }

    FRelatorioErros& window() { return FRelatorioErros::instance(); }
    void open()
    {
        // Loaded and shown as two steps, so a window that fails to load is told apart from one
        // that fails later.
        ASSERT_TRUE(window().Load());
        window().Show();
        plat::DoEvents();
    }
    vellumark::USTextBoxEx* email() { return window().control<vellumark::USTextBoxEx>(QStringLiteral("txtEmail")); }
    // Raises the click directly, with no mouse input: 0 is "Enviar", 1 is "Encerrar". Boxes and
    // file dialogs that open during the click take their answers from the modal queue, so a test
    // queues them before it calls this.
    void press(int index)
    {
        window().control<vellumark::USButton>(QStringLiteral("USBtn"), index)->Click.raise();
        plat::DoEvents();
    }

    // A member, so it is up before SetUp() gives it a reply and still there while TearDown()
    // unloads the window.
    FakeWebService service;

private:
    // Keeps the account's variables in force after useAccount() returns, until the fixture itself
    // is destroyed.
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
};

} // namespace

TEST_F(ReportWindowTest, EnviarMailsTheReportWithThePictureForAValidAddressOnly)
{
    FakeSmtpServer server;
    useAccount(server);
    // Path and bytes are taken now because closing the window deletes the file and empties
    // ArquivoCapturaTela(); afterwards there would be nothing to compare with.
    const QString picture = ArquivoCapturaTela();
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray jpeg = file.readAll();
    open();
    EXPECT_TRUE(window().Carregado());
    EXPECT_TRUE(TextoRelatorioErros().contains(QStringLiteral("\r\n\r\nInformações do Sistema Operacional:\r\nPlataforma: ")));

    // One address is empty, the other has no "@". Both must stop at the tip on the address box,
    // before a connection is opened, and neither may be kept as the contact address.
    for (const char* bad : {"", "sem-arroba.com"}) {
        email()->setText(QString::fromLatin1(bad));
        press(0);
        EXPECT_EQ(window().tip().ToolhWnd(), int64_t(email()->hWnd())) << bad;
        EXPECT_EQ(server.connections(), 0);
        EXPECT_TRUE(EmailContato().isEmpty());
    }
    email()->setText(QStringLiteral("ana@exemplo.com"));
    press(0);
    // No press on "Encerrar" here: a send that succeeds closes the window by itself.
    EXPECT_FALSE(window().isLoaded());
    EXPECT_FALSE(window().Carregado());
    EXPECT_EQ(EmailContato(), QStringLiteral("ana@exemplo.com"));
    const auto mails = server.mails();
    // An assertion, not an expectation, since the lines below index the first mail.
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(QString::fromStdString(mails[0].subject()), QStringLiteral("RELATÓRIO DE ERROS - VIDLARK 5.1.04"));
    const auto parts = mails[0].parts();
    ASSERT_EQ(parts.size(), 2u);
    // The report text outlives the window, so the expected body can be built again here from the
    // same text and address.
    EXPECT_EQ(QString::fromStdString(parts[0].body), CorpoRelatorio(TextoRelatorioErros(), QStringLiteral("ana@exemplo.com")));
    EXPECT_EQ(QByteArray::fromStdString(parts[1].body), jpeg);
    // The picture went with the window.
    EXPECT_FALSE(QFileInfo::exists(picture));
    EXPECT_TRUE(ArquivoCapturaTela().isEmpty());
}

TEST_F(ReportWindowTest, EncerrarSendsNothingAndAFailedSendKeepsTheWindow)
{
    // A server that offers no STARTTLS: the sender connects but the mail is not delivered, which
    // is the failure this test needs.
    FakeSmtpServer refusing(FakeSmtpServer::Mode::NoStartTls);
    useAccount(refusing);
    // Set before open(), because the window fills its address box from the kept address when it
    // loads.
    setEmailContato(QStringLiteral("ana@exemplo.com"));
    open();
    EXPECT_EQ(email()->Text(), QStringLiteral("ana@exemplo.com"));
    window().sender().setLimites(1000, 2000);
    // Queued before the press, since the failure box opens inside the click.
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    press(0);
    ASSERT_TRUE(window().isLoaded());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("Falha ao enviar o relatório de erros")));
    // The message names the account the mail was to go through, taken from the user name that
    // useAccount() set.
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("suporte@vidlark.test")));
    EXPECT_TRUE(window().control<vellumark::USButton>(QStringLiteral("USBtn"), 0)->Enabled());
    // The count is remembered instead of compared with a fixed number; what matters is that
    // closing adds no connection to it.
    const int tried = refusing.connections();

    press(1);
    EXPECT_FALSE(window().isLoaded());
    EXPECT_EQ(refusing.connections(), tried) << "closing sends nothing";
    EXPECT_TRUE(refusing.mails().empty());
}

TEST_F(ReportWindowTest, WithoutAMailAccountTheReportIsSavedWhereTheUserSays)
{
    // No useAccount() here: without an account, "Enviar" asks whether to save the report and then
    // where.
    open();
    email()->setText(QStringLiteral("ana@exemplo.com"));
    const QString target = home.filePath(QStringLiteral("relatorio.txt"));
    // Takes the name the picture would get beside relatorio.txt. The window must then move on to
    // relatorio(1).jpg and leave this file's contents alone, which the last lines check.
    QFile taken(home.filePath(QStringLiteral("relatorio.jpg")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("a picture of the user's");
    taken.close();
    // Answers are used in the order they are queued: first the question box, then the file dialog.
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(6));
    plat::queueModalAnswer(plat::ModalAnswer::saveFile(target));
    press(0);
    EXPECT_FALSE(window().isLoaded());
    QFile report(target);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // The saved text ends with the contact address, so a file cut short would fail here.
    EXPECT_TRUE(QString::fromUtf8(report.readAll()).endsWith(QStringLiteral("E-mail do usuário: ana@exemplo.com")));
    EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral("relatorio(1).jpg"))).size() > 0);
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("a picture of the user's"));
}

// The picture beside a saved report: under a name cut between characters
// to fit a folder entry where the report's name leaves no room for ".jpg";
// on a disk too full for it, the window says so and stays, the picture
// kept in it and nothing half-written left beside the report.
TEST_F(ReportWindowTest, ThePictureOfASavedReportIsThereOrTheWindowSaysItIsNot)
{
    // Read before the first save, which closes the window and deletes the capture.
    QFile capture(ArquivoCapturaTela());
    ASSERT_TRUE(capture.open(QIODevice::ReadOnly));
    const QByteArray jpeg = capture.readAll();
    capture.close();
    // `told`: a box follows the save.
    const auto save = [&](const QString& target, bool told) {
        open();
        email()->setText(QStringLiteral("ana@exemplo.com"));
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(6));
        plat::queueModalAnswer(plat::ModalAnswer::saveFile(target));
        if (told)
            plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
        press(0);
    };

    // 126 two-byte letters and ".t": the picture's name would take 256 bytes.
    const QString stem(126, QChar(0x00E9));
    // The report's own name takes 126 × 2 + 2 = 254 bytes and fits in a 255-byte folder entry;
    // with ".jpg" instead, it would be 252 + 4 = 256.
    save(home.filePath(stem + QStringLiteral(".t")), false);
    EXPECT_FALSE(window().isLoaded()) << messages().join(u'|').toStdString();
    // One whole letter is dropped: 125 × 2 + 4 = 254 bytes. A cut at exactly 251 bytes would leave
    // half a letter.
    QFile picture(home.filePath(QString(125, QChar(0x00E9)) + QStringLiteral(".jpg")));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly)) << QDir(home.path()).entryList(QDir::Files).join(u'|').toStdString();
    EXPECT_EQ(picture.readAll(), jpeg);

    // A disk with room for the report and not for its picture.
    plat::forms::Form shown;
    // The first save used up the capture, so the second half needs a picture of its own.
    shown.Show();
    setArquivoCapturaTela(XScreen::CapturarTela());
    shown.Unload();
    const QString small = home.filePath(QStringLiteral("pequeno"));
    testing_support::SmallDisk disk(small, 4096);
    // Where such a disk can't be mounted the rest is skipped; the checks on the long name have
    // already run.
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    save(small + QStringLiteral("/relatorio.txt"), true);
    EXPECT_TRUE(window().isLoaded()) << "the window stays";
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().last().contains(QStringLiteral("imagem das janelas não pôde ser salva")) && messages().last().contains(QStringLiteral("61 - ")))
        << messages().last().toStdString();
    EXPECT_TRUE(QFileInfo::exists(ArquivoCapturaTela()));
    // Hidden and system entries are listed too, so a temporary file left behind under a dotted
    // name would show up.
    EXPECT_EQ(QDir(small).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList{QStringLiteral("relatorio.txt")});
    EXPECT_TRUE(window().control<vellumark::USButton>(QStringLiteral("USBtn"), 0)->Enabled());
    window().Unload();
}

TEST_F(ReportWindowTest, ClosingWithANewerVersionOfferedOpensTheAssistant)
{
    // Version, date and installer address, replacing the reply from SetUp(). 6.0.00 is above the
    // program's 5.1.4, so closing makes the offer.
    service.setReply(FakeWebService::kVersionCheck, "6.0.00|01/03/2024|http://127.0.0.1:9/nada.deb");
    open();
    // The first answer accepts the offer made on closing; the second is for the assistant's
    // message that the server gave no size for the installer.
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(6));
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    press(1);
    EXPECT_FALSE(window().isLoaded());
    // The reply holds no parameters, so this value comes from the closing window's own hand-over
    // to the assistant.
    EXPECT_EQ(ParametrosInstalador(), QStringLiteral("/VERYSILENT"));
    EXPECT_EQ(VersaoWeb(), QStringLiteral("6.0.00"));
    // The assistant works from the message loop, so the loop has to run until it has closed
    // itself.
    ASSERT_TRUE(testing_support::runLoopUntil([] { return !XTelaAssistenteAtualizacoes::instance().isLoaded(); }));
    EXPECT_TRUE(messages().join(u'|').contains(QStringLiteral("não retornou o tamanho")));
    EXPECT_EQ(mainWindow->shown, 0);
}
