// DVD-video authoring with the real ffmpeg and dvdauthor: clips converted to
// the DVD presets as the burner converts them, authored into a work folder
// whose path holds "ç" and a blank (and files whose names hold `&` and `"`),
// read back by lsdvd; a file ffmpeg cannot read fails the build with
// ffmpeg's own reason.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "platform/shell/ChildProcess.h"
#include "vidlark/engines/FFMPEG.h"
#include "vidlark/media/AutoriaDVD.h"
#include "vidlark/media/PastaPrograma.h"
#include "testing/SmallDisk.h"
#include "testing/Waits.h"
#include "vidlark/media/tests/MediaFixture.h"

using namespace mediatest;

namespace {

class DvdAuthoringTest : public MediaFixture {
protected:
    void SetUp() override
    {
        MediaFixture::SetUp();
        work = home->filePath(QStringLiteral("pasta ç/trabalho dvd/"));
        QDir().mkpath(work);
    }

    // A clip converted to the preset into the work folder under `name`
    // (without extension), as the burner's conversion leaves it.
    QString converted(const QString& source, const QString& preset, const QString& name)
    {
        vidlark::FFMPEG engine;
        engine.setArquivoConfiguracao(vidlark::PastaPrograma() + QStringLiteral("/Config/mwrapper.xml"));
        engine.setFormato(preset);
        engine.setArquivoEntrada(source);
        engine.setArquivoSaida(work + name);
        EXPECT_TRUE(engine.Converter(work)) << engine.ArquivoLog().right(500).toStdString();
        return engine.ArquivoConvertido();
    }

    // lsdvd's report of the folder (its notices on standard error left out).
    static QString lsdvd(const QString& folder)
    {
        plat::ChildProcessOptions o;
        o.program = QStringLiteral(LSDVD);
        o.arguments = {QStringLiteral("-v"), folder};
        o.timeLimitMs = testing_support::patientMs();
        const auto run = plat::runChildProcess(o);
        return run ? QString::fromUtf8(run.value().standardOutput) : QString();
    }

    QString work;
};

TEST_F(DvdAuthoringTest, ThreeClipsMakeOneTitleOfThreeProgramsInPalAndNtsc)
{
    const QStringList sources{clip(QStringLiteral("um.mp4")), clip(QStringLiteral("dois.mp4")), clip(QStringLiteral("três.mp4"))};
    const struct {
        int32_t type;
        const char* preset;
        const char* format;
    } cases[] = {
        {2, "[DVD] PAL DVD HQ Fullscreen 4:3", "PAL"},
        {0, "[DVD] NTSC DVD HQ Fullscreen 4:3", "NTSC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // Row 2 has no converted file: left out, yet counted.
        const QStringList rows{converted(sources[0], QLatin1String(c.preset), QStringLiteral("clip&1")),
                               converted(sources[1], QLatin1String(c.preset), QStringLiteral("clip \"2\"")), QString(),
                               converted(sources[2], QLatin1String(c.preset), QStringLiteral("movie_3"))};
        vidlark::AutoriaDVD authoring;
        QStringList status;
        authoring.Status.connect([&](const QString& t) { status << t; });
        const vidlark::ResultadoAutoria result = authoring.Criar({work, c.type, rows});

        ASSERT_TRUE(result.sucesso) << result.motivo.toStdString();
        EXPECT_TRUE(QFileInfo(work + QStringLiteral("VIDEO_TS/VIDEO_TS.IFO")).isFile());
        EXPECT_TRUE(QFileInfo(work + QStringLiteral("AUDIO_TS")).isDir());
        EXPECT_TRUE(QFileInfo(work + QStringLiteral("movie_3.m2v")).isFile());
        EXPECT_EQ(status, (QStringList{QStringLiteral("Criando imagem de DVD. Por favor aguarde..."),
                                       QStringLiteral("Processando o arquivo <b>1</b> de <b>4</b>..."),
                                       QStringLiteral("Processando o arquivo <b>2</b> de <b>4</b>..."),
                                       QStringLiteral("Processando o arquivo <b>4</b> de <b>4</b>..."),
                                       QStringLiteral("Criando imagem de DVD. Por favor aguarde...")}));

        // The description names the three files as they are, whatever they hold.
        QFile xml(work + QStringLiteral("dvdauthor.xml"));
        ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&xml);
        QStringList cells;
        QString video;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("vob"))
                cells << reader.attributes().value(QLatin1String("file")).toString();
            if (reader.name() == QLatin1String("video"))
                video = reader.attributes().value(QLatin1String("format")).toString();
        }
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
        EXPECT_EQ(cells, (QStringList{rows[0], rows[1], rows[3]}));
        EXPECT_EQ(video, QString::fromLatin1(c.format).toLower());

