// The conversion engine's preset members: checking and listing presets,
// building the converter's argument vector, the inputs' total duration and
// the scripts that try each preset by hand.
#include "vidlark/engines/FFMPEG.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/runtime/CommandLine.h"
#include "platform/shell/Folders.h"
#include "platform/shell/RunFolder.h"
#include "vellumark/controls/combobox/IComboBox.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/FileErrors.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/engines/PresetsFile.h"
#include "vidlark/mediainfo/clsMediaInfoFile.h"

namespace vidlark {

namespace {

const QString kModule = QStringLiteral("FFMPEG");
// Reported when the presets file is there but LerArquivoPresets gives no document: VerificaFormato
// hands it to TratarErro, SaveAllFormats returns it.
constexpr int32_t kBadPresetsFile = 5;

// A path the converter reads or writes, which it cannot take for an option
// or a protocol of its own.
QString fileArgument(const QString& path)
{
    // The path is made absolute first, so it names the same file whatever folder the converter
    // runs in: with the program in /home/u, "-a.mp3" becomes "file:/home/u/-a.mp3".
    return QStringLiteral("file:") + QFileInfo(path).absoluteFilePath();
}

// One word for the shell, taken literally.
QString shellQuoted(const QString& word)
{
    QString quoted = word;
    // Nothing can be escaped inside single quotes, so each quote closes the word, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// One entry of a join list: the path between single quotes, each quote in
// it closed, escaped and opened again.
QString concatEntry(const QString& path)
{
    // The path /tmp/it's.mpg gives the line: file 'file:/tmp/it'\''s.mpg'. The list is read line
    // by line, so a path with a line break must not come here; StringConversao refuses such inputs
    // first.
    QString quoted = fileArgument(path);
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QStringLiteral("file '") + quoted + QStringLiteral("'\n");
}

} // namespace

QString FFMPEG::workFolder()
{
    // The folder is reused only while it is still on disk. If something deleted it during the run,
    // a new one is made and takes its place in m_pastaTrabalho.
    if (!m_pastaTrabalho.isEmpty() && QFileInfo(m_pastaTrabalho).isDir())
        return m_pastaTrabalho;
    // In the run's work folder: a killed run's pieces go at the next start.
    const plat::Result<QString> base = plat::runWorkFolder(QStringLiteral("ffmpeg"));
    if (!base)
        return {};
    // A folder of this engine alone, private to the user.
    QByteArray pattern = QFile::encodeName(base.value() + QStringLiteral("/conv-XXXXXX"));
    // mkdtemp writes the chosen name over the X's in the buffer, so pattern must be writable and
    // holds the real folder name afterwards. The folder is created open to its owner only.
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    m_pastaTrabalho = QFile::decodeName(pattern) + QLatin1Char('/');
    return m_pastaTrabalho;
}

QString FFMPEG::workFileName(const QString& extension)
{
    // Gives a name that was free when checked and creates nothing, so the caller should write the
    // file before asking for another of the same extension. The list and the output of one join
    // cannot clash, as their extensions differ. Empty when there is no work folder or 100 tries
    // found no free name; callers must test for that.
    const QString folder = workFolder();
    if (folder.isEmpty())
        return {};
    vellumark::VL vl;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = folder + vl.VL_GerarNumeroAleatorio(QStringLiteral("."), 4, 99) + extension;
        if (!QFileInfo::exists(name))
            return name;
    }
    return {};
}

QString FFMPEG::converterProgram(const QString& conversor) const
{
    // A converter given with a "/" is a path already, so the configured folder is not put before
    // it. isFile is asked as well as isExecutable because a folder normally passes the second test
    // too.
    if (!m_diretorioFFMPEG.isEmpty() && !conversor.contains(u'/')) {
        const QFileInfo local(m_diretorioFFMPEG + QLatin1Char('/') + conversor);
        if (local.isFile() && local.isExecutable())
            return local.absoluteFilePath();
    }
    const QString found = plat::findHelperProgram(conversor);
    // Not found: the runner reports the missing program.
    return found.isEmpty() ? m_diretorioFFMPEG + QLatin1Char('/') + conversor : found;
}

std::optional<FFMPEG::Command> FFMPEG::StringConversao(const QString& outputBase)
{
    // The order of the arguments matters to the converter: the program, then the inputs with their
    // own options before each "-i", then the options of the output. The output itself is left out
    // here; reservarSaida adds it last, once it knows the file to write. Three cases follow: an
    // intermediate file, a join of such files, and a result for the user.
    try {
        // Why nothing runs is kept for the host, which tells the user: a row
        // may name a preset the presets file lacks.
        const std::optional<PresetsDocument> document =
            isFileForPresets(m_arquivoConfiguracao) ? LerArquivoPresets(m_arquivoConfiguracao) : std::nullopt;
        if (!document) {
            m_ultimaMensagemErro = QStringLiteral("O arquivo de formatos <b>%1</b> não pôde ser lido.")
                                       .arg(vellumark::VL::MarkupLiteral(m_arquivoConfiguracao));
            return std::nullopt;
        }
        // Points into document, so it is valid only while that local lives and must not be kept
        // beyond this call.
        const Preset* preset = nullptr;
        for (const Preset& candidate : document->presets) {
            // The first match in file order wins. A preset without parameters is passed over, so a
            // later one with the same label can still be taken.
            if (candidate.displayLabel() == m_formato && !candidate.params.isEmpty()) {
                preset = &candidate;
                break;
            }
        }
        if (!preset) {
            m_ultimaMensagemErro =
                QStringLiteral("O formato <b>%1</b> não existe no arquivo de formatos.").arg(vellumark::VL::MarkupLiteral(m_formato));
            return std::nullopt;
        }

        Command command;
        command.arguments << converterProgram(preset->conversor);
        if (m_juntarArquivos) {
            // The inputs one after the other, named in a list file.
            const QString list = workFileName(QStringLiteral(".txt"));
            if (list.isEmpty())
                return std::nullopt;
            QByteArray entries;
            for (const QString& input : entradas()) {
                if (input.contains(u'\n') || input.contains(u'\r'))
                    return std::nullopt; // a list line cannot hold such a name
                entries += concatEntry(input).toUtf8();
            }
            QFile file(list);
            if (!file.open(QIODevice::WriteOnly) || file.write(entries) != entries.size())
                return std::nullopt;
            // QFile buffers what is written; closing hands the entries to the system before the
            // converter opens the list.
            file.close();
            // The concat reader refuses absolute and protocol paths by default, and every entry is
            // a "file:" path, hence "-safe 0". These options stand before "-i" because they belong
            // to that input.
            command.arguments << QStringLiteral("-f") << QStringLiteral("concat") << QStringLiteral("-safe")
                              << QStringLiteral("0") << QStringLiteral("-i") << fileArgument(list);
        } else {
            command.arguments << QStringLiteral("-i") << fileArgument(m_arquivoEntrada);
        }

        if (m_criarArquivoIntermediario) {
            // A join to an audio preset joins sound alone.
            const bool somenteAudio = preset->category == QLatin1String("Audio");
            // Command::result stays false here and in the join below, so reservarSaida lets the
            // converter write straight to this work file, with no hidden file beside it.
            command.output = workFileName(somenteAudio ? QStringLiteral(".wav") : QStringLiteral(".mpg"));
            if (command.output.isEmpty())
                return std::nullopt;
            command.arguments << argumentosIntermediario(somenteAudio);
        } else if (m_juntarArquivos) {
            // Intermediate files alike, joined as they are, into one of their kind.
            const QStringList inputs = entradas();
            // The first input decides the kind for all: a ".wav" ending means sound alone, as
            // named in the branch above for an audio preset. An empty list counts as picture and
            // sound.
            const bool som = !inputs.isEmpty() && inputs.first().endsWith(QLatin1String(".wav"));
            command.output = workFileName(som ? QStringLiteral(".wav") : QStringLiteral(".mpg"));
            if (command.output.isEmpty())
                return std::nullopt;
            command.arguments << QStringLiteral("-c") << QStringLiteral("copy");
        } else {
            // The extension is added, never swapped for one in the name: "/v/clip.v2" with "mp4"
            // gives "/v/clip.v2.mp4".
            command.output = QFileInfo(outputBase + QLatin1Char('.') + preset->extension).absoluteFilePath();
            command.result = true;
            // No shell will split the parameters, so they are cut into single arguments here. The
            // flags come after them because the converter lets the last of a repeated option win,
            // so "-qscale:v 2" overrides the same option in the preset.
            command.arguments << plat::splitCommandLine(preset->params);
            if (m_transcrever)
                command.arguments << QStringLiteral("-qscale:v") << QStringLiteral("2");
            if (m_desabilitarAudio)
                command.arguments << QStringLiteral("-an");
        }
        return command;
    } catch (const std::exception& e) {
        TratarErro(kModule, QStringLiteral("StringConversao()"), e);
        return std::nullopt;
    }
}

// Call it once per command, after StringConversao, since it appends the final arguments. "-y" is
// needed for a result because its hidden file already exists by then, and the converter would
// otherwise ask before writing over it.
bool FFMPEG::reservarSaida(Command& command)
{
    QString written = command.output;
    if (command.result) {
        plat::MadePartialFile made = plat::makePartialFile(QFile::encodeName(command.output), plat::PartialName::HiddenKeepingExtension);
        if (made.fd >= 0) {
            // The change time is taken in nanoseconds from the open descriptor, before the
            // converter can touch the file: 1 s and 5 ns give 1000000005. The seconds are widened
            // to 64 bits before the multiplication so that it cannot overflow a narrower time
            // type.
            struct stat fresh {};
            m_parcialIntocado = ::fstat(made.fd, &fresh) == 0
                                    ? std::optional<int64_t>(int64_t(fresh.st_ctim.tv_sec) * 1'000'000'000 + fresh.st_ctim.tv_nsec)
                                    : std::nullopt;
            ::close(made.fd);
            // From here the engine owns the hidden file, so the check below can remove it through
            // m_parcial.
            m_parcial = std::move(made.file);
            written = QFile::decodeName(m_parcial.path());
            // The converter is handed its path as text: only one that gives
            // back the same bytes names the file made for it.
            if (QFile::encodeName(written) != m_parcial.path()) {
                // Made to look like a failed creation, so that the block below reports both cases
                // in the same way.
                m_parcial.remove();
                made.fd = -1;
                made.error = EILSEQ;
            }
        }
        if (made.fd < 0) {
            const QString folder = QFileInfo(command.output).absolutePath();
            // The message names the destination folder, not the hidden file, which the user never
            // chose. The event is raised last: it runs the host's code, which may destroy the
            // engine, so no member may be used after it.
            m_ultimaMensagemErro = TextoPastaDestino(folder + QLatin1Char('/'), NumeroErroArquivo(made.error, command.output));
            ProgressoConversao.raise(0, QStringLiteral("<b>Atenção</b>: ") + m_ultimaMensagemErro);
            return false;
        }
    }
    // The converter overwrites only what is the engine's: the file just
    // made for it, or one of its private work folder.
    command.arguments << QStringLiteral("-y") << fileArgument(written);
    // Set only on success; after a failure it still holds its earlier value.
    m_arquivoConvertido = written;
    return true;
}

namespace {

// What an intermediate file is made of: one picture size and rate, one
// sample rate and layout.
constexpr int kJoinFrameRate = 25;
// Used both for the generated silence and for the "-ar" of each intermediate file, so filled-in
// and real sound match when joined by copy.
constexpr int kJoinSampleRate = 48000;
// Taken when no source of the join has a usable picture.
const QSize kJoinDefaultPicture(640, 480);
const QSize kJoinLargestPicture(1920, 1080);

// Rounds to the nearest even number, at least 16: 853.3 gives 854, and 5 gives 16. Even sides are
// needed because 4:2:0 video stores its colour at half the width and half the height.
int evenPixels(double value)
{
    return std::max(16, int(std::lround(value / 2)) * 2);
}

} // namespace

// A stream counts as present when the reader names a format for it. Text that is empty or not a
// number converts to 0, so an unknown size or length shows as 0 and callers must test for it.
MediaStreams streamsOf(const QString& path)
{
    MediaStreams s;
    clsMediaInfoFile media;
    media.OpenFile(path);
    s.video = !media.Video_Format().isEmpty();
    s.audio = !media.Audio_Format().isEmpty();
    s.picture = QSize(media.Video_Width().toInt(), media.Video_Height().toInt());
    // Only the form "16:9" is understood (1.78). Any other text, or a zero after the colon, leaves
    // the aspect at 0, and tamanhoJuncao then uses width over height.
    const QStringList ratio = media.Video_AspectRatio().split(u':');
    if (ratio.size() == 2 && ratio[1].toDouble() > 0)
        s.aspect = ratio[0].toDouble() / ratio[1].toDouble();
    s.seconds = media.General_DurationMS().toDouble() / 1000.0;
    media.CloseFile();
    return s;
}

// This adds a whole input to the command, so the caller must count it when numbering streams for
// "-map".
QStringList silenceInput(int sampleRate)
{
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("anullsrc=r=%1:cl=stereo").arg(sampleRate)};
}

// Each intermediate file is made in a run of its own and works the size out again, so
// m_arquivosJuncao must be the same for all runs of one join. Without that list only the current
// input is looked at.
QSize FFMPEG::tamanhoJuncao() const
{
    const QStringList sources = m_arquivosJuncao.isEmpty() ? QStringList{m_arquivoEntrada} : m_arquivosJuncao;
    for (const QString& source : sources) {
        const MediaStreams s = streamsOf(source);
        if (!s.video || s.picture.width() <= 0 || s.picture.height() <= 0)
            continue;
        // As the picture is shown (its aspect, square pixels), no larger
        // than the largest preset takes.
        const double aspect = s.aspect > 0 ? s.aspect : double(s.picture.width()) / s.picture.height();
        // Height is limited first, then width, keeping the aspect. A 720x576 picture shown at 16:9
        // becomes 1024x576. One of 3840x1600 gets height 1080 and width 2592, which is too wide,
        // so it ends as 1920x800.
        double height = std::min<double>(s.picture.height(), kJoinLargestPicture.height());
        double width = height * aspect;
        if (width > kJoinLargestPicture.width()) {
            width = kJoinLargestPicture.width();
            height = width / aspect;
        }
        return QSize(evenPixels(width), evenPixels(height));
    }
    return kJoinDefaultPicture;
}

// These follow the "-i" of StringConversao, so m_arquivoEntrada is input 0 and must be a single
// path here. Extra inputs are added before the maps, as the converter wants all inputs ahead of
// the output's options.
QStringList FFMPEG::argumentosIntermediario(bool somenteAudio) const
{
    const MediaStreams source = streamsOf(m_arquivoEntrada);
    const QSize picture = somenteAudio ? QSize() : tamanhoJuncao();
    QStringList args;
    if (!source.video && !source.audio) {
        // Nothing the reader knows: the converter gets what it finds, and
        // says why when it finds nothing.
        args << QStringLiteral("-map") << QStringLiteral("0:v:0?") << QStringLiteral("-map") << QStringLiteral("0:a:0?");
    } else {
        // The number of the next extra input. A source lacking both streams took the branch above,
        // so at most one filler is added: it is input 1, while the source's own stream is still
        // mapped from input 0.
        int next = 1;
        // Marks that an endless filler is present and the output needs an end: a source of 12.5 s
        // gives "-t 12.500". With no known length, "-shortest" stops where the source's own stream
        // does.
        bool filled = false;
        QString videoMap = QStringLiteral("0:v:0");
        QString audioMap = QStringLiteral("0:a:0");
        if (!somenteAudio && !source.video) {
            args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                 << QStringLiteral("color=c=black:s=%1x%2:r=%3").arg(picture.width()).arg(picture.height()).arg(kJoinFrameRate);
            videoMap = QStringLiteral("%1:v:0").arg(next++);
            filled = true;
        }
        if (!source.audio) {
            args << silenceInput(kJoinSampleRate);
            audioMap = QStringLiteral("%1:a:0").arg(next++);
            filled = true;
        }
        if (!somenteAudio)
            args << QStringLiteral("-map") << videoMap;
        args << QStringLiteral("-map") << audioMap;
        // Black and silence go on for ever: as long as the source.
        if (filled)
            args << (source.seconds > 0 ? QStringList{QStringLiteral("-t"), QString::number(source.seconds, 'f', 3)} : QStringList{QStringLiteral("-shortest")});
    }
    // Sound alone ends here, so the empty picture size is never used. All such files share sample
    // format, rate and channel count, which joining by copy depends on.
    if (somenteAudio)
        return args << QStringLiteral("-vn") << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le") << QStringLiteral("-ar") << QString::number(kJoinSampleRate)
                    << QStringLiteral("-ac") << QStringLiteral("2");
    const QString size = QStringLiteral("%1:%2").arg(picture.width()).arg(picture.height());
    // The picture is fitted inside the common size and centred on black bars: 640x480 in 1920x1080
    // is scaled to 1440x1080 with 240 pixels on each side. "%1" stands twice in the text and arg()
    // fills both.
    return args << QStringLiteral("-vf")
                << QStringLiteral("scale=%1:force_original_aspect_ratio=decrease,pad=%1:(ow-iw)/2:(oh-ih)/2,setsar=1,fps=%2").arg(size).arg(kJoinFrameRate)
                << QStringLiteral("-c:v") << QStringLiteral("mpeg2video") << QStringLiteral("-qscale:v") << QStringLiteral("1") << QStringLiteral("-c:a")
                << QStringLiteral("mp2") << QStringLiteral("-b:a") << QStringLiteral("384k") << QStringLiteral("-ar") << QString::number(kJoinSampleRate)
                << QStringLiteral("-ac") << QStringLiteral("2") << QStringLiteral("-f") << QStringLiteral("mpeg");
}

bool FFMPEG::isFileForPresets(const QString& path)
{
    return !path.trimmed().isEmpty() && QFileInfo(path).isFile();
}

QStringList FFMPEG::entradas() const
{
    // The "|" separates only in a join: "a|b.mp4" is one file otherwise. An empty input gives an
    // empty list in both cases, never a list with one empty path.
    if (m_juntarArquivos || m_arquivoEntrada.isEmpty())
        return m_arquivoEntrada.split(u'|', Qt::SkipEmptyParts);
    return QStringList{m_arquivoEntrada};
}

double FFMPEG::DuracaoTotal() const
{
    // Adds up the durations as clock texts: "00:01:30" and "00:00:45" give 135. A text that cannot
    // be read counts as 0, and an exception ends the sum with what was added so far.
    double total = 0;
    try {
        for (const QString& input : entradas()) {
            clsMediaInfoFile file;
            file.OpenFile(input);
            total += clockTextSeconds(file.General_Duration()).value_or(0.0);
            file.CloseFile();
        }
    } catch (...) {
    }
    return total;
}

bool FFMPEG::VerificaFormato(const QString& Formato, const QString& Arquivo)
{
    try {
        // A missing file is a plain "no"; a file that is there but cannot be read is also
        // reported.
        if (!isFileForPresets(Arquivo))
            return false;
        QString error;
        const std::optional<PresetsDocument> document = LerArquivoPresets(Arquivo, &error);
        if (!document) {
            TratarErro(kModule, QStringLiteral("VerificaFormato(") + Formato + QLatin1Char(')'), kBadPresetsFile,
                       Arquivo + QStringLiteral(": ") + error, 0);
            return false;
        }
        // Only the label is looked up. StringConversao wants parameters as well, so true here does
        // not yet promise a command.
        return document->labelsByPosition.contains(Formato);
    } catch (const std::exception& e) {
        TratarErro(kModule, QStringLiteral("VerificaFormato(") + Formato + QLatin1Char(')'), e);
        return false;
    }
}

void FFMPEG::preencher(vellumark::IComboBox& controle, const QString& arquivo, bool audio, const QString& procedure)
{
    try {
        // Without a presets file the combo box keeps its entries; with one that cannot be read it
        // is emptied.
        if (!isFileForPresets(arquivo))
            return;
        const std::optional<PresetsDocument> document = LerArquivoPresets(arquivo);
        controle.Clear();
        if (document) {
            for (const Preset& preset : document->presets)
                if (!audio || preset.category == QLatin1String("Audio"))
                    controle.AddItem(preset.displayLabel());
        }
        // Sorting moves the entries, so it must come before the default's index is looked up.
        controle.Order();
        const QString standard = CarregarPropriedade(audio ? ajustes::FormatoAudio : ajustes::FormatoAudioVideo);
        controle.setListIndex(controle.FindFirst(standard));
    } catch (const std::exception& e) {
        TratarErro(kModule, procedure + QLatin1Char('(') + controle.Name() + QLatin1Char(',') + arquivo + QLatin1Char(')'), e);
    }
}

void FFMPEG::PreencherFormatosAudio(vellumark::IComboBox& Controle, const QString& Arquivo)
{
    preencher(Controle, Arquivo, true, QStringLiteral("PreencherFormatosAudio"));
}

void FFMPEG::PreencherFormatosAudioVideo(vellumark::IComboBox& Controle, const QString& Arquivo)
{
    preencher(Controle, Arquivo, false, QStringLiteral("PreencherFormatosAudioVideo"));
}

plat::Result<int> FFMPEG::SaveAllFormats(const QString& Arquivo, const QString& Diretorio)
{
    try {
        QString error;
        const std::optional<PresetsDocument> document = LerArquivoPresets(Arquivo, &error);
        if (!document) {
            if (!QFileInfo(Arquivo).isFile())
                return plat::Error(plat::ErrorNumber::FileNotFound, Arquivo);
            return plat::Error(kBadPresetsFile, Arquivo + QStringLiteral(": ") + error);
        }
        int written = 0;
        // The first script that fails ends the run with its error; those already written stay in
        // the folder.
        for (const Preset& preset : document->presets) {
            const QString output = QStringLiteral("output.") + preset.extension;
            QStringList words{shellQuoted(preset.conversor), shellQuoted(QStringLiteral("-i")), shellQuoted(QStringLiteral("video"))};
            // The parameters are split as for a real conversion and each word is then quoted, so
            // the shell passes on the same arguments: -b:a 128k becomes '-b:a' '128k'.
            for (const QString& argument : plat::splitCommandLine(preset.params))
                words << shellQuoted(argument);
            words << shellQuoted(QStringLiteral("-y")) << shellQuoted(output);
            const QByteArray script = (words.join(u' ') + QStringLiteral("\nread -r _\nrm ") + shellQuoted(output)
                                       + QLatin1Char('\n'))
                                          .toUtf8();

            const QString path = Diretorio + QLatin1Char('/') + RemoverCaracteresInvalidos(preset.label) + QStringLiteral(".sh");
            const QByteArray name = QFile::encodeName(path);
            // An existing script of that name is overwritten, but O_NOFOLLOW makes the open fail
            // when the name is a symbolic link, so the link's target is not written to.
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0)
                return plat::Error(NumeroErroArquivo(errno, path), path);
            // The error number comes from writeAll itself and not from errno, which the close that
            // follows may change.
            if (const std::optional<int> failed = writeAll(fd, script.constData(), script.size())) {
                ::close(fd);
                return plat::Error(NumeroErroArquivo(*failed, path), path);
            }
            // Some file systems report a failed write only on closing, so a script counts as
            // written only after this succeeds.
            if (::close(fd) != 0)
                return plat::Error(NumeroErroArquivo(errno, path), path);
            ++written;
        }
        return written;
    } catch (const std::exception& e) {
        return plat::Error(plat::ErrorNumber::OutOfMemory, QString::fromLocal8Bit(e.what()));
    }
}

} // namespace vidlark
