/*
 * Prepares and judges volume labels, and shows block counts as playing time. volumeLabel() cuts a
 * label until it fits, while volumeLabelRefusal() changes nothing and explains the first rule the
 * label breaks. Both trim first, so they judge the same text.
 */
#include "platform/disc/DiscTypes.h"

namespace plat::disc {

namespace {

constexpr qsizetype kLabelBytes = 32;
constexpr qsizetype kJolietLabelUnits = 16;
constexpr qsizetype kUdfLabelBytes = 30; // one byte a character up to U+00FF, else two

// Pads to four hexadecimal digits and lets longer values grow: 7 gives U+0007, 0x1F600 gives
// U+1F600.
QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString volumeLabel(const QString& label)
{
    const QString text = label.trimmed();
    if (text.isEmpty())
        return QStringLiteral("DISCO");
    // Whole characters only: a surrogate pair is one character of four bytes.
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const qsizetype size = text.mid(end, units).toUtf8().size();
        // A character goes in whole or not at all: after 31 bytes, a two-byte "é" would make 33,
        // so the label ends at 31.
        if (bytes + size > kLabelBytes)
            break;
        bytes += size;
        end += units;
    }
    return text.left(end);
}

QString volumeLabelRefusal(const QString& label, bool udf)
{
    const QString text = label.trimmed();
    bool wide = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSurrogate()) {
            // Joliet and UDF hold UTF-16 units as characters of their own:
            // a character beyond U+FFFF has no place in them.
            if (!c.isHighSurrogate() || i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return QStringLiteral("O nome tem um caractere inválido (%1).").arg(codePoint(c.unicode()));
            return QStringLiteral("O caractere %1 (%2) não cabe no nome de um disco, que guarda só caracteres até U+FFFF.")
                .arg(text.mid(i, 2), codePoint(QChar::surrogateToUcs4(c, text.at(i + 1))));
        }
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("O nome de um disco não guarda caracteres de controle, como o %1 que este tem.").arg(codePoint(c.unicode()));
        // One character above U+00FF is enough to halve the room of the whole UDF name, from 30 to
        // 15.
        wide = wide || c.unicode() > 0xFF;
    }
    const qsizetype bytes = text.toUtf8().size();
    if (bytes > kLabelBytes)
        return QStringLiteral("O nome tem %1 bytes, e o nome de um disco guarda no máximo %2.").arg(bytes).arg(kLabelBytes);
    // size() counts UTF-16 units, which equal characters here because the loop has already refused
    // surrogates.
    if (!udf && text.size() > kJolietLabelUnits)
        return QStringLiteral("O nome tem %1 caracteres, e o nome Joliet de um disco guarda no máximo %2.").arg(text.size()).arg(kJolietLabelUnits);
    const qsizetype udfMost = wide ? kUdfLabelBytes / 2 : kUdfLabelBytes;
    if (udf && text.size() > udfMost)
        return (wide ? QStringLiteral("O nome tem %1 caracteres, e o nome UDF de um disco guarda no máximo %2 quando um deles passa de U+00FF.")
                     : QStringLiteral("O nome tem %1 caracteres, e o nome UDF de um disco guarda no máximo %2."))
            .arg(text.size())
            .arg(udfMost);
    return {};
}

QString BlockCount::Text() const
{
    // Part seconds are dropped: 4574 blocks give 60 seconds, shown as "01:00", and 4575 give
    // "01:01".
    const int32_t seconds = m_blocks / AudioBlocksPerSecond;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace plat::disc
