// The binding and the media-file properties against the real libmediainfo,
// on clips made with the real ffmpeg; the command-line reader of the same
// library is the independent check.
#include "vidlark/mediainfo/clsMediaInfo.h"
#include "vidlark/mediainfo/clsMediaInfoFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/shell/ChildProcess.h"
#include "testing/MediaClips.h"

using namespace vidlark;
using testing_support::ClipKind;

namespace {

// `mediainfo --Inform=<format> <file>`, trimmed.
QString cliInform(const QString& format, const QString& file)
{
    // Whatever the tool prints is read as UTF-8, and trimming drops the line end after the value,
    // so the result can be compared directly with a property's text.
    plat::ChildProcessOptions o;
    o.program = QStringLiteral("mediainfo");
    o.arguments = {QStringLiteral("--Inform=") + format, file};
    const auto r = plat::runChildProcess(o);
    // A tool that could not be run gives an empty text, so a check against a property that holds
    // something fails instead of passing unnoticed.
    return r ? QString::fromUtf8(r.value().standardOutput).trimmed() : QString();
}

// Makes the clips once for the whole suite, since the tests only read them. Each test gets them
// through the static members, so a test that changed or removed a clip would disturb the ones
// after it.
class MediaInfoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_mp4 = testing_support::makeClip(s_dir->path(), ClipKind::Mp4);
        s_mp3 = testing_support::makeClip(s_dir->path(), ClipKind::Mp3);
        // Both the folder and the file name hold letters outside ASCII, so this clip opens only if
        // the whole path is turned into UTF-8 bytes.
        QDir(s_dir->path()).mkdir(QStringLiteral("vídeos são"));
        s_accented = testing_support::makeClip(s_dir->path() + QStringLiteral("/vídeos são"), ClipKind::Mp4,
                                               QStringLiteral("clipe ação.mp4"));
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes its folder with every clip in it.
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        // An empty path fails the test here, before its body runs, so a clip that was not made is
        // not mistaken for a fault in the reader.
        ASSERT_FALSE(s_mp4.isEmpty());
        ASSERT_FALSE(s_mp3.isEmpty());
        ASSERT_FALSE(s_accented.isEmpty());
    }

    static QTemporaryDir* s_dir;
    static QString s_mp4, s_mp3, s_accented;
};

QTemporaryDir* MediaInfoTest::s_dir = nullptr;
QString MediaInfoTest::s_mp4, MediaInfoTest::s_mp3, MediaInfoTest::s_accented;

// Restores the usual library file however the test ends.
struct LibraryFile {
    // Switching the file also clears the functions already bound, so the next call loads the named
    // library. Declare this before the objects that use the library: they are then destroyed
    // first, while the same binding is still in place.
    explicit LibraryFile(const QString& file) { modMediaInfo::setLibraryFileForTests(file); }
    ~LibraryFile() { modMediaInfo::setLibraryFileForTests(QString()); }
};

} // namespace

// Goes through the plain binding with a raw handle, which the test itself must close and delete.
TEST_F(MediaInfoTest, BindingCallsTheLibraryByName)
{
    clsMediaInfo mi;
    EXPECT_TRUE(mi.MediaInfo_Option(nullptr, QStringLiteral("Info_Version"), QString()).contains(QStringLiteral("MediaInfoLib")));

    MediaInfoHandle h = mi.MediaInfo_New();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(mi.MediaInfo_Open(h, s_mp4), 1);
    // Stream number -1 asks how many streams of the kind there are; the number of a stream would
    // ask how many values that stream has.
    EXPECT_EQ(mi.MediaInfo_Count_Get(h, static_cast<int32_t>(StreamKind::Video), -1), 1);
    EXPECT_EQ(mi.MediaInfo_Count_Get(h, static_cast<int32_t>(StreamKind::Audio), -1), 1);
    // The arguments after the handle are the stream kind (1 video, 0 general), the stream number,
    // the parameter name, then 1 for the value's text and 0 for a search by name.
    EXPECT_EQ(mi.MediaInfo_Get(h, 1, 0, QStringLiteral("Width"), 1, 0), QStringLiteral("320"));
    EXPECT_EQ(mi.MediaInfo_Get(h, 0, 0, QStringLiteral("Format"), 1, 0), QStringLiteral("MPEG-4"));
    EXPECT_TRUE(mi.MediaInfo_Inform(h, 0).contains(QStringLiteral("MPEG-4")));
    mi.MediaInfo_Close(h);
    mi.MediaInfo_Delete(h);

    EXPECT_EQ(modMediaInfo::TextoDoPonteiro(nullptr), QString());
    EXPECT_EQ(modMediaInfo::TextoDoPonteiro(L"ab\u00e9"), QStringLiteral("abé"));
    // One 32-bit wchar_t here becomes two UTF-16 units in the QString, so this fails if the
    // conversion cuts characters to 16 bits.
    EXPECT_EQ(modMediaInfo::TextoDoPonteiro(L"\U0001F600"), QString::fromUtf8("\xF0\x9F\x98\x80"));
}

