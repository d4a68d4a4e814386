/*
 * Turns names and raw bytes into MySQL text, and script bytes back into a QString. The two append
 * functions write at the end of the caller's QByteArray, so a statement can grow in one buffer;
 * neither adds the surrounding quotes or a prefix. decodeScriptText walks its input with
 * utf8SequenceLength and falls back to Windows-1252 one byte at a time.
 */
#include "vellumark/util/MySqlText.h"

#include "platform/runtime/Windows1252.h"

namespace vellumark::mysql {

QString quoteName(const QString& name)
{
    QString out;
    out.reserve(name.size() + 2);
    out += QLatin1Char('`');
    for (const QChar c : name) {
        if (c == QLatin1Char('`'))
            out += QLatin1Char('`');
        out += c;
    }
    out += QLatin1Char('`');
    return out;
}

void appendEscaped(QByteArray& out, QByteArrayView bytes)
{
    // Start of the run not copied yet. Plain bytes only advance i; an escaped byte first flushes
    // the run before it. For a'b the quote at index 1 appends a, then the escape, and the last
    // append adds b.
    qsizetype plain = 0;
    const qsizetype n = bytes.size();
    const char* data = bytes.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        const char* escape = nullptr;
        switch (c) {
        case '\0': escape = "\\0"; break;
        case '\n': escape = "\\n"; break;
        case '\r': escape = "\\r"; break;
        case '\\': escape = "\\\\"; break;
        case '\'': escape = "\\'"; break;
        case '\x1a': escape = "\\Z"; break;
        default: continue;
        }
        out.append(data + plain, i - plain);
        out.append(escape, 2);
        plain = i + 1;
    }
    out.append(data + plain, n - plain);
}

void appendHex(QByteArray& out, QByteArrayView bytes)
{
    static const char digits[] = "0123456789abcdef";
    const qsizetype start = out.size();
    out.resize(start + bytes.size() * 2);
    // Taken after the resize, which may move the buffer.
    char* p = out.data() + start;
    for (const char byte : bytes) {
        // Unsigned, so that 0xE9 gives the indexes 14 and 9; a negative char would index before
        // the table.
        const auto b = static_cast<unsigned char>(byte);
        *p++ = digits[b >> 4];
        *p++ = digits[b & 0x0f];
    }
}

namespace {

// Length of the valid UTF-8 sequence at `i` (strict: no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0 when there is none.
int utf8SequenceLength(const unsigned char* s, qsizetype i, qsizetype n)
{
    const unsigned char b0 = s[i];
    if (b0 < 0x80)
        return 1;
    int length;
    // Only the second byte can have a narrower range: E0 80 would be overlong, ED A0 a surrogate,
    // F4 90 past U+10FFFF.
    unsigned char low = 0x80, high = 0xbf;
    if (b0 >= 0xc2 && b0 <= 0xdf) {
        length = 2;
    } else if (b0 >= 0xe0 && b0 <= 0xef) {
        length = 3;
        if (b0 == 0xe0)
            low = 0xa0;
        else if (b0 == 0xed)
            high = 0x9f;
    } else if (b0 >= 0xf0 && b0 <= 0xf4) {
        length = 4;
        if (b0 == 0xf0)
            low = 0x90;
        else if (b0 == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    if (i + length > n)
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char b = s[i + k];
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xbf;
        if (b < lo || b > hi)
            return 0;
    }
    return length;
}

} // namespace

QString decodeScriptText(QByteArrayView bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    QString out;
    out.reserve(n);
    qsizetype validStart = 0;
    qsizetype i = 0;
    while (i < n) {
        const int length = utf8SequenceLength(s, i, n);
        if (length > 0) {
            i += length;
            continue;
        }
        // Flushes the valid run, then steps over one byte only, since the next may start a valid
        // sequence. In "caf", E9, space, the E9 asks for two continuation bytes, the space is
        // none, and E9 alone becomes é.
        out += QString::fromUtf8(bytes.sliced(validStart, i - validStart));
        out += plat::fromWindows1252(QByteArray(bytes.data() + i, 1));
        ++i;
        validStart = i;
    }
    out += QString::fromUtf8(bytes.sliced(validStart, n - validStart));
    return out;
}

} // namespace vellumark::mysql

#include "platform/data/Recordset.h"

namespace vellumark::mysql {

bool isViewRow(const plat::data::Recordset& tableStatus)
{
    const int comment = tableStatus.fieldIndex(QStringLiteral("Comment"));
    const int engine = tableStatus.fieldIndex(QStringLiteral("Engine"));
    if (comment < 0 || tableStatus.text(comment).toUpper() != QLatin1String("VIEW"))
        return false;
    // A reply without an Engine column counts as having no engine.
    return engine < 0 || tableStatus.isNull(engine);
}

} // namespace vellumark::mysql
