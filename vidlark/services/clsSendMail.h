#pragma once
// clsSendMail: sends one e-mail message (the error report) and returns
// whether it went out: the account's user is the sender and the only
// recipient, the body plain text, the attachment a file when one exists.
// The wait is bounded (a connection limit and a limit for the whole
// submission) and ends with a definite result: any error is a failure,
// whatever its text.
//
// The account is configuration, never part of the program: the options
// VIDLARK_REPORT_SMTP_HOST, VIDLARK_REPORT_SMTP_USER and
// VIDLARK_REPORT_SMTP_PASSWORD (the password enciphered as VL_Criptografar
// writes it, with the key of VIDLARK_REPORT_SMTP_KEY); VIDLARK_REPORT_SMTP_PORT
// (587 unless set) and VIDLARK_REPORT_SMTP_CA (a file of trusted
// certificates in place of the system's) besides.

#include <QString>

namespace vidlark {

// The mail account of the error reports, as the options give it.
struct ContaRelatorio {
    QString servidor;
    QString usuario;
    QString senhaCriptografada;

    // A server and a user are set.
    bool configurada() const { return !servidor.trimmed().isEmpty() && !usuario.trimmed().isEmpty(); }
    static ContaRelatorio lerOpcoes();
};

class clsSendMail {
public:
    // Sends; true when the server accepted the message. ErrorDescription
    // then is empty, else it says why not.
    bool SendEmail(const QString& Assunto, const QString& Mensagem, const QString& Anexo, const QString& SMTP,
                   const QString& SenhaCrypt, const QString& Usuario);
    QString ErrorDescription() const { return m_errorDescription; }

    // The limits of the following sends, in milliseconds: to connect and
    // for the whole submission (15 and 60 seconds unless set).
    void setLimites(int conexaoMs, int totalMs);

private:
    QString m_errorDescription;
    int m_connectMs = 15'000;
    int m_totalMs = 60'000;
};

} // namespace vidlark
