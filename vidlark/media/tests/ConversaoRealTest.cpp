// Batches through the converter windows with the real ffmpeg on one-second
// clips: three files to MP3 read back by clsMediaInfoFile, the same three
// joined into one, joins of unlike sources read back by ffprobe, the audio
// removed, a cancel in the second file answered both ways, a batch
// confirmed while another converts, a broken input among good ones, a
// close refused during the batch (also between two files) with the
// shut-down hand-off at its end, and the busy note that holds nothing.

#include <gtest/gtest.h>

#include <map>

#include <QDeadlineTimer>
#include <QFile>

#include "platform/shell/ChildProcess.h"
#include "platform/win/Timers.h"
#include "platform/win/WorkStack.h"
#include "testing/SmallDisk.h"

#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vellumark/dialogs/frmMsg.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/engines/FFMPEG.h"
#include "vidlark/engines/tests/CutNames.h"
#include "vidlark/mediainfo/clsMediaInfoFile.h"
#include "vidlark/media/FrmConversorAudio.h"
#include "vidlark/media/FrmConversorAudioVideo.h"
#include "vidlark/media/tests/MediaFixture.h"
#include "testing/Waits.h"

using namespace mediatest;

namespace {

class RealBatchTest : public MediaFixture {
protected:
    void SetUp() override
    {
        MediaFixture::SetUp();
        destination = home->filePath(QStringLiteral("saída/"));
        QDir().mkpath(destination);
        vidlark::SalvarPropriedade(6, destination);
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"})
            clips << clip(QLatin1String(name), home->filePath(QStringLiteral("origem")));
    }
    void TearDown() override
    {
        for (vidlark::FrmConversor* w : {static_cast<vidlark::FrmConversor*>(&audio), static_cast<vidlark::FrmConversor*>(&audioVideo)})
            if (w->isLoaded())
                w->Unload();
        MediaFixture::TearDown();
    }

    // Opens the window with the files listed and the preset chosen.
    void open(vidlark::FrmConversor& w, const QStringList& files, const QString& preset)
    {
        w.Show();
        ASSERT_TRUE(w.isLoaded());
        vellumark::USComboBox* presets = w.txtFormato();
        presets->setListIndex(presets->FindFirst(preset));
        ASSERT_EQ(presets->Text(), preset);
        vellumark::USFlexGrid* grid = w.GridArquivos();
        for (const QString& f : files)
            grid->AddItem(f);
    }

    static QStringList states(const vidlark::FrmConversor& w)
    {
        QStringList s;
        for (int32_t r = 0; r < w.GridArquivos()->ListCount(); ++r)
            s << w.GridArquivos()->CellText(r, 3);
        return s;
    }

    QStringList outputs() const { return QDir(destination).entryList(QDir::Files, QDir::Name); }
    // The kinds of a file's streams, in order, then its duration, as ffprobe tells them.
    static QStringList probed(const QString& path)
    {
        plat::ChildProcessOptions options;
        options.program = QStringLiteral("ffprobe");
        options.arguments = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"), QStringLiteral("stream=codec_type:format=duration"),
                             QStringLiteral("-of"), QStringLiteral("csv=p=0"), QStringLiteral("file:") + path};
        options.timeLimitMs = testing_support::patientMs();
        const auto run = plat::runChildProcess(options);
        if (!run || run.value().exitCode != 0)
            return {};
        return QString::fromUtf8(run.value().standardOutput).split(u'\n', Qt::SkipEmptyParts);
    }
    // A message box is up (none holds a loop here but a modeless one).
    static bool boxUp()
    {
        for (plat::forms::Form* f : plat::forms::Forms())
            if (dynamic_cast<vellumark::dialogs::frmMsg*>(f) && f->isLoaded())
                return true;
        return false;
    }

    QString destination;
    QStringList clips;
    vidlark::FrmConversorAudio audio{&principal};
    vidlark::FrmConversorAudioVideo audioVideo{&principal};
};

