#include "vidlark/services/BannerPage.h"

#include <QStringView>
#include <QUrl>

#include "platform/runtime/HtmlEntities.h"

namespace vidlark {

namespace {

// Pages are small; a larger one is read no further than this.
constexpr qsizetype kLongestPage = 4 * 1024 * 1024;
// A banner's picture comes early in its page: after this many pictures
// whose address is not a usable one the page is given up.
constexpr int kMostPictures = 256;

bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// A name compared with a lower-case ASCII one, without regard to case.
bool sameName(QStringView name, QStringView lower)
{
    if (name.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if ((c >= u'A' && c <= u'Z' ? c + 32 : c) != lower[i].unicode())
            return false;
    }
    return true;
}

// One pass over the page, each character looked at a bounded number of
// times whatever the markup: no search starts again where another gave up.
class Reader {
public:
    Reader(const QString& html, const QString& pageUrl)
        : m_text(QStringView(html).left(kLongestPage)), m_pageUrl(pageUrl)
    {
    }

    BannerPageImage firstImage()
    {
        qsizetype at = 0;
        while (at < m_text.size()) {
            // Markup is dense in the pages that matter: a "<" is looked for
            // by hand before the search is called.
            const qsizetype open = m_text[at] == u'<' ? at : m_text.indexOf(u'<', at);
            if (open < 0)
                break;
            if (open + 1 < m_text.size() && m_text[open + 1] == u'!' && m_text.mid(open, 4) == u"<!--") {
                const qsizetype close = m_text.indexOf(u"-->", open + 4);
                if (close < 0)
                    break; // an open comment hides the rest
                at = close + 3;
                continue;
            }
            qsizetype nameStart = open + 1;
            const bool closing = nameStart < m_text.size() && m_text[nameStart] == u'/';
            if (closing)
                ++nameStart;
            qsizetype nameEnd = nameStart;
            while (nameEnd < m_text.size() && isNameChar(m_text[nameEnd]))
                ++nameEnd;
            if (nameEnd == nameStart) {
                at = open + 1; // "<" that opens no tag
                continue;
            }
            const qsizetype end = m_text.indexOf(u'>', nameEnd);
            if (end < 0)
                break; // a tag never closed: nothing after it is markup
            const QStringView name = m_text.mid(nameStart, nameEnd - nameStart);
            const QStringView inside = m_text.mid(nameEnd, end - nameEnd);
            at = end + 1;
            if (closing) {
                if (sameName(name, u"a"))
                    m_link = {};
                continue;
            }
            if (sameName(name, u"script") || sameName(name, u"style") || sameName(name, u"noscript")) {
                // What the element holds shows nothing, tags included.
                at = endOfElement(name, at);
                if (at < 0)
                    break;
            } else if (sameName(name, u"a")) {
                m_link = attribute(inside, u"href");
            } else if (sameName(name, u"img")) {
                const QString image = resolved(decoded(attribute(inside, u"src")));
                if (!image.isEmpty())
                    return {image, resolved(decoded(m_link))};
                if (++m_pictures >= kMostPictures)
                    break;
            }
        }
        return {};
    }

private:
    // Just past the "</name>" that ends the element, -1 when none does.
    qsizetype endOfElement(QStringView name, qsizetype from) const
    {
        for (qsizetype at = from;;) {
            const qsizetype close = m_text.indexOf(u"</", at);
            if (close < 0)
                return -1;
            at = close + 2;
            if (!sameName(m_text.mid(at, name.size()), name))
                continue;
            qsizetype after = at + name.size();
            if (after < m_text.size() && isNameChar(m_text[after]))
                continue;
            while (after < m_text.size() && isBlank(m_text[after]))
                ++after;
            if (after < m_text.size() && m_text[after] == u'>')
                return after + 1;
            at = after;
        }
    }

    // The value of the attribute `wanted` among the attributes of a tag
    // (the text between its name and its ">"), empty when it has none.
    static QStringView attribute(QStringView inside, QStringView wanted)
    {
        qsizetype at = 0;
        const qsizetype size = inside.size();
        while (at < size) {
            while (at < size && (isBlank(inside[at]) || inside[at] == u'/'))
                ++at;
            const qsizetype nameStart = at;
            while (at < size && !isBlank(inside[at]) && inside[at] != u'=' && inside[at] != u'/')
                ++at;
            const QStringView name = inside.mid(nameStart, at - nameStart);
            while (at < size && isBlank(inside[at]))
                ++at;
            if (at >= size || inside[at] != u'=') {
                if (name.isEmpty() && at < size)
                    ++at; // a stray "=" or "/"
                continue;
            }
            ++at;
            while (at < size && isBlank(inside[at]))
                ++at;
            qsizetype valueStart = at;
            qsizetype valueEnd = at;
            if (at < size && (inside[at] == u'"' || inside[at] == u'\'')) {
                const QChar quote = inside[at];
                const qsizetype close = inside.indexOf(quote, at + 1);
                if (close < 0)
                    return {}; // a quote left open: the tag has no usable value after it
                valueStart = at + 1;
                valueEnd = close;
                at = close + 1;
            } else {
                while (at < size && !isBlank(inside[at]))
                    ++at;
                valueEnd = at;
            }
            if (sameName(name, wanted))
                return inside.mid(valueStart, valueEnd - valueStart);
        }
        return {};
    }

    static QString decoded(QStringView value)
    {
        return plat::DecodificarEntidadesHTML(value.toString()).trimmed();
    }

    // The address made absolute against the page's; empty unless it is an
    // http or https address with a host.
    QString resolved(const QString& address) const
    {
        if (address.isEmpty() || foreignScheme(address))
            return {};
        const QUrl url = QUrl(m_pageUrl).resolved(QUrl(address));
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
            return {};
        return url.toString(QUrl::FullyEncoded);
    }

    // A scheme of its own other than http and https ("javascript:",
    // "data:"), told without parsing the whole address.
    static bool foreignScheme(const QString& address)
    {
        qsizetype at = 0;
        while (at < address.size() && (isNameChar(address[at]) || address[at] == u'+' || address[at] == u'.' || address[at] == u'-'))
            ++at;
        if (at == 0 || at >= address.size() || address[at] != u':' || !address[0].isLetter())
            return false;
        const QStringView scheme = QStringView(address).left(at);
        return !sameName(scheme, u"http") && !sameName(scheme, u"https");
    }

    QStringView m_text;
    const QString& m_pageUrl;
    QStringView m_link;
    int m_pictures = 0;
};

} // namespace

BannerPageImage PrimeiraImagem(const QString& html, const QString& pageUrl)
{
    return Reader(html, pageUrl).firstImage();
}

} // namespace vidlark
