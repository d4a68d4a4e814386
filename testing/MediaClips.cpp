/*
 * Builds ffmpeg command lines for small synthetic clips and runs them. makeClip settles the path,
 * puts the inputs and codecs from argumentsFor between the general options and the output file,
 * waits for ffmpeg to end, and returns the path only after an exit with code 0. No argument names
 * the container: ffmpeg picks it from the extension of the output file, which clipFileName
 * supplies unless the caller passes a name.
 */
#include "testing/MediaClips.h"

#include <cstdio>

#include <QDir>
#include <QStringList>

#include "platform/shell/ChildProcess.h"
#include "testing/Waits.h"

namespace testing_support {

namespace {

QStringList argumentsFor(ClipKind kind, const ClipShape& shape)
{
    // With the default shape this becomes testsrc=size=320x240:rate=25:duration=3.
    const QStringList picture{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=size=%1x%2:rate=%3:duration=%4").arg(shape.width).arg(shape.height).arg(shape.rate).arg(shape.seconds)};
    // A soundSeconds of 0 or less falls back to the clip's length: seconds 3 with soundSeconds 0
    // gives a 3-second tone, with soundSeconds 1 a 1-second one. Mp3 and Wav take their length
    // from here too.
    const QStringList tone{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:duration=%1").arg(shape.soundSeconds > 0 ? shape.soundSeconds : shape.seconds)};
    // A picture with its tone, or alone; a shorter tone leaves the rest of the picture silent.
    const auto withSound = [&](const QStringList& videoCodec, const QStringList& audioCodec) {
        if (!shape.sound)
            return picture + videoCodec + QStringList{QStringLiteral("-an")};
        // Both inputs must precede the codec options, which would otherwise apply to the next
        // input instead of the output. -shortest ends the file with its shorter stream, so it is
        // left out when soundSeconds is set: a 1-second tone would cut a 3-second picture to 1
        // second.
        return picture + tone + videoCodec + audioCodec + (shape.soundSeconds > 0 ? QStringList() : QStringList{QStringLiteral("-shortest")});
    };
    switch (kind) {
    case ClipKind::ShortMp4:
        // Fixed size and length: the shape is ignored here, its sound flag included. +faststart
        // moves the index to the front once the streams are written.
        return QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=160x120:rate=25:duration=1"), QStringLiteral("-f"),
                           QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=1"),
                           QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                           QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"),
                           QStringLiteral("-movflags"), QStringLiteral("+faststart")};
    case ClipKind::Mp4:
        return withSound({QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast")},
                         {QStringLiteral("-c:a"), QStringLiteral("aac")});
    case ClipKind::Mp3:
        return tone + QStringList{QStringLiteral("-c:a"), QStringLiteral("libmp3lame")};
    case ClipKind::Wav:
        return tone + QStringList{QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")};
    case ClipKind::WebM:
        // The realtime deadline and the high cpu-used value trade picture quality for encoding
        // speed.
        return withSound({QStringLiteral("-c:v"), QStringLiteral("libvpx"), QStringLiteral("-deadline"), QStringLiteral("realtime"),
                          QStringLiteral("-cpu-used"), QStringLiteral("16"), QStringLiteral("-b:v"), QStringLiteral("200k"),
                          QStringLiteral("-threads"), QStringLiteral("1")},
                         {QStringLiteral("-c:a"), QStringLiteral("libopus")});
    case ClipKind::Flv:
        // FLV holds MP3 sound only at a few sample rates, 44100 Hz among them, so the rate is
        // stated.
        return withSound({QStringLiteral("-c:v"), QStringLiteral("flv1")},
                         {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-ar"), QStringLiteral("44100")});
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

} // namespace

QString clipFileName(ClipKind kind)
{
    switch (kind) {
    case ClipKind::Mp4:
        return QStringLiteral("clip.mp4");
    case ClipKind::ShortMp4:
        return QStringLiteral("short.mp4");
    case ClipKind::Mp3:
        return QStringLiteral("clip.mp3");
    case ClipKind::WebM:
        return QStringLiteral("clip.webm");
    case ClipKind::Flv:
        return QStringLiteral("clip.flv");
    case ClipKind::Wav:
        return QStringLiteral("clip.wav");
    }
    return {};
}

QString makeClip(const QString& folder, ClipKind kind, const QString& name, const ClipShape& shape)
{
    // A given name must carry an extension that fits the kind, since the container follows from
    // it. A file already at this path is overwritten, because -y answers ffmpeg's question in
    // advance.
    const QString path = QDir(folder).filePath(name.isEmpty() ? clipFileName(kind) : name);
    plat::ChildProcessOptions options;
    options.program = QStringLiteral("ffmpeg");
    // One thread: the clips are tiny, and a thread per core of each of the
    // tests that make clips at once only adds to a busy machine's load.
    options.arguments = QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                    QStringLiteral("-y")}
        + argumentsFor(kind, shape) + QStringList{QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("file:") + path};
    options.timeLimitMs = patientMs();
    const auto result = plat::runChildProcess(options);
    // An empty result means there is no exit to look at, so it is tested first; the reason then
    // comes from its error, otherwise from what ffmpeg wrote to standard error.
    if (!result || result.value().exitKind != plat::ExitKind::Exited || result.value().exitCode != 0) {
        const QByteArray why = result ? result.value().standardError : result.error().description.toUtf8();
        std::fprintf(stderr, "makeClip: ffmpeg failed: %s\n", why.constData());
        return {};
    }
    return path;
}

} // namespace testing_support