TEST_F(RealBatchTest, ThreeFilesToMp3EachReadBack)
{
    open(audio, clips, QStringLiteral("[Audio] MP3 192Kbps"));
    answer(Yes);
    answer(1);
    audio.USBtn(0)->Click.raise();

    EXPECT_EQ(states(audio), QStringList(3, QStringLiteral("Concluído")));
    EXPECT_EQ(outputs(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}));
    for (int r = 0; r < 3; ++r) {
        const QString tag = audio.GridArquivos()->RowTag(r);
        EXPECT_EQ(QFileInfo(tag).absolutePath() + QLatin1Char('/'), destination);
        vidlark::clsMediaInfoFile info;
        info.OpenFile(tag);
        EXPECT_EQ(info.General_Format(), QStringLiteral("MPEG Audio")) << tag.toStdString();
        EXPECT_NEAR(info.General_DurationMS().toDouble(), 1000, 150);
    }
    EXPECT_EQ(boxTexts().last(), QStringLiteral("A conversão dos arquivos foi efetuada com sucesso."));
    ASSERT_EQ(plat::recordedDesktopOpens().size(), 1u);
    EXPECT_EQ(plat::recordedDesktopOpens().front().last(), destination);
    EXPECT_EQ(vidlark::CarregarPropriedade(10).toString(), QStringLiteral("[Audio] MP3 192Kbps"));
    EXPECT_EQ(audio.USBtn(0)->Caption(), QStringLiteral("&Converter"));
}

TEST_F(RealBatchTest, ThreeFilesJoinedIntoOneAsLongAsTheirSum)
{
    open(audio, clips, QStringLiteral("[Audio] MP3 192Kbps"));
    audio.USCheck(0)->setValue(1);
    answer(Yes);
    answer(1);
    audio.USBtn(0)->Click.raise();

    EXPECT_EQ(states(audio), QStringList(3, QStringLiteral("Concluído")));
    ASSERT_EQ(outputs(), QStringList{QStringLiteral("a.mp3")});
    vidlark::clsMediaInfoFile info;
    info.OpenFile(destination + QStringLiteral("a.mp3"));
    EXPECT_NEAR(info.General_DurationMS().toDouble(), 3000, 500);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(audio.GridArquivos()->RowTag(r), destination + QStringLiteral("a.mp3"));
}

