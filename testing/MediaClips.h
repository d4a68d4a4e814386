#pragma once
// Short media files for tests, made with the real ffmpeg from its lavfi
// sources (a test picture and a sine tone), so media readers see what real
// downloads hold.
//
//     const QString mp4 = testing_support::makeClip(dir.path(), testing_support::ClipKind::Mp4);

#include <QString>

namespace testing_support {

enum class ClipKind {
    Mp4,  // H.264 320x240 at 25 fps and AAC, 3 seconds (by default)
    Mp3,  // a 3-second tone
    WebM, // VP8 320x240 and Opus, 3 seconds
    Flv,  // FLV1 320x240 and MP3, 3 seconds
    ShortMp4, // H.264 160x120 at 25 fps and AAC, 1 second, its index in front: quick to play through and to stream
    Wav,      // a 3-second tone, 16-bit PCM
};

// How long and how large a clip is (the sizes for the kinds with a picture).
struct ClipShape {
    int seconds = 3;
    int width = 320;
    int height = 240;
    int rate = 25;      // frames a second
    bool sound = true;  // a picture with its tone (Mp4, WebM, Flv)
    int soundSeconds = 0; // a tone that ends before the picture (0: as long)
};

// The file's name in `folder` for a kind ("clip.mp4" ...).
QString clipFileName(ClipKind kind);
// Makes the clip in `folder` (or under `name` when given) and returns its
// path; empty when ffmpeg failed (the reason goes to standard error).
QString makeClip(const QString& folder, ClipKind kind, const QString& name = QString(), const ClipShape& shape = {});

} // namespace testing_support
