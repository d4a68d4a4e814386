// The conversion itself: running the converter, reading its output, the
// outcome, cancelling and resetting. The preset members are in
// FFMPEGPresets.cpp.
#include "vidlark/engines/FFMPEG.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Timers.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/FileErrors.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/core/UnreadableNames.h"
#include "vidlark/engines/clsDOS.h"
#include "vidlark/mediainfo/clsMediaInfoFile.h"

namespace vidlark {

namespace {

const bool registeredFFMPEG = plat::forms::ControlRegistry::global().add(
    QString::fromLatin1(FFMPEG::ClassName), [] { return std::make_unique<FFMPEG>(); });

// ErroConversao's code for a file or folder that is not there.
constexpr int32_t kNoSuchFile = 5;
// A result may be this much shorter than its sources (seconds, or a share
// of their length when that is more): the rounding of frames and samples.
constexpr double kDurationSlack = 0.5;
constexpr double kDurationShare = 0.02;
// The converter's own words kept for the host, at most.
constexpr qsizetype kLongestReason = 300;
// A line without a break longer than this is looked at as it stands.
constexpr qsizetype kLongestPendingLine = 64 * 1024;

struct KnownError {
    int32_t code;
    std::initializer_list<const char*> texts; // as the converter writes them, with case
    const char16_t* message;
};

// Looked for in this order; the first one found counts. Besides the texts
// older converters wrote, the ones today's writes for the same failures.
const KnownError kKnownErrors[] = {
    {1, {"No space left on device"}, u"Não há espaço no dispositivo para o arquivo convertido."},
    {2, {"could not find codec parameters", "Could not find codec parameters"},
     u"Não foi possível encontrar parâmetros de codec para converter este arquivo."},
    {3, {"does not contain any stream"}, u"O arquivo de origem não contém qualquer stream."},
    {4, {"Permission denied"}, u"Permissão negada de acesso no diretório de destino."},
    {5, {"No such file or directory"}, u"O diretório informado não existe ou está inacessível."},
    {6, {"Unknown format", "Invalid data found when processing input"}, u"Formato desconhecido."},
};

// How the converter tells that a write of its output failed: the lines it
// writes when the end of the file or its close could not be written, or a
// packet could not be, ending with the system's words for the cause; and
// those words at the end of any line where they can only mean a write. A
// run that said so made no whole file, whatever its exit status.
const char* const kWriteFailureLines[] = {
    "Error writing trailer", "Error closing file", "av_interleaved_write_frame()", "Error muxing a packet",
    "Error submitting a packet to the muxer",
};
struct WriteCause {
    const char* words;
    int systemError;
    bool onItsOwn; // a failed write wherever it ends a line
};
const WriteCause kWriteCauses[] = {
    {"No space left on device", ENOSPC, true}, {"Disk quota exceeded", EDQUOT, true}, {"File too large", EFBIG, true},
    {"Read-only file system", EROFS, true},    {"Input/output error", EIO, false},
};

struct WriteFailure {
    QString words;       // the converter's line, from what it failed at
    int systemError = 0; // 0: a cause in other words
};

// The converter's output line by line; a position it rewrites in place
// ends at its carriage return.
QStringList outputLines(const QString& saida)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    return saida.split(lineBreaks, Qt::SkipEmptyParts);
}

std::optional<WriteFailure> writeFailure(const QString& saida)
{
    std::optional<WriteFailure> found;
    for (const QString& piece : outputLines(saida)) {
        const QString line = piece.trimmed();
        qsizetype at = -1;
        for (const char* marker : kWriteFailureLines) {
            at = line.indexOf(QLatin1String(marker));
            if (at >= 0)
                break;
        }
        const WriteCause* cause = nullptr;
        for (const WriteCause& c : kWriteCauses) {
            if (line.endsWith(QLatin1String(": ") + QLatin1String(c.words)) && (at >= 0 || c.onItsOwn)) {
                cause = &c;
                break;
            }
        }
        if (cause)
            return WriteFailure{line, cause->systemError};
        if (at >= 0 && !found)
            found = WriteFailure{line.mid(at), 0};
    }
    return found;
}

// How long a source lasts in the streams a result kept of it: its sound
// for a result without a picture, its picture for one without sound, else
// the whole; the whole where the stream's own length is not told.
double keptSeconds(const QString& source, const MediaStreams& result)
{
    clsMediaInfoFile media;
    media.OpenFile(source);
    double ms = 0;
    if (result.audio && !result.video)
        ms = media.Audio_DurationMS().toDouble();
    else if (result.video && !result.audio)
        ms = media.Video_DurationMS().toDouble();
    if (!(ms > 0))
        ms = media.General_DurationMS().toDouble();
    return ms / 1000.0;
}

double clockSeconds_FFMPEG()
{
    return double(plat::ClockMilliseconds()) / 1000.0;
}

// The file's change time is still `madeNs`: nothing wrote it since.
bool intocado(const QString& path, const std::optional<int64_t>& madeNs)
{
    struct stat now {};
    return madeNs && ::lstat(QFile::encodeName(path).constData(), &now) == 0
           && int64_t(now.st_ctim.tv_sec) * 1'000'000'000 + now.st_ctim.tv_nsec == *madeNs;
}

bool isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

FFMPEG::FFMPEG() : m_dosFile(std::make_unique<clsDOS>())
{
    (void)registeredFFMPEG;
    m_dosFile->ReceiveOutputs.connect([this](const QString& piece) { onOutput(piece); });
}

FFMPEG::~FFMPEG()
{
    *m_alive = false;
    if (m_convertendo)
        plat::forms::Screen().setMousePointer(pointers::Default);
    // The converter ends with its runner, before what it wrote goes.
    m_dosFile.reset();
    m_parcial.remove();
    if (!m_pastaTrabalho.isEmpty())
        QDir(m_pastaTrabalho).removeRecursively();
}

void FFMPEG::setArquivoEntrada(const QString& value)
{
    m_arquivoEntrada = m_arquivoEntrada.isEmpty() ? value : m_arquivoEntrada + QLatin1Char('|') + value;
}

QString FFMPEG::ArquivoLog() const
{
    return m_dosFile ? m_dosFile->TextoSaida() : QString();
}

bool FFMPEG::Cancelado() const
{
    return m_dosFile && m_dosFile->Cancelado();
}

void FFMPEG::setCancelado(bool value)
{
    if (m_dosFile)
        m_dosFile->setCancelado(value);
}

std::optional<double> FFMPEG::clockTextSeconds(QStringView text)
{
    // hh:mm:ss, then optional fractions of a second.
    const qsizetype first = text.indexOf(u':');
    if (first <= 0 || text.size() < first + 6 || text[first + 3] != u':')
        return std::nullopt;
    bool ok = false;
    const qint64 hours = text.left(first).toLongLong(&ok);
    if (!ok || hours < 0)
        return std::nullopt;
    const int minutes = text.mid(first + 1, 2).toInt(&ok);
    if (!ok || minutes < 0 || minutes > 59)
        return std::nullopt;
    qsizetype end = first + 4;
    while (end < text.size() && (text[end].isDigit() || text[end] == u'.'))
        ++end;
    const double seconds = text.mid(first + 4, end - first - 4).toDouble(&ok);
    if (!ok || seconds < 0)
        return std::nullopt;
    return double(hours) * 3600.0 + minutes * 60.0 + seconds;
}

void FFMPEG::onOutput(const QString& piece)
{
    // Only whole lines are looked at: the runner's pieces may cut a
    // position or an error text in two.
    QString text = m_pendingLine + piece;
    const qsizetype lastBreak = std::max(text.lastIndexOf(u'\r'), text.lastIndexOf(u'\n'));
    if (lastBreak < 0 && text.size() <= kLongestPendingLine) {
        m_pendingLine = text;
        return;
    }
    m_pendingLine = lastBreak < 0 ? QString() : text.mid(lastBreak + 1);
    text.truncate(lastBreak < 0 ? text.size() : lastBreak + 1);
    analyse(text);
}

void FFMPEG::analyse(const QString& text)
{
    const std::shared_ptr<bool> alive = m_alive;
    // A piece may hold several positions (a busy reader takes them
    // together): the last one is where the converter is.
    const qsizetype at = text.lastIndexOf(QStringLiteral("time="), -1, Qt::CaseInsensitive);
    if (at >= 0) {
        const std::optional<double> position = clockTextSeconds(QStringView(text).mid(at + 5));
        if (position && *position > 0) {
            const double done = *position;
            const int16_t percent =
                m_duracao > 0 ? plat::roundToInt16(std::clamp(done / m_duracao * 100.0, 0.0, 100.0)).value_or(0) : 0;
            const std::optional<double> remaining = m_tempoRestante.report(done, clockSeconds_FFMPEG(), m_duracao);
            ProgressoConversao.raise(percent, remaining ? QStringLiteral("Restam aproximadamente <b>") + FormatarTempo(*remaining) + QStringLiteral("</b>")
                                                        : QStringLiteral("Calculando o tempo restante..."));
            if (!*alive)
                return;
        }
    }
    for (const KnownError& known : kKnownErrors) {
        const bool found = std::any_of(known.texts.begin(), known.texts.end(), [&](const char* t) {
            return text.contains(QLatin1String(t), Qt::CaseSensitive);
        });
        if (!found)
            continue;
        m_ultimaMensagemErro = QString::fromUtf16(known.message);
        ErroConversao.raise(known.code, m_ultimaMensagemErro);
        break;
    }
}

bool FFMPEG::entradasPresentes()
{
    // A source that went away since it was chosen is named as such, not
    // taken for a missing output folder by the converter's own words.
    for (const QString& input : entradas()) {
        if (QFileInfo::exists(input))
            continue;
        m_ultimaMensagemErro = QStringLiteral("O arquivo <b>%1</b> não foi encontrado: foi apagado ou movido.").arg(vellumark::VL::MarkupLiteral(input));
        ErroConversao.raise(kNoSuchFile, m_ultimaMensagemErro);
        return false;
    }
    return true;
}

bool FFMPEG::escritaFalhou()
{
    const std::optional<WriteFailure> failure = writeFailure(m_dosFile->TextoSaida());
    if (!failure)
        return false;
    // A cause the system names is told as every file error of the program
    // is, with the folder that could not take the file.
    m_ultimaMensagemErro = failure->systemError != 0
                               ? TextoPastaDestino(QFileInfo(m_arquivoConvertido).absolutePath() + QLatin1Char('/'),
                                                   NumeroErroArquivo(failure->systemError, m_arquivoConvertido))
                               : vellumark::VL::MarkupLiteral(failure->words.left(kLongestReason));
    return true;
}

bool FFMPEG::resultadoIncompleto()
{
    const MediaStreams result = streamsOf(m_arquivoConvertido);
    // A join holds all of its sources; one source, the streams the result
    // kept of it: a sound that ends before the picture is no shorter result.
    const double expected = m_juntarArquivos ? m_duracao : keptSeconds(m_arquivoEntrada, result);
    if (!(expected > 0) || !(result.seconds > 0) || result.seconds + std::max(kDurationSlack, expected * kDurationShare) >= expected)
        return false;
    m_ultimaMensagemErro = (m_juntarArquivos ? QStringLiteral("O arquivo convertido tem <b>%1</b>, e os arquivos de origem somam <b>%2</b>.")
                                             : QStringLiteral("O arquivo convertido tem <b>%1</b>, e o arquivo de origem tem <b>%2</b>."))
                               .arg(FormatarTempo(result.seconds), FormatarTempo(expected));
    return true;
}

QString FFMPEG::ultimoProblema(const QString& saida)
{
    static const QRegularExpression origin(QStringLiteral("^\\[[^\\]]*\\]\\s*"));
    const QStringList lines = outputLines(saida);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        QString line = it->trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("frame=")) || line.startsWith(QLatin1String("size="))
            || line == QLatin1String("Conversion failed!"))
            continue;
        line.remove(origin);
        return vellumark::VL::MarkupLiteral(line.left(kLongestReason));
    }
    return {};
}

