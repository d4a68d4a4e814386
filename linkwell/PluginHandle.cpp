/*
 * Passes the host's calls on to a shared Plugin and exports the C function that creates the
 * handle. Destroying the handle terminates the Plugin and then drops one share of it;
 * GetDownloadLink takes a share of its own, because the host can delete the handle while the
 * search runs.
 */
#include "linkwell/PluginHandle.h"

#include "platform/runtime/Errors.h"

namespace linkwell {

PluginHandle::PluginHandle(std::function<void()> doEvents)
    : m_plugin(std::make_shared<Plugin>(std::move(doEvents)))
{
}

PluginHandle::~PluginHandle()
{
    // Terminate comes before the share is dropped: a search still on the stack keeps the Plugin
    // alive, so releasing the pointer alone would not end it.
    m_plugin->Terminate();
}

bool PluginHandle::IsServerSupported(const QString& Url)
{
    return m_plugin->IsServerSupported(Url);
}

void PluginHandle::SuppertedServers(QStringList& ServerVariable)
{
    m_plugin->SuppertedServers(ServerVariable);
}

void PluginHandle::PornoSuppertedServers(QStringList& ServerVariable)
{
    m_plugin->PornoSuppertedServers(ServerVariable);
}

QString PluginHandle::GetDownloadLink(const QString& Url)
{
    const std::shared_ptr<Plugin> keep = m_plugin; // this handle may go away meanwhile
    return keep->GetDownloadLink(Url);
}

QString PluginHandle::Version() const
{
    return Plugin::Version();
}

bool PluginHandle::IsBusy() const
{
    return m_plugin->IsBusy();
}

QString PluginHandle::Server() const
{
    return m_plugin->Server();
}

void PluginHandle::CancelSearch()
{
    m_plugin->CancelSearch();
}

void PluginHandle::setHTTPLoadingHandler(std::function<void(const QString& Details)> handler)
{
    m_plugin->HTTPLoading = std::move(handler);
}

} // namespace linkwell

extern "C" __attribute__((visibility("default"))) linkwell::IPlugin* linkwell_CreatePlugin(const linkwell::PluginHost* host)
{
    return plat::guard<linkwell::IPlugin*>(nullptr, [&]() -> linkwell::IPlugin* {
        // A null host is accepted and gives an empty callback.
        return new linkwell::PluginHandle(host ? host->doEvents : std::function<void()>());
    });
}
