// The disc engine on the real libraries: data images written to a file and
// to a "stdio:" pseudo-drive, read back by the engine's own verification and
// by independent tools, a DVD-video image with its UDF bridge, audio
// tracks, failures and cancelling.

#include <algorithm>
#include <cerrno>
#include <functional>
#include <limits.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>

#include <udfread/udfread.h>

#include "platform/disc/DiscEngine.h"
#include "platform/disc/Verifier.h"
#include "platform/disc/tests/DiscTestSupport.h"
#include "platform/win/Testing.h"
#include "testing/CutNames.h"
#include "testing/ScopedEnv.h"
#include "testing/SmallDisk.h"
#include "testing/TempHome.h"

using namespace plat::disc;
using namespace disc_test;

namespace {

class DiscEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::testing::resetWindowLayer();
        ASSERT_TRUE(m_dir.isValid());
        m_sources = m_dir.filePath(QStringLiteral("fontes ç"));
        QDir().mkpath(m_sources + QStringLiteral("/pasta"));
        m_files = {writeFile(m_sources + QStringLiteral("/música 1.mp3"), someBytes(300000, 1)),
                   writeFile(m_sources + QStringLiteral("/b.bin"), someBytes(2500000, 2)),
                   writeFile(m_sources + QStringLiteral("/pasta/c.txt"), someBytes(5000, 3))};
    }
    void TearDown() override { plat::testing::resetWindowLayer(); }

    // The three files: two in the root, the folder as "/pasta".
    void fill(DataDiscProject& project)
    {
        ASSERT_TRUE(project.RootFolder().AddFile(m_files[0], QStringLiteral("/música 1.mp3")));
        ASSERT_TRUE(project.RootFolder().AddFile(m_files[1], QStringLiteral("/b.bin")));
        ASSERT_TRUE(project.RootFolder().AddFolder(m_sources + QStringLiteral("/pasta/*.*"), QStringLiteral("/pasta")));
        project.VolumeLabel = QStringLiteral("MEU_DISCO");
        ASSERT_TRUE(project.RootFolder().Build());
    }

    // A ready engine whose data project holds the three files, written as
    // `kind` (FileSystemKind); null when it is not ready.
    std::unique_ptr<DiscEngine> engineWithFilledProject(int32_t kind)
    {
        auto engine = createDiscEngine();
        if (!engine->Initialize(false))
            return nullptr;
        fill(engine->DataProject());
        engine->DataProject().Options.FileSystemKind = kind;
        return engine;
    }

    // A ready engine whose data project holds `source` alone, as
    // "/fonte.bin", written as `kind`; null when it is not ready.
    std::unique_ptr<DiscEngine> engineWithOneFile(const QString& source, int32_t kind)
    {
        auto engine = createDiscEngine();
        DataDiscProject& project = engine->DataProject();
        if (!engine->Initialize(false) || !project.RootFolder().AddFile(source, QStringLiteral("/fonte.bin")) || !project.RootFolder().Build())
            return nullptr;
        project.Options.FileSystemKind = kind;
        return engine;
    }

    // A ready engine whose one drive is a pseudo-drive writing into `name`
    // of the test's folder (its path in `drivePath`); null when it has none.
    std::unique_ptr<DiscEngine> engineWithPseudoDrive(const QString& name, QString& drivePath)
    {
        drivePath = m_dir.filePath(name);
        m_home.writeOptions(QStringLiteral("VIDLARK_DISC_DRIVES=stdio:%1\n").arg(drivePath));
        auto engine = createDiscEngine();
        if (!engine->Initialize(false) || engine->DeviceCount() != 1 || !engine->Device(0))
            return nullptr;
        return engine;
    }

    testing_support::TempHome m_home;
    QTemporaryDir m_dir;
    QString m_sources;
    QStringList m_files;
};

// Ranks of the stages in the order a write goes through them.
int rankOf(int stage)
{
    static const QList<int> order{BurnStage::Preparing, BurnStage::ImageCache, BurnStage::Caching, BurnStage::LeadIn,
                                  BurnStage::Writing, BurnStage::ClosingTrack, BurnStage::LeadOut, BurnStage::UpdatingVolume,
                                  BurnStage::Finished};
    return int(order.indexOf(stage));
}

