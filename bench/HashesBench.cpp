// MD5 and CRC-32 of the utility object on 64 MiB, beside OpenSSL's MD5 and
// zlib's crc32 on the same bytes. The VL members take a text (one
// Windows-1252 byte per character), so they also pay the code-page
// conversion; the byte cores show the hashing alone.
#include "vellumark/util/VL.h"
#include "vellumark/util/modCRC32.h"
#include "vellumark/util/modMD5.h"

#include "platform/runtime/Windows1252.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

namespace {

constexpr qsizetype kSize = 64 * 1024 * 1024;

const QByteArray& data()
{
    static const QByteArray bytes = [] {
        QByteArray b(kSize, '\0');
        QRandomGenerator rng(1);
        for (auto& c : b)
            c = char(rng.bounded(256));
        return b;
    }();
    return bytes;
}

const QString& text()
{
    static const QString t = plat::fromWindows1252(data());
    return t;
}

void VL_MD5_Text(benchmark::State& state)
{
    vellumark::VL vl;
    const QString& t = text();
    for (auto _ : state)
        benchmark::DoNotOptimize(vl.VL_MD5(t));
    state.SetBytesProcessed(state.iterations() * kSize);
}

void MD5_Bytes(benchmark::State& state)
{
    const QByteArray& d = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(vellumark::modMD5::digest(d));
    state.SetBytesProcessed(state.iterations() * kSize);
}

void OpenSSL_MD5(benchmark::State& state)
{
    const QByteArray& d = data();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    for (auto _ : state) {
        EVP_Digest(d.constData(), size_t(d.size()), out, &len, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void VL_CRC32_Text(benchmark::State& state)
{
    vellumark::VL vl;
    const QString& t = text();
    for (auto _ : state)
        benchmark::DoNotOptimize(vl.VL_CRC32(t));
    state.SetBytesProcessed(state.iterations() * kSize);
}

void CRC32_Bytes(benchmark::State& state)
{
    const QByteArray& d = data();
    for (auto _ : state) {
        uint32_t c = vellumark::modCRC32::BuildCRCTable(0xEDB88320u, 0xFFFFFFFFu);
        c = vellumark::modCRC32::UpdateCRC(reinterpret_cast<const uint8_t*>(d.constData()), size_t(d.size()), c);
        benchmark::DoNotOptimize(vellumark::modCRC32::FinishCRC(c));
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void Zlib_crc32(benchmark::State& state)
{
    const QByteArray& d = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0L, reinterpret_cast<const Bytef*>(d.constData()), uInt(d.size())));
    state.SetBytesProcessed(state.iterations() * kSize);
}

} // namespace

BENCHMARK(VL_MD5_Text)->Unit(benchmark::kMillisecond);
BENCHMARK(MD5_Bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenSSL_MD5)->Unit(benchmark::kMillisecond);
BENCHMARK(VL_CRC32_Text)->Unit(benchmark::kMillisecond);
BENCHMARK(CRC32_Bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(Zlib_crc32)->Unit(benchmark::kMillisecond);
