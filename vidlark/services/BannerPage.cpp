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

// The lower-case name of an element whose content is text, not markup
// (nothing inside it is a tag); null for any other element.
const char16_t* textElement(QStringView name)
{
    for (const char16_t* text : {u"script", u"style", u"noscript", u"textarea", u"title", u"xmp", u"iframe", u"noembed", u"noframes"})
        if (sameName(name, text))
            return text;
    return nullptr;
}

// One pass over the page, each character looked at a bounded number of
// times whatever the markup: no search starts again where another gave up.
class Reader {
public:
    Reader(const QString& html, const QString& pageUrl)
        : m_text(QStringView(html).left(kLongestPage)), m_base(pageUrl)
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
            const Tag tag = readTag(nameEnd);
            if (tag.end < 0)
                break; // a tag never closed: nothing after it is markup
            const QStringView name = m_text.mid(nameStart, nameEnd - nameStart);
            at = tag.end + 1;
            if (closing) {
                if (sameName(name, u"a"))
                    m_link = {};
                continue;
            }
            if (const char16_t* text = textElement(name)) {
                // What the element holds shows nothing, tags included.
                at = endOfElement(text, at);
                if (at < 0)
                    break;
            } else if (sameName(name, u"a")) {
                m_link = tag.href;
            } else if (sameName(name, u"base")) {
                // The first base with an address is the page's base from here on.
                if (tag.hasHref && !m_baseSet) {
                    m_base = m_base.resolved(QUrl(decoded(tag.href)));
                    m_baseSet = true;
                }
            } else if (sameName(name, u"img")) {
                const QString image = resolved(decoded(tag.src));
                if (!image.isEmpty())
                    return {image, resolved(decoded(m_link))};
                if (++m_pictures >= kMostPictures)
                    break;
            }
        }
        return {};
    }

private:
    struct Tag {
        qsizetype end = -1; // the ">" that ends it; -1 when none does
        QStringView href;   // the first of each, empty when the tag has none
        bool hasHref = false;
        QStringView src;
    };

    // The attributes of the tag whose name ends at `at`, up to the ">"
    // that ends it: a ">" inside a quoted value is the value's; a quote
    // left open holds the rest of the page.
    Tag readTag(qsizetype at) const
    {
        Tag tag;
        // No ">" ahead at all: nothing can end the tag (told by the fast search).
        if (m_text.indexOf(u'>', at) < 0)
            return tag;
        bool hasSrc = false;
        const qsizetype size = m_text.size();
        while (at < size) {
            while (at < size && (isBlank(m_text[at]) || m_text[at] == u'/'))
                ++at;
            if (at >= size)
                break;
            if (m_text[at] == u'>') {
                tag.end = at;
                break;
            }
            // A name runs to a blank, "/", ">" or "=" (one in its first
            // place is its own).
            const qsizetype nameStart = at++;
            while (at < size && !isBlank(m_text[at]) && m_text[at] != u'/' && m_text[at] != u'>' && m_text[at] != u'=')
                ++at;
            const QStringView name = m_text.mid(nameStart, at - nameStart);
            while (at < size && isBlank(m_text[at]))
                ++at;
            if (at >= size || m_text[at] != u'=')
                continue;
            ++at;
            while (at < size && isBlank(m_text[at]))
                ++at;
            QStringView value;
            if (at < size && (m_text[at] == u'"' || m_text[at] == u'\'')) {
                const qsizetype close = m_text.indexOf(m_text[at], at + 1);
                if (close < 0)
                    break;
                value = m_text.mid(at + 1, close - at - 1);
                at = close + 1;
            } else {
                const qsizetype valueStart = at;
                while (at < size && !isBlank(m_text[at]) && m_text[at] != u'>')
                    ++at;
                value = m_text.mid(valueStart, at - valueStart);
            }
            if (!tag.hasHref && sameName(name, u"href")) {
                tag.href = value;
                tag.hasHref = true;
            } else if (!hasSrc && sameName(name, u"src")) {
                tag.src = value;
                hasSrc = true;
            }
        }
        return tag;
    }

    // Just past the "</name>" (any case) that ends the element, -1 when
    // none does; `name` is in lower case.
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

    static QString decoded(QStringView value)
    {
        return plat::DecodificarEntidadesHTML(value.toString()).trimmed();
    }

    // The address made absolute against the page's base; empty unless it
    // is an http or https address with a host.
    QString resolved(const QString& address) const
    {
        if (address.isEmpty() || foreignScheme(address))
            return {};
        const QUrl url = m_base.resolved(QUrl(address));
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
    QUrl m_base;
    bool m_baseSet = false;
    QStringView m_link;
    int m_pictures = 0;
};

} // namespace

BannerPageImage PrimeiraImagem(const QString& html, const QString& pageUrl)
{
    return Reader(html, pageUrl).firstImage();
}

} // namespace vidlark
