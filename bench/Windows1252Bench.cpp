// Windows-1252 conversion of 1 MiB of mixed Portuguese text, beside Qt's own
// Latin-1 conversion (which cannot map the 0x80..0x9F characters, so it is
// the lower bound of what a table conversion can cost).
#include "platform/runtime/Windows1252.h"

#include <benchmark/benchmark.h>

namespace {

QString sampleText()
{
    const QString piece = QStringLiteral("Conversão de vídeo – “Atenção”: ação não concluída… ");
    QString text;
    while (text.size() < 1024 * 1024)
        text += piece;
    text.truncate(1024 * 1024);
    return text;
}

void Windows1252Encode(benchmark::State& state)
{
    const QString text = sampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::toWindows1252(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void QtLatin1Encode(benchmark::State& state)
{
    const QString text = sampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(text.toLatin1());
    state.SetBytesProcessed(state.iterations() * text.size());
}

void Windows1252Decode(benchmark::State& state)
{
    const QByteArray bytes = plat::toWindows1252(sampleText());
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::fromWindows1252(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void QtLatin1Decode(benchmark::State& state)
{
    const QByteArray bytes = plat::toWindows1252(sampleText());
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromLatin1(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(Windows1252Encode);
BENCHMARK(QtLatin1Encode);
BENCHMARK(Windows1252Decode);
BENCHMARK(QtLatin1Decode);