TEST_F(MediaInfoTest, PropertiesOfAVideoAndOfASong)
{
    clsMediaInfoFile video;
    video.OpenFile(s_mp4);
    EXPECT_TRUE(video.General_Duration().startsWith(QStringLiteral("00:00:03")));
    // The start of the text is checked above, so two empty texts cannot pass as equal here.
    EXPECT_EQ(video.General_Duration(), cliInform(QStringLiteral("General;%Duration/String3%"), s_mp4));
    EXPECT_EQ(video.General_FileSize(), QString::number(QFileInfo(s_mp4).size()));
    EXPECT_EQ(video.General_Format(), QStringLiteral("MPEG-4"));
    EXPECT_EQ(video.General_FileExtension(), QStringLiteral("mp4"));
    EXPECT_EQ(video.General_VideoCount(), 1.0);
    EXPECT_EQ(video.General_AudioCount(), 1.0);
    EXPECT_EQ(video.General_VideoFormatList(), 0.0); // "AVC": a list, read as a number
    EXPECT_EQ(video.Video_Resolution(), QStringLiteral("320x240"));
    EXPECT_EQ(video.Video_Width(), QStringLiteral("320"));
    EXPECT_EQ(video.Video_Height(), QStringLiteral("240"));
    EXPECT_EQ(video.Video_Format(), QStringLiteral("AVC"));
    // 75 frames over the clip's three seconds are 25 a second.
    EXPECT_EQ(video.Video_FrameCount(), 75.0);
    EXPECT_EQ(video.Video_FrameRate(), cliInform(QStringLiteral("Video;%FrameRate/String%"), s_mp4));
    // "Count" is the library's own count of a stream's values: the video's
    // as text, the audio's as a number.
    EXPECT_EQ(video.Video_Count(), cliInform(QStringLiteral("Video;%Count%"), s_mp4));
    EXPECT_EQ(video.Audio_Count(), cliInform(QStringLiteral("Audio;%Count%"), s_mp4).toDouble());
    EXPECT_GT(video.Audio_Count(), 0.0);
    EXPECT_EQ(video.Audio_Format(), QStringLiteral("AAC"));
    EXPECT_EQ(video.Audio_Channels(), QStringLiteral("1"));
    EXPECT_EQ(video.Audio_SamplingRate(), QStringLiteral("44100"));
    EXPECT_EQ(video.Subtitle_Count(), 0.0);
    video.CloseFile();
    // Properties ask the library at each read, so nothing of the closed file may remain.
    EXPECT_EQ(video.General_Duration(), QString());
    video.CloseFile(); // a second close does nothing

    clsMediaInfoFile song;
    song.OpenFile(s_mp3);
    EXPECT_EQ(song.Audio_Format(), QStringLiteral("MPEG Audio"));
    // Without a width the whole text is empty, not a lone "x".
    EXPECT_EQ(song.Video_Resolution(), QString());
    EXPECT_EQ(song.Video_Width(), QString());
    EXPECT_EQ(song.General_VideoCount(), 0.0);
    // Opening another file releases the first library object first.
    song.OpenFile(s_mp4);
    // The song gave an empty text here, so this value can only come from the second file.
    EXPECT_EQ(song.Video_Resolution(), QStringLiteral("320x240"));
}

TEST_F(MediaInfoTest, FileNamesOutsideAsciiOpen)
{
    clsMediaInfoFile media;
    media.OpenFile(s_accented);
    EXPECT_TRUE(media.General_Duration().startsWith(QStringLiteral("00:00:03")));
    // The name comes back without folder or extension, with its accents intact.
    EXPECT_EQ(media.General_FileName(), QStringLiteral("clipe ação"));
}

TEST_F(MediaInfoTest, NothingOpenOrNothingReadableReadsEmpty)
{
    clsMediaInfoFile media;
    // No file has been opened yet, so there is no library object to ask.
    EXPECT_EQ(media.General_Duration(), QString());
    EXPECT_EQ(media.Audio_Count(), 0.0);
    EXPECT_EQ(media.Video_Resolution(), QString());

    // The file does not exist, and OpenFile reports nothing: the empty properties are the only
    // sign.
    media.OpenFile(s_dir->filePath(QStringLiteral("missing.mp4")));
    EXPECT_EQ(media.General_Duration(), QString());
    EXPECT_EQ(media.General_CodecExtensions(), QString());
    EXPECT_EQ(media.General_VideoCount(), 0.0);
    EXPECT_EQ(media.Video_Resolution(), QString());
    EXPECT_EQ(media.Video_Width(), QString());
    // The object ends with the file open: its end releases it.
}

TEST_F(MediaInfoTest, WithoutTheLibraryEverythingIsEmptyOrZero)
{
    // The binding is shared by the whole process, so this reaches every object made below.
    LibraryFile absent(QStringLiteral("libmediainfo-absent.so.0"));
    clsMediaInfo mi;
    EXPECT_EQ(mi.MediaInfo_New(), nullptr);
    EXPECT_EQ(mi.MediaInfo_Option(nullptr, QStringLiteral("Info_Version"), QString()), QString());
    EXPECT_EQ(mi.MediaInfo_Open(nullptr, s_mp4), 0);
    EXPECT_EQ(mi.MediaInfo_Count_Get(nullptr, 1, -1), 0);
    EXPECT_EQ(mi.MediaInfo_Get(nullptr, 0, 0, QStringLiteral("Format"), 1, 0), QString());
    // With no function bound, both calls must simply return.
    mi.MediaInfo_Close(nullptr);
    mi.MediaInfo_Delete(nullptr);

    clsMediaInfoFile media;
    // The clip itself is good, so the empty answers below come from the absent library alone.
    media.OpenFile(s_mp4);
    EXPECT_EQ(media.General_Duration(), QString());
    EXPECT_EQ(media.General_AudioCount(), 0.0);
}
