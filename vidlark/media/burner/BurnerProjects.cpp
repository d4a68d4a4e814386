/*
 * Holds the burner's project table and answers which files, dialog filter and title go with a
 * project number. The number is the key throughout: the range tests for DVD and audio repeat what
 * the table says, so a new or moved entry means changing both. A number outside the audio range,
 * even one not in the table, is treated as video.
 */
#include "vidlark/media/burner/BurnerProjects.h"

#include <QStringList>

namespace vidlark::burner {

namespace {

const QStringList& audioExtensions()
{
    // Entries are lower case with their dot, the form TipoArquivoSuportado compares with. ".rm"
    // stands in both lists, so such a file fits either kind of project.
    static const QStringList list{QStringLiteral(".mp3"), QStringLiteral(".wma"), QStringLiteral(".wav"), QStringLiteral(".ogg"),
                                  QStringLiteral(".rm"),  QStringLiteral(".m4a"), QStringLiteral(".flac"), QStringLiteral(".3g2"),
                                  QStringLiteral(".ac3"), QStringLiteral(".m4b"), QStringLiteral(".m4p")};
    return list;
}

const QStringList& videoExtensions()
{
    static const QStringList list{QStringLiteral(".3gp"), QStringLiteral(".avi"),  QStringLiteral(".flv"),   QStringLiteral(".mkv"),
                                  QStringLiteral(".mov"), QStringLiteral(".mp4"),  QStringLiteral(".m4v"),   QStringLiteral(".mpeg"),
                                  QStringLiteral(".mpg"), QStringLiteral(".rm"),   QStringLiteral(".rmvb"),  QStringLiteral(".vob"),
                                  QStringLiteral(".wmv"), QStringLiteral(".3gpp"), QStringLiteral(".3gpp2"), QStringLiteral(".k3g"),
                                  QStringLiteral(".mqv"), QStringLiteral(".ismv"), QStringLiteral(".isma"),  QStringLiteral(".f4v")};
    return list;
}

} // namespace

const std::array<ProjectType, 9>& ProjectTypes()
{
    // Each entry stands at the index equal to its number. The preset of entry 6 must stay the same
    // text as AudioCdPreset, or isAudioCd no longer knows the audio CD.
    static const std::array<ProjectType, 9> types{{
        {0, "[DVD] NTSC FULLSCREEN 4:3", "[DVD] NTSC DVD HQ Fullscreen 4:3", true},
        {1, "[DVD] NTSC WIDESCREEN 16:9", "[DVD] NTSC DVD HQ Widescreen 16:9", true},
        {2, "[DVD] PAL FULLSCREEN 4:3", "[DVD] PAL DVD HQ Fullscreen 4:3", true},
        {3, "[DVD] PAL WIDESCREEN 16:9", "[DVD] PAL DVD HQ Widescreen 16:9", true},
        {4, "[VCD] NTSC", "[VCD] NTSC VCD (HQ)", false},
        {5, "[VCD] PAL", "[VCD] PAL VCD (HQ)", false},
        {6, "[ÁUDIO] CD 74-80 MIN", "[Audio] Wav for CD", false},
        {7, "[ÁUDIO] MP3 192Kbps", "[Audio] MP3 192Kbps", false},
        {8, "[ÁUDIO] MP3 256Kbps", "[Audio] MP3 256Kbps", false},
    }};
    return types;
}

bool isDvdProject(int32_t number)
{
    return number >= 0 && number <= 3;
}

bool isAudioProject(int32_t number)
{
    return number >= 6 && number <= 8;
}

bool isAudioCd(const QString& preset)
{
    return preset == QLatin1String(AudioCdPreset);
}

bool TipoArquivoSuportado(const QString& path, int32_t project)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    // From the last dot on: "Show.Parte1.MKV" gives ".mkv". With a dot only in a folder name,
    // "/a.b/filme" gives ".b/filme", which no list holds.
    const QString extension = path.mid(dot).toLower();
    return (isAudioProject(project) ? audioExtensions() : videoExtensions()).contains(extension);
}

QString openFilter(int32_t project)
{
    // Shorter than the lists above: .m4b or .m4v, for example, is not offered here, though
    // TipoArquivoSuportado takes it.
    return isAudioProject(project) ? QStringLiteral("Arquivos suportados|*.mp3;*.wma;*.wav;*.ogg;*.rm;*.m4a;*.flac;*.3g2;*.ac3")
                                   : QStringLiteral("Arquivos suportados|*.3gp;*.avi;*.flv;*.mkv;*.mov;*.mp4;*.mpeg;*.mpg;*.rm;*.rmvb;*.vob;*.wmv");
}

QString openTitle(int32_t project)
{
    return isAudioProject(project) ? QStringLiteral("::. Abrir arquivo de áudio") : QStringLiteral("::. Abrir arquivo de vídeo");
}

} // namespace vidlark::burner