// The label holds 32 bytes of UTF-8: a longer one is cut between two
// characters, never inside one.
TEST(VolumeLabelTest, CutToItsBytesBetweenCharacters)
{
    const QString euro(QChar(0x20AC));
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // four bytes, two UTF-16 units
    const struct {
        QString label;
        QString written;
    } cases[] = {
        {QStringLiteral("  MEU_DISCO  "), QStringLiteral("MEU_DISCO")},
        {QStringLiteral("   "), QStringLiteral("DISCO")},
        {QString(40, QLatin1Char('A')), QString(32, QLatin1Char('A'))},
        {euro.repeated(11), euro.repeated(10)},
        {QStringLiteral("AB") + euro.repeated(10), QStringLiteral("AB") + euro.repeated(10)},
        {QStringLiteral("ABC") + euro.repeated(10), QStringLiteral("ABC") + euro.repeated(9)},
        {QStringLiteral("A") + face.repeated(8), QStringLiteral("A") + face.repeated(7)},
        {QString::fromUtf8("日本語の円盤名前テスト用ラベル"), QString::fromUtf8("日本語の円盤名前テス")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(volumeLabel(c.label), c.written) << c.label.toStdString();
        EXPECT_LE(volumeLabel(c.label).toUtf8().size(), 32);
    }
}

TEST_F(DiscEngineTest, DataImageIsWrittenVerifiedAndReadableByIndependentTools)
{
    auto engine = createDiscEngine();
    ASSERT_TRUE(engine->Initialize(false));
    EventLog log(*engine);
    DataDiscProject& project = engine->DataProject();
    fill(project);
    EXPECT_EQ(project.BlockSize(), 2048);
    EXPECT_GT(project.ImageBytes(), 2805000.0);
    EXPECT_EQ(project.ImageBlocks(), int32_t(project.ImageBytes() / 2048));

    project.Options.Verify = true;
    const QString image = m_dir.filePath(QStringLiteral("saída.iso"));
    ASSERT_EQ(project.WriteImage(image), -1);
    EXPECT_TRUE(log.events.isEmpty()) << "events come from the loop, not from the call";
    ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));

    EXPECT_EQ(log.events.first(), QStringLiteral("progress 0 1 0"));
    ASSERT_EQ(log.events.last(), QStringLiteral("progress 100 1 9")) << log.lastError.Message.toStdString();
    EXPECT_TRUE(log.events.contains(QStringLiteral("verify-start 3")));
    EXPECT_TRUE(log.events.contains(QStringLiteral("verify 3 1/3 /música 1.mp3")));
    EXPECT_TRUE(log.events.contains(QStringLiteral("verify 3 3/3 /pasta/c.txt")));
    EXPECT_TRUE(log.events.contains(QStringLiteral("verify-done 3 3")));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("saída.iso")});
    EXPECT_EQ(QFileInfo(image).size(), int64_t(project.ImageBytes()));

    const QString info = runTool(QStringLiteral("isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), image});
    EXPECT_TRUE(info.contains(QStringLiteral("Volume id: MEU_DISCO"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Joliet"))) << info.toStdString();
    const QString out = m_dir.filePath(QStringLiteral("extraído"));
    int rc = -1;
    runTool(QStringLiteral("osirrox"), {QStringLiteral("-indev"), image, QStringLiteral("-extract"), QStringLiteral("/"), out}, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(readFile(out + QStringLiteral("/música 1.mp3")), readFile(m_files[0]));
    EXPECT_EQ(readFile(out + QStringLiteral("/b.bin")), readFile(m_files[1]));
    EXPECT_EQ(readFile(out + QStringLiteral("/pasta/c.txt")), readFile(m_files[2]));
}

// A backslash is a character of a name like any other, on the disc and in
// the folder a pattern names: no folder is made of it.
TEST_F(DiscEngineTest, ABackslashIsPartOfAName)
{
    const QString folder = m_sources + QStringLiteral("/a\\b");
    QDir().mkpath(folder);
    const QString inFolder = writeFile(folder + QStringLiteral("/c.txt"), someBytes(700, 4));
    const QString file = writeFile(m_sources + QStringLiteral("/back\\slash.mp3"), someBytes(900, 5));
    auto engine = createDiscEngine();
    ASSERT_TRUE(engine->Initialize(false));
    EventLog log(*engine);
    DataDiscProject& project = engine->DataProject();
    ASSERT_TRUE(project.RootFolder().AddFile(file, QStringLiteral("/back\\slash.mp3")));
    ASSERT_TRUE(project.RootFolder().AddFolder(folder + QStringLiteral("/*.*"), QStringLiteral("/pasta")));
    ASSERT_TRUE(project.RootFolder().Build());
    const QString image = m_dir.filePath(QStringLiteral("barras.iso"));
    ASSERT_EQ(project.WriteImage(image), -1);
    ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
    ASSERT_EQ(log.events.last(), QStringLiteral("progress 100 1 9"));

    const QString listing = runTool(QStringLiteral("osirrox"), {QStringLiteral("-indev"), image, QStringLiteral("-find"), QStringLiteral("/")});
    EXPECT_TRUE(listing.contains(QStringLiteral("'/back\\slash.mp3'"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("'/pasta/c.txt'"))) << listing.toStdString();
    EXPECT_FALSE(listing.contains(QStringLiteral("'/back'"))) << listing.toStdString();
    const QString out = m_dir.filePath(QStringLiteral("extraído"));
    runTool(QStringLiteral("osirrox"), {QStringLiteral("-indev"), image, QStringLiteral("-extract"), QStringLiteral("/"), out});
    EXPECT_EQ(readFile(out + QStringLiteral("/back\\slash.mp3")), readFile(file));
    EXPECT_EQ(readFile(out + QStringLiteral("/pasta/c.txt")), readFile(inFolder));
}

TEST_F(DiscEngineTest, PseudoDriveTakesTheSameBytesAsTheImageFile)
{
    QString drivePath;
    auto engine = engineWithPseudoDrive(QStringLiteral("unidade.img"), drivePath);
    ASSERT_TRUE(engine);
    DiscDevice* drive = engine->Device(0);
    EXPECT_TRUE(drive->Description().startsWith(QStringLiteral("stdio:") + drivePath));
    EXPECT_TRUE(drive->WriteCapableB());
    ASSERT_TRUE(drive->RefreshMedia(false));
    const MediaInfo media = drive->Media();
    EXPECT_TRUE(media.IsReady);
    EXPECT_TRUE(media.IsDVD);
    EXPECT_FALSE(media.IsRewritable);
    EXPECT_EQ(media.MediaType, MediaType::File);
    EXPECT_EQ(media.Status, MediaStatus::Blank);
    EXPECT_GT(drive->FreeBlocks(true), 1000);
    EXPECT_EQ(drive->Erase(true, drive->EraseKind()), 0) << "a file cannot be erased";

    EventLog log(*engine);
    DataDiscProject& project = engine->DataProject();
    fill(project);
    const QString image = m_dir.filePath(QStringLiteral("direta.iso"));
    ASSERT_EQ(project.WriteImage(image), -1);
    ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
    ASSERT_EQ(log.events.last(), QStringLiteral("progress 100 1 9"));

    log.events.clear();
    project.Options.Verify = true;
    ASSERT_EQ(project.Burn(*drive), -1);
    EXPECT_EQ(project.Burn(*drive), 0) << "one write at a time";
    ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
    EXPECT_EQ(log.events.last(), QStringLiteral("progress 100 1 9"));
    const QList<int> stages = log.stages();
    EXPECT_EQ(stages.first(), BurnStage::Preparing);
    EXPECT_TRUE(stages.contains(BurnStage::Writing));
    for (qsizetype i = 1; i < stages.size(); ++i)
        EXPECT_LT(rankOf(stages[i - 1]), rankOf(stages[i])) << log.events.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.events.contains(QStringLiteral("verify-done 3 3"))) << log.events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readFile(drivePath), readFile(image));
    EXPECT_FALSE(readFile(image).isEmpty());
}

// A disc asked to stay open on a medium that cannot (a file, whether written
// track- or disc-at-once) is written and closed, not refused by the drive.
TEST_F(DiscEngineTest, AnOpenDiscIsClosedWhereTheMediumCannotStayOpen)
{
    QString drivePath;
    auto engine = engineWithPseudoDrive(QStringLiteral("aberta.img"), drivePath);
    ASSERT_TRUE(engine);
    DiscDevice& drive = *engine->Device(0);
    EventLog log(*engine);
    DataDiscProject& project = engine->DataProject();
    fill(project);
    for (const int32_t mode : {WriteMode::TrackAtOnce, WriteMode::DiscAtOnceData}) {
        SCOPED_TRACE(mode);
        QFile::remove(drivePath);
        ASSERT_TRUE(drive.RefreshMedia(false));
        EXPECT_FALSE(drive.CanLeaveOpen(mode));
        project.Options.CloseDisc = false;
        project.Options.WriteMode = mode;
        log.events.clear();
        ASSERT_EQ(project.Burn(drive), -1);
        ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
        EXPECT_EQ(log.events.last(), QStringLiteral("progress 100 1 9")) << log.lastError.Message.toStdString();
        const QString out = m_dir.filePath(QStringLiteral("aberta-%1").arg(mode));
        runTool(QStringLiteral("osirrox"), {QStringLiteral("-indev"), drivePath, QStringLiteral("-extract"), QStringLiteral("/"), out});
        EXPECT_EQ(readFile(out + QStringLiteral("/b.bin")), readFile(m_files[1]));
    }
}

TEST_F(DiscEngineTest, FailuresAndCancelLeaveNoFileBehind)
{
    auto engine = createDiscEngine();
    ASSERT_TRUE(engine->Initialize(false));
    EventLog log(*engine);
    DataDiscProject& project = engine->DataProject();
    EXPECT_EQ(project.WriteImage(m_dir.filePath(QStringLiteral("x.iso"))), 0) << "nothing built";
    EXPECT_FALSE(project.RootFolder().Build()) << "an empty project";
    EXPECT_FALSE(project.RootFolder().AddFile(m_dir.filePath(QStringLiteral("falta.mp3")), QStringLiteral("/falta.mp3")));
    fill(project);

    const QString missing = m_dir.filePath(QStringLiteral("não existe/x.iso"));
    ASSERT_EQ(project.WriteImage(missing), -1);
    ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("progress 0 1 0"), QStringLiteral("progress 0 1 11"), QStringLiteral("failure 2")}));
    EXPECT_EQ(log.lastError.FileError.FileName, missing);
    EXPECT_FALSE(log.lastError.FileError.Text.isEmpty());

    log.events.clear();
    const QString cancelled = m_dir.filePath(QStringLiteral("cancelada.iso"));
    ASSERT_EQ(project.WriteImage(cancelled), -1);
    project.Cancel();
    ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
    EXPECT_EQ(log.events.last(), QStringLiteral("progress 0 1 10"));
    EXPECT_FALSE(QFileInfo::exists(cancelled));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// An image whose folder runs out of room, made by the library or by the
// UDF tool, fails as the output file's error with the system's number for
// it, and leaves no part of the image behind.
TEST_F(DiscEngineTest, AnImageThatRunsOutOfRoomFailsWithTheSystemsError)
{
    const QString small = m_dir.filePath(QStringLiteral("pequeno/"));
    testing_support::SmallDisk disk(small, 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    for (const int32_t kind : {FileSystemKind::IsoJolietRockRidge, FileSystemKind::IsoUdf}) {
        SCOPED_TRACE(kind);
        auto engine = engineWithFilledProject(kind);
        ASSERT_TRUE(engine);
        EventLog log(*engine);
        DataDiscProject& project = engine->DataProject();
        const QString image = small + QStringLiteral("x.iso");
        ASSERT_EQ(project.WriteImage(image), -1);
        ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
        EXPECT_EQ(log.events.last(), QStringLiteral("failure %1").arg(ErrorKind::OutputFile));
        EXPECT_EQ(log.lastError.FileError.Code, ENOSPC);
        EXPECT_EQ(log.lastError.FileError.FileName, image);
        EXPECT_FALSE(log.stages().contains(BurnStage::Finished));
        EXPECT_EQ(QDir(small).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST_F(DiscEngineTest, VerificationTellsEachKindOfDifference)
{
    auto engine = createDiscEngine();
    ASSERT_TRUE(engine->Initialize(false));
    EventLog log(*engine);
    fill(engine->DataProject());
    const QString path = m_dir.filePath(QStringLiteral("v.iso"));
    ASSERT_EQ(engine->DataProject().WriteImage(path), -1);
    ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));

    // Sources changed after the write, one kind of difference each.
    const QString sameSize = writeFile(m_dir.filePath(QStringLiteral("igual.bin")), someBytes(300000, 9));
    const QString shorter = writeFile(m_dir.filePath(QStringLiteral("curto.bin")), someBytes(2499999, 2));
    const struct {
        ProjectFile file;
        int32_t result;
    } cases[] = {
        {{QStringLiteral("/música 1.mp3"), m_files[0]}, VerifyResult::Matched},
        {{QStringLiteral("/música 1.mp3"), sameSize}, VerifyResult::ContentDiffers},
        {{QStringLiteral("/b.bin"), shorter}, VerifyResult::SizeDiffers},
        {{QStringLiteral("/pasta/c.txt"), m_dir.filePath(QStringLiteral("sumiu.txt"))}, VerifyResult::SourceUnreadable},
        {{QStringLiteral("/pasta/d.txt"), m_files[2]}, VerifyResult::DiscUnreadable},
        {{QStringLiteral("/PASTA/C.TXT"), m_files[2]}, VerifyResult::Matched},
    };
    std::vector<ProjectFile> files;
    for (const auto& c : cases)
        files.push_back(c.file);
    Verifier verifier(fileBlockReader(path), files);
    verifier.start();
    ASSERT_TRUE(pumpUntil([&] { return verifier.finished(); }));
    const auto outcomes = verifier.take();
    ASSERT_EQ(outcomes.size(), std::size(cases));
    for (size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].result, cases[i].result) << outcomes[i].entry.DiscPath.toStdString() << " " << outcomes[i].entry.SourcePath.toStdString();
        EXPECT_EQ(outcomes[i].index, int32_t(i + 1));
    }
}

// What a reader of UDF (libudfread) finds in an image: every path under
// the root, folders ending in "/", as the bytes of its names.
QStringList udfPaths(const QString& image)
{
    QStringList paths;
    udfread* udf = udfread_init();
    if (!udf || udfread_open(udf, QFile::encodeName(image).constData()) < 0) {
        if (udf)
            udfread_close(udf);
        return paths;
    }
    const std::function<void(const QByteArray&)> walk = [&](const QByteArray& folder) {
        UDFDIR* dir = udfread_opendir(udf, folder.isEmpty() ? "/" : folder.constData());
        if (!dir)
            return;
        udfread_dirent entry{};
        while (udfread_readdir(dir, &entry)) {
            const QByteArray name(entry.d_name);
            if (name == "." || name == "..")
                continue;
            const QByteArray path = folder + '/' + name;
            paths << QString::fromUtf8(path) + (entry.d_type == UDF_DT_DIR ? QStringLiteral("/") : QString());
            if (entry.d_type == UDF_DT_DIR)
                walk(path);
        }
        udfread_closedir(dir);
    };
    walk({});
    udfread_close(udf);
    paths.sort();
    return paths;
}

// The bytes of a file of an image's UDF tree, read by libudfread.
QByteArray udfFile(const QString& image, const QString& path)
{
    QByteArray bytes;
    udfread* udf = udfread_init();
    if (udf && udfread_open(udf, QFile::encodeName(image).constData()) >= 0) {
        if (UDFFILE* file = udfread_file_open(udf, path.toUtf8().constData())) {
            char chunk[65536];
            for (ssize_t n; (n = udfread_file_read(file, chunk, sizeof chunk)) > 0;)
                bytes.append(chunk, qsizetype(n));
            udfread_file_close(file);
        }
    }
    if (udf)
        udfread_close(udf);
    return bytes;
}

// An image with a UDF bridge holds its names as written, whatever the
// locale the image program runs in, and its verification reads them where
// the image's readers do, in its UDF tree (its ISO 9660 tree holds short
// names only): "/música 1.mp3" verifies. An image whose UDF name came out
// another, as the program's locale read the name's bytes, is not called
// good.
TEST_F(DiscEngineTest, AUdfImageHoldsItsNamesAndIsVerifiedByThem)
{
    testing_support::ScopedEnv plain("LC_ALL", QStringLiteral("C"));
    auto engine = engineWithFilledProject(FileSystemKind::IsoUdf);
    ASSERT_TRUE(engine);
    EventLog log(*engine);
    DataDiscProject& project = engine->DataProject();
    project.Options.Verify = true;
    const QString image = m_dir.filePath(QStringLiteral("udf.iso"));
    ASSERT_EQ(project.WriteImage(image), -1);
    ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
    ASSERT_EQ(log.events.last(), QStringLiteral("progress 100 1 9")) << log.lastError.Message.toStdString();
    EXPECT_TRUE(log.events.contains(QStringLiteral("verify %1 1/3 /música 1.mp3").arg(VerifyResult::Matched))) << log.events.join(u'\n').toStdString();
    EXPECT_TRUE(log.events.contains(QStringLiteral("verify-done 3 3"))) << log.events.join(u'\n').toStdString();
    EXPECT_EQ(udfPaths(image), (QStringList{QStringLiteral("/b.bin"), QStringLiteral("/música 1.mp3"), QStringLiteral("/pasta/"), QStringLiteral("/pasta/c.txt")}));
    EXPECT_EQ(udfFile(image, QStringLiteral("/música 1.mp3")), readFile(m_files[0]));

    // The image program left to read the names in the locale's charset.
    const QString stage = m_dir.filePath(QStringLiteral("palco"));
    ASSERT_TRUE(QDir().mkpath(stage));
    ASSERT_TRUE(QFile::link(m_files[0], stage + QStringLiteral("/música 1.mp3")));
    ASSERT_TRUE(QFile::link(m_files[1], stage + QStringLiteral("/b.bin")));
    const QString bad = m_dir.filePath(QStringLiteral("nomes-trocados.iso"));
    int rc = -1;
    runTool(QStringLiteral("genisoimage"), {QStringLiteral("-quiet"), QStringLiteral("-follow-links"), QStringLiteral("-udf"), QStringLiteral("-o"), bad, stage}, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(udfPaths(bad), (QStringList{QStringLiteral("/b.bin"), QStringLiteral("/mÃºsica 1.mp3")}));
    Verifier verifier(fileBlockReader(bad), {{QStringLiteral("/música 1.mp3"), m_files[0]}, {QStringLiteral("/b.bin"), m_files[1]}}, VerifiedTree::Udf);
    verifier.start();
    ASSERT_TRUE(pumpUntil([&] { return verifier.finished(); }));
    const auto outcomes = verifier.take();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].result, VerifyResult::DiscUnreadable);
    EXPECT_EQ(outcomes[1].result, VerifyResult::Matched);
}

// The hidden file an image is written into, in `folder` (empty: none).
QString hiddenImageIn(const QString& folder)
{
    const QStringList hidden = QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    return hidden.size() == 1 ? folder + QLatin1Char('/') + hidden.first() : QString();
}

// An image is put at the user's name only once it is the very file made for
// it, whole: an image program that wrote nothing, wrote its image beside the
// file it was handed, wrote part of it, or left a link in its place, and a
// file put in the place of the one being written, make the write fail with
// that cause named, and nothing of it stays in the folder.
TEST_F(DiscEngineTest, AnImageThatIsNotTheOneWrittenFailsNamed)
{
    const QString folder = m_dir.filePath(QStringLiteral("imagens"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        const char* fault;
        int32_t kind;
        const char* said;
    } cases[] = {
        {"nothing", FileSystemKind::IsoUdf, "está vazia"},
        {"elsewhere", FileSystemKind::IsoUdf, "está vazia"},
        {"short", FileSystemKind::IsoUdf, "está incompleta: tem 100000 de "},
        {"link", FileSystemKind::IsoUdf, "foi apagado ou trocado"},
        {"swapped", FileSystemKind::IsoUdf, "foi apagado ou trocado"},
        {"swapped", FileSystemKind::IsoJolietRockRidge, "foi apagado ou trocado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " " + std::to_string(c.kind));
        const QString bin = m_dir.filePath(QStringLiteral("bin-%1").arg(QLatin1String(c.fault)));
        QDir().mkpath(bin);
        const bool swapped = QLatin1String(c.fault) == QLatin1String("swapped");
        if (!swapped)
            fakeUdfProgram(bin, QLatin1String(c.fault));
        testing_support::ScopedEnv path("PATH", bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
        auto engine = engineWithFilledProject(c.kind);
        ASSERT_TRUE(engine);
        EventLog log(*engine);
        DataDiscProject& project = engine->DataProject();
        // Once the write has begun, another file takes the hidden one's name.
        engine->BurnProgress.connect([&](int16_t, int16_t, int32_t stage) {
            const QString hidden = hiddenImageIn(folder);
            if (swapped && stage == BurnStage::Preparing && !hidden.isEmpty() && QFile::remove(hidden))
                writeFile(hidden, someBytes(4096, 7));
        });
        const QString image = folder + QStringLiteral("/imagem.iso");
        ASSERT_EQ(project.WriteImage(image), -1);
        ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
        EXPECT_EQ(log.events.last(), QStringLiteral("failure %1").arg(ErrorKind::OutputFile)) << log.events.join(u'\n').toStdString();
        EXPECT_EQ(log.lastError.FileError.FileName, image);
        EXPECT_TRUE(log.lastError.FileError.Text.contains(QString::fromUtf8(c.said))) << log.lastError.FileError.Text.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
    }
}

// A cancel at any moment before the image is put in place, with either
// writer: as the write begins, once every byte is written (before the job
// has heard of it), as the verification of the hidden image begins, and
// once it has ended. The write ends cancelled, the file at the name the
// user agreed to replace stays byte for byte (or the name stays free), and
// nothing hidden is left.
TEST_F(DiscEngineTest, ACancelBeforeTheImageIsPlacedLeavesThePlaceAsItWas)
{
    enum class At { Write, LastByte, VerifyStart, VerifyDone };
    const QByteArray mine("o arquivo do usuário");
    for (const int32_t kind : {FileSystemKind::IsoJolietRockRidge, FileSystemKind::IsoUdf}) {
        for (const At at : {At::Write, At::LastByte, At::VerifyStart, At::VerifyDone}) {
            for (const bool agreed : {false, true}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << ", at " << int(at) << (agreed ? ", agreed file" : ", no file"));
                const QString folder = m_dir.filePath(QStringLiteral("cancelada-%1-%2-%3").arg(kind).arg(int(at)).arg(agreed));
                ASSERT_TRUE(QDir().mkpath(folder));
                const QString image = folder + QStringLiteral("/disco.iso");
                if (agreed)
                    writeFile(image, mine);
                const std::optional<plat::FileMark> mark = agreed ? plat::markOf(QFile::encodeName(image)) : std::nullopt;
                // genisoimage's last byte: a stand-in tells of it, and waits.
                const QString bin = folder + QStringLiteral("-bin");
                QDir().mkpath(bin);
                const bool held = kind == FileSystemKind::IsoUdf && at == At::LastByte;
                if (held)
                    fakeUdfProgram(bin, QStringLiteral("held"));
                testing_support::ScopedEnv path("PATH", held ? bin + QLatin1Char(':') + qEnvironmentVariable("PATH") : qEnvironmentVariable("PATH"));
                auto engine = engineWithFilledProject(kind);
                ASSERT_TRUE(engine);
                EventLog log(*engine);
                DataDiscProject& project = engine->DataProject();
                project.Options.Verify = true;
                engine->BurnProgress.connect([&](int16_t, int16_t, int32_t stage) {
                    if (stage != BurnStage::Preparing || (at != At::Write && at != At::LastByte))
                        return;
                    // The writer goes on by itself meanwhile: the cancel comes
                    // once the image is whole. The clock only guards a hang.
                    const QDeadlineTimer guard = testing_support::testDeadline();
                    while (at == At::LastByte && !guard.hasExpired()
                           && !(held ? QFileInfo::exists(bin + QStringLiteral("/whole"))
                                     : QFileInfo(hiddenImageIn(folder)).size() >= int64_t(project.ImageBytes())))
                        QThread::msleep(5);
                    project.Cancel();
                });
                engine->VerifyStart.connect([&](int32_t) {
                    if (at == At::VerifyStart)
                        project.Cancel();
                });
                engine->VerifyDone.connect([&](int32_t, int32_t) {
                    if (at == At::VerifyDone)
                        project.Cancel();
                });
                ASSERT_EQ(project.WriteImage(image, mark), -1);
                ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
                EXPECT_EQ(log.stages().last(), BurnStage::Cancelled) << log.events.join(u'\n').toStdString();
                EXPECT_EQ(!log.events.filter(QStringLiteral("verify-done")).isEmpty(), at == At::VerifyDone) << log.events.join(u'\n').toStdString();
                EXPECT_EQ(project.ImagePath(), QString());
                EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                          agreed ? QStringList{QStringLiteral("disco.iso")} : QStringList());
                if (agreed) {
                    EXPECT_EQ(readFile(image), mine);
                }
            }
        }
    }
}

// An image in which a file does not read back as its source (a byte of the
// source changed once the image was whole, before it was read back), made
// by the library or by genisoimage, is put nowhere: the write ends with its
// verification telling the difference, the file the user agreed to replace
// stays byte for byte (or the name stays free), and nothing of the image
// is left.
TEST_F(DiscEngineTest, AnImageThatFailsItsVerificationIsPutNowhere)
{
    const QByteArray mine("o arquivo do usuário");
    for (const int32_t kind : {FileSystemKind::IsoJolietRockRidge, FileSystemKind::IsoUdf}) {
        for (const bool agreed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (agreed ? ", agreed file" : ", no file"));
            const QString folder = m_dir.filePath(QStringLiteral("nao-confere-%1-%2").arg(kind).arg(agreed));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString image = folder + QStringLiteral("/disco.iso");
            if (agreed)
                writeFile(image, mine);
            const std::optional<plat::FileMark> mark = agreed ? plat::markOf(QFile::encodeName(image)) : std::nullopt;
            const QString source = writeFile(folder + QStringLiteral("-fonte.bin"), QByteArray(300000, 'a'));
            // genisoimage changes the byte itself once its image is whole.
            const QString bin = folder + QStringLiteral("-bin");
            QDir().mkpath(bin);
            fakeUdfProgram(bin, QStringLiteral("changed"));
            testing_support::ScopedEnv path("PATH", bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
            auto engine = engineWithOneFile(source, kind);
            ASSERT_TRUE(engine);
            EventLog log(*engine);
            DataDiscProject& project = engine->DataProject();
            project.Options.Verify = true;
            // The library's image: the byte changes here once the image is
            // whole (its writer goes on by itself meanwhile).
            engine->BurnProgress.connect([&](int16_t, int16_t, int32_t stage) {
                if (kind != FileSystemKind::IsoJolietRockRidge || stage != BurnStage::Preparing)
                    return;
                EXPECT_TRUE(testing_support::pollUntil([&] { return QFileInfo(hiddenImageIn(folder)).size() >= int64_t(project.ImageBytes()); },
                                                       testing_support::testDeadline(), 5));
                writeFile(source, QByteArray(100, 'a') + 'b' + QByteArray(299899, 'a'));
            });
            ASSERT_EQ(project.WriteImage(image, mark), -1);
            ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));

            EXPECT_TRUE(log.events.contains(QStringLiteral("verify %1 1/1 /fonte.bin").arg(VerifyResult::ContentDiffers))) << log.events.join(u'\n').toStdString();
            EXPECT_TRUE(log.events.contains(QStringLiteral("verify-done 0 1"))) << log.events.join(u'\n').toStdString();
            EXPECT_EQ(log.events.last(), QStringLiteral("progress 100 1 9")) << log.events.join(u'\n').toStdString();
            EXPECT_EQ(project.ImagePath(), QString());
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      agreed ? QStringList{QStringLiteral("disco.iso")} : QStringList());
            if (agreed) {
                EXPECT_EQ(readFile(image), mine);
            }
        }
    }
}

