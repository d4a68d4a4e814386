/*
 * Checks the MD5 and CRC-32 sums of texts, files and raw bytes against independent references:
 * md5sum, zlib and Crypto++. Seeded random bytes become text through the Windows-1252 code page,
 * so the sum of a text can be compared with the reference sum of its bytes. Further tests hold the
 * faster CRC engines to the plain byte loop. The CRC table, the fast path switch and the zlib
 * switch outlive a single test, so a test that changes one puts it back before it ends.
 */
#include "vellumark/imaging/ZlibBinding.h"
#include "vellumark/util/VL.h"
#include "vellumark/util/modCRC32.h"
#include "vellumark/util/modMD5.h"
#include "vellumark/util/tests/Printers.h"

#include "platform/runtime/FastPaths.h"
#include "platform/runtime/Windows1252.h"
#include "testing/TempHome.h"
#include "testing/Waits.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

// Has to come before the include: Crypto++ declares the Weak namespace, used below for the
// reference MD5, only when this is defined.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <crypto++/md5.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>

#include <array>
#include <vector>

using vellumark::VL;

namespace {

// The same size and seed give the same bytes on each run, so a failing case can be repeated.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray bytes(size, '\0');
    for (auto& b : bytes)
        b = char(rng.bounded(256));
    return bytes;
}

// Sends the bytes to md5sum on its standard input and keeps what stands before the first space of
// its "digest  -" line. If the program cannot run, the result is empty and the comparison in the
// caller fails.
QString md5sumOf(const QByteArray& bytes)
{
    QProcess p;
    p.start(QStringLiteral("md5sum"), {QStringLiteral("-")});
    p.write(bytes);
    // md5sum reads to the end of its input, so without this it would wait for more and print
    // nothing.
    p.closeWriteChannel();
    p.waitForFinished(testing_support::patientMs());
    return QString::fromLatin1(p.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
}

uint32_t zlibCrc(const QByteArray& bytes)
{
    // The sum starts from 0, which is also the result for no bytes at all.
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

} // namespace

TEST(VLMD5, RfcTestSuite)
{
    VL vl;
    // The empty text hashes padding alone. The 62-character text needs a second block, since 62
    // bytes, one padding byte and 8 length bytes make 71, more than the 64 of a block.
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : cases)
        EXPECT_EQ(vl.VL_MD5(QString::fromLatin1(text)), QLatin1String(digest)) << text;
}

TEST(VLMD5, MatchesMd5sumOnRandomDataAroundTheBlockEdges)
{
    VL vl;
    // Padding adds at least 9 bytes. So 55 bytes still fit one 64-byte block (55 + 9 = 64) while
    // 56 spill into a second, and 119 and 120 do the same around the second and third.
    for (qsizetype size : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1024 * 1024}) {
        const QByteArray bytes = randomBytes(size, quint32(size) + 7);
        // Each byte is one character of the code page, so the text hashes as these bytes.
        const QString text = plat::fromWindows1252(bytes);
        // Were a byte dropped or doubled in the conversion, the sums would differ for a reason
        // that has nothing to do with MD5.
        ASSERT_EQ(text.size(), size);
        EXPECT_EQ(vl.VL_MD5(text), md5sumOf(bytes)) << "size " << size;
    }
}

TEST(VLMD5, NonAsciiCountsAsItsCodePageByte)
{
    VL vl;
    // The curly quotes and the euro sign lie above U+00FF yet take one byte each in Windows-1252,
    // so cutting characters down to their low byte would give another sum.
    const QString text = QStringLiteral("Ação “citação” €");
    EXPECT_EQ(vl.VL_MD5(text), md5sumOf(plat::toWindows1252(text)));
    // A character the code page lacks counts as "?".
    EXPECT_EQ(vl.VL_MD5(QStringLiteral("a\u4e2d")), vl.VL_MD5(QStringLiteral("a?")));
}

TEST(VLCRC32, StandardCheckValueAndShortForms)
{
    VL vl;
    EXPECT_EQ(vl.VL_CRC32(QStringLiteral("123456789")), QStringLiteral("CBF43926"));
    // The text form has no padding, so a sum of zero is a single digit.
    EXPECT_EQ(vl.VL_CRC32(QString()), QStringLiteral("0"));
    EXPECT_EQ(vl.VL_CRC32(QStringLiteral("abc")), QStringLiteral("352441C2"));

    // Values below 0x10000000 are written without leading zeros.
    QRandomGenerator rng(42);
    int found = 0;
    // About one sum in sixteen has a zero first digit, so three turn up long before 2000 tries.
    // The seeds are fixed, which makes the same three come up on each run.
    for (int i = 0; i < 2000 && found < 3; ++i) {
        const QByteArray bytes = randomBytes(1 + rng.bounded(20), quint32(i));
        const uint32_t expected = zlibCrc(bytes);
        if (expected >= 0x10000000u)
            continue;
        ++found;
        const QString got = vl.VL_CRC32(plat::fromWindows1252(bytes));
        EXPECT_LT(got.size(), 8);
        EXPECT_EQ(got, QString::number(expected, 16).toUpper());
    }
    EXPECT_EQ(found, 3);
}