        const QString report = lsdvd(work.chopped(1));
        EXPECT_EQ(report.count(QRegularExpression(QStringLiteral("^Title: "), QRegularExpression::MultilineOption)), 1) << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("Chapters: 03, Cells: 03"))) << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("Format: %1").arg(QLatin1String(c.format)))) << report.toStdString();
    }
}

// A clip without sound (a screen recording) before one with sound: its
// silent track takes the title's sound, so the title has one sound stream.
TEST_F(DvdAuthoringTest, ASilentClipTakesTheSoundOfTheTitlesOtherClips)
{
    const QString mute = testing_support::makeClip(home->path(), testing_support::ClipKind::Mp4, QStringLiteral("mudo.mp4"),
                                                   {.seconds = 1, .width = 160, .height = 120, .sound = false});
    ASSERT_FALSE(mute.isEmpty());
    const QString preset = QStringLiteral("[DVD] PAL DVD HQ Fullscreen 4:3");
    const QStringList rows{converted(mute, preset, QStringLiteral("movie_0")), converted(clip(QStringLiteral("som.mp4")), preset, QStringLiteral("movie_1"))};
    vidlark::AutoriaDVD authoring;
    const vidlark::ResultadoAutoria result = authoring.Criar({work, 2, rows});
    ASSERT_TRUE(result.sucesso) << result.motivo.toStdString();
    const QString report = lsdvd(work.chopped(1));
    EXPECT_TRUE(report.contains(QStringLiteral("Chapters: 02, Cells: 02, Audio streams: 01"))) << report.toStdString();
}

TEST_F(DvdAuthoringTest, AFileFfmpegCannotReadFailsTheBuildWithFfmpegsOwnReason)
{
    const QString good = converted(clip(QStringLiteral("um.mp4")), QStringLiteral("[DVD] PAL DVD HQ Widescreen 16:9"), QStringLiteral("movie_0"));
    const QString broken = work + QStringLiteral("movie_1.mpg");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();

    vidlark::AutoriaDVD authoring;
    const vidlark::ResultadoAutoria result = authoring.Criar({work, 3, {good, broken}});
    EXPECT_FALSE(result.sucesso);
    EXPECT_EQ(result.textoStatus, QStringLiteral("<b>Atenção</b>: Não foi possível criar a imagem de DVD."));
    // The step, the file and what ffmpeg said of it; not a folder's name.
    EXPECT_EQ(result.textoMensagem, QStringLiteral("<b>Atenção</b>: Não foi possível criar a imagem de DVD.<br><br>O ffmpeg não separou a imagem e o "
                                                   "som do arquivo <b>movie_1.mpg</b>:<br>")
                                        + vidlark::FFMPEG::ultimoProblema(result.motivo));
    EXPECT_TRUE(result.textoMensagem.contains(QStringLiteral("Invalid data"))) << result.textoMensagem.toStdString();
    EXPECT_TRUE(result.motivo.startsWith(QStringLiteral("ffmpeg saiu com"))) << result.motivo.toStdString();
    EXPECT_FALSE(QFileInfo(work + QStringLiteral("VIDEO_TS/VIDEO_TS.IFO")).exists());
}

// dvdauthor that runs out of room where it writes the DVD's folders: the
// full disk is named as every full disk is, not in dvdauthor's words.
TEST_F(DvdAuthoringTest, ADiskThatFillsUpUnderDvdauthorIsNamedAsAFullDisk)
{
    const QString clipDvd = converted(clip(QStringLiteral("um.mp4")), QStringLiteral("[DVD] PAL DVD HQ Widescreen 16:9"), QStringLiteral("movie_0"));
    testing_support::SmallDisk disk(work + QStringLiteral("VIDEO_TS"), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();

    vidlark::AutoriaDVD authoring;
    const vidlark::ResultadoAutoria result = authoring.Criar({work, 3, {clipDvd}});
    EXPECT_FALSE(result.sucesso);
    EXPECT_EQ(result.textoMensagem, QStringLiteral("<b>Atenção</b>: Não foi possível criar a imagem de DVD.<br><br>Não há espaço suficiente em <b>") + work
                                        + QStringLiteral("VIDEO_TS/</b> para gravar o arquivo.<br><br>61 - Disco cheio."));
    EXPECT_TRUE(result.motivo.startsWith(QStringLiteral("dvdauthor saiu com"))) << result.motivo.toStdString();
}

TEST(DvdFormats, TheFourDvdTypesAndNoOther)
{
    EXPECT_EQ(vidlark::FormatoProjetoDVD(1)->aspecto, QStringLiteral("16:9"));
    EXPECT_EQ(vidlark::FormatoProjetoDVD(1)->ambiente, QStringLiteral("NTSC"));
    EXPECT_EQ(vidlark::FormatoProjetoDVD(3)->video, QStringLiteral("pal"));
    EXPECT_FALSE(vidlark::FormatoProjetoDVD(4));
    EXPECT_FALSE(vidlark::FormatoProjetoDVD(-1));
}

} // namespace