bool FFMPEG::Converter(const QString& DiretorioSaida)
{
    const std::shared_ptr<bool> alive = m_alive;
    m_convertendo = true;
    m_cancelamentoPedido = false;
    plat::forms::Screen().setMousePointer(pointers::ArrowAndHourglass);
    bool result = false;
    try {
        vellumark::VL vl;
        const bool presentes = entradasPresentes();
        if (!*alive)
            return false;
        std::optional<Command> command = presentes ? StringConversao(m_arquivoSaida) : std::nullopt;
        if (command) {
            const QString folder = QFileInfo(command->output).absolutePath();
            // A folder whose name cannot be read is not made anew under its text.
            if (!vl.VL_ArquivoExiste(folder, true)) {
                if (!AvisoNomeIlegivel(folder, false).isEmpty() || !vl.VL_CriarDiretorio(folder)) {
                    const QVariant picked = vl.VL_SelecionarPasta(
                        Parent() ? Parent()->hWnd() : 0,
                        QStringLiteral("Por favor selecione outro local de destino para este arquivo. O diretório que "
                                       "você selecionou não existe."),
                        DiretorioSaida, true);
                    if (!*alive)
                        return false;
                    QString chosen = picked.toString();
                    if (chosen.isEmpty()) {
                        ProgressoConversao.raise(0, QStringLiteral("<b>Atenção</b>: O local de destino do arquivo é inválido."));
                        command.reset();
                    } else if (const QString motivo = AvisoNomeIlegivel(chosen, false, FormaAviso::Motivo); !motivo.isEmpty()) {
                        m_ultimaMensagemErro = motivo;
                        ProgressoConversao.raise(0, QStringLiteral("<b>Atenção</b>: ") + motivo);
                        command.reset();
                    } else {
                        // The output goes to the chosen folder: the command is made again for it.
                        if (!chosen.endsWith(u'/'))
                            chosen += u'/';
                        command = StringConversao(chosen + QFileInfo(m_arquivoSaida).fileName());
                    }
                }
            }
        }
        if (command && *alive) {
            // A folder that takes no file is named as the main window names
            // it, not in the converter's own words.
            const QString folder = QFileInfo(command->output).absolutePath();
            if (const int erro = ErroPastaDestino(folder)) {
                m_ultimaMensagemErro = TextoPastaDestino(folder + QLatin1Char('/'), erro);
                ProgressoConversao.raise(0, QStringLiteral("<b>Atenção</b>: ") + m_ultimaMensagemErro);
                if (!*alive)
                    return false;
                command.reset();
            }
        }
        // No converter runs without a file of its own to write.
        if (command && *alive && !reservarSaida(*command))
            command.reset();
        if (command && *alive) {
            m_duracao = DuracaoTotal();
            ProgressoConversao.raise(0, QStringLiteral("Preparando para converter o arquivo. Por favor aguarde..."));
            if (!*alive)
                return false;
            m_tempoRestante.reset();
            m_pendingLine.clear();
            // The converter's run forgets a cancel that came before it.
            if (m_cancelamentoPedido)
                m_dosFile->setCancelado(true);
            else
                m_dosFile->Executar(command->arguments);
            if (!*alive)
                return false;
            if (!m_pendingLine.isEmpty()) {
                const QString rest = std::exchange(m_pendingLine, QString());
                analyse(rest);
                if (!*alive)
                    return false;
            }

            const QFileInfo output(m_arquivoConvertido);
            // The hidden file made for a result, never written: no output.
            const bool exists = output.isFile() && (!command->result || output.size() > 0 || !intocado(m_arquivoConvertido, m_parcialIntocado));
            const bool cancelled = m_dosFile->Cancelado();
            const bool written = !cancelled && m_dosFile->CodigoSaida() == 0 && exists && output.size() > 0;
            // Judged here for every host: a converter that said a write
            // failed, or a result shorter than its sources, made no result,
            // whatever its exit status.
            const bool cut = !cancelled && (escritaFalhou() || (written && resultadoIncompleto()));
            if (cancelled) {
                ProgressoConversao.raise(0, QStringLiteral("<b>Atenção</b>: A conversão do arquivo foi cancelada."));
            } else if (written && !cut) {
                // Whole: at its name, and no partial file any more, before
                // the event's host does anything.
                const QString placed = command->result ? colocarResultado(command->output) : m_arquivoConvertido;
                if (placed.isEmpty()) {
                    ProgressoConversao.raise(0, QStringLiteral("<b>Atenção</b>: ") + m_ultimaMensagemErro);
                } else {
                    m_arquivoConvertido = placed;
                    ProgressoConversao.raise(100, QStringLiteral("<b>Parabéns</b>, arquivo convertido com sucesso..."));
                    result = true;
                }
            } else if (cut) {
                ProgressoConversao.raise(0, QStringLiteral("<b>Atenção</b>: ") + m_ultimaMensagemErro);
            } else if (exists) {
                // Empty, or left behind by a converter that failed: not a result.
                if (m_ultimaMensagemErro.isEmpty())
                    ProgressoConversao.raise(0, QStringLiteral("<b>Atenção</b>: Arquivo de saída inválido."));
            } else if (m_ultimaMensagemErro.isEmpty()) {
                ProgressoConversao.raise(
                    0, QStringLiteral("<b>Atenção</b>: Arquivo não encontrado no diretório de destino."));
            }
            if (!*alive)
                return false;
            // A failure the converter explained in no words the engine knows
            // keeps its own last words, so the host can tell why.
            if (!result && !m_dosFile->Cancelado() && m_ultimaMensagemErro.isEmpty())
                m_ultimaMensagemErro = ultimoProblema(m_dosFile->TextoSaida());
        }
    } catch (const std::exception& e) {
        if (*alive)
            TratarErro(QStringLiteral("FFMPEG"), QStringLiteral("Converter(") + DiretorioSaida + QLatin1Char(')'), e);
    }
    if (!*alive)
        return false;
    // Nothing of a failure stays.
    if (!result)
        descartarSaida();
    plat::forms::Screen().setMousePointer(pointers::Default);
    m_convertendo = false;
    return result;
}