TEST(VLCRC32, MatchesZlibOnRandomData)
{
    VL vl;
    for (qsizetype size : {0, 1, 55, 56, 64, 1024 * 1024}) {
        const QByteArray bytes = randomBytes(size, quint32(size) + 99);
        EXPECT_EQ(vl.VL_CRC32(plat::fromWindows1252(bytes)), QString::number(zlibCrc(bytes), 16).toUpper())
            << "size " << size;
    }
}

class VLArquivoCRC32 : public ::testing::Test {
protected:
    testing_support::TempHome home;
    VL vl;

    // Replaces any earlier file of that name and returns its path. The local QFile closes on
    // return, so the bytes are on disk before the caller reads them. The open is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(home.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
};

TEST_F(VLArquivoCRC32, EightDigitsFromZlib)
{
    EXPECT_EQ(vl.VL_ArquivoCRC32(write(QStringLiteral("abc.bin"), "abc")), QStringLiteral("352441C2"));
    EXPECT_EQ(vl.VL_ArquivoCRC32(write(QStringLiteral("empty.bin"), QByteArray())), QStringLiteral("00000000"));

    // Several 64 KiB blocks and a short last one.
    const QByteArray big = randomBytes(3 * 65536 + 7, 5);
    EXPECT_EQ(vl.VL_ArquivoCRC32(write(QStringLiteral("big.bin"), big)),
              QStringLiteral("%1").arg(zlibCrc(big), 8, 16, QLatin1Char('0')).toUpper());

    // The text and the file of its bytes give the same number, padded in the file form.
    for (int i = 0; i < 200; ++i) {
        // The search ends at the first sum below 0x10000000, the kind where the two forms differ:
        // a text sum of seven digits gains one zero in front in the file form.
        const QByteArray bytes = randomBytes(5, quint32(1000 + i));
        if (zlibCrc(bytes) >= 0x10000000u)
            continue;
        const QString text = vl.VL_CRC32(plat::fromWindows1252(bytes));
        const QString file = vl.VL_ArquivoCRC32(write(QStringLiteral("short.bin"), bytes));
        EXPECT_EQ(file, text.rightJustified(8, QLatin1Char('0')));
        break;
    }
}

TEST_F(VLArquivoCRC32, UnreadableFileHasNoChecksum)
{
    EXPECT_EQ(vl.VL_ArquivoCRC32(home.filePath(QStringLiteral("missing.bin"))), QString());
    EXPECT_EQ(vl.VL_ArquivoCRC32(home.path()), QString());
    EXPECT_EQ(vl.VL_ArquivoCRC32(QString()), QString());
    // Neither waits for a writer nor reads without end.
    const QString fifo = home.filePath(QStringLiteral("pipe"));
    // Opening a pipe for reading normally blocks until a writer comes, and /dev/zero has no end,
    // so a plain open and read would hang on either one.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(vl.VL_ArquivoCRC32(fifo), QString());
    EXPECT_EQ(vl.VL_ArquivoCRC32(QStringLiteral("/dev/zero")), QString());
}

TEST_F(VLArquivoCRC32, EmptyTextWithoutZlib)
{
    const QString file = write(QStringLiteral("abc.bin"), "abc");
    // The file was written beforehand, so the empty result can come only from the absent library.
    // The switch is turned back at once, or later sums in this process would be empty too.
    vellumark::ZlibBinding::setAbsentForTests(true);
    EXPECT_EQ(vl.VL_ArquivoCRC32(file), QString());
    vellumark::ZlibBinding::setAbsentForTests(false);

    // The option is turned off and on again within one process, so its value must not be kept from
    // the first use.
    home.writeOptions(QStringLiteral("VIDLARK_ZLIB=off\n"));
    EXPECT_FALSE(vellumark::ZlibBinding::available());
    EXPECT_EQ(vl.VL_ArquivoCRC32(file), QString());
    home.writeOptions(QString());
    EXPECT_EQ(vl.VL_ArquivoCRC32(file), QStringLiteral("352441C2"));
}

namespace {

// A text whose characters are the bytes given, and some outside the page
// (which count as "?").
QString textOfBytes(const QByteArray& bytes)
{
    QString text = plat::fromWindows1252(bytes);
    // Replaces characters 7, 108, 209 and so on, which puts unmappable ones at varied places in
    // the blocks.
    for (qsizetype i = 7; i < text.size(); i += 101)
        text[i] = QChar(0x4E2D);
    return text;
}

} // namespace

