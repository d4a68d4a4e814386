/*
 * Fetches web pages as text, by a plain request or a POST, and takes a video's title from its
 * page. Each fetch treats a blank answer as a failed attempt, and plat::guard supplies the empty
 * text as the fallback result. The title lookup uses ObterPagina only to help find the video's id;
 * the page holding the title is fetched by its own client.
 */
#include "vidlark/core/PageFetch.h"

#include "linkwell/SiteTable.h"
#include "linkwell/VideoId.h"
#include "platform/forms/Screen.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Errors.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/TextHelpers.h"

namespace vidlark {

namespace {

constexpr int kAttempts = 2;

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// The main video site's pages: a host holding its name followed by a dot,
// or its short-link domain.
bool mainVideoSiteHost(const QString& host)
{
    return host.contains(linkwell::mainsite::Name + QLatin1Char('.')) || host.contains(linkwell::mainsite::ShortLinkDomain);
}

} // namespace

QString ObterPagina(const QString& Url)
{
    return plat::guard(QString(), [&]() -> QString {
        if (blank(Url))
            return {};
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            // A new client for each attempt, so wasRedirected() below speaks of this attempt's
            // request alone.
            plat::HttpClient http;
            const QString text = http.getText(Url);
            if (blank(text))
                continue;
            if (!http.wasRedirected())
                return text;
            for (int again = 0; again < kAttempts; ++again) {
                const QString final = http.getText(http.finalRedirectUrl());
                if (!blank(final))
                    return final;
            }
            // Blank answers from the final address end the fetch without resuming the outer loop.
            // The longest run is four requests: a blank page, a redirected one, then two tries at
            // its final address.
            return {};
        }
        return {};
    });
}

QString ObterPaginaXMLHTTP(const QString& Url)
{
    return plat::guard(QString(), [&]() -> QString {
        if (Url.isEmpty())
            return {};
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            plat::HttpClient http;
            const auto response = http.sendBody(Url, QByteArray(), plat::HttpForm(), true);
            // A request without a response counts as a blank page and so gets the second attempt
            // too.
            const QString text = response ? response->bodyText() : QString();
            if (!blank(text))
                return text;
        }
        return {};
    });
}

QString ObterTituloVideo(const QString& Url)
{
    return plat::guard(QString(), [&]() -> QString {
        if (blank(Url))
            return {};
        plat::HttpClient http;
        // The busy pointer until the title is found, whatever happens.
        struct BusyPointer {
            BusyPointer() { plat::forms::Screen().setMousePointer(pointers::ArrowAndHourglass); }
            ~BusyPointer() { plat::forms::Screen().setMousePointer(pointers::Default); }
        } busy;

        QString page = Url;
        if (mainVideoSiteHost(ServidorUrl(Url, false))) {
            // When no id is found, the address is used as it was given.
            const QString id = linkwell::FindMainSiteVideoId(Url, [](const QString& address) { return ObterPagina(address); });
            if (!id.isEmpty())
                page = linkwell::endpoint(linkwell::Endpoint::MainVideoSite) + QStringLiteral("/watch?v=") + id;
        }
        QString text = DecodificarEntidadesHTML(http.getText(page));
        QString title;
        if (!blank(text)) {
            // The redirect is followed once here, without a retry; a blank final page leaves no
            // title to find.
            if (http.wasRedirected())
                text = DecodificarEntidadesHTML(http.getText(http.finalRedirectUrl()));
            vellumark::VL vl;
            title = RemoverCaracteresInvalidos(vl.VL_PegaConteudoTexto(text, QStringLiteral("<title>"), QStringLiteral("</title>")));
        }
        return title;
    });
}

} // namespace vidlark
