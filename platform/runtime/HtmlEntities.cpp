/*
 * Copies the text from left to right, replacing each reference it recognises. At an "&" the
 * numeric form is tried first, then the table of names; when neither fits, the "&" is copied alone
 * and the scan goes on right after it.
 */
#include "HtmlEntities.h"

#include <array>

namespace plat {

namespace {

struct NamedEntity {
    QStringView name; // without "&" and ";"
    char16_t character;
};

const std::array<NamedEntity, 5> kNamed = {{
    {u"quot", u'"'},
    {u"lt", u'<'},
    {u"gt", u'>'},
    {u"amp", u'&'},
    {u"nbsp", u' '},
}};

// Reads "#123;" or "#x1F;" starting at `pos` (just after "&"). Returns the
// code point and sets `end` past the ";", or returns 0 when not well formed.
char32_t readNumericReference(const QString& text, qsizetype pos, qsizetype& end)
{
    const qsizetype n = text.size();
    if (pos >= n || text[pos] != u'#')
        return 0;
    ++pos;
    int base = 10;
    if (pos < n && (text[pos] == u'x' || text[pos] == u'X')) {
        base = 16;
        ++pos;
    }
    char32_t value = 0;
    qsizetype digits = 0;
    for (; pos < n; ++pos) {
        const char16_t c = text[pos].unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            break;
        value = value * static_cast<char32_t>(base) + static_cast<char32_t>(d);
        // Tested after every digit, so the value is at most 0x10FFFF before the next
        // multiplication and 32 bits are enough: 0x10FFFF * 16 + 15 is 0x10FFFFF.
        if (value > 0x10FFFF)
            return 0;
        ++digits;
    }
    if (digits == 0 || pos >= n || text[pos] != u';')
        return 0;
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    end = pos + 1;
    return value;
}

} // namespace

QString DecodificarEntidadesHTML(const QString& texto)
{
    QString out;
    // Enough for the whole result, as no reference decodes to more UTF-16 units than it is written
    // with.
    out.reserve(texto.size());
    const qsizetype n = texto.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = texto[i];
        if (c != u'&') {
            out.append(c);
            ++i;
            continue;
        }
        qsizetype end = 0;
        if (const char32_t cp = readNumericReference(texto, i + 1, end)) {
            // A code point above U+FFFF becomes a surrogate pair here, two units of the output.
            out.append(QString::fromUcs4(&cp, 1));
            i = end;
            continue;
        }
        bool matched = false;
        for (const NamedEntity& e : kNamed) {
            const qsizetype len = e.name.size();
            // The bound makes sure that the place of the ";" exists before it is read: "&lt;" at 0
            // needs index 3, so n must be at least 4.
            if (i + 1 + len < n && QStringView(texto).mid(i + 1, len) == e.name && texto[i + 1 + len] == u';') {
                out.append(QChar(e.character));
                i += len + 2;
                matched = true;
                break;
            }
        }
        if (!matched) {
            out.append(c);
            ++i;
        }
    }
    return out;
}

} // namespace plat
