#pragma once
// What the link-resolver plug-in offers its host. The host loads
// liblinkwell.so with dlopen and creates the one class, Plugin, through the
// exported C factory `linkwell_CreatePlugin`; everything else crosses as
// this interface.
//
// Every member runs on the host's user-interface thread and returns when
// its work is done; while a search runs, the plug-in pumps the host's
// message loop through `PluginHost::doEvents`, so the host's handlers and
// timers may call CancelSearch (and read IsBusy and Server). A handler must
// not call GetDownloadLink. Deleting the object (even from inside a handler
// during a search) is safe: the search then ends as cancelled.

#include <functional>

#include <QString>
#include <QStringList>

namespace linkwell {

// What the host lends the plug-in.
struct PluginHost {
    // Processes the host's pending messages once. When empty, the plug-in
    // pumps the loop of its own copy of the platform layer.
    std::function<void()> doEvents;
};

class IPlugin {
public:
    virtual ~IPlugin() = default;

    // Whether the page address belongs to a supported site.
    virtual bool IsServerSupported(const QString& Url) = 0;
    // Fills the array with the general list (24 sites) / the adult list (9).
    virtual void SuppertedServers(QStringList& ServerVariable) = 0;
    virtual void PornoSuppertedServers(QStringList& ServerVariable) = 0;
    // The direct address of the page's media file, or the empty string.
    virtual QString GetDownloadLink(const QString& Url) = 0;
    virtual QString Version() const = 0;
    virtual bool IsBusy() const = 0;
    virtual QString Server() const = 0;
    virtual void CancelSearch() = 0;

    // The event HTTPLoading(Details): status texts of a running search.
    virtual void setHTTPLoadingHandler(std::function<void(const QString& Details)> handler) = 0;
};

using CreatePluginFunction = IPlugin* (*)(const PluginHost* host);
inline constexpr const char* kCreatePluginSymbol = "linkwell_CreatePlugin";

} // namespace linkwell

// The factory: a new Plugin owned by the caller (delete it), or null.
extern "C" linkwell::IPlugin* linkwell_CreatePlugin(const linkwell::PluginHost* host);
