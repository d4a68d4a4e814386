/*
 * Answers service pages from a table of replies that the test can change while the HTTP fixture
 * runs. Each page's handler looks its path up at the time of the request, so a new reply takes
 * effect without registering the page again. The handlers and the setters share the table's mutex.
 */
#include "testing/FakeWebService.h"

namespace testing_support {

struct FakeWebService::Page {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::chrono::milliseconds delay{};
};

struct FakeWebService::Table {
    std::mutex mutex;
    std::map<std::string, Page> replies;
    bool online = true;
};

FakeWebService::FakeWebService()
    : m_table(std::make_shared<Table>())
    , m_webService("VIDLARK_WEBSERVICE_HOST", QString::fromStdString(m_http.url("")))
    , m_updateService("VIDLARK_UPDATE_HOST", QString::fromStdString(m_http.url("")))
    , m_onlineTest("VIDLARK_ONLINE_TEST_URL", QString::fromStdString(m_http.url("/online")))
{
    // Handlers hold the table by shared pointer rather than through this, so it lives as long as
    // they do.
    auto table = m_table;
    m_http.onRequest("/online", [table](const HttpRecord&) {
        std::lock_guard lock(table->mutex);
        return HttpReply{.body = table->online ? "online" : ""};
    });
    for (const char* page : {kStartUp, kVersionCheck, kShortAddress})
        serve(page);
}

// Stops the fixture while the table and the environment settings are still in place.
FakeWebService::~FakeWebService()
{
    m_http.stop();
}

void FakeWebService::serve(const std::string& path)
{
    auto table = m_table;
    m_http.onRequest(path, [table, path](const HttpRecord&) {
        std::lock_guard lock(table->mutex);
        const auto it = table->replies.find(path);
        // A registered page without a reply yet gives an empty body.
        if (it == table->replies.end())
            return HttpReply{.body = ""};
        const Page& page = it->second;
        return HttpReply{.status = page.status, .contentType = page.contentType, .body = page.body, .pieceDelay = page.delay};
    });
}

void FakeWebService::setReply(const std::string& path, const std::string& body, std::chrono::milliseconds delay)
{
    setPage(path, {.body = body, .delay = delay});
}

void FakeWebService::setReply(const std::string& path, int status, const std::string& body, const std::string& contentType)
{
    setPage(path, {.status = status, .contentType = contentType, .body = body});
}

// Stores the reply first and registers the path after, so a new page never answers without it. A
// path is registered once: the three fixed pages by the constructor, others at their first reply.
void FakeWebService::setPage(const std::string& path, Page page)
{
    bool known = false;
    {
        std::lock_guard lock(m_table->mutex);
        known = m_table->replies.count(path) > 0 || path == kStartUp || path == kVersionCheck || path == kShortAddress;
        m_table->replies[path] = std::move(page);
    }
    if (!known)
        serve(path);
}

void FakeWebService::setOnline(bool online)
{
    std::lock_guard lock(m_table->mutex);
    m_table->online = online;
}

} // namespace testing_support
