#pragma once
// The object the host holds: forwards the interface to a Plugin that is
// kept alive by every call under way, so the host may delete the handle
// from inside an event or a pumped message and the search still ends
// cleanly (as cancelled, with no further events).

#include <memory>

#include "linkwell/LinkwellPlugin.h"
#include "linkwell/Plugin.h"

namespace linkwell {

class PluginHandle final : public IPlugin {
public:
    explicit PluginHandle(std::function<void()> doEvents);
    ~PluginHandle() override;

    bool IsServerSupported(const QString& Url) override;
    void SuppertedServers(QStringList& ServerVariable) override;
    void PornoSuppertedServers(QStringList& ServerVariable) override;
    QString GetDownloadLink(const QString& Url) override;
    QString Version() const override;
    bool IsBusy() const override;
    QString Server() const override;
    void CancelSearch() override;
    void setHTTPLoadingHandler(std::function<void(const QString& Details)> handler) override;

private:
    std::shared_ptr<Plugin> m_plugin;
};

} // namespace linkwell
