#pragma once
// Plugin: the link resolver. Tells whether a page address belongs to a
// supported site, lists the sites, and finds the direct address of a
// page's media file by site-specific rules, reporting progress through
// HTTPLoading.
//
// The host sees it through linkwell::IPlugin (PluginHandle); the page
// primitives and the rules are public here for the plug-in's own tests.

#include <array>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "platform/net/HttpClient.h"

namespace linkwell {

class Plugin {
public:
    // `doEvents` pumps the host's message loop once.
    explicit Plugin(std::function<void()> doEvents);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // --- The class interface ------------------------------------------------
    bool IsServerSupported(const QString& Url) const;
    void SuppertedServers(QStringList& ServerVariable) const;
    void PornoSuppertedServers(QStringList& ServerVariable) const;
    QString GetDownloadLink(const QString& Url);
    static QString Version();
    bool IsBusy() const { return m_isBusy; }
    QString Server() const { return m_server; }
    // Ends a running search: the request under way is abandoned and no
    // further request goes out.
    void CancelSearch();
    std::function<void(const QString& Details)> HTTPLoading;

    // Ends the object's life as the host sees it: no more events; a search
    // under way ends as cancelled.
    void Terminate();

    // --- Page access ----------------------------------------------------------
    QString GetPage(const QString& Url);
    static QString TextBetween(const QString& Text, const QString& StartMarker, const QString& EndMarker);
    static QString UrlDecode(const QString& Text);
    static QString UrlDecodeText(const QString& Text);
    bool CheckLink(const QString& Address) const;
    bool IsLinkAlive(const QString& Address) const;
    QString GetLinkFromService(const QString& Url);
    // The link of the extraction service's answer for the page.
    QString ServiceLink(const QString& Url);

    // --- Main video site ------------------------------------------------------
    QString FindVideoId(const QString& Url);
    QString GetVideoInfoLink(const QString& Url);
    QString ParseStreamMap(const QString& Entry) const;

    // --- Other sites ------------------------------------------------------------
    QString LinkGeneratorRule(const QString& Url, bool withServiceFallback);
    QString SapoRule(const QString& Url);
    // The page rule of one site (a value of linkwell::site).
    QString PageRule(const QString& domain, const QString& Url);

    // Keeps only addresses of http and https (blanks around them kept).
    static QString HttpOnly(const QString& address);

private:
    void raiseLoading(const QString& text);
    void onAbortCheck(bool& abort);
    void onProgressInfo(const QString& stage);
    std::unique_ptr<plat::HttpClient> freshClient() const;
    void pump() const;

    bool m_isBusy = false;
    // CancelSearch during a search: stops the requests of the fresh
    // clients as well as those of ObjHTTP, until the next search.
    bool m_cancelled = false;
    bool m_terminated = false;
    QString m_server;
    std::unique_ptr<plat::HttpClient> m_objHttp; // ObjHTTP
    std::function<void()> m_doEvents;
};

} // namespace linkwell
