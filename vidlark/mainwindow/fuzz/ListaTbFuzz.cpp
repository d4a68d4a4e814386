// libFuzzer target: list files from outside, read into rows, written and
// read again. Built with clang by run-fuzz.sh.
//
// What must hold whatever the bytes: every row has eleven fields holding
// no TAB, CR or LF, and no line longer than a row may be is read; a list
// written comes back as the same number of rows with the same inner fields
// (the writer trims only the blanks at the ends of a line).

#include <cstddef>
#include <cstdint>

#include "vidlark/mainwindow/ListaTb.h"

namespace {

bool limpo(const QString& campo)
{
    return !campo.contains(QLatin1Char('\t')) && !campo.contains(QLatin1Char('\r')) && !campo.contains(QLatin1Char('\n'));
}

void verificar(const vidlark::ListaTbLeitura& leitura)
{
    for (const vidlark::ListaTbLinha& linha : leitura.linhas) {
        if (linha.campos.size() != 11)
            __builtin_trap();
        qsizetype tamanho = linha.link ? linha.link->size() : 0;
        for (const QString& campo : linha.campos) {
            if (!limpo(campo))
                __builtin_trap();
            tamanho += campo.size();
        }
        if ((linha.link && !limpo(*linha.link)) || tamanho > vidlark::kMaiorLinhaListaTb)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const vidlark::ListaTbLeitura lida = vidlark::LerListaTb(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    verificar(lida);
    const vidlark::ListaTbLeitura relida = vidlark::LerListaTb(vidlark::EscreverListaTb(lida.linhas));
    verificar(relida);
    if (relida.ignoradas != 0 || relida.linhas.size() != lida.linhas.size())
        __builtin_trap();
    for (size_t i = 0; i < lida.linhas.size(); ++i)
        for (qsizetype campo = 1; campo < 10; ++campo)
            if (relida.linhas[i].campos[campo] != lida.linhas[i].campos[campo])
                __builtin_trap();
    return 0;
}
