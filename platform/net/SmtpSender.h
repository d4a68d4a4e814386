#pragma once
// The SMTP component of the programs: submits one message (a plain text
// body and at most one attached file) to a mail server on libcurl, and
// returns only when the server took it, refused it or a time limit passed,
// while the message loop keeps running.
//
// Safe forms: the connection must turn to TLS (STARTTLS; a server that does
// not offer it is a failure, nothing is sent in the clear), the server's
// certificate and name are verified, the connection and the whole
// submission are bounded in time, and header values lose any line break
// (they cannot add header lines of their own). The password is never
// written anywhere.
//
// The object may be destroyed from inside the loop it pumps; the running
// submission then ends as failed, as it does at the session's end
// (EndSignals.h).

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

namespace plat {

struct SmtpAccount {
    QString host;
    int port = 587;
    QString user;
    QString password;
    // A file of trusted certificates (PEM) used in place of the system's.
    QString caFile;
    // The name the client gives itself in its greeting; this machine's host
    // name when empty.
    QString clientName;
    int connectTimeoutMs = 15'000;
    int totalTimeoutMs = 60'000;
};

struct SmtpMessage {
    QString from;
    QStringList to;
    QString subject;
    QString body;
    // The file attached as it is (base64), under its own file name; none
    // when empty or when no such file exists.
    QString attachmentPath;
    QString attachmentType = QStringLiteral("application/octet-stream");
    // The X-Mailer header, when not empty.
    QString mailer;
};

class SmtpSender {
public:
    SmtpSender();
    ~SmtpSender();
    SmtpSender(const SmtpSender&) = delete;
    SmtpSender& operator=(const SmtpSender&) = delete;

    // True when the server accepted the message. Any failure (no
    // connection, no STARTTLS, an untrusted certificate, a refused login,
    // sender or recipient, the time limit) gives false and lastError().
    bool send(const SmtpAccount& account, const SmtpMessage& message);
    // Why the last send failed; empty after a success.
    QString lastError() const { return m_lastError; }

    // The loop pumped between waits; plat::DoEvents unless set. An empty
    // function pumps nothing.
    void setMessagePump(std::function<void()> pump);

    // "=?UTF-8?B?...?=" words for a header value that is not plain ASCII
    // (the value as it is otherwise).
    static QByteArray encodeHeaderValue(const QString& value);

private:
    struct Submission;
    bool run(Submission& submission);

    std::function<void()> m_pump;
    QString m_lastError;
    bool m_running = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace plat
