// The engine with real media files: a DVD-video folder made by ffmpeg and
// dvdauthor written as an image with its UDF bridge and read by lsdvd, and
// WAV files of CD audio as tracks.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "platform/disc/DiscEngine.h"
#include "platform/disc/tests/DiscTestSupport.h"
#include "platform/win/Testing.h"
#include "testing/TempHome.h"

using namespace plat::disc;
using namespace disc_test;

namespace {

// Runs ffmpeg with the arguments; true when it made its output.
bool ffmpeg(const QStringList& arguments)
{
    // Stays -1 when the tool can't be run at all, because runTool then returns before it writes
    // the exit code.
    int rc = -1;
    runTool(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")} + arguments, &rc);
    return rc == 0;
}

// A folder with AUDIO_TS and VIDEO_TS for one short PAL clip.
QString authorDvd(const QString& folder)
{
    const QString movie = folder + QStringLiteral("/movie_0.mpg");
    // Two generated inputs, a one-second picture and a tone, so no media file has to be kept with
    // the tests. The "file:" prefix makes ffmpeg take the rest as a plain path and not look for a
    // protocol in it.
    if (!ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=352x288:rate=25:duration=1"),
                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=1"),
                 QStringLiteral("-target"), QStringLiteral("pal-dvd"), QStringLiteral("file:") + movie}))
        return {};
    const QString xml = writeFile(folder + QStringLiteral("/dvdauthor.xml"),
                                  "<dvdauthor><vmgm/><titleset><titles><video format=\"pal\" aspect=\"4:3\"/><pgc><vob file=\"" + movie.toUtf8()
                                      + "\"/></pgc></titles></titleset></dvdauthor>");
    plat::ChildProcessOptions options;
    options.program = QStringLiteral("dvdauthor");
    options.arguments = {QStringLiteral("-o"), folder + QStringLiteral("/dvd"), QStringLiteral("-x"), xml};
    QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
    // The empty vmgm element names no video format, so dvdauthor gets its default from this
    // variable. It is added to a copy of the test's own environment, which keeps PATH and the rest
    // in the list.
    environment << QStringLiteral("VIDEO_FORMAT=PAL");
    options.environment = environment;
    options.timeLimitMs = testing_support::patientMs();
    const auto run = plat::runChildProcess(options);
    // A run that gave no result has no value to read, so that is tested before the exit code.
    if (!run || run.value().exitCode != 0)
        return {};
    return folder + QStringLiteral("/dvd");
}

// The window layer is reset before and after each test, so no state of it passes from one test to
// the next.
class DiscMediaTest : public ::testing::Test {
protected:
    void SetUp() override { plat::testing::resetWindowLayer(); }
    void TearDown() override { plat::testing::resetWindowLayer(); }

    testing_support::TempHome m_home;
    QTemporaryDir m_dir;
};

