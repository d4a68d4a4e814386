// Windows-1252 conversion of 1 MiB of mixed Portuguese text beside Qt's
// converter for the same code page (through ICU); and Qt's own Latin-1
// conversion, which cannot map the 0x80..0x9F characters, as the lower
// bound of what a table conversion can cost (no pair: it gives other
// bytes). Each pair checks once, outside the timing, that both sides give
// the same bytes or text.
#include "platform/runtime/Windows1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <benchmark/benchmark.h>

#include "bench/PairCheck.h"

namespace {

QString sampleText()
{
    // The dash, the curly quotes and the ellipsis fall in 0x80..0x9F of Windows-1252, the accented
    // letters above it, so both parts of the table are used.
    const QString piece = QStringLiteral("Conversão de vídeo – “Atenção”: ação não concluída… ");
    QString text;
    while (text.size() < 1024 * 1024)
        text += piece;
    // Cuts the last, partly surplus piece to exactly 1,048,576 characters. Each is one UTF-16 unit
    // and one Windows-1252 byte, so text.size() also serves as the byte count.
    text.truncate(1024 * 1024);
    return text;
}

QByteArray encodeQt(const QString& text)
{
    // A new encoder for each call, so looking up the converter by name is part of the time
    // measured.
    QStringEncoder encoder("windows-1252");
    // encode() gives a lazy result; the QByteArray return type makes the conversion run here,
    // while the encoder still exists.
    return encoder.encode(text);
}

QString decodeQt(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
}

bool encodersAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "Windows1252Encode", [] {
        const QString text = sampleText();
        return plat::toWindows1252(text) == encodeQt(text) ? std::string() : std::string("the bytes differ");
    });
}

bool decodersAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "Windows1252Decode", [] {
        // The bytes come from our own encoder; this check compares only the two decoders on them.
        const QByteArray bytes = plat::toWindows1252(sampleText());
        return plat::fromWindows1252(bytes) == decodeQt(bytes) ? std::string() : std::string("the texts differ");
    });
}

void Windows1252Encode_Ours(benchmark::State& state)
{
    if (!encodersAgree(state))
        return;
    const QString text = sampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::toWindows1252(text));
    // Counts characters, which equal the bytes written, so the rate compares directly with the
    // decoders' rate.
    state.SetBytesProcessed(state.iterations() * text.size());
}

void Windows1252Encode_QStringEncoder(benchmark::State& state)
{
    if (!encodersAgree(state))
        return;
    const QString text = sampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeQt(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void Latin1Encode_QtBound(benchmark::State& state)
{
    const QString text = sampleText();
    // Takes the same text as the pair above, so the rates can be set side by side.
    for (auto _ : state)
        benchmark::DoNotOptimize(text.toLatin1());
    state.SetBytesProcessed(state.iterations() * text.size());
}

void Windows1252Decode_Ours(benchmark::State& state)
{
    if (!decodersAgree(state))
        return;
    // Encoded once before the loop, so only the decoding is timed.
    const QByteArray bytes = plat::toWindows1252(sampleText());
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::fromWindows1252(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void Windows1252Decode_QStringDecoder(benchmark::State& state)
{
    if (!decodersAgree(state))
        return;
    const QByteArray bytes = plat::toWindows1252(sampleText());
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeQt(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void Latin1Decode_QtBound(benchmark::State& state)
{
    const QByteArray bytes = plat::toWindows1252(sampleText());
    // Each byte becomes the character of the same number, with no table: 0x96 gives U+0096 and not
    // the dash.
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromLatin1(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

// No unit is set, so the times come in nanoseconds for the whole 1 MiB; the byte rate is easier to
// compare.
BENCHMARK(Windows1252Encode_Ours);
BENCHMARK(Windows1252Encode_QStringEncoder);
BENCHMARK(Latin1Encode_QtBound);
BENCHMARK(Windows1252Decode_Ours);
BENCHMARK(Windows1252Decode_QStringDecoder);
BENCHMARK(Latin1Decode_QtBound);
