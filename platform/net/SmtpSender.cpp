/*
 * Turns one message into a libcurl smtp transfer and drives it to its end on the calling thread.
 * send checks the account and addresses, fills a Submission with the handle, the lists and the
 * MIME parts, and hands it to run, which alternates between libcurl, the message pump and a short
 * wait. As the pump can run handlers that call send again or destroy the object, m_running refuses
 * a nested send, and a shared flag tells run whether its members still exist. The Submission lives
 * on the stack of send, so its libcurl data outlive the object if need be.
 */
#include "platform/net/SmtpSender.h"

#include <unistd.h>

#include <climits>

#include <curl/curl.h>

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "platform/net/CurlGlobal.h"
#include "platform/win/EndSignals.h"
#include "platform/win/MessageLoop.h"

namespace plat {

namespace {

// A header value on one line: a line break would start a header of its own.
QString oneLine(const QString& value)
{
    // Each break character becomes one blank, so "a\r\nBcc: b" turns into "a  Bcc: b" with two
    // blanks and stays one header.
    QString out = value;
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

// Host names and address literals only: anything else could change what
// the address means to libcurl.
bool plainHost(const QString& host)
{
    // "mail-1.example" passes; "a/b", "u@h" and "-x" do not. The second pattern counts only with a
    // colon in the text, since otherwise "..." would pass as an address.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    return name.match(host).hasMatch() || (host.contains(QLatin1Char(':')) && ipv6.match(host).hasMatch());
}

QString localHostName()
{
    // The last byte stays zero, so a name cut at 255 bytes is still terminated. A name such as
    // "my_pc" fails plainHost and gives "localhost".
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0 || !buffer[0])
        return QStringLiteral("localhost");
    const QString name = QString::fromLatin1(buffer);
    return plainHost(name) ? name : QStringLiteral("localhost");
}

} // namespace

struct SmtpSender::Submission {
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    curl_slist* recipients = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Submission()
    {
        // The handle goes first because it still points to the lists, the parts and the error
        // buffer. Early returns of send end here too; the free functions accept null.
        if (easy)
            curl_easy_cleanup(easy);
        curl_mime_free(mime);
        curl_slist_free_all(headers);
        curl_slist_free_all(recipients);
    }

    void addHeader(const QString& name, const QByteArray& value)
    {
        // libcurl copies the line, so the temporary may go. The value is taken as it is: callers
        // pass it without line breaks.
        headers = curl_slist_append(headers, (name.toLatin1() + ": " + value).constData());
    }
};

SmtpSender::SmtpSender() : m_pump([] { DoEvents(); })
{
    initCurlOnce();
}

SmtpSender::~SmtpSender()
{
    *m_alive = false;
}

void SmtpSender::setMessagePump(std::function<void()> pump)
{
    m_pump = std::move(pump);
}

QByteArray SmtpSender::encodeHeaderValue(const QString& value)
{
    const QString line = oneLine(value);
    bool plain = true;
    for (const QChar c : line)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (plain)
        return line.toLatin1();
    // Encoded words of at most 75 characters, cut between whole characters
    // (a UTF-8 sequence is never split between two words), on one line.
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += ' ';
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A character beyond U+FFFF takes two QChars and is encoded as a pair; its halves encoded
        // alone would not give valid UTF-8.
        const qsizetype length = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QByteArray bytes = line.mid(i, length).toUtf8();
        // 45 bytes give 60 base64 characters, and the 12 characters around them make 72; 48 bytes
        // would give 64 and so 76, over the limit. Flushing before appending keeps a character of
        // up to four bytes whole.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        i += length - 1;
    }
    flush();
    return out;
}