// The volume names an image carries: its ISO 9660 name (the bytes it
// holds), its Joliet name and, when `udf`, its UDF name; empty where it
// has none.
struct VolumeNames {
    QString iso9660;
    QString joliet;
    QString udf;
};

VolumeNames volumeNamesOf(const QString& image, bool udf)
{
    const QByteArray bytes = readFile(image);
    const auto unpadded = [](QString name) {
        while (name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        return name;
    };
    VolumeNames names;
    // The volume descriptors, from block 16 to their terminator.
    for (qsizetype at = 16 * 2048; at + 2048 <= bytes.size() && bytes.mid(at + 1, 5) == "CD001" && uchar(bytes[at]) != 255; at += 2048) {
        const QByteArray id = bytes.mid(at + 40, 32);
        if (bytes[at] == 1)
            names.iso9660 = unpadded(QString::fromUtf8(id));
        if (bytes[at] == 2) {
            QString joliet;
            for (int i = 0; i < 32; i += 2)
                joliet += QChar(char16_t((uchar(id[i]) << 8) | uchar(id[i + 1])));
            names.joliet = unpadded(joliet);
        }
    }
    udfread* reader = udf ? udfread_init() : nullptr;
    if (reader && udfread_open(reader, QFile::encodeName(image).constData()) >= 0)
        names.udf = QString::fromUtf8(udfread_get_volume_id(reader));
    if (reader)
        udfread_close(reader);
    return names;
}

// A disc name the disc's volume names cannot hold as it is (a character
// beyond U+FFFF or none at all, a control character, more bytes or
// characters than the name holds), or one genisoimage would write
// otherwise, is refused with its cause named: those beyond the names' rules
// before anything runs. A name taken comes out as it is in the ISO 9660
// name and in the UDF name of an image made by genisoimage, or in the
// Joliet name of one made by the library (whose ISO 9660 name keeps only
// the characters ISO 9660 allows, as its rules say).
TEST_F(DiscEngineTest, ADiscNameIsTakenOnlyAsEveryVolumeNameHoldsIt)
{
    const QString party = QStringLiteral("Festa ") + QString::fromUtf8("\xF0\x9F\x8E\x89");
    const QString boom = QStringLiteral("a") + QString::fromUtf8("\xF0\x9F\x92\xA5") + QStringLiteral("b");
    const QString twelve = QString::fromUtf8("日本語の円盤名前テスト用");
    const QString ten = QString::fromUtf8("日本語の円盤名前テス");
    const QString euro = QString::fromUtf8("Festa de Natal €");
    const QString latin = QString::fromUtf8("ÇÃÕÉÍÓÚÀÂÊÔçãõéí");
    const struct {
        QString label;
        bool udf;
        const char* cause; // a part of the refusal; null: taken
        bool asksTheTool;
    } cases[] = {
        {party, true, "O caractere 🎉 (U+1F389) não cabe no nome de um disco", false},
        {party, false, "O caractere 🎉 (U+1F389) não cabe no nome de um disco", false},
        {boom, true, "(U+1F4A5)", false},
        {QStringLiteral("x") + QChar(0xD83C), false, "caractere inválido (U+D83C)", false},
        {QStringLiteral("abc\tdef"), true, "caracteres de controle, como o U+0009", false},
        {QStringLiteral("ab") + QChar(0x85) + QStringLiteral("c"), false, "caracteres de controle, como o U+0085", false},
        {twelve, true, "tem 36 bytes", false},
        {twelve, false, "tem 36 bytes", false},
        {euro, true, "tem 16 caracteres, e o nome UDF de um disco guarda no máximo 15 quando um deles passa de U+00FF", false},
        {QString(31, QLatin1Char('A')), true, "tem 31 caracteres, e o nome UDF de um disco guarda no máximo 30", false},
        {QString(17, QLatin1Char('A')), false, "tem 17 caracteres, e o nome Joliet de um disco guarda no máximo 16", false},
        {QStringLiteral("a*b:c"), true, "O programa genisoimage gravaria o nome do disco como \"a_b_c\"", true},
        {QStringLiteral("a*b:c"), false, nullptr, false},
        {euro, false, nullptr, false},
        {QString(17, QLatin1Char('A')), true, nullptr, true},
        {QStringLiteral("  MEU_DISCO "), true, nullptr, true},
        {QStringLiteral("  MEU_DISCO "), false, nullptr, false},
        {latin, true, nullptr, true},
        {latin, false, nullptr, false},
        {ten, true, nullptr, true},
        {ten, false, nullptr, false},
    };
    const QString source = writeFile(m_dir.filePath(QStringLiteral("fonte.bin")), someBytes(5000, 12));
    // genisoimage as itself, telling of each run.
    const QString bin = m_dir.filePath(QStringLiteral("bin-nomes"));
    const QString runs = bin + QStringLiteral("/runs");
    QDir().mkpath(bin);
    const QString program = writeFile(bin + QStringLiteral("/genisoimage"),
                                      QStringLiteral("#!/bin/sh\necho run >> '%1'\nexec '%2' \"$@\"\n")
                                          .arg(runs, QStandardPaths::findExecutable(QStringLiteral("genisoimage")))
                                          .toUtf8());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    testing_support::ScopedEnv path("PATH", bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.toStdString() + (c.udf ? " (UDF)" : " (Joliet)"));
        QFile::remove(runs);
        auto engine = engineWithOneFile(source, c.udf ? FileSystemKind::IsoUdf : FileSystemKind::IsoJolietRockRidge);
        ASSERT_TRUE(engine);
        DataDiscProject& project = engine->DataProject();
        const QString refusal = project.LabelRefusal(c.label, c.udf);
        EXPECT_EQ(QFileInfo::exists(runs), c.asksTheTool);
        if (c.cause) {
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.cause))) << refusal.toStdString();
            continue;
        }
        ASSERT_EQ(refusal, QString());
        EventLog log(*engine);
        project.VolumeLabel = c.label;
        const QString image = m_dir.filePath(QStringLiteral("nome.iso"));
        QFile::remove(image);
        ASSERT_EQ(project.WriteImage(image), -1);
        ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
        ASSERT_EQ(log.events.last(), QStringLiteral("progress 100 1 9")) << log.lastError.Message.toStdString();
        const VolumeNames names = volumeNamesOf(image, c.udf);
        if (c.udf) {
            EXPECT_EQ(names.iso9660, c.label.trimmed());
            EXPECT_EQ(names.udf, c.label.trimmed());
        } else {
            EXPECT_EQ(names.joliet, c.label.trimmed());
        }
    }
}

