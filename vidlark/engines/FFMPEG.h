#pragma once
// The main program's conversion engine: a non-visual control
// ("Vidlark.FFMPEG", invisible at run time) whose members also work without
// a form.
//
// The host sets the preset (Formato, a display label of the presets file
// ArquivoConfiguracao), the converter folder, the input(s), the output path
// without extension and the flags, and calls Converter. The engine builds
// the converter's argument vector from the preset, runs it through clsDOS
// (no shell; input and output paths as "file:" arguments, which the
// converter cannot read as options), raises ProgressoConversao from the
// "time=" positions of its output and ErroConversao for the error texts it
// knows, and succeeds only when the converter exited with status 0, left
// a non-empty output file, said of no failed write and made a result as
// long as its sources; a result that is not is removed, and the reason
// named (a full disk, by the folder that had no room). A destination
// folder that takes no file is named before anything runs, as the main
// window names it. Positions and durations are seconds. The converter
// writes under a hidden name of the engine's own beside the output, made
// exclusively before it runs (a partial file of the process until then);
// only a whole, checked result is put at the output's name, or at the next
// free one when that name was taken meanwhile, never replacing a file. A
// failure, a cancel and the engine's end remove that hidden file alone.
//
// Work files (joined inputs, intermediate files, the join list) live in a
// private folder of the engine under the work folder, removed with its
// contents when the engine goes. The intermediate files of one join are
// alike (one picture, frame rate and sample rate, one picture and one sound
// stream, black or silence where a source has none; sound alone for an
// audio preset), so that joining them by stream copy keeps every source.
// A failed run the engine has no text for keeps the converter's own last
// words in UltimaMensagemErro.
//
// The engine may be destroyed from one of its own events or from a message
// pumped during Converter: the converter is then ended and Converter
// returns false.

#include <cstdint>
#include <memory>
#include <optional>

#include <QSize>
#include <QString>
#include <QStringList>

#include "platform/forms/Control.h"
#include "platform/forms/Event.h"
#include "platform/runtime/PartialFiles.h"
#include "platform/runtime/Errors.h"
#include "vidlark/engines/RemainingTime.h"

namespace vellumark {
class IComboBox;
} // namespace vellumark

namespace vidlark {

class clsDOS;
struct Preset;

// The streams of a media file, as the media reader tells them.
struct MediaStreams {
    bool video = false;
    bool audio = false;
    QSize picture;
    double aspect = 0; // the shown width over the height; 0 when not told
    double seconds = 0;
};
MediaStreams streamsOf(const QString& path);

// The converter's input of endless stereo silence at `sampleRate`: sound
// for a picture that has none. The output that takes it is cut to the
// picture's length.
QStringList silenceInput(int sampleRate);

class FFMPEG : public plat::forms::Control {
public:
    static constexpr const char* ClassName = "Vidlark.FFMPEG";

    FFMPEG();
    ~FFMPEG() override;

    void setDesabilitarAudio(bool value) { m_desabilitarAudio = value; }
    void setJuntarArquivos(bool value) { m_juntarArquivos = value; }
    void setTranscrever(bool value) { m_transcrever = value; }
    void setCriarArquivoIntermediario(bool value) { m_criarArquivoIntermediario = value; }
    void setFormato(const QString& value) { m_formato = value; }
    void setArquivoConfiguracao(const QString& value) { m_arquivoConfiguracao = value; }
    // The folder the preset's converter is looked for in first; then the
    // program folder's Bin and PATH.
    void setDiretorioFFMPEG(const QString& value) { m_diretorioFFMPEG = value; }
    // The sources of a whole join, in list order: its intermediate files are
    // all made to one picture, the first source's that has one.
    void setArquivosJuncao(const QStringList& value) { m_arquivosJuncao = value; }
    // Setting it again appends the new path after a "|".
    const QString& ArquivoEntrada() const { return m_arquivoEntrada; }
    void setArquivoEntrada(const QString& value);
    // Everything the converter wrote during the last run.
    QString ArquivoLog() const;
    const QString& UltimaMensagemErro() const { return m_ultimaMensagemErro; }
    // The output path without its extension.
    void setArquivoSaida(const QString& value) { m_arquivoSaida = value; }
    // The file the converter writes while it runs; once a result is whole,
    // the name it was put at.
    const QString& ArquivoConvertido() const { return m_arquivoConvertido; }

    // Runs one conversion; DiretorioSaida is where the folder picker starts
    // when the output folder can neither be found nor made.
    bool Converter(const QString& DiretorioSaida);
    // Ends the running converter and deletes what it wrote; nothing once
    // the result is whole, or when no conversion runs.
    void Cancelar();
    bool Convertendo() const { return m_convertendo; }
    bool Cancelado() const;
    void setCancelado(bool value);

