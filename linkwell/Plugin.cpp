/*
 * Runs one search from a page address to a checked media address, and keeps the state that lets
 * the host cancel it midway. GetDownloadLink picks a rule by the host name, lets it find a
 * candidate, and returns the candidate only after a header check. Pages go through the long-lived
 * m_objHttp, header checks through short-lived clients from freshClient. Both kinds pump the
 * host's messages while they wait, so CancelSearch or Terminate can run in the middle of a search;
 * they only set flags, which the abort checks and the rules read.
 */
#include "linkwell/Plugin.h"

#include "linkwell/SiteTable.h"
#include "platform/runtime/Errors.h"
#include "platform/win/MessageLoop.h"

#ifndef LINKWELL_VERSION_MAJOR
// Only the major number is tested, so a build that sets it has to set the other two as well.
#define LINKWELL_VERSION_MAJOR 1
#define LINKWELL_VERSION_MINOR 0
#define LINKWELL_VERSION_REVISION 3
#endif

namespace linkwell {

namespace {

const QString kCancelled = QStringLiteral("Cancelado pelo usuário.");
const QString kVerified = QStringLiteral("Url verificada com sucesso...");
const QString kFailed = QStringLiteral("Erro ao obter o link de download do arquivo...");

// How the rows after the first find their candidate.
enum class Rule { Generator, GeneratorOnly, Service, ServiceJudgedByPage, Sapo, Page };

// The domain is a reference, so the string it is bound to must live as long as the table.
struct Row {
    const QString& domain;
    Rule rule;
};

// Rows 2 to 33 of the dispatch, in the order of the host tests.
const Row kRows[] = {
    {site::Vimeo, Rule::Generator},
    {site::Dailymotion, Rule::Generator},
    {site::XHamster, Rule::GeneratorOnly},
    {site::Facebook, Rule::Service},
    {site::WorldStarHipHop, Rule::Service},
    {site::Veoh, Rule::ServiceJudgedByPage},
    {site::TuTv, Rule::Service},
    {site::TagStory, Rule::Service},
    {site::Smotri, Rule::Service},
    {site::Flickr, Rule::Service},
    {site::Clipfish, Rule::Service},
    {site::Blip, Rule::Service},
    {site::Break, Rule::Service},
    {site::Metacafe, Rule::Service},
    {site::Sapo, Rule::Sapo},
    {site::Bofunk, Rule::Page},
    {site::PornoTube, Rule::Page},
    {site::PornoMovies, Rule::Page},
    {site::FunnyVideosUk, Rule::Page},
    {site::R7, Rule::Page},
    {site::Goear, Rule::Page},
    {site::GayTube, Rule::Page},
    {site::XVideos, Rule::Page},
    {site::Xnxx, Rule::Page},
    {site::Myspace, Rule::Page},
    {site::Bbc, Rule::Page},
    {site::VideoJug, Rule::Page},
    {site::FunnyOrDie, Rule::Page},
    {site::StupidVideos, Rule::Page},
    {site::XTube, Rule::Page},
    {site::YouPorn, Rule::Page},
    {site::RedTube, Rule::Page},
};

} // namespace

Plugin::Plugin(std::function<void()> doEvents)
    : m_objHttp(std::make_unique<plat::HttpClient>())
    , m_doEvents(std::move(doEvents))
{
    // Waits on the page connection pump through the abort check.
    m_objHttp->setHeartbeatMs(10);
    m_objHttp->setMessagePump({});
    // Both callbacks hold a bare `this`, which works because the plug-in owns the client.
    m_objHttp->onAbortCheck = [this](bool& abort) { onAbortCheck(abort); };
    m_objHttp->onProgressInfo = [this](const QString& stage, const QString&) { onProgressInfo(stage); };
}

Plugin::~Plugin()
{
    // Cleared before the connections close, so an abort check that runs meanwhile already answers
    // abort.
    m_isBusy = false;
    m_objHttp->closeAllConnections();
}

// Final, unlike CancelSearch: m_terminated is not reset here, and a later GetDownloadLink starts
// out cancelled and raises no texts.
void Plugin::Terminate()
{
    m_terminated = true;
    CancelSearch();
    HTTPLoading = nullptr;
}

// Two flags stop two kinds of work: m_isBusy ends requests on m_objHttp, m_cancelled ends those of
// the fresh clients and the loops of the rules. m_isBusy must be read before it is cleared, or
// m_cancelled would never be set.
void Plugin::CancelSearch()
{
    if (m_isBusy)
        m_cancelled = true;
    m_isBusy = false;
}

bool Plugin::IsServerSupported(const QString& Url) const
{
    return plat::guard(false, [&] {
        QString host = plat::HttpClient::hostOf(Url.toLower());
        host.remove(QStringLiteral("www."));
        if (hostIsDomain(host, mainsite::ShortLinkDomain) || hostHasMainSiteName(host))
            return true;
        return generalSites().contains(host) || adultSites().contains(host);
    });
}

void Plugin::SuppertedServers(QStringList& ServerVariable) const
{
    // Replaces whatever the caller's list held.
    ServerVariable = generalSites();
}

void Plugin::PornoSuppertedServers(QStringList& ServerVariable) const
{
    ServerVariable = adultSites();
}

// Minor and revision are padded to two digits: 1, 0 and 3 give `1.00.03`.
QString Plugin::Version()
{
    return QStringLiteral("%1.%2.%3")
        .arg(LINKWELL_VERSION_MAJOR)
        .arg(LINKWELL_VERSION_MINOR, 2, 10, QLatin1Char('0'))
        .arg(LINKWELL_VERSION_REVISION, 2, 10, QLatin1Char('0'));
}

QString Plugin::GetDownloadLink(const QString& Url)
{
    // After Terminate the search starts as not busy and cancelled, so it ends on the cancelled
    // path below.
    m_isBusy = !m_terminated;
    m_cancelled = m_terminated;
    m_server.clear();
    const QString result = plat::guard(QString(), [&] {
        m_server = plat::HttpClient::hostOf(Url);
        const QString host = m_server;

        QString candidate;
        bool judgedByPage = false;
        if (hostIsMainVideoSite(host)) {
            candidate = HttpOnly(GetVideoInfoLink(Url));
            // The site's own stream comes first; the extraction service is asked only when that
            // stream is missing or fails the check.
            if (!CheckLink(candidate)) {
                candidate = ServiceLink(Url);
                judgedByPage = true;
            }
        } else {
            // The first row whose domain fits decides, so the order of kRows matters where two
            // domains could fit one host. With no fitting row the candidate stays empty and the
            // search ends with the failure text.
            for (const Row& row : kRows) {
                if (!hostIsDomain(host, row.domain))
                    continue;
                switch (row.rule) {
                case Rule::Generator:
                    candidate = LinkGeneratorRule(Url, true);
                    break;
                case Rule::GeneratorOnly:
                    candidate = LinkGeneratorRule(Url, false);
                    break;
                case Rule::Service:
                    candidate = ServiceLink(Url);
                    break;
                case Rule::ServiceJudgedByPage:
                    candidate = ServiceLink(Url);
                    judgedByPage = true;
                    break;
                case Rule::Sapo:
                    candidate = SapoRule(Url);
                    break;
                case Rule::Page:
                    candidate = PageRule(row.domain, Url);
                    break;
                }
                break;
            }
        }
        candidate = HttpOnly(candidate);

        // The rules pump messages, so a cancel may have come in since the start; a candidate found
        // by then is dropped.
        if (!m_isBusy) {
            raiseLoading(kCancelled);
            return QString();
        }
        // With judgedByPage the header request goes to the page address, not to the candidate.
        const bool good = judgedByPage ? IsLinkAlive(Url) : CheckLink(candidate);
        raiseLoading(good ? kVerified : kFailed);
        return good ? candidate : QString();
    });
    // Stands behind the guarded part so that each return inside it, the cancelled one too, leaves
    // the plug-in idle.
    m_isBusy = false;
    return result;
}

void Plugin::raiseLoading(const QString& text)
{
    if (m_terminated || !HTTPLoading)
        return;
    auto handler = HTTPLoading; // the handler may replace itself
    handler(text);
}

// Host handlers run inside this call and may cancel the search, so callers must read the flags
// again afterwards.
void Plugin::pump() const
{
    if (m_doEvents)
        m_doEvents();
    else
        plat::DoEvents();
}

// The callbacks hold `this`, so the client must not outlive the plug-in; callers keep it within
// one call.
std::unique_ptr<plat::HttpClient> Plugin::freshClient() const
{
    auto http = std::make_unique<plat::HttpClient>();
    http->setHeartbeatMs(10);
    http->setMessagePump([this] { pump(); });
    // A cancelled search abandons the request under way at once, however
    // long the server takes, and starts no other.
    http->onAbortCheck = [this](bool& abort) { abort = abort || m_cancelled; };
    return http;
}

} // namespace linkwell