// An image replaces nothing at its name but the very file the user agreed
// to replace, as it was when they agreed: a file that came there during the
// write, the agreed one changed meanwhile, or a file nobody agreed to
// replace, stays, and the image takes the next free name beside it, which
// the project tells and the verification reads.
TEST_F(DiscEngineTest, AnImageReplacesOnlyTheFileTheUserAgreedTo)
{
    enum class During { Nothing, Written, Appended, Removed };
    const struct {
        const char* name;
        bool before;
        bool agreed;
        During during;
        bool placedAtTheName;
    } cases[] = {
        {"came during the write", false, false, During::Written, false},
        {"agreed", true, true, During::Nothing, true},
        {"agreed, changed during the write", true, true, During::Appended, false},
        {"agreed, removed during the write", true, true, During::Removed, true},
        {"not agreed", true, false, During::Nothing, false},
    };
    for (const int32_t kind : {FileSystemKind::IsoJolietRockRidge, FileSystemKind::IsoUdf}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(kind));
            const QString folder = m_dir.filePath(QStringLiteral("lugar-%1-%2").arg(kind).arg(QLatin1String(c.name)));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString image = folder + QStringLiteral("/disco.iso");
            const QString numbered = folder + QStringLiteral("/disco(1).iso");
            const QByteArray mine("o arquivo do usuário");
            if (c.before)
                writeFile(image, mine);
            const std::optional<plat::FileMark> agreed = c.agreed ? plat::markOf(QFile::encodeName(image)) : std::nullopt;
            auto engine = engineWithFilledProject(kind);
            ASSERT_TRUE(engine);
            EventLog log(*engine);
            DataDiscProject& project = engine->DataProject();
            project.Options.Verify = true;
            engine->BurnProgress.connect([&](int16_t, int16_t, int32_t stage) {
                if (stage != BurnStage::Preparing)
                    return;
                if (c.during == During::Written)
                    writeFile(image, mine);
                if (c.during == During::Removed)
                    QFile::remove(image);
                QFile file(image);
                if (c.during == During::Appended && file.open(QIODevice::Append))
                    file.write("+");
            });
            ASSERT_EQ(project.WriteImage(image, agreed), -1);
            ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
            ASSERT_EQ(log.events.last(), QStringLiteral("progress 100 1 9")) << log.lastError.FileError.Text.toStdString();
            // Read back where it went.
            EXPECT_TRUE(log.events.contains(QStringLiteral("verify 3 2/3 /b.bin"))) << log.events.join(u'\n').toStdString();
            const QString placed = c.placedAtTheName ? image : numbered;
            EXPECT_EQ(project.ImagePath(), placed);
            EXPECT_EQ(readFile(placed).mid(32769, 5), QByteArray("CD001"));
            QStringList expected{QFileInfo(placed).fileName()};
            if (!c.placedAtTheName) {
                EXPECT_EQ(readFile(image), c.during == During::Appended ? mine + "+" : mine);
                expected << QFileInfo(image).fileName();
            }
            QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            left.sort();
            expected.sort();
            EXPECT_EQ(left, expected);
        }
    }
}

