// The image target end to end with the real programs and libraries: the
// list converted by ffmpeg, the project built and written by the disc
// engine, read back by its verification and by an independent tool.

#include <csignal>
#include <unistd.h>
#include <initializer_list>
#include <iostream>

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/shell/ModalAnswers.h"
#include "platform/shell/RunFolder.h"
#include "platform/win/WorkStack.h"
#include "testing/CutNames.h"
#include "testing/MediaClips.h"
#include "testing/SmallDisk.h"
#include "testing/ScopedEnv.h"
#include "vidlark/core/PartialFilesRecord.h"
#include "vidlark/core/StartUp.h"
#include "vidlark/media/burner/tests/BurnerFixture.h"
#include "testing/Waits.h"

namespace burner_test {
namespace {

using disc_test::readFile;
using disc_test::runTool;

class BurnerImageTest : public BurnerFixture {
protected:
    BurnerImageTest() : BurnerFixture(false) {}

    // Opens the window on the program's own engines (the disc engine alone
    // with `realConverter` false).
    void openReal(bool realConverter = true)
    {
        vidlark::burner::BurnerServices services = standInServices();
        services.engine = nullptr;
        if (realConverter) {
            services.converter = nullptr;
            services.authoring = nullptr;
        }
        openWith(services);
        g->engine()->VerifyDone.connect([this](int32_t matched, int32_t verified) { verification = {matched, verified}; });
        g->engine()->BurnProgress.connect([this](int16_t, int16_t, int32_t stage) { ended = ended || stage == BurnStage::Finished || stage == BurnStage::Cancelled; });
        g->engine()->BurnFailure.connect([this](const BurnError&) { ended = true; });
        // The converted files go with the work folder at the end: kept here first.
        g->engine()->VerifyStart.connect([this](int32_t) {
            for (int32_t r = 0; r < grid().ListCount(); ++r) {
                const QString tag = grid().RowTag(r);
                converted[QFileInfo(tag).fileName()] = readFile(tag);
            }
        });
    }
    // A window of its own on the disc engine (the converter a stand-in),
    // with a VCD project.
    void reopenForVcd()
    {
        form.reset();
        freshStandIns();
        ended = false;
        boxes.shown.clear();
        openReal(false);
        projects().setListIndex(5); // [VCD] PAL
    }
    // A VCD window (reopenForVcd) whose list holds a clip and whose image,
    // chosen in the dialog, is "imagem.iso" in the folder `at`, made here
    // with `mine` at that name first unless it is empty. The image's path.
    QString chooseImageIn(const QString& at, const QByteArray& mine)
    {
        QDir().mkpath(at);
        const QString image = at + QStringLiteral("/imagem.iso");
        if (!mine.isEmpty())
            disc_test::writeFile(image, mine);
        reopenForVcd();
        drop({source(QStringLiteral("a.mp4"))});
        plat::queueModalAnswer(plat::ModalAnswer::saveFile(at + QStringLiteral("/imagem")));
        button(2).Click.raise();
        return image;
    }
    // Clips of one kind by these names in the folder (an empty name for one
    // that could not be made).
    QStringList makeClips(testing_support::ClipKind kind, std::initializer_list<const char*> names)
    {
        QStringList clips;
        for (const char* name : names)
            clips << testing_support::makeClip(folder(), kind, QString::fromUtf8(name));
        return clips;
    }
    // openReal(), the project chosen and the clips dropped on the list.
    void openRealWith(int32_t project, const QStringList& clips)
    {
        openReal();
        projects().setListIndex(project);
        drop(clips);
    }
    // Burns the list into the image file, verified; true when the window is
    // idle again.
    bool burnImage(const QString& image)
    {
        text(1).setText(image);
        option(6).setValue(1);
        return burn(0);
    }
    // Burns the list to the target (0: the image file); true when the window
    // is idle again. The status line as the write is prepared is kept.
    bool burn(int target)
    {
        targets().setListIndex(target);
        g->engine()->BurnProgress.connect([this](int16_t, int16_t, int32_t stage) {
            if (stage == BurnStage::Preparing)
                statusAtStart = status();
        });
        form->USBtn_Click(0);
        if (!g->Gravando())
            return false; // nothing went to the engine: the boxes tell why
        return testing_support::runLoopUntil([this] { return ended; }) && settle();
    }

