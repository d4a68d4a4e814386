#include "platform/disc/DiscTypes.h"

namespace plat::disc {

QString BlockCount::Text() const
{
    const int32_t seconds = m_blocks / AudioBlocksPerSecond;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace plat::disc
