/*
 * Builds PNG streams in memory, takes them apart again and runs outside tools on files or input.
 * The builder appends one chunk per call to a single byte array, so the order of calls is the
 * order in the stream, and it accepts chunks in whatever order or number a test asks for. The
 * lister walks the same layout back into types and data without checking CRCs. Both sides share
 * the big-endian helpers.
 */
#pragma once
// PNG bytes for the tests: a builder of chunk streams (CRCs right, wrong or
// zero), a chunk lister, and runs of the independent tools.

#include <zlib.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/Waits.h"

namespace pngtest {

inline void putBigEndian(QByteArray& out, uint32_t v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// Bytes are widened as unsigned, since a plain char above 7F could sign-extend and spoil the
// higher bytes. The caller must make sure that four bytes exist from the given position.
inline uint32_t bigEndian(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData()) + at;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

inline QByteArray zlibCompress(const QByteArray& raw, int level = 9)
{
    // The bound is the largest size zlib can need for this input, so room cannot run out.
    // compress2 then puts the real length in the same variable, and the array is cut to it.
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), level);
    out.resize(qsizetype(size));
    return out;
}

// The capacity must cover the whole unpacked size. A smaller one makes zlib report an error, and
// the result is empty, just as for a damaged stream.
inline QByteArray zlibUncompress(const QByteArray& stream, qsizetype capacity)
{
    QByteArray out(capacity, '\0');
    uLongf size = uLongf(capacity);
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size())) != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

enum class Crc { Right, Wrong, Zero };

class PngBuilder {
public:
    PngBuilder() : m_bytes("\x89PNG\r\n\x1a\n", 8) {}
    PngBuilder& chunk(const char* type, const QByteArray& data, Crc crc = Crc::Right)
    {
        putBigEndian(m_bytes, uint32_t(data.size()));
        // The CRC covers the type and the data but not the length, so these two are joined first.
        // Exactly four characters of the type are read.
        const QByteArray body = QByteArray(type, 4) + data;
        m_bytes += body;
        uint32_t value = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
        // Flipping one bit guarantees a value that differs from the right one.
        if (crc == Crc::Wrong)
            value ^= 1;
        if (crc == Crc::Zero)
            value = 0;
        putBigEndian(m_bytes, value);
        return *this;
    }
    // Sizes are signed so that a test can also write a negative one; its bit pattern goes out
    // unchanged.
    PngBuilder& ihdr(int32_t width, int32_t height, int depth, int colorType, int interlace = 0, Crc crc = Crc::Right)
    {
        QByteArray d;
        putBigEndian(d, uint32_t(width));
        putBigEndian(d, uint32_t(height));
        d.append(char(depth)).append(char(colorType)).append('\0').append('\0').append(char(interlace));
        return chunk("IHDR", d, crc);
    }
    // Raw scanlines (filter bytes included), compressed.
    PngBuilder& idat(const QByteArray& scanlines, Crc crc = Crc::Right) { return chunk("IDAT", zlibCompress(scanlines), crc); }
    PngBuilder& iend() { return chunk("IEND", {}); }
    QByteArray bytes() const { return m_bytes; }
    std::vector<uint8_t> vector() const { return {m_bytes.begin(), m_bytes.end()}; }

private:
    QByteArray m_bytes;
};

struct Chunk {
    std::string type;
    QByteArray data;
};

// The chunks of a PNG stream in order (empty when the signature is wrong).
inline std::vector<Chunk> chunks(const QByteArray& png)
{
    std::vector<Chunk> list;
    if (!png.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)))
        return list;
    // Twelve bytes is the smallest chunk: length, type and CRC with no data. A length that runs
    // past the end yields the bytes that are there and ends the walk.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const uint32_t length = bigEndian(png, at);
        list.push_back({png.mid(at + 4, 4).toStdString(), png.mid(at + 8, qsizetype(length))});
        at += 12 + qsizetype(length);
    }
    return list;
}

// The pointer leads into the caller's list and dies with it. With repeated types the first one is
// returned.
inline const Chunk* find(const std::vector<Chunk>& list, const std::string& type)
{
    for (const Chunk& c : list)
        if (c.type == type)
            return &c;
    return nullptr;
}

// Runs a tool with an argument vector; its standard output (and exit code).
inline QByteArray run(const QString& program, const QStringList& arguments, int* exitCode = nullptr, const QByteArray& input = {})
{
    QProcess p;
    p.start(program, arguments);
    if (!input.isEmpty())
        p.write(input);
    // Closing the channel lets a tool that reads its standard input see the end; otherwise it
    // could wait until the timeout.
    p.closeWriteChannel();
    p.waitForFinished(testing_support::patientMs());
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

// Straight RGBA (top row first) to the reader's form: premultiplied BGRA,
// bottom row first.
inline std::vector<uint8_t> premultipliedBottomUp(const QByteArray& rgba, int width, int height)
{
    // Products are divided by 255 with truncation: 200 at alpha 128 gives 25600 / 255 = 100.
    // Expected values in tests must round the same way.
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto* s = reinterpret_cast<const uint8_t*>(rgba.constData()) + (size_t(y) * size_t(width) + size_t(x)) * 4;
            uint8_t* d = out.data() + (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4;
            const int a = s[3];
            d[0] = uint8_t(s[2] * a / 255);
            d[1] = uint8_t(s[1] * a / 255);
            d[2] = uint8_t(s[0] * a / 255);
            d[3] = uint8_t(a);
        }
    }
    return out;
}

} // namespace pngtest
