#pragma once
// The asynchronous read service of a user control's host: a local path or
// an http/https address read into memory under a property name. The read
// starts once the loop is back at the top; while it runs the loop keeps
// pumping. Progress reports a status (0 is the error status: the read
// failed, or the server answered with an error); completion hands over the
// bytes and the size the source announced. Reads larger than the cap fail.
// There is no offline cache. Destroying the reader ends its reads quietly.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

namespace plat::forms {

class AsyncReader {
public:
    using Progress = std::function<void(const QString& propertyName, int32_t status)>;
    using Complete = std::function<void(const QByteArray& value, int64_t bytesMax)>;

    static constexpr int64_t kDefaultMaxBytes = int64_t(64) << 20;

    AsyncReader();
    ~AsyncReader();
    AsyncReader(const AsyncReader&) = delete;
    AsyncReader& operator=(const AsyncReader&) = delete;

    int64_t maxBytes = kDefaultMaxBytes;

    // False when the read cannot be started (an empty target, another
    // scheme than http or https).
    bool AsyncRead(const QString& target, const QString& propertyName, Progress progress, Complete complete);
    // Ends the read of that name; nothing more is reported for it.
    void CancelAsyncRead(const QString& propertyName);

private:
    struct Read;
    void run(const std::shared_ptr<Read>& read);
    std::vector<std::shared_ptr<Read>> m_reads;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace plat::forms
