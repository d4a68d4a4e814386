#pragma once
// VL_AJAX: plain HTTP requests for the programs: a GET of one address or a
// POST of form fields collected beforehand, waiting for the answer while the
// message loop keeps running (with the busy pointer), on the platform's HTTP
// component. No member throws.
//
// A request succeeds only when its answer has a 2xx status and a text: an
// answer of another status (an error page, say) fails as a request that
// got no answer does. A request that runs past AjaxReadyStateWait seconds
// is aborted and fails. A failed request leaves AjaxResponseText as it was.
// The object may be destroyed by a handler that runs during the wait: the
// request then ends as failed.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

namespace vellumark {

class VL_AJAX {
public:
    VL_AJAX() = default;
    ~VL_AJAX() { *m_alive = false; }
    VL_AJAX(const VL_AJAX&) = delete;
    VL_AJAX& operator=(const VL_AJAX&) = delete;

    // True when the test page (option VIDLARK_ONLINE_TEST_URL) answers with
    // a text within 10 seconds. AjaxResponseText is not changed.
    bool AjaxInternetOnLine();
    int16_t AjaxReadyStateWait() const { return m_readyStateWait; }
    void setAjaxReadyStateWait(int16_t seconds) { m_readyStateWait = seconds; }
    // The largest answer taken, in bytes; a longer one makes the request
    // fail (64 MiB unless set).
    int64_t AjaxMaxResponseBytes() const { return m_maxResponseBytes; }
    void setAjaxMaxResponseBytes(int64_t bytes) { m_maxResponseBytes = bytes; }
    bool AjaxGET(const QString& Url, const QString& Charset = {});
    bool AjaxPOST(const QString& Url, const QString& Charset = {}, bool EncodeValue = false);
    QString AjaxResponseText() const { return m_responseText; }
    // The HTTP status of the last request's answer; 0 when none came.
    int AjaxStatus() const { return m_status; }
    // Every character as "%XX" bytes: the character's byte when `Charset`
    // names a Latin-1 or Windows-1252 set, its UTF-8 bytes otherwise; a
    // character the set cannot hold gives "%3F".
    QString URLEncode(const QString& Texto, const QString& Charset = {}) const;
    // AjaxResponseText with HTML character references decoded (one pass).
    QString AjaxResponseURLDecoded() const;
    bool IsAjaxInitialized() const { return true; }
    void AddAjaxField(const QString& Field, const QString& Value);
    void ClearAjax();

private:
    bool request(const QString& url, const QByteArray* body, const QString& contentType);

    std::vector<std::pair<QString, QString>> m_fields;
    QString m_responseText;
    int m_status = 0;
    int16_t m_readyStateWait = 30;
    int64_t m_maxResponseBytes = 64 * 1024 * 1024;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vellumark