// Names whose hidden file cannot hold them whole (cut inside characters of
// 2, 3 and 4 bytes, whole names of 250 to 255 bytes): an image made by the
// library or by genisoimage ends at the full name, read back as written,
// and nothing hidden stays beside it after a write that succeeded, failed
// or was cancelled.
TEST_F(DiscEngineTest, AnImageOfALongNameEndsAtItsFullName)
{
    enum class End { Written, Failed, Cancelled };
    const QString folder = m_dir.filePath(QStringLiteral("longos"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString source = writeFile(m_dir.filePath(QStringLiteral("fonte.bin")), someBytes(5000, 11));
    for (const int32_t kind : {FileSystemKind::IsoJolietRockRidge, FileSystemKind::IsoUdf}) {
        for (const cutnames::CutName& c : cutnames::namesToCut(cutnames::roomFor({}), ".iso")) {
            for (const End end : {End::Written, End::Failed, End::Cancelled}) {
                SCOPED_TRACE(c.what.toStdString() + " " + std::to_string(kind) + " " + std::to_string(int(end)));
                auto engine = engineWithOneFile(source, kind);
                ASSERT_TRUE(engine);
                EventLog log(*engine);
                DataDiscProject& project = engine->DataProject();
                project.Options.Verify = end == End::Written;
                // The failure: another file takes the hidden one's name once the write has begun.
                engine->BurnProgress.connect([&](int16_t, int16_t, int32_t stage) {
                    const QString hidden = hiddenImageIn(folder);
                    if (end == End::Failed && stage == BurnStage::Preparing && !hidden.isEmpty() && QFile::remove(hidden))
                        writeFile(hidden, someBytes(4096, 7));
                });
                const QString image = folder + QLatin1Char('/') + QString::fromUtf8(c.name);
                ASSERT_EQ(project.WriteImage(image), -1);
                if (end == End::Cancelled)
                    project.Cancel();
                ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
                if (end == End::Written) {
                    EXPECT_EQ(log.events.last(), QStringLiteral("progress 100 1 9")) << log.lastError.Message.toStdString();
                    EXPECT_TRUE(log.events.contains(QStringLiteral("verify-done 1 1"))) << log.events.join(u'\n').toStdString();
                    EXPECT_EQ(project.ImagePath(), image);
                    EXPECT_EQ(cutnames::entriesOf(folder), QList<QByteArray>{c.name});
                } else {
                    EXPECT_EQ(log.events.last(), end == End::Failed ? QStringLiteral("failure %1").arg(ErrorKind::OutputFile) : QStringLiteral("progress 0 1 10"));
                    EXPECT_EQ(cutnames::entriesOf(folder), QList<QByteArray>());
                }
                for (const QByteArray& left : cutnames::entriesOf(folder))
                    ::unlink((QFile::encodeName(folder) + '/' + left).constData());
            }
        }
    }
}

// Image names about the limit (250 to 260 bytes, cut inside characters of
// 2, 3 and 4 bytes), with either writer: a name that holds takes the image,
// or, taken by a file nobody agreed to replace, its "(1)" fitted to the
// limit does, the file there untouched; a longer name is refused by its
// cause before anything is written, and nothing is made.
TEST_F(DiscEngineTest, AnImageNameAboutTheLimitIsFittedOrRefusedBeforeTheWrite)
{
    const QByteArray mine("o arquivo do usuário");
    const QString folder = m_dir.filePath(QStringLiteral("nomes"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray at = QFile::encodeName(folder) + '/';
    const QString source = writeFile(m_dir.filePath(QStringLiteral("fonte.bin")), someBytes(5000, 11));
    for (const int32_t kind : {FileSystemKind::IsoJolietRockRidge, FileSystemKind::IsoUdf}) {
        for (const cutnames::CutName& c : cutnames::namesOfLength(".iso")) {
            for (const bool taken : {false, true}) {
                const bool tooLong = c.name.size() > NAME_MAX;
                if (taken && tooLong)
                    continue; // no file holds such a name
                SCOPED_TRACE(c.what.toStdString() + " " + std::to_string(kind) + (taken ? ", taken" : ", free"));
                const QString image = QFile::decodeName(at + c.name);
                if (taken)
                    writeFile(image, mine);
                auto engine = engineWithOneFile(source, kind);
                ASSERT_TRUE(engine);
                EventLog log(*engine);
                DataDiscProject& project = engine->DataProject();
                // What the folder holds once the write has begun.
                QList<QByteArray> begun;
                engine->BurnProgress.connect([&](int16_t, int16_t, int32_t stage) {
                    if (stage == BurnStage::Preparing)
                        begun = cutnames::entriesOf(folder);
                });
                ASSERT_EQ(project.WriteImage(image), -1);
                ASSERT_TRUE(pumpUntil([&] { return log.ended(); }));
                if (tooLong) {
                    EXPECT_EQ(log.events, (QStringList{QStringLiteral("progress 0 1 0"), QStringLiteral("progress 0 1 11"), QStringLiteral("failure 2")}));
                    EXPECT_EQ(log.lastError.FileError.Code, ENAMETOOLONG);
                    EXPECT_EQ(log.lastError.FileError.FileName, image);
                    EXPECT_EQ(log.lastError.Message, QStringLiteral("O nome do arquivo de imagem é longo demais."));
                    EXPECT_EQ(begun, QList<QByteArray>()) << "no hidden image was made";
                    EXPECT_EQ(cutnames::entriesOf(folder), QList<QByteArray>());
                    continue;
                }
                const cutnames::Placement p = cutnames::placementOf(c.name, ".iso", taken);
                EXPECT_EQ(log.events.last(), QStringLiteral("progress 100 1 9")) << log.lastError.FileError.Text.toStdString();
                EXPECT_EQ(QFile::encodeName(project.ImagePath()), at + p.placed);
                EXPECT_EQ(readFile(QFile::decodeName(at + p.placed)).mid(32769, 5), QByteArray("CD001"));
                if (taken) {
                    EXPECT_EQ(readFile(image), mine);
                }
                EXPECT_EQ(cutnames::entriesOf(folder), p.entries);
                for (const QByteArray& left : cutnames::entriesOf(folder))
                    ::unlink((at + left).constData());
            }
        }
    }
}

} // namespace
