#include "vellumark/util/modCRC32.h"

#include "platform/runtime/Windows1252.h"

namespace vellumark::modCRC32 {

namespace {
// Module state as the callers expect it: one table from one BuildCRCTable to
// the next. Per thread, so threads never see each other's polynomial.
thread_local uint32_t t_table[256];
} // namespace

uint32_t BuildCRCTable(uint32_t polynomial, uint32_t startValue)
{
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ polynomial : c >> 1;
        t_table[n] = c;
    }
    return startValue;
}

uint32_t UpdateCRC(const uint8_t* data, size_t size, uint32_t running)
{
    uint32_t c = running;
    for (size_t i = 0; i < size; ++i)
        c = t_table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c;
}

uint32_t UpdateCRC(const QString& Texto, uint32_t running)
{
    const QByteArray bytes = plat::toWindows1252(Texto);
    return UpdateCRC(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), running);
}

uint32_t FinishCRC(uint32_t running)
{
    return ~running;
}

} // namespace vellumark::modCRC32
