// WAV headers from outside: only uncompressed CD audio is taken, and no
// chunk size can lead a read outside the bytes given.

#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/disc/WavFile.h"

using plat::disc::parseCdAudioWav;

namespace {

// char(v) keeps the low 8 bits, so 4000 (0x0FA0) becomes A0 0F 00 00. Starting from a QByteArray
// makes each + append a byte; adding plain chars would sum them as integers.
QByteArray le32(uint32_t v)
{
    return QByteArray(1, char(v)) + char(v >> 8) + char(v >> 16) + char(v >> 24);
}

QByteArray le16(uint16_t v)
{
    return QByteArray(1, char(v)) + char(v >> 8);
}

// Builds a 24-byte chunk: 8 bytes of name and size, then the 16 of the format. For 2 channels of
// 16 bits align is 4, and the byte rate at 44100 is 176400.
QByteArray fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits)
{
    const uint16_t align = uint16_t(channels * bits / 8);
    return "fmt " + le32(16) + le16(format) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

// The RIFF size covers "WAVE" and the chunks passed in, not samples that exist only in a case's
// fileSize.
QByteArray wav(const QByteArray& chunks)
{
    return "RIFF" + le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks;
}

TEST(WavFileTest, TakesCdAudioAndFindsItsSamples)
{
    const QByteArray cd = fmt(1, 2, 44100, 16);
    // The size field says 3 but the chunk fills 12 bytes with its header and pad byte, which moves
    // the samples from 44 to 56. The zero is added as a char because a C string would end before
    // it.
    const QByteArray list = "LIST" + le32(3) + "abc" + '\0'; // odd size, padded
    const struct {
        const char* name;
        QByteArray head;
        // Separate from head because the samples themselves are not in the bytes given; the parser
        // has to judge the data chunk by this number.
        int64_t fileSize;
        int64_t offset; // -1: refused
        // Cut to what the file holds, in whole 4-byte frames: 1002 bytes after the header give
        // 1000. In the huge chunk case, 20 + 0xFFFFFFF0 would wrap to 4 in 32 bits and lead back
        // into the header.
        int64_t bytes;
    } cases[] = {
        {"plain", wav(cd + "data" + le32(4000)), 44 + 4000, 44, 4000},
        {"chunk before data", wav(cd + list + "data" + le32(400)), 56 + 400, 56, 400},
        {"data longer than the file", wav(cd + "data" + le32(0xFFFFFFFF)), 44 + 1002, 44, 1000},
        {"data past the file's end", wav(cd + "data" + le32(10)), 40, -1, 0},
        {"mono", wav(fmt(1, 1, 44100, 16) + "data" + le32(4)), 48, -1, 0},
        {"48 kHz", wav(fmt(1, 2, 48000, 16) + "data" + le32(4)), 48, -1, 0},
        {"24-bit", wav(fmt(1, 2, 44100, 24) + "data" + le32(6)), 50, -1, 0},
        {"compressed", wav(fmt(85, 2, 44100, 16) + "data" + le32(4)), 48, -1, 0},
        {"data before format", wav("data" + le32(4) + "abcd" + cd), 60, -1, 0},
        {"format chunk cut short", wav("fmt " + le32(200) + le16(1)), 30, -1, 0},
        {"huge chunk size", wav("junk" + le32(0xFFFFFFF0) + cd), 80, -1, 0},
        {"not RIFF", QByteArray("RIFX") + le32(4) + "WAVE", 12, -1, 0},
        {"empty", QByteArray(), 0, -1, 0},
    };
    for (const auto& c : cases) {
        const auto sound = parseCdAudioWav(c.head, c.fileSize);
        if (c.offset < 0) {
            EXPECT_FALSE(sound) << c.name;
            continue;
        }
        // Ends the test here, since the lines below dereference the result.
        ASSERT_TRUE(sound) << c.name;
        EXPECT_EQ(sound->offset, c.offset) << c.name;
        EXPECT_EQ(sound->bytes, c.bytes) << c.name;
    }
}

} // namespace
