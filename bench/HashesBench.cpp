// MD5 and CRC-32 of the utility object on 64 MiB, beside OpenSSL's MD5 and
// zlib's crc32 on the same bytes. The VL members take a text (one
// Windows-1252 byte per character), so they also pay the code-page
// conversion; the byte cores show the hashing alone. The cipher's text
// member beside its block rounds on the same bytes, another polynomial
// beside zlib, and the checksum of a 1 GiB file beside zlib reading the
// same file the same way.
// Each pair checks once, outside the timing, that both sides give the same
// digest or checksum.
#include "vellumark/util/VL.h"
#include "vellumark/util/modCRC32.h"
#include "vellumark/util/modCrypt.h"
#include "vellumark/util/modMD5.h"

#include "bench/PairCheck.h"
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

// Times hashing, checksums and a block cipher over input that is built on first use and then
// shared. data() holds the bytes, text() the same content as characters, and BigFile writes those
// bytes to disk sixteen times over. Each paired benchmark first calls its agreement check, which
// also gets the input built before timing starts, and returns untimed if the check fails. The byte
// count set after each loop turns the time into throughput. The CRC tables are state shared
// between benchmarks, so the one that switches polynomial switches it back.
constexpr qsizetype kSize = 64 * 1024 * 1024;

const QByteArray& data()
{
    // Filled on the first call only. The fixed seed gives the same bytes on each run, so timings
    // and digests can be compared between runs.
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

// Two lower-case digits per byte, so a 16-byte MD5 digest becomes 32 characters.
QString hex(const unsigned char* bytes, size_t n)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(n)).toHex());
}

QString opensslMd5()
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data().constData(), size_t(data().size()), out, &len, EVP_md5(), nullptr);
    return hex(out, len);
}

// The lambda returns an empty string for agreement and a message otherwise. The byte core is
// compared first, so a fault in the hashing itself is reported as such and not as one of the text
// conversion.
bool md5sAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "Md5", [] {
        const auto bytes = vellumark::modMD5::digest(data());
        const QString theirs = opensslMd5();
        if (hex(bytes.data(), bytes.size()) != theirs)
            return std::string("the byte core's digest differs");
        // Case is ignored here because hex() gives lower-case digits and the member may use
        // either.
        return vellumark::VL().VL_MD5(text()).compare(theirs, Qt::CaseInsensitive) == 0 ? std::string()
                                                                                          : std::string("the text member's digest differs");
    });
}

// The text member: the code-page conversion and the digest.
void Md5Text_Ours(benchmark::State& state)
{
    if (!md5sAgree(state))
        return;
    vellumark::VL vl;
    const QString& t = text();
    for (auto _ : state)
        benchmark::DoNotOptimize(vl.VL_MD5(t));
    state.SetBytesProcessed(state.iterations() * kSize);
}

void Md5_Ours(benchmark::State& state)
{
    if (!md5sAgree(state))
        return;
    const QByteArray& d = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(vellumark::modMD5::digest(d));
    state.SetBytesProcessed(state.iterations() * kSize);
}

void Md5_OpenSSL(benchmark::State& state)
{
    if (!md5sAgree(state))
        return;
    const QByteArray& d = data();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    for (auto _ : state) {
        EVP_Digest(d.constData(), size_t(d.size()), out, &len, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

// UpdateCRC is not told the polynomial: it works from the tables BuildCRCTable leaves behind, so
// the build must come first. The build also returns the starting value that is carried through the
// update to FinishCRC. Each timed call therefore includes the BuildCRCTable call.
uint32_t ourCrc(const QByteArray& d, uint32_t polynomial)
{
    uint32_t c = vellumark::modCRC32::BuildCRCTable(polynomial, 0xFFFFFFFFu);
    c = vellumark::modCRC32::UpdateCRC(reinterpret_cast<const uint8_t*>(d.constData()), size_t(d.size()), c);
    return vellumark::modCRC32::FinishCRC(c);
}

bool crcsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "Crc32", [] {
        // The cast to uInt loses nothing, as 64 MiB is far below the 4 GiB a 32-bit length can
        // hold.
        const uLong theirs = crc32(0L, reinterpret_cast<const Bytef*>(data().constData()), uInt(data().size()));
        if (ourCrc(data(), 0xEDB88320u) != theirs)
            return std::string("the byte core's checksum differs");
        // Compared as exact text: upper-case and without leading zeros, so a checksum of
        // 0x0ABC1234 must come back as "ABC1234".
        return vellumark::VL().VL_CRC32(text()) == QString::number(theirs, 16).toUpper() ? std::string()
                                                                                           : std::string("the text member's checksum differs");
    });
}

void Crc32Text_Ours(benchmark::State& state)
{
    if (!crcsAgree(state))
        return;
    vellumark::VL vl;
    const QString& t = text();
    for (auto _ : state)
        benchmark::DoNotOptimize(vl.VL_CRC32(t));
    state.SetBytesProcessed(state.iterations() * kSize);
}

void Crc32_Ours(benchmark::State& state)
{
    if (!crcsAgree(state))
        return;
    const QByteArray& d = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(ourCrc(d, 0xEDB88320u));
    state.SetBytesProcessed(state.iterations() * kSize);
}

void Crc32_Zlib(benchmark::State& state)
{
    if (!crcsAgree(state))
        return;
    const QByteArray& d = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0L, reinterpret_cast<const Bytef*>(d.constData()), uInt(d.size())));
    state.SetBytesProcessed(state.iterations() * kSize);
}

