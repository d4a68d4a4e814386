/*
 * Builds a silent WAV in memory, header first and then zero samples, and writes it to the caller's
 * path in one go.
 */
#pragma once
// A short PCM WAV file for the sound tests.

#include <QFile>
#include <QString>

inline QString writeShortWav(const QString& path)
{
    const quint32 samples = 4410; // 0.1 s, 44.1 kHz, mono, 16 bits
    QByteArray data;
    // Lowest byte first, as RIFF wants on any host: 44100 (0xAC44) becomes 44 AC 00 00.
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            data.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](quint16 v) {
        data.append(static_cast<char>(v & 0xFF));
        data.append(static_cast<char>(v >> 8));
    };
    data.append("RIFF");
    // Counts what follows this field: 36 + 8820 = 8856 bytes.
    u32(36 + samples * 2);
    data.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(44100 * 2);
    u16(2);
    u16(16);
    data.append("data");
    u32(samples * 2);
    data.append(QByteArray(static_cast<qsizetype>(samples) * 2, '\0'));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
    return path;
}
