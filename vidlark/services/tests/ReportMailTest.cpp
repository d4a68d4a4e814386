// The report mail against a loopback mail server: a report arrives over TLS
// with its subject, body and picture byte for byte, and a server that does
// not offer STARTTLS or never answers gives a failure within the limit.

#include <QFile>

#include "ServicesFixture.h"
#include "testing/FakeSmtpServer.h"
#include "vellumark/util/VL.h"
#include "vidlark/services/clsSendMail.h"

using namespace vidlark;
using testing_support::ScopedEnv;
using testing_support::FakeSmtpServer;

namespace {

class ReportMailTest : public servicestest::ServicesTest {
protected:
    // Points the sender at `server`, trusting its certificate.
    void useServer(const FakeSmtpServer& server, const FakeSmtpServer* authority = nullptr)
    {
        m_port.reset();
        m_ca.reset();
        m_port = std::make_unique<ScopedEnv>("VIDLARK_REPORT_SMTP_PORT", QString::number(server.port()));
        m_ca = std::make_unique<ScopedEnv>("VIDLARK_REPORT_SMTP_CA",
                                           QString::fromStdString((authority ? *authority : server).caFile()));
    }
    QString enciphered(const QString& password) const
    {
        return vellumark::VL().VL_Criptografar(password, QStringLiteral("chave-de-teste"));
    }
    QString picture()
    {
        // The attachment goes as it is: a file with every byte value.
        const QString path = home.filePath(QStringLiteral("tela.jpg"));
        QFile file(path);
        QByteArray bytes;
        for (int i = 0; i < 4096; ++i)
            bytes.append(char(i * 7 % 256));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::fromHex("FFD8FFE0") + bytes + QByteArray::fromHex("FFD9"));
        return path;
    }

    ScopedEnv key{"VIDLARK_REPORT_SMTP_KEY", QStringLiteral("chave-de-teste")};

private:
    std::unique_ptr<ScopedEnv> m_port;
    std::unique_ptr<ScopedEnv> m_ca;
};

} // namespace

TEST_F(ReportMailTest, AReportArrivesOverTlsWithItsSubjectBodyAndPicture)
{
    FakeSmtpServer server;
    useServer(server);
    const QString jpeg = picture();
    const QString body = QStringLiteral("RELATÓRIO DE ERROS - VIDLARK 5.1.04\r\n\r\nFormulário: FrmPrincipal\r\n"
                                        ".linha que começa com ponto\r\n\r\nE-mail do usuário: ana@exemplo.com");
    clsSendMail mail;
    ASSERT_TRUE(mail.SendEmail(QStringLiteral("RELATÓRIO DE ERROS - VIDLARK 5.1.04"), body, jpeg, QStringLiteral("127.0.0.1"),
                               enciphered(QStringLiteral("s3nh@ secreta")), QStringLiteral("suporte@vidlark.test")))
        << mail.ErrorDescription().toStdString();
    EXPECT_TRUE(mail.ErrorDescription().isEmpty());

    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 1u);
    const auto& m = mails[0];
    EXPECT_TRUE(m.overTls);
    EXPECT_EQ(m.user, "suporte@vidlark.test");
    EXPECT_EQ(m.password, "s3nh@ secreta");
    EXPECT_EQ(m.mailFrom.substr(0, 27), "FROM:<suporte@vidlark.test>");
    ASSERT_EQ(m.recipients.size(), 1u);
    EXPECT_EQ(m.recipients[0], "TO:<suporte@vidlark.test>");
    EXPECT_EQ(QString::fromStdString(m.subject()), QStringLiteral("RELATÓRIO DE ERROS - VIDLARK 5.1.04"));
    const auto parts = m.parts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(QString::fromStdString(parts[0].body), body);
    EXPECT_NE(parts[0].headers.at("content-type").find("text/plain"), std::string::npos);
    EXPECT_NE(parts[1].headers.at("content-type").find("image/jpeg"), std::string::npos);
    EXPECT_NE(parts[1].headers.at("content-disposition").find("tela.jpg"), std::string::npos);
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray::fromStdString(parts[1].body), file.readAll());

    // A second send starts clean; a file that is gone goes as no attachment.
    ASSERT_TRUE(mail.SendEmail(QStringLiteral("x"), QStringLiteral("y"), home.filePath(QStringLiteral("sumiu.jpg")),
                               QStringLiteral("127.0.0.1"), enciphered(QStringLiteral("p")), QStringLiteral("suporte@vidlark.test")));
    ASSERT_EQ(server.mails().size(), 2u);
    EXPECT_EQ(server.mails()[1].parts().size(), 1u);
}

TEST_F(ReportMailTest, AServerWithoutStartTlsOrThatNeverAnswersIsAFailureWithinTheLimit)
{
    for (FakeSmtpServer::Mode mode : {FakeSmtpServer::Mode::NoStartTls, FakeSmtpServer::Mode::Silent, FakeSmtpServer::Mode::Late}) {
        SCOPED_TRACE(int(mode));
        FakeSmtpServer server(mode);
        useServer(server);
        clsSendMail mail;
        // The late server answers long after these limits and well within
        // the sends' own (15 s to connect, the greeting included): a send that keeps
        // to its limits has given up by then, one that does not gets its
        // mail through.
        mail.setLimites(1000, 1500);
        EXPECT_FALSE(mail.SendEmail(QStringLiteral("s"), QStringLiteral("b"), QString(), QStringLiteral("127.0.0.1"),
                                    enciphered(QStringLiteral("p")), QStringLiteral("suporte@vidlark.test")))
            << "the send did not keep to its limits";
        EXPECT_FALSE(mail.ErrorDescription().isEmpty());
        EXPECT_EQ(server.connections(), 1);
        EXPECT_TRUE(server.mails().empty()) << "nothing went out in the clear";
    }
}
