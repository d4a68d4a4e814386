#include "vidlark/services/BannerPage.h"

#include <QRegularExpression>
#include <QUrl>

#include "vidlark/core/TextHelpers.h"

namespace vidlark {

namespace {

// Pages are small; a larger one is read no further than this.
constexpr qsizetype kLongestPage = 4 * 1024 * 1024;

// The text without what a browser would not show as markup: comments and
// the contents of script, style and noscript elements.
QString withoutHiddenParts(const QString& html)
{
    static const QRegularExpression hidden(
        QStringLiteral("<!--.*?(-->|$)|<(script|style|noscript)\\b[^>]*>.*?(</\\2\\s*>|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString text = html.left(kLongestPage);
    text.replace(hidden, QStringLiteral(" "));
    return text;
}

QString attribute(const QString& tag, const QString& name)
{
    const QRegularExpression re(QStringLiteral("\\s%1\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))").arg(name),
                                QRegularExpression::CaseInsensitiveOption);
    const auto match = re.match(tag);
    if (!match.hasMatch())
        return {};
    for (int group : {2, 3, 4})
        if (match.capturedStart(group) >= 0)
            return DecodificarEntidadesHTML(match.captured(group)).trimmed();
    return {};
}

QString resolved(const QString& address, const QString& pageUrl)
{
    if (address.isEmpty())
        return {};
    const QUrl url = QUrl(pageUrl).resolved(QUrl(address));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

BannerPageImage PrimeiraImagem(const QString& html, const QString& pageUrl)
{
    static const QRegularExpression tags(QStringLiteral("<(/?)(a|img)\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QString text = withoutHiddenParts(html);
    QString link;
    auto it = tags.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        const bool closing = !match.captured(1).isEmpty();
        const QString name = match.captured(2).toLower();
        if (name == u"a") {
            link = closing ? QString() : resolved(attribute(match.captured(0), QStringLiteral("href")), pageUrl);
            continue;
        }
        const QString image = resolved(attribute(match.captured(0), QStringLiteral("src")), pageUrl);
        if (!image.isEmpty())
            return {image, link};
    }
    return {};
}

} // namespace vidlark
