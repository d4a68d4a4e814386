#pragma once
// The maker's web service on loopback, for the tests of the start-up, the
// version check, the update assistant, the banner and the short addresses:
// an HttpFixture whose service pages answer from a table the test fills
// (one reply, and how long the service keeps the caller waiting, for each
// page), with the program's options pointed at it for the object's life:
// VIDLARK_WEBSERVICE_HOST and VIDLARK_UPDATE_HOST (the fixture's address)
// and VIDLARK_ONLINE_TEST_URL (its "/online" page, which answers while the
// service is online).
//
//     testing_support::FakeWebService service;
//     service.setReply("/checkversion.asp", "6.0.00|01/02/2024|" + service.url("/setup.deb"));
//     service.http().on("/setup.deb", {.body = "installer"});

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/HttpFixture.h"
#include "testing/ScopedEnv.h"

namespace testing_support {

class FakeWebService {
public:
    // The pages of the service: the start-up request, the version check and
    // the short addresses.
    static constexpr const char* kStartUp = "/app/";
    static constexpr const char* kVersionCheck = "/checkversion.asp";
    static constexpr const char* kShortAddress = "/url/url.asp";

    FakeWebService();
    ~FakeWebService();
    FakeWebService(const FakeWebService&) = delete;
    FakeWebService& operator=(const FakeWebService&) = delete;

    // The reply of one of the service's pages (any path), sent after
    // `delay` (a delay past the caller's wait makes it time out).
    void setReply(const std::string& path, const std::string& body, std::chrono::milliseconds delay = {});
    // A reply with a status of its own (an error page, say).
    void setReply(const std::string& path, int status, const std::string& body,
                  const std::string& contentType = "text/html; charset=utf-8");
    // While offline the "/online" page answers with an empty text.
    void setOnline(bool online);

    std::string url(const std::string& path = "/") const { return m_http.url(path); }
    std::vector<HttpRecord> requestsFor(const std::string& path) const { return m_http.requestsFor(path); }
    // For pages of other kinds (installers, banner pages and pictures).
    HttpFixture& http() { return m_http; }

private:
    struct Table;
    struct Page;
    void serve(const std::string& path);
    void setPage(const std::string& path, Page page);

    HttpFixture m_http;
    std::shared_ptr<Table> m_table;
    ScopedEnv m_webService;
    ScopedEnv m_updateService;
    ScopedEnv m_onlineTest;
};

} // namespace testing_support