TEST_F(DiscMediaTest, DvdVideoImageHasItsUdfBridgeAndPlays)
{
    const QString dvd = authorDvd(m_dir.path());
    ASSERT_FALSE(dvd.isEmpty());
    const QString drivePath = m_dir.filePath(QStringLiteral("dvd.img"));
    // The options are written before the engine is created. They name one drive, backed by a plain
    // file that can be read back later.
    m_home.writeOptions(QStringLiteral("VIDLARK_DISC_DRIVES=stdio:%1\n").arg(drivePath));
    auto engine = createDiscEngine();
    ASSERT_TRUE(engine->Initialize(false));
    EventLog log(*engine);
    DataDiscProject& project = engine->DataProject();
    ASSERT_TRUE(project.RootFolder().AddFolder(dvd + QStringLiteral("/AUDIO_TS/*.*"), QStringLiteral("/AUDIO_TS")));
    ASSERT_TRUE(project.RootFolder().AddFolder(dvd + QStringLiteral("/VIDEO_TS/*.*"), QStringLiteral("/VIDEO_TS")));
    project.VolumeLabel = QStringLiteral("MEU_DVD");
    ASSERT_TRUE(project.RootFolder().Build());
    project.Options.FileSystemKind = FileSystemKind::IsoUdf;
    project.Options.DVDVideo = true;
    project.Options.Verify = true;
    const QString image = m_dir.filePath(QStringLiteral("dvd.iso"));
    // -1 means only that the work has begun; how it ends comes through the events, so the loop has
    // to be pumped.
    ASSERT_EQ(project.WriteImage(image), -1);
    ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
    // ended() is also true after a failure or a cancel, so the last event tells success: percent
    // 100, track 1, stage 9.
    ASSERT_EQ(log.events.last(), QStringLiteral("progress 100 1 9")) << log.lastError.Message.toStdString();
    const int files = int(QDir(dvd + QStringLiteral("/VIDEO_TS")).entryList(QDir::Files).size());
    // Both places take the same number: with 5 files the text is "verify-done 5 5", every verified
    // file matched. Only VIDEO_TS is counted, so AUDIO_TS must add none.
    EXPECT_TRUE(log.events.contains(QStringLiteral("verify-done %1 %1").arg(files))) << log.events.join(QLatin1Char('\n')).toStdString();
    // ImageBytes is held to be an upper bound, not the exact size.
    EXPECT_LE(QFileInfo(image).size(), int64_t(project.ImageBytes()));

    EXPECT_TRUE(runTool(QStringLiteral("isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), image}).contains(QStringLiteral("Volume id: MEU_DVD")));
    // UDF's volume recognition sequence follows the ISO 9660 descriptors.
    const QByteArray head = readFile(image).left(32 * 2048);
    // The descriptors start at sector 16, byte 32768, so the 65536 bytes read leave 16 sectors for
    // them. BEA01 opens the extended area and NSR02 marks UDF in it.
    EXPECT_TRUE(head.contains("BEA01") && head.contains("NSR02"));
    const QString titles = runTool(QStringLiteral("lsdvd"), {image});
    EXPECT_TRUE(titles.contains(QStringLiteral("Title: 01"))) << titles.toStdString();

    // The same to a drive: genisoimage writes into a pipe the drive reads.
    log.events.clear();
    ASSERT_EQ(engine->DeviceCount(), 1);
    ASSERT_EQ(project.Burn(*engine->Device(0)), -1);
    // ended() looks through the whole list, so without the clear above it would find the first
    // run's end and return at once.
    ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
    ASSERT_EQ(log.events.last(), QStringLiteral("progress 100 1 9")) << log.lastError.Message.toStdString();
    EXPECT_TRUE(log.events.contains(QStringLiteral("verify-done %1 %1").arg(files)));
    // The drive's backing file holds the burned disc, so lsdvd reads it like an image.
    EXPECT_TRUE(runTool(QStringLiteral("lsdvd"), {drivePath}).contains(QStringLiteral("Title: 01")));
}

TEST_F(DiscMediaTest, AudioTracksTakeOnlyCdAudioInOrder)
{
    const QString cd = m_dir.filePath(QStringLiteral("faixa 1.wav"));
    const QString mono = m_dir.filePath(QStringLiteral("mono.wav"));
    const QStringList tone{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=2")};
    ASSERT_TRUE(ffmpeg(tone + QStringList{QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("file:") + cd}));
    // Differs from the good file in its channel count: one where CD audio has two.
    ASSERT_TRUE(ffmpeg(tone + QStringList{QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("file:") + mono}));
    const QString drivePath = m_dir.filePath(QStringLiteral("unidade.img"));
    m_home.writeOptions(QStringLiteral("VIDLARK_DISC_DRIVES=stdio:%1\n").arg(drivePath));
    auto engine = createDiscEngine();
    ASSERT_TRUE(engine->Initialize(false));
    EventLog log(*engine);
    AudioDiscProject& project = engine->AudioProject();
    EXPECT_FALSE(project.Build()) << "no track";
    // AddTrack answers 0 for a refusal. Position 2 is refused while the list is empty.
    EXPECT_EQ(project.AddTrack(cd, 2), 0) << "tracks come in order";
    EXPECT_EQ(project.AddTrack(mono, 1), 0);
    EXPECT_EQ(project.AddTrack(m_dir.filePath(QStringLiteral("falta.wav")), 1), 0);
    // Position 1 is still free, so the refused calls left nothing behind. The same file may then
    // be added again as track 2.
    EXPECT_NE(project.AddTrack(cd, 1), 0);
    EXPECT_NE(project.AddTrack(cd, 2), 0);
    ASSERT_TRUE(project.Build());
    // Two seconds a track, and the pause before the first one.
    EXPECT_EQ(project.LengthBlocks(), 150 + 2 * 150);
    // 75 blocks make a second: 150 for the pause and 150 for each track give 450, or 6 seconds.
    EXPECT_EQ(BlockCount(project.LengthBlocks()).Text(), QStringLiteral("00:06"));
    EXPECT_EQ(BlockCount(74 * 60 * 75).Text(), QStringLiteral("74:00"));

    // A file takes no audio tracks: the write fails with the reason.
    ASSERT_EQ(project.Burn(*engine->Device(0)), -1);
    ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
    // The failure must be the last event, with no progress after it. Burn itself still returned
    // -1, so the refusal shows only here.
    EXPECT_EQ(log.events.last(), QStringLiteral("failure 4"));
    EXPECT_TRUE(log.lastError.Message.contains(QStringLiteral("audio"))) << log.lastError.Message.toStdString();
}

} // namespace