// Joins of unlike sources: every source's time is in the result, with a
// picture and sound wherever the preset has them, black or silence where a
// source had none.
TEST_F(RealBatchTest, JoinsOfUnlikeSourcesKeepEverySecondAndStream)
{
    using testing_support::ClipKind;
    using testing_support::ClipShape;
    const QString from = home->filePath(QStringLiteral("juntar"));
    const auto make = [&](ClipKind kind, const char* name, ClipShape shape) {
        return testing_support::makeClip(from, kind, QString::fromLatin1(name), shape);
    };
    const ClipShape small{1, 160, 120};
    ClipShape slow = small;
    slow.rate = 15;
    ClipShape silent = small;
    silent.sound = false;
    QDir().mkpath(from);
    const QString avi = QStringLiteral("[AVI] Avi Fullscreen 4:3");
    const struct {
        const char* name;
        bool audioWindow;
        QStringList files;
        QString preset;
        double seconds;
        QStringList streams;
    } cases[] = {
        {"two clips at 15 frames a second", false, {make(ClipKind::Mp4, "lento1.mp4", slow), make(ClipKind::Mp4, "lento2.mp4", slow)}, avi, 2,
         {QStringLiteral("video"), QStringLiteral("audio")}},
        {"a silent video, then one with sound", false, {make(ClipKind::Mp4, "mudo.mp4", silent), make(ClipKind::Mp4, "som.mp4", small)}, avi, 2,
         {QStringLiteral("video"), QStringLiteral("audio")}},
        {"an MP3, then a video", false, {make(ClipKind::Mp3, "tom.mp3", small), make(ClipKind::Mp4, "imagem.mp4", small)}, avi, 2,
         {QStringLiteral("video"), QStringLiteral("audio")}},
        {"sound from a WAV, an MP3 and an MP4", true,
         {make(ClipKind::Wav, "som.wav", small), make(ClipKind::Mp3, "som2.mp3", small), make(ClipKind::Mp4, "som3.mp4", small)},
         QStringLiteral("[Audio] MP3 192Kbps"), 3, {QStringLiteral("audio")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.files.contains(QString()));
        for (const QString& f : outputs())
            QFile::remove(destination + f);
        vidlark::FrmConversor& w = c.audioWindow ? static_cast<vidlark::FrmConversor&>(audio) : audioVideo;
        open(w, c.files, c.preset);
        w.USCheck(w.Familia().opcaoJuntar)->setValue(1);
        answer(Yes);
        answer(1);
        w.USBtn(0)->Click.raise();

        EXPECT_EQ(states(w), QStringList(c.files.size(), QStringLiteral("Concluído"))) << boxTexts().join(u'\n').toStdString();
        ASSERT_EQ(outputs().size(), 1);
        const QStringList probe = probed(destination + outputs().first());
        ASSERT_FALSE(probe.isEmpty());
        EXPECT_NEAR(probe.last().toDouble(), c.seconds, 0.3);
        EXPECT_EQ(probe.mid(0, probe.size() - 1), c.streams);
        ASSERT_TRUE(w.Unload());
    }
}

TEST_F(RealBatchTest, RemovingTheAudioLeavesTheVideoAlone)
{
    open(audioVideo, {clips[0]}, QStringLiteral("[AVI] Avi Fullscreen 4:3"));
    audioVideo.USCheck(0)->setValue(1);
    answer(Yes);
    answer(1);
    audioVideo.USBtn(0)->Click.raise();

    ASSERT_EQ(outputs(), QStringList{QStringLiteral("a.avi")});
    vidlark::clsMediaInfoFile info;
    info.OpenFile(destination + QStringLiteral("a.avi"));
    EXPECT_FALSE(info.Video_Format().isEmpty());
    EXPECT_TRUE(info.Audio_Format().isEmpty()) << info.Audio_Format().toStdString();
}

TEST_F(RealBatchTest, CancelInTheSecondFileThenGoOnOrStop)
{
    const struct {
        int rest;
        QStringList states;
        QStringList files;
    } cases[] = {
        {No, {QStringLiteral("Concluído"), QStringLiteral("Falha!"), QStringLiteral("Concluído")}, {QStringLiteral("a.mp3"), QStringLiteral("c.mp3")}},
        {Yes, {QStringLiteral("Concluído"), QStringLiteral("Falha!"), QStringLiteral("Falha!")}, {QStringLiteral("a.mp3")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rest);
        for (const QString& f : outputs())
            QFile::remove(destination + f);
        open(audio, clips, QStringLiteral("[Audio] MP3 192Kbps"));
        bool pressed = false;
        // The convert button pressed again once the second file's converter reports its position.
        audio.FFMPEGEx()->ProgressoConversao.connect([&](int16_t, const QString& text) {
            if (pressed || audio.Lote().ArquivoAtual() != 1 || !(text.contains(QStringLiteral("Restam")) || text.contains(QStringLiteral("Calculando"))))
                return;
            pressed = true;
            audio.USBtn(0)->Click.raise();
        });
        answer(Yes);    // convert?
        answer(Yes);    // cancel?
        answer(c.rest); // cancel the other files?
        answer(1);      // summary
        audio.USBtn(0)->Click.raise();

        EXPECT_TRUE(pressed);
        EXPECT_EQ(states(audio), c.states);
        EXPECT_EQ(outputs(), c.files);
        EXPECT_EQ(audio.Lote().Falhas(), 3 - c.files.size());
        EXPECT_EQ(plat::pendingModalAnswers(), 0u);
        ASSERT_TRUE(audio.Unload());
    }
}

// Two clicks of the convert button, each run as the window runs it (a work
// of its own stack): the first click's question is answered once the
// second batch, asked and confirmed meanwhile, converts. The first is
// refused as busy; the running batch converts every row, and nothing
// hidden is left beside its results.
TEST_F(RealBatchTest, ABatchConfirmedWhileAnotherConvertsIsRefusedAsBusy)
{
    for (vidlark::FrmConversor* w : {static_cast<vidlark::FrmConversor*>(&audio), static_cast<vidlark::FrmConversor*>(&audioVideo)}) {
        SCOPED_TRACE(w->Name().toStdString());
        for (const QString& f : QDir(destination).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(destination + f);
        plat::clearModalRequests();
        open(*w, {clips[0], clips[1]}, QStringLiteral("[Audio] MP3 192Kbps"));
        const QDeadlineTimer hang = testing_support::testDeadline();
        plat::ModalAnswer first = plat::ModalAnswer::messageBox(Yes);
        first.whileShown = [&] {
            plat::PostTask([w] { w->USBtn(0)->Click.raise(); });
            while (!w->FFMPEGEx()->Convertendo() && !hang.hasExpired())
                plat::WaitMessageTimeout(5);
        };
        plat::queueModalAnswer(first); // the first click: convert?
        answer(Yes);                   // the second click: convert?
        answer(1);                     // the first click: busy
        answer(1);                     // the summary
        bool clicked = false;
        plat::PostTask([w, &clicked] {
            clicked = true;
            w->USBtn(0)->Click.raise();
        });
        plat::ModalLoopOptions loop;
        loop.done = [&] { return (clicked && plat::WaitingWorks() == 0 && !w->Ocupado()) || hang.hasExpired(); };
        plat::RunModalLoop(loop);
        ASSERT_FALSE(hang.hasExpired()) << boxTexts().join(u'\n').toStdString();

        EXPECT_EQ(boxTexts(), (QStringList{QStringLiteral("Atenção: Deseja realmente converter o(s) arquivo(s) selecionados?"),
                                           QStringLiteral("Atenção: Deseja realmente converter o(s) arquivo(s) selecionados?"),
                                           QStringLiteral("Atenção: O aplicativo está ocupado."),
                                           QStringLiteral("A conversão dos arquivos foi efetuada com sucesso.")}));
        EXPECT_EQ(states(*w), QStringList(2, QStringLiteral("Concluído")));
        EXPECT_EQ(QDir(destination).entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
        for (int r = 0; r < 2; ++r)
            EXPECT_GT(QFileInfo(w->GridArquivos()->RowTag(r)).size(), 1000);
        ASSERT_TRUE(w->Unload());
    }
}

// Sources whose results' hidden outputs cannot hold the results' names
// whole, through the window's batch with the real converter: while each
// runs, its output is made, and recorded, under the start of the result's
// name cut between characters; then the results stand at their full names,
// and nothing hidden stays, whether the batch succeeds, each file fails
// (sources that are no video) or is cancelled.
TEST_F(RealBatchTest, ResultsNamesCutForTheirHiddenOutputsEndAtTheFullNames)
{
    enum class End { Converted, Failed, Cancelled };
    const cutnames::RecordHooked record;
    const std::vector<cutnames::CutName> names = cutnames::namesToCut(cutnames::roomFor(".mp3"), ".mp3");
    const QString longos = home->filePath(QStringLiteral("longos/"));
    QDir().mkpath(longos);
    // The source of a result: its name with ".mp4", a clip or no video.
    const auto sourceOf = [&](const cutnames::CutName& name, End end) {
        const QString path = longos + QString::fromUtf8(name.name.chopped(4)) + QStringLiteral(".mp4");
        QFile::remove(path);
        if (end == End::Failed) {
            QFile broken(path);
            EXPECT_TRUE(broken.open(QIODevice::WriteOnly));
            broken.write("isto não é um vídeo");
        } else {
            EXPECT_TRUE(QFile::copy(clips[0], path));
        }
        return path;
    };
    // A batch over these names, ending so, its boxes answered in turn.
    const auto batch = [&](const std::vector<cutnames::CutName>& batchNames, End end, std::initializer_list<int> answers) {
        QStringList sources;
        for (const cutnames::CutName& name : batchNames)
            sources << sourceOf(name, end);
        open(audio, sources, QStringLiteral("[Audio] MP3 192Kbps"));
        std::map<int32_t, QList<QByteArray>> hidden, recorded;
        bool pressed = false;
        audio.FFMPEGEx()->ProgressoConversao.connect([&](int16_t, const QString& text) {
            const int32_t row = audio.Lote().ArquivoAtual();
            if (text.startsWith(QStringLiteral("Preparando"))) {
                for (const QByteArray& entry : cutnames::entriesOf(destination))
                    if (entry.startsWith('.'))
                        hidden[row] << entry;
                recorded[row] = cutnames::recordedIn(destination);
            }
            // The convert button pressed again once the converter reports its position.
            if (end == End::Cancelled && !pressed && (text.contains(QStringLiteral("Restam")) || text.contains(QStringLiteral("Calculando")))) {
                pressed = true;
                audio.USBtn(0)->Click.raise();
            }
        });
        for (const int a : answers)
            answer(a);
        audio.USBtn(0)->Click.raise();
        EXPECT_EQ(plat::pendingModalAnswers(), 0u);
        EXPECT_EQ(states(audio), QStringList(int(batchNames.size()), end == End::Converted ? QStringLiteral("Concluído") : QStringLiteral("Falha!")));
        for (int32_t row = 0; row < int32_t(batchNames.size()); ++row) {
            SCOPED_TRACE(batchNames[size_t(row)].what.toStdString());
            ASSERT_EQ(hidden[row].size(), 1);
            EXPECT_TRUE(cutnames::matches(cutnames::hiddenNameFor(batchNames[size_t(row)].name, ".mp3"), hidden[row][0])) << hidden[row][0].toHex().constData();
            EXPECT_EQ(recorded[row], QList<QByteArray>{QFile::encodeName(destination) + hidden[row][0] + " marked"});
        }
        QList<QByteArray> results;
        if (end == End::Converted)
            for (const cutnames::CutName& name : batchNames)
                results << name.name;
        std::sort(results.begin(), results.end());
        EXPECT_EQ(cutnames::entriesOf(destination), results);
        for (const QByteArray& result : results)
            EXPECT_GT(QFileInfo(destination + QString::fromUtf8(result)).size(), 1000) << result.constData();
        EXPECT_TRUE(cutnames::recordedIn(destination).isEmpty());
        for (const QByteArray& result : results)
            QFile::remove(destination + QString::fromUtf8(result));
        plat::clearModalRequests();
        ASSERT_TRUE(audio.Unload());
    };

    {
        SCOPED_TRACE("converted");
        batch(names, End::Converted, {Yes, 1});
    }
    std::vector<cutnames::CutName> oneInto;
    for (const cutnames::CutName& name : names)
        if (name.into == 1)
            oneInto.push_back(name);
    ASSERT_EQ(oneInto.size(), 4u);
    {
        SCOPED_TRACE("failed");
        // Each failure told; "Não" to cancelling the files after it.
        batch(oneInto, End::Failed, {Yes, 1, No, 1, No, 1, No, 1, 1});
    }
    for (const cutnames::CutName& name : oneInto) {
        SCOPED_TRACE("cancelled");
        // Convert? Cancel? The summary.
        batch({name}, End::Cancelled, {Yes, Yes, 1});
    }
}

TEST_F(RealBatchTest, ABrokenInputFailsAloneAndIsCounted)
{
    const QString broken = home->filePath(QStringLiteral("origem/quebrado.mp4"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("isto não é um vídeo");
    file.close();
    open(audio, {clips[0], broken, clips[2]}, QStringLiteral("[Audio] MP3 192Kbps"));
    answer(Yes); // convert?
    answer(1);   // the converter's error
    answer(No);  // cancel the other files?
    answer(1);   // summary
    audio.USBtn(0)->Click.raise();

    EXPECT_EQ(states(audio), (QStringList{QStringLiteral("Concluído"), QStringLiteral("Falha!"), QStringLiteral("Concluído")}));
    EXPECT_TRUE(audio.GridArquivos()->CellFontStrikethrough(1, 0));
    EXPECT_EQ(outputs(), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("c.mp3")}));
    const QStringList texts = boxTexts();
    EXPECT_EQ(texts[1], QStringLiteral("Atenção: Erro ao converter o arquivo:\n\nFormato desconhecido."));
    EXPECT_EQ(texts.last(), QStringLiteral("Atenção: 1 erros foram encontrados durante o processo de conversão dos arquivos."));
}

// A destination that runs out of room, and one on a read-only disk: the
// row fails with the cause named as the main window names it, and no cut
// file is left there.
TEST_F(RealBatchTest, ADestinationThatTakesNoWholeFileFailsTheRowWithItsCause)
{
    using testing_support::SmallDisk;
    const struct {
        SmallDisk::Access access;
        const char* folder;
        QString cause;
    } cases[] = {
        {SmallDisk::Access::ReadWrite, "cheio/", QStringLiteral("Não há espaço suficiente em %1 para gravar o arquivo.\n\n61 - Disco cheio.")},
        {SmallDisk::Access::ReadOnly, "somente-leitura/",
         QStringLiteral("O arquivo não pôde ser gravado em %1.\n\n70 - Permissão negada ao acessar o diretório/arquivo especificado.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString small = home->filePath(QLatin1String(c.folder));
        // Room for a third of the second of sound.
        SmallDisk disk(small, 8 * 1024, c.access);
        if (!disk.mounted())
            GTEST_SKIP() << disk.why().toStdString();
        plat::clearModalRequests();
        open(audio, {clips[0]}, QStringLiteral("[Audio] MP3 192Kbps"));
        audio.txtDestino()->setText(small);
        answer(Yes); // convert?
        answer(1);   // the cause
        answer(1);   // summary
        audio.USBtn(0)->Click.raise();

        EXPECT_EQ(states(audio), QStringList{QStringLiteral("Falha!")});
        const QStringList texts = boxTexts();
        ASSERT_EQ(texts.size(), 3);
        EXPECT_EQ(texts[1], QStringLiteral("Atenção: Erro ao converter o arquivo:\n\n") + c.cause.arg(small));
        EXPECT_EQ(texts[2], QStringLiteral("Atenção: 1 erros foram encontrados durante o processo de conversão dos arquivos."));
        EXPECT_TRUE(QDir(small).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_TRUE(plat::recordedDesktopOpens().empty()) << "no folder holds a result";
        ASSERT_TRUE(audio.Unload());
    }
}

TEST_F(RealBatchTest, CloseRefusedThroughTheBatchThenTheShutDownHandOff)
{
    open(audio, clips, QStringLiteral("[Audio] MP3 192Kbps"));
    struct Attempt {
        bool busy = false;
        bool converting = true;
        bool unloaded = true;
    } between, during;
    bool tried = false;
    // Between the first and the second file: the engine is idle, the window busy.
    audio.GridArquivos()->RowColChanged.connect([&] {
        if (audio.GridArquivos()->Row() != 1 || tried)
            return;
        tried = true;
        between = {audio.Ocupado(), audio.FFMPEGEx()->Convertendo(), audio.Unload()};
        audio.MarcarDesligamento();
    });
    bool triedDuring = false;
    audio.FFMPEGEx()->ProgressoConversao.connect([&](int16_t, const QString&) {
        if (triedDuring || audio.Lote().ArquivoAtual() != 2)
            return;
        triedDuring = true;
        during = {audio.Ocupado(), audio.FFMPEGEx()->Convertendo(), audio.Unload()};
    });
    answer(Yes); // convert?
    answer(1);   // busy (between)
    answer(1);   // busy (during)
    audio.USBtn(0)->Click.raise();

    EXPECT_TRUE(between.busy);
    EXPECT_FALSE(between.converting);
    EXPECT_FALSE(between.unloaded);
    EXPECT_TRUE(during.busy && during.converting);
    EXPECT_FALSE(during.unloaded);
    EXPECT_EQ(boxTexts().count(QStringLiteral("Atenção: O aplicativo está ocupado. Por favor cancele a conversão.")), 2);
    // The option ticked meanwhile: one hand-off, no summary, the window gone.
    EXPECT_EQ(principal.handOffs, 1);
    EXPECT_FALSE(audio.isLoaded());
    EXPECT_EQ(boxTexts().size(), 3);
    EXPECT_EQ(outputs().size(), 3);
}

// A close refused while a file converts puts up its note without holding the
// batch: the next files convert while it is up, and it stays its ten
// seconds, no less. The note's time runs on a clock the test moves from the
// moment it shows: on a busy machine the batch may take longer than ten
// seconds.
TEST_F(RealBatchTest, TheBusyNoteHoldsNothingAndLivesItsTenSeconds)
{
    open(audio, clips, QStringLiteral("[Audio] MP3 192Kbps"));
    int64_t shownAt = -1;
    bool upDuringTheLastFile = false;
    audio.FFMPEGEx()->ProgressoConversao.connect([&](int16_t, const QString&) {
        if (shownAt < 0 && audio.Lote().ArquivoAtual() == 0) {
            useManualClock(plat::ClockMilliseconds());
            shownAt = clock->milliseconds();
            EXPECT_FALSE(audio.Unload());
            answer(1); // the summary, once the batch ends
        } else if (audio.Lote().ArquivoAtual() == 2) {
            upDuringTheLastFile = upDuringTheLastFile || boxUp();
        }
    });
    answer(Yes); // convert?
    audio.USBtn(0)->Click.raise();

    EXPECT_TRUE(upDuringTheLastFile);
    EXPECT_EQ(outputs().size(), 3);
    EXPECT_EQ(boxTexts().first(), QStringLiteral("Atenção: Deseja realmente converter o(s) arquivo(s) selecionados?"));
    EXPECT_EQ(boxTexts().at(1), QStringLiteral("Atenção: O aplicativo está ocupado. Por favor cancele a conversão."));
    EXPECT_EQ(boxTexts().last(), QStringLiteral("A conversão dos arquivos foi efetuada com sucesso."));
    // The note's own time.
    ASSERT_TRUE(boxUp());
    clock->advance(shownAt + 9990 - clock->milliseconds());
    plat::DoEvents();
    EXPECT_TRUE(boxUp());
    clock->advance(100);
    plat::DoEvents();
    plat::DoEvents();
    EXPECT_FALSE(boxUp());
}

} // namespace

namespace {

// Both windows convert at once, started as clicks are, from the loop: the
// video window's one file ends first and its summary waits for the user,
// while the audio window's batch goes on through its three files to its own
// summary. Each summary belongs to the window that asks for it.
TEST_F(RealBatchTest, AnotherWindowsBoxHoldsNothingOfThisBatch)
{
    open(audio, clips, QStringLiteral("[Audio] MP3 192Kbps"));
    open(audioVideo, {clips[0]}, QStringLiteral("[Audio] MP3 192Kbps"));
    answer(Yes);                                                   // audio: convert?
    answer(Yes);                                                   // video: convert?
    plat::queueModalAnswer(plat::ModalAnswer::messageBoxOnInput()); // video: its summary waits
    answer(1);                                                     // audio: its summary
    bool videoStarted = false;
    audio.FFMPEGEx()->ProgressoConversao.connect([&](int16_t, const QString&) {
        if (videoStarted || audio.Lote().ArquivoAtual() != 0)
            return;
        videoStarted = true;
        plat::PostTask([&] { audioVideo.USBtn(0)->Click.raise(); });
    });
    const auto audioDone = [&] { return !audio.Ocupado() && states(audio) == QStringList(3, QStringLiteral("Concluído")); };
    QDeadlineTimer held(QDeadlineTimer::Forever);
    plat::PostTask([&] { audio.USBtn(0)->Click.raise(); });
    plat::ModalLoopOptions loop;
    loop.done = [&] {
        if (held.isForever() && videoStarted && !audioVideo.Ocupado() && boxUp())
            held = testing_support::testDeadline(); // the video's summary is up from here
        return audioDone() || held.hasExpired();
    };
    plat::RunModalLoop(loop);

    EXPECT_TRUE(audioDone()) << "the audio batch was held";
    EXPECT_TRUE(boxUp()) << "the video window's summary waits for its own answer";
    const std::vector<plat::ModalRequest> shown = plat::modalRequests();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2].text, QStringLiteral("A conversão dos arquivos foi efetuada com sucesso."));
    EXPECT_EQ(shown[2].owner, audioVideo.hWnd());
    EXPECT_EQ(shown[3].owner, audio.hWnd());

    // The user answers the video window's summary at last.
    const std::vector<plat::forms::Form*> up = plat::forms::Forms();
    for (plat::forms::Form* f : up)
        if (auto* box = dynamic_cast<vellumark::dialogs::frmMsg*>(f); box && box->isLoaded())
            box->unload();
    const QDeadlineTimer end = testing_support::testDeadline();
    loop.done = [&] { return (!audio.Ocupado() && !audioVideo.Ocupado()) || end.hasExpired(); };
    plat::RunModalLoop(loop);
    EXPECT_FALSE(audioVideo.Ocupado());
    EXPECT_EQ(audioVideo.GridArquivos()->CellText(0, 3), QStringLiteral("Concluído"));
}

} // namespace
