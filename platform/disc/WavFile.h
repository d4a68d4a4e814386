#pragma once
// Where the sound of a WAV file lies, for writing it as a track of CD
// audio: the file must hold uncompressed 44.1 kHz, 16-bit, stereo samples
// (the form the converter's "Wav for CD" preset writes).

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

namespace plat::disc {

struct WavSound {
    int64_t offset = 0; // of the first sample byte in the file
    int64_t bytes = 0;  // of samples, whole frames only
};

// Reads the header of the file at `path`; none for a file that is no WAV
// file of CD audio or cannot be read.
std::optional<WavSound> readCdAudioWav(const QString& path);
// The same on the file's first bytes and its size. A data chunk that
// claims more than the file holds is cut at the file's end.
std::optional<WavSound> parseCdAudioWav(const QByteArray& head, int64_t fileSize);

} // namespace plat::disc
