// MD5 and CRC-32 of the utility object on 64 MiB, beside OpenSSL's MD5 and
// zlib's crc32 on the same bytes. The VL members take a text (one
// Windows-1252 byte per character), so they also pay the code-page
// conversion; the byte cores show the hashing alone. The cipher's text
// member beside its block rounds on the same bytes, another polynomial
// beside zlib, and the checksum of a 1 GiB file beside zlib reading the
// same file the same way.
#include "vellumark/util/VL.h"
#include "vellumark/util/modCRC32.h"
#include "vellumark/util/modCrypt.h"
#include "vellumark/util/modMD5.h"

#include "platform/runtime/Windows1252.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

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

// The Castagnoli polynomial, through tables built from its byte table.
void CRC32C_Bytes(benchmark::State& state)
{
    const QByteArray& d = data();
    for (auto _ : state) {
        uint32_t c = vellumark::modCRC32::BuildCRCTable(0x82F63B78u, 0xFFFFFFFFu);
        c = vellumark::modCRC32::UpdateCRC(reinterpret_cast<const uint8_t*>(d.constData()), size_t(d.size()), c);
        benchmark::DoNotOptimize(vellumark::modCRC32::FinishCRC(c));
    }
    vellumark::modCRC32::BuildCRCTable(0xEDB88320u, 0);
    state.SetBytesProcessed(state.iterations() * kSize);
}

// The cipher: six characters a block; 4 MiB (it is slow by nature).
constexpr qsizetype kCipherSize = 4 * 1024 * 1024;

void VL_Criptografar_Text(benchmark::State& state)
{
    vellumark::VL vl;
    const QString t = text().left(kCipherSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(vl.VL_Criptografar(t, QStringLiteral("1A2B3C4D")));
    state.SetBytesProcessed(state.iterations() * kCipherSize);
}

void Cipher_Blocks(benchmark::State& state)
{
    namespace c = vellumark::modCrypt;
    const QByteArray& d = data();
    const c::KeyBytes key = c::ExpandKey(QStringLiteral("1A2B3C4D"));
    const auto* p = reinterpret_cast<const uint8_t*>(d.constData());
    for (auto _ : state) {
        uint16_t sink = 0;
        for (qsizetype i = 0; i + 6 <= kCipherSize; i += 6) {
            const c::Block b = c::EncryptBlock({uint16_t(p[i] << 8 | p[i + 1]), uint16_t(p[i + 2] << 8 | p[i + 3]), uint16_t(p[i + 4] << 8 | p[i + 5]), 0}, key);
            sink ^= b[0] ^ b[3];
        }
        benchmark::DoNotOptimize(sink);
    }
    state.SetBytesProcessed(state.iterations() * kCipherSize);
}

// A 1 GiB file (written once, in the page cache after the first read).
class BigFile {
public:
    static BigFile& get()
    {
        static BigFile file;
        return file;
    }
    QString path() const { return m_dir.filePath(QStringLiteral("big.bin")); }

private:
    BigFile()
    {
        QFile f(path());
        if (!f.open(QIODevice::WriteOnly))
            return;
        for (int i = 0; i < 16; ++i)
            f.write(data());
    }
    QTemporaryDir m_dir;
};

constexpr int64_t kFileSize = 16 * kSize;

void VL_ArquivoCRC32_1GiB(benchmark::State& state)
{
    vellumark::VL vl;
    const QString path = BigFile::get().path();
    for (auto _ : state)
        benchmark::DoNotOptimize(vl.VL_ArquivoCRC32(path));
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void Zlib_crc32_File_1GiB(benchmark::State& state)
{
    const QByteArray name = QFile::encodeName(BigFile::get().path());
    std::vector<unsigned char> block(1 << 20);
    for (auto _ : state) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        uLong crc = 0;
        for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;)
            crc = crc32(crc, block.data(), uInt(got));
        ::close(fd);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

} // namespace

BENCHMARK(VL_MD5_Text)->Unit(benchmark::kMillisecond);
BENCHMARK(MD5_Bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenSSL_MD5)->Unit(benchmark::kMillisecond);
BENCHMARK(VL_CRC32_Text)->Unit(benchmark::kMillisecond);
BENCHMARK(CRC32_Bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(Zlib_crc32)->Unit(benchmark::kMillisecond);
BENCHMARK(CRC32C_Bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(VL_Criptografar_Text)->Unit(benchmark::kMillisecond);
BENCHMARK(Cipher_Blocks)->Unit(benchmark::kMillisecond);
BENCHMARK(VL_ArquivoCRC32_1GiB)->Unit(benchmark::kMillisecond);
BENCHMARK(Zlib_crc32_File_1GiB)->Unit(benchmark::kMillisecond);
