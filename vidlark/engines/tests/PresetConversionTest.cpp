// Every preset of the shipped presets file, run by the conversion engine
// with the real converter on a 3-second clip of the kind downloads bring
// (FLV with MP3 sound), each result read back with the media-file
// properties. DVD results must also pass the real DVD authoring tool, VCD
// results must be MPEG-1.
#include "vidlark/engines/FFMPEG.h"

#include <cctype>
#include <ostream>

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include "platform/shell/ChildProcess.h"
#include "testing/MediaClips.h"
#include "vidlark/core/tests/CoreFixture.h"
#include "vidlark/engines/PresetsFile.h"
#include "vidlark/mediainfo/clsMediaInfo.h"
#include "vidlark/mediainfo/clsMediaInfoFile.h"

namespace {

// Selects the extra checks a result gets after the common ones. The two DVD values share the same
// checks and differ only in the video standard handed to the authoring tool, Vcd asks for the MPEG
// version alone, and None adds nothing.
enum class Disc { None, PalDvd, NtscDvd, Vcd };

// One row holds a preset's display label and what its output must look like. The rows serve twice:
// as parameters of the conversion test, and as the full list of labels the presets file must
// contain, so a preset added to that file also needs a row here.
struct Expected {
    const char* preset;
    const char* extension;
    const char* container;  // General Format
    const char* video;      // Video Format; empty for sound only
    // Zero marks a sound-only preset and switches off the size and frame rate checks. For presets
    // that scale by height the width follows from the 4:3 source: 1080 * 320 / 240 = 1440, and 360
    // gives 480.
    int width;
    int height;
    const char* frameRate;  // the start of FrameRate/String
    const char* aspect;     // DisplayAspectRatio/String; empty: not checked
    const char* audio;      // Audio Format
    const char* sampling;   // Hz
    Disc disc;
};

// Test names carry the printed value: only letters, digits and blanks, so
// the test runner's lists do not split it.
void PrintTo(const Expected& e, std::ostream* os)
{
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // may hold for bytes above 127. "[Audio] MP3 128Kbps" is printed as "_Audio_ MP3 128Kbps".
    for (const char* c = e.preset; *c; ++c)
        *os << (std::isalnum(static_cast<unsigned char>(*c)) || *c == ' ' ? *c : '_');
}

// The 320 x 240 source keeps its 4:3 shape wherever a preset scales by
// height; a Video CD is 4:3 whatever the source.
const Expected kPresets[] = {
    {"[AVI] Avi Fullscreen 4:3", "avi", "AVI", "MPEG-4 Visual", 640, 480, "25.000", "4:3", "MPEG Audio", "44100", Disc::None},
    {"[Audio] MP3 128Kbps", "mp3", "MPEG Audio", "", 0, 0, "", "", "MPEG Audio", "44100", Disc::None},
    {"[Audio] MP3 192Kbps", "mp3", "MPEG Audio", "", 0, 0, "", "", "MPEG Audio", "44100", Disc::None},
    {"[Audio] MP3 256Kbps", "mp3", "MPEG Audio", "", 0, 0, "", "", "MPEG Audio", "44100", Disc::None},
    {"[Audio] MP3 320Kbps", "mp3", "MPEG Audio", "", 0, 0, "", "", "MPEG Audio", "44100", Disc::None},
    {"[Audio] M4A AAC 256Kbps", "m4a", "MPEG-4", "", 0, 0, "", "", "AAC", "44100", Disc::None},
    {"[Audio] OGG Vorbis", "ogg", "Ogg", "", 0, 0, "", "", "Vorbis", "44100", Disc::None},
    {"[Audio] FLAC sem perdas", "flac", "FLAC", "", 0, 0, "", "", "FLAC", "44100", Disc::None},
    {"[Audio] Wav for CD", "wav", "Wave", "", 0, 0, "", "", "PCM", "44100", Disc::None},
    {"[DVD] PAL DVD HQ Fullscreen 4:3", "mpg", "MPEG-PS", "MPEG Video", 720, 576, "25.000", "4:3", "AC-3", "48000", Disc::PalDvd},
    {"[DVD] PAL DVD HQ Widescreen 16:9", "mpg", "MPEG-PS", "MPEG Video", 720, 576, "25.000", "16:9", "AC-3", "48000", Disc::PalDvd},
    {"[DVD] NTSC DVD HQ Fullscreen 4:3", "mpg", "MPEG-PS", "MPEG Video", 720, 480, "29.970", "4:3", "AC-3", "48000", Disc::NtscDvd},
    {"[DVD] NTSC DVD HQ Widescreen 16:9", "mpg", "MPEG-PS", "MPEG Video", 720, 480, "29.970", "16:9", "AC-3", "48000", Disc::NtscDvd},
    {"[VCD] PAL VCD (HQ)", "mpg", "MPEG-PS", "MPEG Video", 352, 288, "25.000", "4:3", "MPEG Audio", "44100", Disc::Vcd},
    {"[VCD] NTSC VCD (HQ)", "mpg", "MPEG-PS", "MPEG Video", 352, 240, "29.970", "4:3", "MPEG Audio", "44100", Disc::Vcd},
    {"[MP4] MP4 H.264 1080p (Full HD)", "mp4", "MPEG-4", "AVC", 1440, 1080, "25.000", "4:3", "AAC", "44100", Disc::None},
    {"[MP4] MP4 H.264 720p (HD)", "mp4", "MPEG-4", "AVC", 960, 720, "25.000", "4:3", "AAC", "44100", Disc::None},
    {"[MP4] MP4 H.264 480p", "mp4", "MPEG-4", "AVC", 640, 480, "25.000", "4:3", "AAC", "44100", Disc::None},
    {"[Celular] MP4 para celular 360p", "mp4", "MPEG-4", "AVC", 480, 360, "25.000", "4:3", "AAC", "44100", Disc::None},
    {"[WebM] WebM VP9 720p (HD)", "webm", "WebM", "VP9", 960, 720, "25.000", "4:3", "Opus", "48000", Disc::None},
    {"[MKV] MKV H.264 720p (HD)", "mkv", "Matroska", "AVC", 960, 720, "25.000", "4:3", "AAC", "44100", Disc::None},
};

// The authoring tool's two steps (title set, then table of contents);
// true when both exited 0 and a VIDEO_TS holding the title's video was made.
bool authorDvd(const QString& mpg, const QString& folder, const char* videoFormat, QString& log)
{
    // The variable is appended to a copy of the environment, so the test process itself keeps its
    // own unchanged and the next case can pass another standard.
    QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
    environment << QStringLiteral("VIDEO_FORMAT=") + QLatin1String(videoFormat);
    // The order is fixed: the table of contents is built from the title sets already in the
    // folder, so -T has to come after the run that writes them. A failed first step returns at
    // once and the second is not started.
    for (const QStringList& arguments : {QStringList{QStringLiteral("-o"), folder, QStringLiteral("-t"), mpg},
                                         QStringList{QStringLiteral("-o"), folder, QStringLiteral("-T")}}) {
        plat::ChildProcessOptions options;
        options.program = QStringLiteral("dvdauthor");
        options.arguments = arguments;
        options.environment = environment;
        // Error messages arrive in the same stream as normal output, so the one log shown on
        // failure holds both.
        options.output = plat::OutputRouting::Merged;
        const auto run = plat::runChildProcess(options);
        if (!run)
            return false;
        log += QString::fromUtf8(run.value().standardOutput);
        if (run.value().exitKind != plat::ExitKind::Exited || run.value().exitCode != 0)
            return false;
    }
    // Exit codes alone are not taken as proof. QFileInfo::size() gives 0 for a file that does not
    // exist, so the second condition rejects a missing VOB as well as an empty one.
    return QFileInfo(folder + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")).isFile()
           && QFileInfo(folder + QStringLiteral("/VIDEO_TS/VTS_01_1.VOB")).size() > 0;
}

// The MPEG version of the first video stream ("Version 1", "Version 2").
QString videoFormatVersion(const QString& file)
{
    // Uses the library wrapper directly with its own handle, which is closed and deleted before
    // returning. The text is copied into version first, so nothing is read through the handle
    // afterwards.
    vidlark::clsMediaInfo library;
    const auto handle = library.MediaInfo_New();
    library.MediaInfo_Open(handle, file);
    const QString version =
        library.MediaInfo_Get(handle, int32_t(vidlark::StreamKind::Video), 0, QStringLiteral("Format_Version"), 1, 0);
    library.MediaInfo_Close(handle);
    library.MediaInfo_Delete(handle);
    return version;
}

// CoreTest supplies the home folder used for the clip and the results, and the parameter interface
// supplies the table row.
class PresetConversion : public coretest::CoreTest, public ::testing::WithParamInterface<Expected> {};

} // namespace

// Compares the file with the table in both directions: a missing, extra, renamed or repeated
// preset makes the lists differ. It needs no conversion, so it points at a table mismatch
// directly.
TEST(PresetsFile, ShipsEveryPresetOnceWithParameters)
{
    const auto document = vidlark::LerArquivoPresets(QStringLiteral(MWRAPPER_XML));
    // Must stop here on failure, since the optional is dereferenced next.
    ASSERT_TRUE(document.has_value());
    QStringList labels;
    for (const vidlark::Preset& preset : document->presets) {
        labels << preset.displayLabel();
        EXPECT_EQ(preset.conversor, QStringLiteral("ffmpeg")) << preset.label.toStdString();
        EXPECT_FALSE(preset.params.isEmpty()) << preset.label.toStdString();
    }
    QStringList expected;
    for (const Expected& e : kPresets)
        expected << QString::fromUtf8(e.preset);
    // Both lists are sorted so that the order of presets in the file is free to differ from the
    // table. Duplicates survive sorting and still show up.
    labels.sort();
    expected.sort();
    EXPECT_EQ(labels, expected);
}

// Runs once per table row: makes a clip, converts it with the row's preset, then checks the result
// from the general properties down to the disc rules.
TEST_P(PresetConversion, ConvertsARealClip)
{
    const Expected& e = GetParam();
    const QString clip = testing_support::makeClip(home.path(), testing_support::ClipKind::Flv);
    ASSERT_FALSE(clip.isEmpty());
    QDir().mkpath(home.filePath(QStringLiteral("saida")));

    vidlark::FFMPEG engine;
    engine.Limpar();
    engine.setArquivoConfiguracao(QStringLiteral(MWRAPPER_XML));
    engine.setFormato(QString::fromUtf8(e.preset));
    engine.setArquivoEntrada(clip);
    // The path is given without an extension; the preset decides it. For an MP3 preset the engine
    // must report saida/convertido.mp3.
    engine.setArquivoSaida(home.filePath(QStringLiteral("saida/convertido")));
    // An assertion rather than an expectation, because everything below reads the converted file.
    ASSERT_TRUE(engine.Converter(home.path())) << engine.ArquivoLog().toStdString();

    const QString output = engine.ArquivoConvertido();
    EXPECT_EQ(output, home.filePath(QStringLiteral("saida/convertido.")) + QLatin1String(e.extension));
    vidlark::clsMediaInfoFile info;
    info.OpenFile(output);
    EXPECT_EQ(info.General_Format(), QLatin1String(e.container));
    EXPECT_EQ(info.General_FileSize(), QString::number(QFileInfo(output).size()));
    // The clip lasts 3 seconds, but the encoded length may shift by some frames, hence a window of
    // 2800 to 3300 ms with both ends excluded. An empty or unreadable duration converts to 0 and
    // fails the lower bound.
    const double milliseconds = info.General_DurationMS().toDouble();
    EXPECT_GT(milliseconds, 2800);
    EXPECT_LT(milliseconds, 3300);
    EXPECT_EQ(info.Audio_Format(), QLatin1String(e.audio));
    EXPECT_EQ(info.Audio_SamplingRate(), QLatin1String(e.sampling));
    // Runs for sound-only presets too: their expected value is empty, so a video stream left in
    // the result fails here.
    EXPECT_EQ(info.Video_Format(), QLatin1String(e.video));
    if (e.width > 0) {
        EXPECT_EQ(info.Video_Width(), QString::number(e.width));
        EXPECT_EQ(info.Video_Height(), QString::number(e.height));
        EXPECT_TRUE(info.Video_FrameRate().startsWith(QLatin1String(e.frameRate))) << info.Video_FrameRate().toStdString();
    }
    if (*e.aspect) {
        EXPECT_EQ(info.Video_AspectRatio(), QLatin1String(e.aspect));
    }

    // DVD video is expected as MPEG-2 and Video CD as MPEG-1. The container and format names are
    // the same for both in the table, so only the version tells them apart.
    if (e.disc == Disc::PalDvd || e.disc == Disc::NtscDvd) {
        EXPECT_EQ(videoFormatVersion(output), QStringLiteral("Version 2"));
        QString log;
        EXPECT_TRUE(authorDvd(output, home.filePath(QStringLiteral("dvd")), e.disc == Disc::PalDvd ? "PAL" : "NTSC", log))
            << log.toStdString();
    } else if (e.disc == Disc::Vcd) {
        EXPECT_EQ(videoFormatVersion(output), QStringLiteral("Version 1"));
    }
}

// The index prefix keeps names unique even if two labels become equal after replacement, and the
// underscores satisfy GoogleTest, which does not accept blanks or punctuation in names. Row 1,
// "[Audio] MP3 128Kbps", becomes "1__Audio__MP3_128Kbps". Inserting a row renumbers those after
// it, which affects filters that use full names.
INSTANTIATE_TEST_SUITE_P(Shipped, PresetConversion, ::testing::ValuesIn(kPresets),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                             QString name = QString::fromUtf8(info.param.preset);
                             for (QChar& c : name)
                                 if (!c.isLetterOrNumber())
                                     c = u'_';
                             return (QString::number(info.index) + QLatin1Char('_') + name).toStdString();
                         });
