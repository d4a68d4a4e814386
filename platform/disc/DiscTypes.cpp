#include "platform/disc/DiscTypes.h"

namespace plat::disc {

namespace {

constexpr qsizetype kLabelBytes = 32;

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
        if (bytes + size > kLabelBytes)
            break;
        bytes += size;
        end += units;
    }
    return text.left(end);
}

QString BlockCount::Text() const
{
    const int32_t seconds = m_blocks / AudioBlocksPerSecond;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace plat::disc