TEST(modCRC32, EveryEngineEqualsTheByteLoopForEveryPolynomial)
{
    using namespace vellumark::modCRC32;
    // Long enough for the furthest read below: start 5 plus 4099 bytes ends at 4104, within 4160.
    const QByteArray data = randomBytes(4096 + 64, 3);
    for (uint32_t poly : {0xEDB88320u, 0x82F63B78u, 0xEB31D82Eu, 0xD5828281u, 0x00000001u, 0x80000000u, 0xFFFFFFFFu, 0u}) {
        // The engines work with the polynomial of the last table built, so this must come before
        // the comparisons.
        BuildCRCTable(poly, 0);
        for (Engine engine : {Engine::Slicing16, Engine::CarrylessMultiply}) {
            // An engine this processor cannot run is passed over, not counted as a failure.
            if (!EngineAvailable(engine))
                continue;
            auto check = [&](size_t start, size_t size) {
                // An exact copy, so the sanitizers see any read past the end.
                const std::vector<uint8_t> bytes(data.begin() + qsizetype(start), data.begin() + qsizetype(start + size));
                // The sum carried in changes with size and start, so an engine that mishandles a
                // running sum shows up, also at size 0. The product wraps at 32 bits.
                const uint32_t running = 0x9E3779B9u * uint32_t(size + 1) ^ uint32_t(start);
                ASSERT_EQ(UpdateCRCWith(engine, bytes.data(), size, running), UpdateCRCWith(Engine::Bytewise, bytes.data(), size, running))
                    << std::hex << poly << std::dec << " engine " << int(engine) << " start " << start << " size " << size;
            };
            // Every tail 0..63 after zero to four 64-byte strides, from every start.
            for (size_t start = 0; start < 16; ++start)
                for (size_t size = 0; size < 5 * 64; ++size)
                    check(start, size);
            check(5, 4096 + 3);
        }
    }
    // Puts the standard CRC-32 polynomial back, since the table stays in place for whatever runs
    // next.
    BuildCRCTable(0xEDB88320u, 0);
}

TEST(modCRC32, StandardSumGoesOnAcrossCallsAndEqualsZlib)
{
    const QByteArray data = randomBytes(300000, 8);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    uint32_t crc = 0;
    // The pieces grow as 1, 4, 13, 40 and so on, which ends calls at uneven offsets. The step is
    // added before it grows. The last piece would be 265720 bytes but is cut to the 167146 left
    // after offset 132854.
    for (size_t at = 0, step = 1; at < size_t(data.size()); at += step, step = step * 3 + 1)
        crc = vellumark::modCRC32::StandardCRC32(bytes + at, std::min(step, size_t(data.size()) - at), crc);
    EXPECT_EQ(crc, zlibCrc(data));
}

TEST(modCRC32, ScalarSwitchGivesTheSameSums)
{
    VL vl;
    // 70000 characters fill more than four conversion slices, so both settings also cross slice
    // edges.
    const QString text = textOfBytes(randomBytes(70000, 4));
    const QString crc = vl.VL_CRC32(text), md5 = vl.VL_MD5(text);
    plat::setFastPaths(false);
    EXPECT_EQ(vl.VL_CRC32(text), crc);
    EXPECT_EQ(vl.VL_MD5(text), md5);
    plat::setFastPaths(true);
}

TEST(VLHashes, TextsLongerThanASliceEqualTheirBytes)
{
    VL vl;
    // Texts are converted a slice of 16384 characters at a time.
    for (qsizetype size : {16383, 16384, 16385, 3 * 16384 + 77}) {
        const QString text = textOfBytes(randomBytes(size, quint32(size)));
        const QByteArray bytes = plat::toWindows1252(text);
        EXPECT_EQ(vl.VL_CRC32(text), QString::number(zlibCrc(bytes), 16).toUpper()) << size;
        EXPECT_EQ(vl.VL_MD5(text), md5sumOf(bytes)) << size;
    }
}

TEST(modMD5, EqualsCryptoPlusPlusAtEverySizeAndStart)
{
    const QByteArray data = randomBytes(1 << 16, 12);
    auto reference = [](const uint8_t* p, size_t n) {
        CryptoPP::Weak::MD5 md5;
        std::array<uint8_t, 16> out{};
        md5.CalculateDigest(out.data(), p, n);
        return out;
    };
    for (size_t start = 0; start < 8; ++start)
        for (size_t size = 0; size < 200; ++size) {
            // Size 0 gives an empty vector whose pointer may be null, and the digest has to accept
            // that.
            const std::vector<uint8_t> bytes(data.begin() + qsizetype(start), data.begin() + qsizetype(start + size));
            ASSERT_EQ(vellumark::modMD5::digest(bytes.data(), size), reference(bytes.data(), size)) << start << " " << size;
        }
    // The long run is hashed where it lies, 3 bytes into the buffer, without a copy: 65533 bytes,
    // so the last block is a partial one.
    const auto* all = reinterpret_cast<const uint8_t*>(data.constData());
    EXPECT_EQ(vellumark::modMD5::digest(all + 3, size_t(data.size()) - 3), reference(all + 3, size_t(data.size()) - 3));
}
