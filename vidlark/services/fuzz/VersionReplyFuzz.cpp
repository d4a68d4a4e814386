// libFuzzer target: the version check's reply ("version|date|address"), as
// the program takes it. Built with clang by run-fuzz.sh.

#include <cstddef>
#include <cstdint>

#include "platform/runtime/HtmlEntities.h"
#include "vidlark/services/ServiceReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString reply =
        plat::DecodificarEntidadesHTML(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const vidlark::RespostaVersao read = vidlark::LerRespostaVersao(reply);
    if (read.versao) {
        // A version read is one the program writes and reads back the same.
        const std::optional<vidlark::Versao> again = vidlark::LerVersao(vidlark::TextoVersao(*read.versao));
        if (!again || *again != *read.versao || read.versao->major < 0 || read.versao->minor < 0 || read.versao->revision < 0)
            __builtin_trap();
    }
    if ((read.data && read.data->contains(QLatin1Char('|'))) || (read.url && read.url->contains(QLatin1Char('|'))))
        __builtin_trap();
    if (vidlark::FormaRespostaVersao(reply) != read.versao.has_value())
        __builtin_trap();
    return 0;
}