void FFMPEG::Cancelar()
{
    // A conversion that ended is not touched: its whole output is the
    // user's file (a cancel asked while it ran may come after its end).
    if (!m_convertendo)
        return;
    m_cancelamentoPedido = true;
    try {
        m_dosFile->Finalizar();
        // Give the converter a moment to be gone before its output is removed.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        descartarSaida();
    } catch (...) {
    }
}

void FFMPEG::descartarSaida()
{
    if (!m_parcial.path().isEmpty()) {
        m_parcial.remove();
        return;
    }
    // The exact file only, and only one of the work folder.
    if (!m_pastaTrabalho.isEmpty() && m_arquivoConvertido.startsWith(m_pastaTrabalho) && isFile(m_arquivoConvertido))
        QFile::remove(m_arquivoConvertido);
}

QString FFMPEG::colocarResultado(const QString& nome)
{
    // "nome(n).ext" after the name itself, as a copy of the program is
    // named; each taken by a rename that never replaces, so a name taken
    // meanwhile is passed over.
    const QString colocado = m_parcial.keepAtFreeName(nome);
    if (colocado.isEmpty()) {
        const int erro = NumeroErroArquivo(errno, nome);
        m_ultimaMensagemErro = TextoPastaDestino(QFileInfo(nome).absolutePath() + QLatin1Char('/'), erro);
        return {};
    }
    return colocado;
}

void FFMPEG::Limpar()
{
    m_ultimaMensagemErro.clear();
    m_arquivoConfiguracao.clear();
    m_arquivoConvertido.clear();
    m_arquivoEntrada.clear();
    m_arquivosJuncao.clear();
    m_arquivoSaida.clear();
    m_diretorioFFMPEG.clear();
    m_formato.clear();
    m_juntarArquivos = false;
    m_convertendo = false;
    m_criarArquivoIntermediario = false;
    m_desabilitarAudio = false;
    m_transcrever = false;
    // A converter still running ends.
    try {
        m_dosFile->Finalizar();
    } catch (...) {
    }
    setCancelado(false);
}

} // namespace vidlark
