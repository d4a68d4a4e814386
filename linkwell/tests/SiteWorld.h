/*
 * Runs the plug-in against scripted answers and records what it does. A test scripts pages through
 * web or the helpers, calls the plug-in, then looks at the returned link, the texts in loading and
 * the requests the fixture saw. The variables belong to the process, so the world built last
 * decides their values.
 */
#pragma once
// A plug-in whose every request reaches one loopback fixture: the real site
// addresses are kept (connect-to override for any host), the link services
// are configured as generator.test and extractor.test. Scripts are keyed by
// host and path.

#include <memory>
#include <string>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "linkwell/Plugin.h"
#include "testing/HttpFixture.h"

namespace linkwell_test {

// The destructor unsets the variable and does not bring back an earlier value. The name is kept as
// a bare pointer, so pass a literal.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) { qputenv(name, QByteArray::fromStdString(value)); }
    ~ScopedEnv() { qunsetenv(m_name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
};

struct SiteWorld {
    testing_support::HttpFixture web;
    // Calls web.hostPort(), so web has to be declared first. The two leading colons leave host and
    // port empty, which matches any address.
    ScopedEnv connectTo{"VIDLARK_CONNECT_TO", "::" + web.hostPort()};
    ScopedEnv services{"VIDLARK_LINK_SERVICES", "generator=http://generator.test;extractor=http://extractor.test/"};
    int pumps = 0;
    std::function<void()> onPump;
    QStringList loading;
    std::function<void(const QString&)> onLoading;
    std::shared_ptr<linkwell::Plugin> plugin;

    SiteWorld()
    {
        plugin = std::make_shared<linkwell::Plugin>([this] {
            ++pumps;
            if (onPump)
                onPump();
        });
        plugin->HTTPLoading = [this](const QString& text) {
            // Stored before the hook runs, so a text whose handler cancels the search is still
            // recorded.
            loading << text;
            if (onLoading)
                onLoading(text);
        };
    }

    void page(const std::string& host, const std::string& path, const std::string& body)
    {
        web.on(path, {.body = body}, host);
    }
    void media(const std::string& host, const std::string& path, const std::string& type = "video/mp4")
    {
        web.on(path, {.contentType = type, .body = "media"}, host);
    }
    void extractorAnswers(const std::string& link)
    {
        page("extractor.test", "/get/", "<html><p>Links</p><a href=\"" + link + "\">Download</a></html>");
    }
    std::size_t count(const std::string& path) const { return web.requestsFor(path).size(); }
};

inline QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace linkwell_test