// The Castagnoli polynomial, through tables built from its byte table (no
// peer here computes it).
void Crc32c_Ours(benchmark::State& state)
{
    const QByteArray& d = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(ourCrc(d, 0x82F63B78u));
    // The loop leaves the shared tables on the other polynomial. This puts 0xEDB88320 back for the
    // benchmarks that run afterwards; the returned starting value is not needed.
    vellumark::modCRC32::BuildCRCTable(0xEDB88320u, 0);
    state.SetBytesProcessed(state.iterations() * kSize);
}

// The cipher: six characters a block; 4 MiB (it is slow by nature). No
// peer: the text member beside its own block rounds.
constexpr qsizetype kCipherSize = 4 * 1024 * 1024;

void CipherText_Ours(benchmark::State& state)
{
    vellumark::VL vl;
    // Cut once, outside the loop, so that the copy is not timed.
    const QString t = text().left(kCipherSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(vl.VL_Criptografar(t, QStringLiteral("1A2B3C4D")));
    state.SetBytesProcessed(state.iterations() * kCipherSize);
}

void CipherBlocks_Ours(benchmark::State& state)
{
    namespace c = vellumark::modCrypt;
    const QByteArray& d = data();
    // The key is expanded once before the loop, so only the block rounds are timed.
    const c::KeyBytes key = c::ExpandKey(QStringLiteral("1A2B3C4D"));
    const auto* p = reinterpret_cast<const uint8_t*>(d.constData());
    for (auto _ : state) {
        uint16_t sink = 0;
        // Only whole blocks are encrypted: 4,194,304 bytes make 699,050 blocks of six, and the
        // last 4 bytes are left out.
        for (qsizetype i = 0; i + 6 <= kCipherSize; i += 6) {
            // Six bytes fill three 16-bit words, high byte first (0x12, 0x34 becomes 0x1234); the
            // fourth word is always 0.
            const c::Block b = c::EncryptBlock({uint16_t(p[i] << 8 | p[i + 1]), uint16_t(p[i + 2] << 8 | p[i + 3]), uint16_t(p[i + 4] << 8 | p[i + 5]), 0}, key);
            // Folding words of each result into sink keeps the compiler from dropping the
            // encryption as unused.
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
        // Written on the first get() and kept for the whole process; the temporary directory
        // removes itself and the file when this static is destroyed.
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

// Must match the sixteen writes in BigFile's constructor, or the reported throughput is wrong.
constexpr int64_t kFileSize = 16 * kSize;

// The caller owns the block, so its allocation stays out of the timed loop. Its size sets how much
// each read asks for.
uLong zlibFileCrc(const QByteArray& name, std::vector<unsigned char>& block)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    uLong crc = 0;
    // Each crc32 call continues from the previous value, so the result is that of the whole file
    // in one piece. Both end of file (0) and a read error (-1) end the loop.
    for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;)
        crc = crc32(crc, block.data(), uInt(got));
    ::close(fd);
    return crc;
}

bool fileCrcsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "FileCrc32", [] {
        std::vector<unsigned char> block(1 << 20);
        const uLong theirs = zlibFileCrc(QFile::encodeName(BigFile::get().path()), block);
        const QString ours = vellumark::VL().VL_ArquivoCRC32(BigFile::get().path());
        // The text is parsed back to a number, so case and leading zeros don't matter here. Empty
        // text is refused separately because it would parse as 0, which is also what zlibFileCrc
        // returns when it reads nothing.
        return ours.toUInt(nullptr, 16) == theirs && !ours.isEmpty() ? std::string() : "checksum " + ours.toStdString();
    });
}

void FileCrc32_Ours(benchmark::State& state)
{
    if (!fileCrcsAgree(state))
        return;
    vellumark::VL vl;
    const QString path = BigFile::get().path();
    for (auto _ : state)
        benchmark::DoNotOptimize(vl.VL_ArquivoCRC32(path));
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void FileCrc32_Zlib(benchmark::State& state)
{
    if (!fileCrcsAgree(state))
        return;
    const QByteArray name = QFile::encodeName(BigFile::get().path());
    // 1 MiB per read, so the 1 GiB file takes about 1,024 reads an iteration.
    std::vector<unsigned char> block(1 << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(zlibFileCrc(name, block));
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

} // namespace

// Benchmarks run in the order registered here unless told otherwise, so Crc32c_Ours comes before
// the file checksums and has to leave the tables as it found them.
BENCHMARK(Md5Text_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Md5_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Md5_OpenSSL)->Unit(benchmark::kMillisecond);
BENCHMARK(Crc32Text_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Crc32_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Crc32_Zlib)->Unit(benchmark::kMillisecond);
BENCHMARK(Crc32c_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(CipherText_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(CipherBlocks_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(FileCrc32_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(FileCrc32_Zlib)->Unit(benchmark::kMillisecond);
