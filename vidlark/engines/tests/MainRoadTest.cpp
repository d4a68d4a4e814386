// The main road without windows: a page address of a supported site is
// resolved by the link plug-in, the media file is downloaded into the work
// folder, converted with two presets by the real converter, and each result
// is read back with the media-file properties.
#include <QDir>
#include <QFileInfo>

#include "platform/shell/Folders.h"
#include "testing/VideoSite.h"
#include "testing/MediaClips.h"
#include "vidlark/core/PluginLoader.h"
#include "vidlark/core/tests/CoreFixture.h"
#include "vidlark/engines/DownloadCls.h"
#include "vidlark/engines/FFMPEG.h"
#include "vidlark/mediainfo/clsMediaInfoFile.h"


class MainRoad : public coretest::CoreTest {};

TEST_F(MainRoad, PageResolvedDownloadedConvertedAndChecked)
{
    const QString clip = testing_support::makeClip(home.path(), testing_support::ClipKind::Flv);
    ASSERT_FALSE(clip.isEmpty());

    testing_support::VideoSite site(clip);

    // The page address, resolved by the plug-in.
    QString error;
    const auto plugin = vidlark::PluginLoader::CreatePlugin(QStringLiteral(LINKWELL_LIBRARY), &error);
    ASSERT_NE(plugin, nullptr) << error.toStdString();
    const QString link = plugin->GetDownloadLink(testing_support::VideoSite::page(1));
    ASSERT_EQ(link, testing_support::VideoSite::mediaLink());

    // Downloaded into the work folder.
    const auto work = plat::engineWorkFolder(QStringLiteral("download"));
    ASSERT_TRUE(work.ok());
    const QString downloaded = work.value() + QStringLiteral("/main-road.flv");
    vidlark::DownloadCls download;
    QStringList failures;
    download.Erros.connect([&](const QString& text, int32_t code) { failures << QString::number(code) + text; });
    ASSERT_TRUE(download.Baixar(link, downloaded)) << failures.join(u'\n').toStdString();
    EXPECT_EQ(download.Tamanho(), QFileInfo(clip).size());
    EXPECT_EQ(QFileInfo(downloaded).size(), QFileInfo(clip).size());

    // Converted with two presets, each result checked.
    struct Conversion {
        const char* preset;
        const char* extension;
        const char* container;
        const char* audio;
        const char* video;
    };
    const Conversion conversions[] = {
        {"[Audio] MP3 192Kbps", "mp3", "MPEG Audio", "MPEG Audio", ""},
        {"[AVI] Avi Fullscreen 4:3", "avi", "AVI", "MPEG Audio", "MPEG-4 Visual"},
    };
    QDir().mkpath(home.filePath(QStringLiteral("Vídeos")));
    vidlark::FFMPEG engine;
    for (const Conversion& c : conversions) {
        engine.Limpar();
        engine.setArquivoConfiguracao(QStringLiteral(MWRAPPER_XML));
        engine.setFormato(QString::fromUtf8(c.preset));
        engine.setArquivoEntrada(downloaded);
        engine.setArquivoSaida(home.filePath(QStringLiteral("Vídeos/clipe")));
        ASSERT_TRUE(engine.Converter(home.path())) << c.preset << "\n" << engine.ArquivoLog().toStdString();
        const QString output = engine.ArquivoConvertido();
        EXPECT_EQ(output, home.filePath(QStringLiteral("Vídeos/clipe.")) + QLatin1String(c.extension));

        vidlark::clsMediaInfoFile info;
        info.OpenFile(output);
        EXPECT_EQ(info.General_Format(), QLatin1String(c.container)) << c.preset;
        EXPECT_EQ(info.Audio_Format(), QLatin1String(c.audio)) << c.preset;
        EXPECT_EQ(info.Video_Format(), QLatin1String(c.video)) << c.preset;
        EXPECT_TRUE(info.General_Duration().startsWith(QStringLiteral("00:00:03"))) << info.General_Duration().toStdString();
    }
    QFile::remove(downloaded);
}