bool SmtpSender::send(const SmtpAccount& account, const SmtpMessage& message)
{
    m_lastError.clear();
    if (m_running) {
        m_lastError = QStringLiteral("another message of this object is being sent");
        return false;
    }
    const QString host = account.host.trimmed();
    if (host.isEmpty() || !plainHost(host) || account.port <= 0 || account.port > 65535) {
        m_lastError = QStringLiteral("no valid mail server given");
        return false;
    }
    if (message.from.trimmed().isEmpty() || message.to.isEmpty()) {
        m_lastError = QStringLiteral("no sender or no recipient given");
        return false;
    }

    Submission s;
    s.easy = curl_easy_init();
    if (!s.easy) {
        m_lastError = QStringLiteral("no mail connection could be made");
        return false;
    }
    CURL* e = s.easy;
    const QString client = account.clientName.trimmed().isEmpty() || !plainHost(account.clientName.trimmed())
                               ? localHostName()
                               : account.clientName.trimmed();
    const QString literal = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    // The path of an smtp address is the name given in the greeting.
    const QByteArray url = QStringLiteral("smtp://%1:%2/%3").arg(literal).arg(account.port).arg(client).toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!account.caFile.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, account.caFile.toLocal8Bit().constData());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // libcurl reads 0 as its default connection limit, and as no limit at all for the whole
    // transfer, so zero and negative values become 1 millisecond.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(qMax(1, account.connectTimeoutMs)));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(qMax(1, account.totalTimeoutMs)));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s.errorText);
    if (!account.user.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, account.user.toUtf8().constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, account.password.toUtf8().constData());
    }

    const QString from = oneLine(message.from.trimmed());
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, (QLatin1Char('<') + from + QLatin1Char('>')).toUtf8().constData());
    QStringList to;
    for (const QString& address : message.to) {
        const QString clean = oneLine(address.trimmed());
        if (clean.isEmpty())
            continue;
        to << clean;
        s.recipients = curl_slist_append(s.recipients, (QLatin1Char('<') + clean + QLatin1Char('>')).toUtf8().constData());
    }
    // A list holding only blanks, such as {" "}, passes the earlier check for an empty list and is
    // stopped here.
    if (!s.recipients) {
        m_lastError = QStringLiteral("no sender or no recipient given");
        return false;
    }
    // libcurl keeps only the pointer to this list, and to the headers below, so both must live
    // until the transfer is over.
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, s.recipients);

    s.addHeader(QStringLiteral("Date"), QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    s.addHeader(QStringLiteral("From"), from.toUtf8());
    s.addHeader(QStringLiteral("To"), to.join(QStringLiteral(", ")).toUtf8());
    s.addHeader(QStringLiteral("Subject"), encodeHeaderValue(message.subject));
    s.addHeader(QStringLiteral("Message-ID"),
                "<" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "." +
                    QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + "@" + client.toLatin1() + ">");
    if (!message.mailer.isEmpty())
        s.addHeader(QStringLiteral("X-Mailer"), encodeHeaderValue(message.mailer));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, s.headers);

    s.mime = curl_mime_init(e);
    curl_mimepart* text = curl_mime_addpart(s.mime);
    const QByteArray body = message.body.toUtf8();
    curl_mime_data(text, body.constData(), static_cast<size_t>(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "base64");
    const QFileInfo attachment(message.attachmentPath);
    if (!message.attachmentPath.isEmpty() && attachment.isFile()) {
        curl_mimepart* file = curl_mime_addpart(s.mime);
        // Gives the part the file's name as well; the content is read during the transfer, not
        // here.
        if (curl_mime_filedata(file, QFile::encodeName(attachment.absoluteFilePath()).constData()) != CURLE_OK) {
            m_lastError = QStringLiteral("the attachment cannot be read");
            return false;
        }
        curl_mime_type(file, oneLine(message.attachmentType).toLatin1().constData());
        curl_mime_encoder(file, "base64");
    }
    curl_easy_setopt(e, CURLOPT_MIMEPOST, s.mime);
    return run(s);
}

bool SmtpSender::run(Submission& s)
{
    CURLM* multi = curl_multi_init();
    if (!multi) {
        m_lastError = QStringLiteral("no mail connection could be made");
        return false;
    }
    const std::shared_ptr<bool> alive = m_alive;
    m_running = true;
    curl_multi_add_handle(multi, s.easy);
    CURLcode code = CURLE_OK;
    bool finished = false;
    bool destroyed = false;
    bool sessionEnded = false;
    try {
        while (!finished) {
            // A logout waits for no server, and starts no submission.
            if (sessionEnding()) {
                sessionEnded = true;
                break;
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == s.easy) {
                    finished = true;
                    code = msg->data.result;
                }
            }
            if (finished)
                break;
            if (m_pump) {
                // Called through a copy, because a handler may replace m_pump or destroy the
                // object while the function still runs.
                auto pump = m_pump;
                pump();
                if (!*alive) {
                    destroyed = true;
                    break;
                }
            }
            // Returns early on network activity; an idle network delays the next pump by about 10
            // milliseconds at most.
            curl_multi_poll(multi, nullptr, 0, 10, nullptr);
        }
    } catch (...) {
        // A handler run by the pump failed: the submission ends as failed.
        code = CURLE_ABORTED_BY_CALLBACK;
        destroyed = !*alive;
    }
    // The easy handle is cleaned up later by the Submission, and must leave the multi handle
    // before either is freed.
    curl_multi_remove_handle(multi, s.easy);
    curl_multi_cleanup(multi);
    // No member may be touched once the object is gone, so not even m_running is reset on this
    // path.
    if (destroyed)
        return false;
    m_running = false;
    if (sessionEnded) {
        m_lastError = QStringLiteral("aborted");
        return false;
    }
    // code starts as CURLE_OK, so it counts only together with finished.
    if (code == CURLE_OK && finished)
        return true;
    QString reason = QString::fromUtf8(s.errorText).trimmed();
    if (reason.isEmpty())
        reason = QString::fromUtf8(curl_easy_strerror(finished ? code : CURLE_ABORTED_BY_CALLBACK));
    m_lastError = reason.isEmpty() ? QStringLiteral("the message was not sent") : reason;
    return false;
}

} // namespace plat