    bool ended = false;
    QString statusAtStart;

    std::pair<int32_t, int32_t> verification{-1, -1};
    QMap<QString, QByteArray> converted;
};

// A source deleted after it was listed: the burn says that the file is
// gone, not that a folder is missing, and writes nothing.
TEST_F(BurnerImageTest, ASourceThatVanishedIsNamedGone)
{
    vidlark::burner::BurnerServices services = standInServices();
    services.converter = nullptr;
    openWith(services);
    const QString gone = source(QStringLiteral("sumiu.mp4"));
    projects().setListIndex(5);
    text(1).setText(folder() + QStringLiteral("/sumiu.iso"));
    drop({gone});
    ASSERT_EQ(grid().ListCount(), 1);
    ASSERT_TRUE(QFile::remove(gone));
    form->USBtn_Click(0);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(boxes.saw(QStringLiteral("Erro ao converter o arquivo:<br><br>O arquivo <b>") + gone + QStringLiteral("</b> não foi encontrado: foi apagado ou movido.")))
        << boxes.prompts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(boxes.saw(QStringLiteral("diretório informado")));
    EXPECT_TRUE(fake().data.written.isEmpty());
    EXPECT_TRUE(idleLook());
}

// The window as it opens ("Finalizar o disco" unticked) writing to a
// pseudo-drive, a medium that cannot stay open: the disc is closed, the user
// is told so, and the drive file holds a disc an independent tool reads. A
// disc name of ten three-byte characters, 30 of the 32 bytes the label
// holds, is written whole. Clips without sound (a screen recording) make a
// DVD title with a sound track all the same.
TEST_F(BurnerImageTest, PseudoDriveTakesEachProjectWithTheWindowsDefaults)
{
    const QString euros = QString(10, QChar(0x20AC));
    const struct {
        int project;
        const char* name;
        bool sound;
    } cases[] = {{2, "dvd", true}, {5, "vcd", true}, {2, "dvd-mudo", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString drive = folder() + QStringLiteral("/unidade-%1.img").arg(QLatin1String(c.name));
        testing_support::ScopedEnv drives("VIDLARK_DISC_DRIVES", QStringLiteral("stdio:") + drive);
        QStringList clips;
        testing_support::ClipShape shape{1, 160, 120};
        shape.sound = c.sound;
        for (const char* name : {"a.mp4", "b.mp4"})
            clips << testing_support::makeClip(folder(), testing_support::ClipKind::Mp4, QStringLiteral("%1-%2").arg(QLatin1String(c.name), QLatin1String(name)), shape);
        ASSERT_FALSE(clips.contains(QString()));
        form.reset();
        ended = false;
        openReal();
        ASSERT_EQ(targets().ListCount(), 2);
        EXPECT_EQ(option(4).Value(), 0);
        projects().setListIndex(c.project);
        drop(clips);
        text(0).setText(euros);
        ASSERT_TRUE(burn(1)) << boxes.prompts().join(QLatin1Char('\n')).toStdString();

        EXPECT_TRUE(statusAtStart.contains(QStringLiteral("O disco será finalizado"))) << statusAtStart.toStdString();
        EXPECT_TRUE(boxes.saw(QStringLiteral("<b>Atenção</b>: Disco gravado com sucesso."))) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
        ASSERT_GT(QFileInfo(drive).size(), 0);
        if (c.project == 2) {
            const QString titles = runTool(QStringLiteral("lsdvd"), {drive});
            EXPECT_TRUE(titles.contains(QStringLiteral("Title: 01")) && !titles.contains(QStringLiteral("Title: 02"))) << titles.toStdString();
            EXPECT_TRUE(titles.contains(QStringLiteral("Chapters: 02"))) << titles.toStdString();
            EXPECT_TRUE(titles.contains(QStringLiteral("Audio streams: 01"))) << titles.toStdString();
            EXPECT_TRUE(runTool(QStringLiteral("isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), drive}).contains(QStringLiteral("Volume id: ") + euros + QLatin1Char('\n')));
        } else {
            const QString listing = runTool(QStringLiteral("osirrox"), {QStringLiteral("-indev"), drive, QStringLiteral("-find"), QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("f")});
            EXPECT_TRUE(listing.contains(QStringLiteral("'/vcd-a.mpg'")) && listing.contains(QStringLiteral("'/vcd-b.mpg'"))) << listing.toStdString();
        }
        EXPECT_TRUE(idleLook());
    }
}

// A disc name typed while the list converts is the one written, as an
// option ticked then counts.
TEST_F(BurnerImageTest, ANameTypedWhileTheListConvertsIsTheOneWritten)
{
    openReal(false);
    projects().setListIndex(5); // [VCD] PAL
    drop({source(QStringLiteral("a.mp4"))});
    text(0).setText(QStringLiteral("ANTES"));
    converter->during = [this](int) { text(0).setText(QStringLiteral("DEPOIS")); };
    const QString image = folder() + QStringLiteral("/nome.iso");
    text(1).setText(image);
    ASSERT_TRUE(burn(0)) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
    const QString info = runTool(QStringLiteral("isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), image});
    EXPECT_TRUE(info.contains(QStringLiteral("Volume id: DEPOIS\n"))) << info.toStdString();
}

TEST_F(BurnerImageTest, Mp3ProjectBecomesAnImageOfTheConvertedFiles)
{
    const QStringList clips = makeClips(testing_support::ClipKind::Mp3, {"um.mp3", "dois.mp3", "três.mp3"});
    ASSERT_FALSE(clips.contains(QString()));
    openRealWith(7, clips);
    const QString image = folder() + QStringLiteral("/musicas.iso");
    ASSERT_TRUE(burnImage(image));

    EXPECT_TRUE(boxes.saw(QStringLiteral("<b>Parabéns</b>, arquivo de imagem (*.ISO) gravado e verificado com sucesso.")))
        << boxes.prompts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(verification, std::make_pair(3, 3));
    ASSERT_EQ(converted.size(), 3);
    const QString out = folder() + QStringLiteral("/extraido");
    runTool(QStringLiteral("osirrox"), {QStringLiteral("-indev"), image, QStringLiteral("-extract"), QStringLiteral("/"), out});
    for (auto it = converted.constBegin(); it != converted.constEnd(); ++it) {
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
        EXPECT_EQ(readFile(out + QLatin1Char('/') + it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_TRUE(runTool(QStringLiteral("isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), image}).contains(QStringLiteral("Volume id: MEU_DISCO")));
    EXPECT_TRUE(idleLook());
}

// No room: the work folder filling while the list converts fails the row
// with its cause and writes nothing (a cut file is no converted file); the
// image's own folder filling is a write error named by its cause, never a
// success, and leaves no part of the image.
TEST_F(BurnerImageTest, NoRoomForAConvertedFileOrForTheImageIsAFailureNamed)
{
    const QStringList clips = makeClips(testing_support::ClipKind::Mp3, {"longa.mp3"});
    ASSERT_FALSE(clips.contains(QString()));
    const plat::Result<QString> work = plat::runWorkFolder(QStringLiteral("burner"));
    ASSERT_TRUE(work);
    const QString imageFolder = folder() + QStringLiteral("/imagem/");
    const struct {
        QString full;
        qint64 bytes;
        QString said;
    } cases[] = {
        {work.value() + QLatin1Char('/'), 16 * 1024,
         QStringLiteral("<b>Atenção</b>: Erro ao converter o arquivo:<br><br>Não há espaço suficiente em <b>") + work.value() + QStringLiteral("/projeto7-")},
        {imageFolder, 64 * 1024,
         QStringLiteral("<b>Atenção</b>: Erro de arquivo de saída: (28) Não há espaço suficiente em <b>") + imageFolder
             + QStringLiteral("</b> para gravar o arquivo.<br><br>61 - Disco cheio.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full.toStdString());
        testing_support::SmallDisk disk(c.full, c.bytes);
        if (!disk.mounted())
            GTEST_SKIP() << disk.why().toStdString();
        QDir().mkpath(imageFolder);
        const QString image = imageFolder + QStringLiteral("musicas.iso");
        boxes.shown.clear();
        ended = false;
        openRealWith(7, clips);
        burnImage(image);
        ASSERT_TRUE(settle());

        EXPECT_TRUE(boxes.saw(c.said)) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(boxes.saw(QStringLiteral("Parabéns"))) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(image));
        EXPECT_FALSE(QDirIterator(c.full, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories).hasNext()) << "no part of a file is left";
        EXPECT_TRUE(idleLook());
        form.reset();
    }
}

// The image replaces at its name only the file the user agreed to replace
// in the save dialog; a file written there while the image is made stays,
// the image takes the next free name, and the box says where it went.
TEST_F(BurnerImageTest, TheImageReplacesOnlyTheFileTheUserAgreedTo)
{
    const QByteArray mine("o arquivo do usuário");
    const struct {
        const char* name;
        bool before;        // the user's file is at the name when it is chosen
        bool writtenDuring; // and is written anew there during the write
        const char* placed;
    } cases[] = {
        {"agreed", true, false, "imagem.iso"},
        {"agreed, written anew during the write", true, true, "imagem(1).iso"},
        {"written during the write", false, true, "imagem(1).iso"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString at = folder() + QStringLiteral("/lugar-") + QString::fromUtf8(c.name);
        const QString image = chooseImageIn(at, c.before ? mine : QByteArray());
        ASSERT_EQ(text(1).Text(), image);
        EXPECT_EQ(boxes.saw(QStringLiteral("já existe. Deseja substituí-lo?")), c.before);
        g->engine()->BurnProgress.connect([&](int16_t, int16_t, int32_t stage) {
            if (stage == BurnStage::Preparing && c.writtenDuring)
                disc_test::writeFile(image, mine);
        });
        ASSERT_TRUE(burn(0)) << boxes.prompts().join(QLatin1Char('\n')).toStdString();

        const QString placed = at + QLatin1Char('/') + QString::fromUtf8(c.placed);
        EXPECT_EQ(readFile(placed).mid(32769, 5), QByteArray("CD001"));
        QStringList left{QString::fromUtf8(c.placed)};
        if (placed != image) {
            EXPECT_EQ(readFile(image), mine);
            left << QStringLiteral("imagem.iso");
            EXPECT_TRUE(boxes.saw(QStringLiteral("<b>Parabéns</b>, arquivo de imagem (*.ISO) gravado com sucesso.<br><br>A imagem foi gravada em <b>") + placed
                                  + QStringLiteral("</b>: o arquivo <b>") + image + QStringLiteral("</b> surgiu ou foi alterado durante a gravação e foi mantido.")))
                << boxes.prompts().join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_TRUE(boxes.saw(QStringLiteral("<b>Parabéns</b>, arquivo de imagem (*.ISO) gravado com sucesso.")));
            EXPECT_FALSE(boxes.saw(QStringLiteral("A imagem foi gravada em")));
        }
        EXPECT_EQ(QDir(at).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), left);
        EXPECT_TRUE(idleLook());
    }
}

// A burn to a name that holds a file the user has not agreed to replace as
// it now is (the image of a burn before, or the user's file changed since
// they agreed) asks first, as the choice of a taken name does: agreed, the
// image replaces it and the box tells of no other file; declined, nothing
// is converted or written and the file stays.
TEST_F(BurnerImageTest, ABurnAsksBeforeItReplacesAFileAtItsName)
{
    const struct {
        const char* name;
        bool usersFile;   // the user's file is at the name when it is chosen (and is agreed to)
        int32_t answer;   // to the question the second burn asks
    } cases[] = {
        {"an image burned before, agreed to", false, 6},
        {"an image burned before, declined", false, 7},
        {"the user's file changed since it was agreed to", true, 6},
    };
    const QString question = QStringLiteral("já existe. Deseja substituí-lo?");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString at = folder() + QStringLiteral("/de-novo-") + QString::fromUtf8(c.name);
        const QString image = chooseImageIn(at, c.usersFile ? QByteArray("o arquivo do usuário") : QByteArray());
        ASSERT_EQ(text(1).Text(), image);
        if (c.usersFile) {
            ASSERT_TRUE(boxes.saw(question));
            disc_test::writeFile(image, "o arquivo do usuário, mudado");
        } else {
            ASSERT_TRUE(burn(0)) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
        }
        const std::optional<plat::FileMark> before = plat::markOf(QFile::encodeName(image));
        ASSERT_TRUE(before);
        const QByteArray bytes = readFile(image);
        boxes.shown.clear();
        boxes.answers = {c.answer};
        ended = false;
        const int converted = converter->runs;
        const bool started = burn(0);

        EXPECT_EQ(boxes.prompts().filter(question).size(), 1) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(QDir(at).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList{QStringLiteral("imagem.iso")});
        EXPECT_FALSE(boxes.saw(QStringLiteral("A imagem foi gravada em"))) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
        if (c.answer == 6) {
            ASSERT_TRUE(started) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(boxes.saw(QStringLiteral("<b>Parabéns</b>, arquivo de imagem (*.ISO) gravado com sucesso.")));
            EXPECT_NE(plat::markOf(QFile::encodeName(image)), before);
            EXPECT_EQ(readFile(image).mid(32769, 5), QByteArray("CD001"));
        } else {
            EXPECT_FALSE(started);
            EXPECT_FALSE(boxes.saw(QStringLiteral("Deseja realmente gravar")));
            EXPECT_EQ(converter->runs, converted);
            EXPECT_EQ(plat::markOf(QFile::encodeName(image)), before);
            EXPECT_EQ(readFile(image), bytes);
        }
        EXPECT_TRUE(idleLook());
    }
}

// A VCD project's image at a name its hidden file cannot hold whole (cut
// inside characters of 2, 3 and 4 bytes, whole names of 250 to 255 bytes)
// ends at the full name, and nothing hidden stays beside it after the write
// or its cancel.
TEST_F(BurnerImageTest, AnImageOfALongNameEndsAtItsFullName)
{
    const QString at = folder() + QStringLiteral("/longos");
    ASSERT_TRUE(QDir().mkpath(at));
    const QString clip = source(QStringLiteral("a.mp4"));
    for (const cutnames::CutName& c : cutnames::namesToCut(cutnames::roomFor({}), ".iso")) {
        for (const bool cancel : {false, true}) {
            SCOPED_TRACE(c.what.toStdString() + (cancel ? " cancelled" : ""));
            reopenForVcd();
            drop({clip});
            const QString image = at + QLatin1Char('/') + QString::fromUtf8(c.name);
            text(1).setText(image);
            // The burn button, pressed again once the write has begun, cancels it.
            g->engine()->BurnProgress.connect([&](int16_t, int16_t, int32_t stage) {
                if (cancel && stage == BurnStage::Preparing)
                    form->USBtn_Click(0);
            });
            ASSERT_TRUE(burn(0)) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
            if (cancel) {
                EXPECT_TRUE(boxes.saw(QStringLiteral("<b>Atenção</b>: Gravação cancelada."))) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(cutnames::entriesOf(at), QList<QByteArray>());
            } else {
                EXPECT_TRUE(boxes.saw(QStringLiteral("<b>Parabéns</b>, arquivo de imagem (*.ISO) gravado com sucesso."))) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(cutnames::entriesOf(at), QList<QByteArray>{c.name});
                EXPECT_EQ(readFile(image).mid(32769, 5), QByteArray("CD001"));
            }
            for (const QByteArray& left : cutnames::entriesOf(at))
                ::unlink((QFile::encodeName(at) + '/' + left).constData());
        }
    }
}

// Two clicks of the burn button, each run as the form runs it (a work of
// its own stack): the first burn's question is answered once the second
// burn, asked and confirmed meanwhile, converts. The first is refused as
// busy and the second goes on to its image; nothing of the converter's run
// is freed under it.
TEST_F(BurnerImageTest, ABurnConfirmedWhileAnotherConvertsIsRefusedAsBusy)
{
    const QStringList clips = makeClips(testing_support::ClipKind::Mp3, {"um.mp3"});
    ASSERT_FALSE(clips.contains(QString()));
    vidlark::burner::BurnerServices services = standInServices();
    services.engine = nullptr;
    services.converter = nullptr;
    const QDeadlineTimer hang = testing_support::testDeadline();
    int questions = 0;
    services.messageBox = [&](const QString& prompt, int32_t buttons, int32_t waitMs) {
        if (prompt.contains(QStringLiteral("Deseja realmente gravar")) && ++questions == 1) {
            plat::PostTask([this] { button(0).Click.raise(); });
            while (!g->FFMPEGEx()->Convertendo() && !hang.hasExpired())
                plat::WaitMessageTimeout(5);
        }
        return boxes(prompt, buttons, waitMs);
    };
    openWith(services);
    g->engine()->BurnProgress.connect([this](int16_t, int16_t, int32_t stage) { ended = ended || stage == BurnStage::Finished; });
    projects().setListIndex(7);
    drop(clips);
    targets().setListIndex(0);
    const QString image = folder() + QStringLiteral("/musicas.iso");
    text(1).setText(image);

    plat::PostTask([this] { button(0).Click.raise(); });
    plat::ModalLoopOptions loop;
    loop.done = [&] { return (ended && plat::WaitingWorks() == 0 && !g->Ocupado()) || hang.hasExpired(); };
    plat::RunModalLoop(loop);
    ASSERT_FALSE(hang.hasExpired()) << boxes.prompts().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(boxes.saw(QStringLiteral("<b>Atenção</b>: O aplicativo está ocupado."))) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes.saw(QStringLiteral("<b>Parabéns</b>, arquivo de imagem (*.ISO) gravado com sucesso."))) << boxes.prompts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readFile(image).mid(32769, 5), QByteArray("CD001"));
    EXPECT_TRUE(idleLook());
}

TEST_F(BurnerImageTest, VcdProjectPutsItsMpegFilesInTheRoot)
{
    const QStringList clips = makeClips(testing_support::ClipKind::Mp4, {"a.mp4", "b.mp4"});
    ASSERT_FALSE(clips.contains(QString()));
    openRealWith(5, clips);
    const QString image = folder() + QStringLiteral("/vcd.iso");
    ASSERT_TRUE(burnImage(image));
    EXPECT_EQ(verification, std::make_pair(2, 2));
    const QString listing = runTool(QStringLiteral("osirrox"), {QStringLiteral("-indev"), image, QStringLiteral("-find"), QStringLiteral("/"), QStringLiteral("-type"), QStringLiteral("f")});
    EXPECT_TRUE(listing.contains(QStringLiteral("'/a.mpg'")) && listing.contains(QStringLiteral("'/b.mpg'"))) << listing.toStdString();
    const QString probe = runTool(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name"),
                                                             QStringLiteral("-of"), QStringLiteral("csv=p=0"), QStringLiteral("file:") + clips[0]});
    EXPECT_FALSE(probe.isEmpty());
}

TEST_F(BurnerImageTest, DvdVideoProjectBecomesAPlayableImage)
{
    const QStringList clips = makeClips(testing_support::ClipKind::Mp4, {"um.mp4", "dois.mp4", "três.mp4"});
    ASSERT_FALSE(clips.contains(QString()));
    openRealWith(3, clips); // [DVD] PAL WIDESCREEN 16:9
    text(0).setText(QStringLiteral("FERIAS"));
    const QString image = folder() + QStringLiteral("/dvd.iso");
    ASSERT_TRUE(burnImage(image)) << boxes.prompts().join(QLatin1Char('\n')).toStdString();

    EXPECT_TRUE(boxes.saw(QStringLiteral("<b>Parabéns</b>, arquivo de imagem (*.ISO) gravado e verificado com sucesso.")))
        << boxes.prompts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(verification.first, verification.second);
    EXPECT_GT(verification.first, 3) << "the files of VIDEO_TS";
    EXPECT_TRUE(runTool(QStringLiteral("isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), image}).contains(QStringLiteral("Volume id: FERIAS")));
    // UDF's volume recognition sequence after the ISO 9660 descriptors.
    const QByteArray head = readFile(image).left(32 * 2048);
    EXPECT_TRUE(head.contains("BEA01") && head.contains("NSR02"));
    const QString titles = runTool(QStringLiteral("lsdvd"), {image});
    EXPECT_TRUE(titles.contains(QStringLiteral("Title: 01")) && !titles.contains(QStringLiteral("Title: 02"))) << titles.toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Chapters: 03"))) << titles.toStdString();
    EXPECT_TRUE(idleLook());
}


// A DVD image in which a VOB did not read back as written (a byte of it
// changed once the image was whole) is put nowhere: the file the user
// agreed to replace stays byte for byte, or the name stays free, and the
// box says that the verification failed and what became of the image.
TEST_F(BurnerImageTest, ADvdImageThatFailsItsVerificationReplacesNothing)
{
    const QStringList clips = makeClips(testing_support::ClipKind::Mp4, {"um.mp4"});
    ASSERT_FALSE(clips.contains(QString()));
    const QString bin = folder() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    disc_test::fakeUdfProgram(bin, QStringLiteral("changed"));
    testing_support::ScopedEnv path("PATH", bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    openRealWith(3, clips); // [DVD] PAL WIDESCREEN 16:9
    const QByteArray mine("o arquivo do usuário");
    for (const bool agreed : {true, false}) {
        SCOPED_TRACE(agreed ? "agreed file" : "no file");
        const QString at = folder() + (agreed ? QStringLiteral("/com-arquivo") : QStringLiteral("/sem-arquivo"));
        QDir().mkpath(at);
        const QString image = at + QStringLiteral("/dvd.iso");
        if (agreed)
            disc_test::writeFile(image, mine);
        boxes.shown.clear();
        ended = false;
        ASSERT_TRUE(burnImage(image)) << boxes.prompts().join(QLatin1Char('\n')).toStdString();

        EXPECT_EQ(boxes.saw(QStringLiteral("já existe. Deseja substituí-lo?")), agreed);
        EXPECT_TRUE(boxes.saw(QStringLiteral("<b>Atenção</b>: Arquivo de origem e de destino não correspondem: \r\n/VIDEO_TS/VTS_01_1.VOB (disco)")))
            << boxes.prompts().join(QLatin1Char('\n')).toStdString();
        const QString failed = QStringLiteral("<b>Atenção</b>: arquivo de imagem (*.ISO) gravado, mas a verificação falhou em <b>1</b> arquivos.<br><br>");
        EXPECT_TRUE(boxes.saw(agreed ? failed + QStringLiteral("A imagem foi apagada, e o arquivo <b>") + image + QStringLiteral("</b> ficou como estava.")
                                     : failed + QStringLiteral("A imagem foi apagada: nada foi gravado em <b>") + image + QStringLiteral("</b>.")))
            << boxes.prompts().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(boxes.saw(QStringLiteral("com sucesso")));
        EXPECT_EQ(QDir(at).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  agreed ? QStringList{QStringLiteral("dvd.iso")} : QStringList());
        if (agreed) {
            EXPECT_EQ(readFile(image), mine);
        }
        EXPECT_TRUE(idleLook());
    }
}

// A disc name that no disc holds as it is is refused with its cause before
// anything is converted or written, for a DVD and for a data disc.
TEST_F(BurnerImageTest, ADiscNameNoDiscHoldsIsRefusedBeforeTheWork)
{
    const QString party = QStringLiteral("Festa ") + QString::fromUtf8("\xF0\x9F\x8E\x89");
    for (const int32_t project : {3, 7}) {
        SCOPED_TRACE(project);
        form.reset();
        freshStandIns();
        boxes.shown.clear();
        openReal(false);
        projects().setListIndex(project);
        drop({source(project == 3 ? QStringLiteral("a.mp4") : QStringLiteral("faixa.mp3"))});
        text(0).setText(party);
        const QString image = folder() + QStringLiteral("/festa-%1.iso").arg(project);
        EXPECT_FALSE(burnImage(image));
        ASSERT_TRUE(settle());

        EXPECT_TRUE(boxes.saw(QStringLiteral("<b>Atenção</b>: O nome do disco <b>") + party + QStringLiteral("</b> não pode ser usado.<br><br>O caractere ") + party.right(2)
                              + QStringLiteral(" (U+1F389) não cabe no nome de um disco")))
            << boxes.prompts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(converter->runs, 0);
        EXPECT_FALSE(QFileInfo::exists(image));
        EXPECT_TRUE(idleLook());
    }
}

// A run killed outright (kill -9) while it writes an image, and while a DVD
// job writes its image: the hidden image beside the user's file, the
// project's work folder and the image's staged tree stay behind, and the
// next start removes them all. The run is the test program started again
// (KilledWhileWriting below), which kills itself once the write is under
// way.
constexpr char kKilledRunHome[] = "VIDLARK_KILLED_RUN_HOME";

// True once no process has `text` in its arguments (within a minute).
bool waitUntilNoProcessNames(const QString& text)
{
    const QByteArray wanted = QFile::encodeName(text);
    return testing_support::pollUntil([&] {
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
            QFile arguments(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
            if (arguments.open(QIODevice::ReadOnly) && arguments.readAll().contains(wanted))
                return false;
        }
        return true;
    });
}

TEST_F(BurnerImageTest, WhatARunKilledWhileWritingLeftGoesAtTheNextStart)
{
    const struct {
        const char* name;
        int project;
        testing_support::ClipKind kind;
        const char* clip;
    } cases[] = {{"an image write", 7, testing_support::ClipKind::Mp3, "musica.mp3"}, {"a DVD job", 2, testing_support::ClipKind::Mp4, "filme.mp4"}};
    const QString home = qEnvironmentVariable("VIDLARK_HOME");
    const QString runs = home + QStringLiteral("/work/runs");
    const auto runFolders = [&] { return QDir(runs).entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::Hidden); };
    const auto hidden = [&] { return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression(QStringLiteral("^\\."))); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString clip = testing_support::makeClip(folder(), c.kind, QString::fromUtf8(c.clip));
        ASSERT_FALSE(clip.isEmpty());
        const QStringList before = runFolders();

        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kKilledRunHome), home);
        environment.insert(QStringLiteral("VIDLARK_KILLED_RUN_PROJECT"), QString::number(c.project));
        environment.insert(QStringLiteral("VIDLARK_KILLED_RUN_CLIP"), clip);
        environment.insert(QStringLiteral("VIDLARK_KILLED_RUN_IMAGE"), folder() + QStringLiteral("/gravado.iso"));
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        run.setProcessEnvironment(environment);
        run.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")), {QStringLiteral("--gtest_filter=BurnerImageTest.KilledWhileWriting")});
        ASSERT_TRUE(run.waitForFinished(testing_support::patientMs()));
        const QByteArray said = run.readAllStandardOutput();
        ASSERT_TRUE(said.contains("killed while writing") && run.exitStatus() == QProcess::CrashExit) << said.constData();

        // What it left: the hidden image and its run's work folder.
        EXPECT_FALSE(hidden().isEmpty()) << QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System).join(u' ').toStdString();
        QStringList left = runFolders();
        for (const QString& earlier : before)
            left.removeAll(earlier);
        ASSERT_EQ(left.size(), 1) << runFolders().join(u' ').toStdString();
        const QString killed = runs + QLatin1Char('/') + left.first();
        EXPECT_TRUE(QFileInfo(killed + QStringLiteral("/burner")).isDir());
        // The image program it started (for the DVD) may outlive it: the
        // start comes once it has ended.
        ASSERT_TRUE(waitUntilNoProcessNames(killed));

        // The next start, as the program starts.
        vidlark::Main();
        vidlark::PartialFilesRecord::start();
        EXPECT_EQ(hidden(), QStringList());
        EXPECT_FALSE(QFileInfo::exists(runs + QLatin1Char('/') + left.first()));
        EXPECT_TRUE(QFileInfo(clip).isFile());
    }
}

// The run the test above kills: burns its clip into the image and kills
// itself once the image's write has begun. Skipped unless started by it.
TEST_F(BurnerImageTest, KilledWhileWriting)
{
    const QString home = qEnvironmentVariable(kKilledRunHome);
    if (home.isEmpty())
        GTEST_SKIP() << "started only by WhatARunKilledWhileWritingLeftGoesAtTheNextStart";
    testing_support::ScopedEnv at("VIDLARK_HOME", home);
    vidlark::PartialFilesRecord::start();
    openRealWith(qEnvironmentVariableIntValue("VIDLARK_KILLED_RUN_PROJECT"), {qEnvironmentVariable("VIDLARK_KILLED_RUN_CLIP")});
    // The write has begun (the image's hidden file made, its tree staged)
    // and is not yet put in place.
    g->engine()->BurnProgress.connect([](int16_t, int16_t, int32_t stage) {
        if (stage == BurnStage::Preparing) {
            std::cout << "killed while writing" << std::endl;
            std::raise(SIGKILL);
        }
    });
    text(1).setText(qEnvironmentVariable("VIDLARK_KILLED_RUN_IMAGE"));
    burn(0);
    FAIL() << "the write never started: " << boxes.prompts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace burner_test
