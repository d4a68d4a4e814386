// libFuzzer target: the start-up reply of the web service, as the program
// takes it (HTML character references decoded, then read into the update
// announcement and the three banners). Built with clang by run-fuzz.sh.

#include <cstddef>
#include <cstdint>

#include "platform/runtime/HtmlEntities.h"
#include "vidlark/services/ServiceReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString reply =
        plat::DecodificarEntidadesHTML(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const vidlark::RespostaInicio read = vidlark::LerRespostaInicio(reply);
    if (read.atualizacao != reply.startsWith(QLatin1Char('S')))
        __builtin_trap();
    // A field never reaches past its separators.
    for (const auto& field : {read.dataAtualizacao, read.versaoWeb, read.urlInstalador})
        if (field && (field->contains(QLatin1Char('|')) || field->contains(QChar(0x00B7))))
            __builtin_trap();
    for (const QString& banner : read.banners)
        if (banner.contains(QChar(0x00B7)) || banner.size() > reply.size())
            __builtin_trap();
    return 0;
}
