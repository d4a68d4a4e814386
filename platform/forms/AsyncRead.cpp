/*
 * Reads files and http addresses into memory, each started from a timer instead of inside the
 * caller's own call. AsyncRead records the request, its timer passes it to run, and run reports
 * through a single finish step. Callbacks and the pumping loop may cancel a read or destroy the
 * reader midway, so weak pointers and the cancelled flag are checked before the reader is touched
 * again.
 */
#include "platform/forms/AsyncRead.h"

#include <QUrl>

#include "platform/net/HttpClient.h"
#include "platform/runtime/RegularFile.h"
#include "platform/win/Timers.h"

namespace plat::forms {

// One request; timer is non-zero only while the read waits to start, and cancelled still reaches a
// running read after it has left m_reads.
struct AsyncReader::Read {
    QString target;
    QString name;
    Progress progress;
    Complete complete;
    bool cancelled = false;
    UINT_PTR timer = 0;
};

AsyncReader::AsyncReader() = default;

AsyncReader::~AsyncReader()
{
    // A read already inside run holds its own reference to its Read, so the flag must be set as
    // well as the timer stopped.
    for (const auto& read : m_reads) {
        read->cancelled = true;
        if (read->timer)
            KillTimer(0, read->timer);
    }
}

bool AsyncReader::AsyncRead(const QString& target, const QString& propertyName, Progress progress, Complete complete)
{
    if (target.isEmpty())
        return false;
    const QUrl url(target);
    const QString scheme = url.scheme().toLower();
    const bool remote = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // A one-letter scheme is a drive letter, not an address.
    if (!remote && scheme.size() > 1 && scheme != QLatin1String("file"))
        return false;
    auto read = std::make_shared<Read>();
    read->target = scheme == QLatin1String("file") ? url.toLocalFile() : target;
    read->name = propertyName;
    read->progress = std::move(progress);
    read->complete = std::move(complete);
    m_reads.push_back(read);
    const std::weak_ptr<bool> alive = m_alive;
    const std::weak_ptr<Read> weakRead = read;
    read->timer = SetTimer(0, 0, 0, [this, alive, weakRead](HWND, UINT, UINT_PTR id, DWORD) {
        // A timer repeats until killed, so this makes it fire once. The reader itself may be
        // touched only after the alive check below.
        KillTimer(0, id);
        const auto r = weakRead.lock();
        if (alive.expired() || !r)
            return;
        r->timer = 0;
        run(r);
    });
    return read->timer != 0;
}

void AsyncReader::CancelAsyncRead(const QString& propertyName)
{
    // Names match without regard to case, and reads sharing the name all end.
    for (const auto& read : m_reads)
        if (read->name.compare(propertyName, Qt::CaseInsensitive) == 0) {
            read->cancelled = true;
            if (read->timer)
                KillTimer(0, read->timer);
            read->timer = 0;
        }
    std::erase_if(m_reads, [](const auto& r) { return r->cancelled; });
}

void AsyncReader::run(const std::shared_ptr<Read>& read)
{
    const std::weak_ptr<bool> alive = m_alive;
    // The read leaves m_reads before its callback, so the callback may start another read of the
    // same name or destroy the reader; nothing of the reader is used afterwards.
    const auto finish = [&](bool ok, const QByteArray& body, int64_t announced) {
        if (alive.expired() || read->cancelled)
            return;
        std::erase(m_reads, read);
        if (ok)
            read->complete(body, announced);
        else
            read->progress(read->name, 0);
    };
    const QUrl url(read->target);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        const std::optional<QByteArray> bytes = readRegularFile(read->target, maxBytes);
        finish(bytes.has_value(), bytes.value_or(QByteArray()), bytes ? bytes->size() : 0);
        return;
    }
    HttpClient::Options options;
    options.maxTextBytes = maxBytes;
    HttpClient client(options);
    // Stays -1 when no length is announced, which keeps that case apart from an announced 0.
    int64_t announced = -1;
    client.onProgressInfo = [&announced](const QString& stage, const QString& value) {
        if (stage == QLatin1String("ResponseContentLength"))
            announced = value.toLongLong();
    };
    // Captures copies, not the reader, because this check can run after the reader is gone.
    client.onAbortCheck = [alive, read](bool& abort) { abort = alive.expired() || read->cancelled; };
    const std::optional<HttpResponse> response = client.sendBody(read->target, {}, {}, false);
    if (alive.expired() || read->cancelled)
        return;
    const bool ok = response && response->statusCode() >= 200 && response->statusCode() < 300;
    finish(ok, ok ? response->body() : QByteArray(), announced >= 0 ? announced : (ok ? response->body().size() : 0));
}

} // namespace plat::forms
