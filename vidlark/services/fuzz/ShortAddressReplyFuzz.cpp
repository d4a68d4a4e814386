// libFuzzer target: the short-address reply ("S|address", "N|...") as the
// window takes it, and the id it asks for out of any number the bytes make.
// Built with clang by run-fuzz.sh.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/runtime/HtmlEntities.h"
#include "vidlark/services/ServiceReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString reply =
        plat::DecodificarEntidadesHTML(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const vidlark::RespostaUrlCompactada read = vidlark::LerRespostaUrlCompactada(reply);
    if (read.situacao.contains(QLatin1Char('|')) || read.valor.has_value() != reply.contains(QLatin1Char('|')))
        __builtin_trap();
    if (read.valor && read.valor->contains(QLatin1Char('|')))
        __builtin_trap();
    // A reply of the service's shape leaves the window "S" with a value, or "N".
    if (vidlark::FormaRespostaUrlCompactada(reply) && !((read.situacao == u"S" && read.valor) || read.situacao == u"N"))
        __builtin_trap();
    // The first eight bytes as a number of any kind (NaN, infinities, huge).
    if (size >= sizeof(double)) {
        double number = 0;
        std::memcpy(&number, data, sizeof number);
        if (const std::optional<qint64> id = vidlark::IdUrlCompactada(number))
            if (*id < 1 || *id > 999'999'999)
                __builtin_trap();
    }
    return 0;
}
