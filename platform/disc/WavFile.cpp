/*
 * Finds the samples of a CD audio WAV file by walking its chunks from the start. Only the head of
 * the file is read, and the format chunk must come before the data chunk.
 */
#include "platform/disc/WavFile.h"

#include <QFile>

namespace plat::disc {

namespace {

// The header of the data chunk has to lie within these first 64 KiB, or the file is turned down.
constexpr int kHeadBytes = 64 * 1024;

uint32_t le32(const QByteArray& b, int64_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const QByteArray& b, int64_t at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return uint16_t(p[0] | p[1] << 8);
}

bool isCdAudioFormat(const QByteArray& head, int64_t at, uint32_t size)
{
    if (size < 16)
        return false;
    const uint16_t format = le16(head, at);
    // Format 0xFFFE is accepted only if the chunk has at least 40 bytes and the value 24 bytes
    // into it is 1.
    const bool pcm = format == 1 || (format == 0xFFFE && size >= 40 && le16(head, at + 24) == 1);
    return pcm && le16(head, at + 2) == 2 && le32(head, at + 4) == 44100 && le16(head, at + 14) == 16 && le16(head, at + 12) == 4;
}

} // namespace

std::optional<WavSound> parseCdAudioWav(const QByteArray& head, int64_t fileSize)
{
    const int64_t have = head.size();
    if (have < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return std::nullopt;
    bool formatSeen = false;
    int64_t at = 12;
    while (at + 8 <= have) {
        const QByteArray id = head.mid(at, 4);
        const uint32_t size = le32(head, at + 4);
        const int64_t body = at + 8;
        if (id == "fmt ") {
            if (body + size > have || !isCdAudioFormat(head, body, size))
                return std::nullopt;
            formatSeen = true;
        } else if (id == "data") {
            if (!formatSeen || body > fileSize)
                return std::nullopt;
            // With the data at byte 44 of a 1047-byte file, a claimed 5000 bytes become 1003, and
            // then 1000, since a stereo frame takes 4 bytes.
            int64_t bytes = std::min<int64_t>(size, fileSize - body);
            bytes -= bytes % 4;
            return WavSound{body, bytes};
        }
        // Chunks are padded to an even length.
        at = body + int64_t(size) + (size & 1);
    }
    return std::nullopt;
}

std::optional<WavSound> readCdAudioWav(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseCdAudioWav(file.read(kHeadBytes), file.size());
}

} // namespace plat::disc
