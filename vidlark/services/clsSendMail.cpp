/*
 * Sends one message over SMTP from the values its caller passes in, usually those a settings
 * reader gathers from the program's options. The server, user and enciphered password arrive as
 * arguments, while SendEmail() reads the key, port and certificate file itself at each send. The
 * outcome is kept in the object as an error text until the next send.
 */
#include "vidlark/services/clsSendMail.h"

#include "platform/forms/Screen.h"
#include "platform/net/SmtpSender.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Options.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"

namespace vidlark {

namespace {

// An option that is unset and one that holds only blanks both come back empty.
QString mailOption(const char* name)
{
    return plat::option(QString::fromLatin1(name), QString()).trimmed();
}

} // namespace

// The order must match the members of ContaRelatorio. The password stays enciphered here and is
// deciphered in SendEmail().
ContaRelatorio ContaRelatorio::lerOpcoes()
{
    return {mailOption("VIDLARK_REPORT_SMTP_HOST"), mailOption("VIDLARK_REPORT_SMTP_USER"),
            mailOption("VIDLARK_REPORT_SMTP_PASSWORD")};
}

void clsSendMail::setLimites(int conexaoMs, int totalMs)
{
    m_connectMs = conexaoMs;
    m_totalMs = totalMs;
}

bool clsSendMail::SendEmail(const QString& Assunto, const QString& Mensagem, const QString& Anexo, const QString& SMTP,
                            const QString& SenhaCrypt, const QString& Usuario)
{
    m_errorDescription.clear();
    const bool sent = plat::guard(false, [&] {
        plat::SmtpAccount account;
        account.host = SMTP;
        account.user = Usuario;
        vellumark::VL vl;
        account.password = vl.VL_Decriptografar(SenhaCrypt, mailOption("VIDLARK_REPORT_SMTP_KEY"));
        bool portOk = false;
        const int port = mailOption("VIDLARK_REPORT_SMTP_PORT").toInt(&portOk);
        // A port that is unset or not a number falls back to 587.
        account.port = portOk ? port : 587;
        account.caFile = mailOption("VIDLARK_REPORT_SMTP_CA");
        account.connectTimeoutMs = m_connectMs;
        account.totalTimeoutMs = m_totalMs;

        plat::SmtpMessage message;
        message.from = Usuario;
        message.to = QStringList{Usuario};
        message.subject = Assunto;
        message.body = Mensagem;
        message.attachmentPath = Anexo;
        // Whatever file Anexo names is labelled as JPEG.
        message.attachmentType = QStringLiteral("image/jpeg");
        message.mailer = QStringLiteral("Vidlark");

        plat::forms::Screen().setMousePointer(pointers::ArrowAndHourglass);
        plat::SmtpSender sender;
        const bool ok = sender.send(account, message);
        plat::forms::Screen().setMousePointer(pointers::Default);
        if (!ok)
            m_errorDescription = sender.lastError();
        return ok;
    });
    // Covers failures that left no text, so a false result always comes with a description.
    if (!sent && m_errorDescription.isEmpty())
        m_errorDescription = QStringLiteral("A mensagem não foi enviada.");
    return sent;
}

} // namespace vidlark