    // True when the presets file exists and holds a preset of that display label.
    bool VerificaFormato(const QString& Formato, const QString& Arquivo);
    // Fill the combo box with the audio presets / all presets, sorted, the
    // user's default (setting 10 / 9) selected.
    void PreencherFormatosAudio(vellumark::IComboBox& Controle, const QString& Arquivo);
    void PreencherFormatosAudioVideo(vellumark::IComboBox& Controle, const QString& Arquivo);

    // Resets the engine before a new conversion.
    void Limpar();

    // The converter's last words about its failure in its output, as markup
    // for the host's message.
    static QString ultimoProblema(const QString& saida);

    // Writes, for every preset of the presets file, a shell script
    // "<label>.sh" in Diretorio that converts a file named "video" in its
    // folder to "output.<extension>", waits for Enter, and removes the
    // output again. The number of scripts written, or the file error.
    plat::Result<int> SaveAllFormats(const QString& Arquivo, const QString& Diretorio);

    plat::forms::Event<int16_t, const QString&> ProgressoConversao; // Porcentagem, Mensagem
    plat::forms::Event<int32_t, const QString&> ErroConversao;      // Codigo, Mensagem

    bool hitTest(int, int) const override { return false; }

private:
    struct Command {
        QStringList arguments; // the program first, the output not yet
        QString output;        // the result's name, or a work file
        bool result = false;   // a result for the user, not a work file
    };
    // The command for the current settings, the output going to
    // `outputBase` + "." + extension; none when no usable preset matches.
    std::optional<Command> StringConversao(const QString& outputBase);
    // Ends the command with the file the converter writes: a work file as
    // it is; for a result, the hidden file made for it beside its name
    // (m_parcial). False, the reason told, when none could be made.
    bool reservarSaida(Command& command);
    // Puts the whole result at its name, or the next free one: the name, or
    // empty (the reason in UltimaMensagemErro).
    QString colocarResultado(const QString& nome);
    // Removes what the converter wrote: the hidden file of a result, a
    // file of the work folder.
    void descartarSaida();
    // The inputs: the "|"-separated list of a join, else the one path
    // whatever it holds.
    QStringList entradas() const;
    // Every input is there; else the first missing one is named (ErroConversao).
    bool entradasPresentes();
    // The converter said that a write of its output failed (no room, an
    // input/output error, the end of the file unwritten ...); the reason
    // goes to UltimaMensagemErro.
    bool escritaFalhou();
    // The result far shorter than its sources (a join's, all of them); the
    // reason goes to UltimaMensagemErro.
    bool resultadoIncompleto();
    // The arguments that make the input an intermediate file of a join
    // (after its "-i"): one picture, frame rate and sample rate for all,
    // black or silence for a stream the input lacks; sound alone for a join
    // to an audio preset.
    QStringList argumentosIntermediario(bool somenteAudio) const;
    // The picture of a join's intermediate files.
    QSize tamanhoJuncao() const;
    // Total duration of the inputs, in seconds.
    double DuracaoTotal() const;
    void preencher(vellumark::IComboBox& controle, const QString& arquivo, bool audio, const QString& procedure);
    QString converterProgram(const QString& conversor) const;
    static bool isFileForPresets(const QString& path);
    // The engine's private work folder (made on first use); empty when it
    // cannot be made.
    QString workFolder();
    QString workFileName(const QString& extension);
    // "hh:mm:ss" with optional fractions at the start of the text, in seconds.
    static std::optional<double> clockTextSeconds(QStringView text);
    void onOutput(const QString& piece);
    void analyse(const QString& text);

    // The engine's private work folder, with its '/' at the end (so that
    // only its own files start with it, not a sibling's); empty until made.
    QString m_pastaTrabalho;
    QString m_arquivoEntrada;
    QStringList m_arquivosJuncao;
    QString m_arquivoSaida;
    QString m_arquivoConvertido;
    QString m_formato;
    QString m_arquivoConfiguracao;
    QString m_diretorioFFMPEG;
    double m_duracao = 0;
    bool m_desabilitarAudio = false;
    bool m_convertendo = false;
    // Cancelar was called during this conversion: one that came before the
    // converter started (the engine's own events run their hosts' code)
    // keeps it from starting.
    bool m_cancelamentoPedido = false;
    bool m_juntarArquivos = false;
    bool m_transcrever = false;
    QString m_ultimaMensagemErro;
    bool m_criarArquivoIntermediario = false;
    RemainingTime m_tempoRestante;
    // The end of the output after its last line break, kept until the line
    // is complete so no text is matched in halves.
    QString m_pendingLine;
    // The hidden file a result is written to: a partial file until the
    // result is put at its name, removed if the engine goes first.
    plat::PartialFile m_parcial;
    // When that file was made (its change time): still so after the run,
    // the converter never wrote it.
    std::optional<int64_t> m_parcialIntocado;
    std::unique_ptr<clsDOS> m_dosFile;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vidlark
