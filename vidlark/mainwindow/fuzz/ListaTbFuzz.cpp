// libFuzzer target: list files from outside, read into rows, written and
// read again. Built with clang by run-fuzz.sh.
//
// What must hold whatever the bytes: every row has eleven fields holding
// no TAB, CR or LF, and no line longer than a row may be is read; a list
// written comes back as the same number of rows with the same inner fields
// (the writer trims only the blanks at the ends of a line), and once read
// back it is written as the same bytes (a field in Windows-1252 stays so);
// and the bytes fed a block at a time, in blocks of every size down to one
// byte (cut in a line break, a UTF-8 sequence, the byte-order mark), give
// the same rows, in the same encodings, as the whole file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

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
        qsizetype tamanho = (linha.link ? linha.link->size() : 0) + linha.identidade.size();
        for (const QString& campo : linha.campos) {
            if (!limpo(campo))
                __builtin_trap();
            tamanho += campo.size();
        }
        if ((linha.link && !limpo(*linha.link)) || !limpo(linha.identidade) || tamanho > vidlark::kMaiorLinhaListaTb)
            __builtin_trap();
    }
}

// The bytes as blocks of sizes from 1 to 61, taken from the bytes themselves.
std::vector<QByteArrayView> blocos(const QByteArray& bytes)
{
    std::vector<QByteArrayView> out;
    for (qsizetype at = 0, k = 0; at < bytes.size(); ++k) {
        const qsizetype n = std::min<qsizetype>(bytes.size() - at, 1 + (static_cast<uchar>(bytes[k % bytes.size()]) + k) % 61);
        out.push_back(QByteArrayView(bytes).sliced(at, n));
        at += n;
    }
    return out;
}

vidlark::ListaTbLeitura emBlocos(const QByteArray& bytes)
{
    const std::vector<QByteArrayView> partes = blocos(bytes);
    vidlark::LinhasListaTb linhas;
    vidlark::ListaTbLeitura leitura;
    vidlark::ListaTbLinha linha;
    for (const QByteArrayView parte : partes) {
        linhas.alimentar(parte);
        while (linhas.proxima(linha))
            leitura.linhas.push_back(linha);
    }
    linhas.terminar();
    while (linhas.proxima(linha))
        leitura.linhas.push_back(linha);
    leitura.ignoradas = linhas.ignoradas();
    return leitura;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const vidlark::ListaTbLeitura lida = vidlark::LerListaTb(bytes);
    verificar(lida);
    const vidlark::ListaTbLeitura aosPoucos = emBlocos(bytes);
    if (aosPoucos.ignoradas != lida.ignoradas || aosPoucos.linhas.size() != lida.linhas.size())
        __builtin_trap();
    for (size_t i = 0; i < lida.linhas.size(); ++i)
        if (aosPoucos.linhas[i].campos != lida.linhas[i].campos || aosPoucos.linhas[i].link != lida.linhas[i].link
            || aosPoucos.linhas[i].windows1252 != lida.linhas[i].windows1252)
            __builtin_trap();
    const QByteArray escrita = vidlark::EscreverListaTb(lida.linhas);
    const vidlark::ListaTbLeitura relida = vidlark::LerListaTb(escrita);
    verificar(relida);
    if (relida.ignoradas != 0 || relida.linhas.size() != lida.linhas.size())
        __builtin_trap();
    for (size_t i = 0; i < lida.linhas.size(); ++i)
        for (qsizetype campo = 1; campo < 10; ++campo)
            if (relida.linhas[i].campos[campo] != lida.linhas[i].campos[campo])
                __builtin_trap();
    // Written and read once, a list is written as it was read, its fields
    // in their encodings.
    const QByteArray reescrita = vidlark::EscreverListaTb(relida.linhas);
    if (vidlark::EscreverListaTb(vidlark::LerListaTb(reescrita).linhas) != reescrita)
        __builtin_trap();
    return 0;
}
