#pragma once
// Runs one console program (ffmpeg, dvdauthor) as a child process with its
// standard output and standard error captured together, hands the captured
// text to the host piece by piece while the child runs (ReceiveOutputs), keeps
// the whole text (TextoSaida), and can end the child on request (Finalizar).
//
// Executar returns only when the child has ended or the run was cancelled;
// meanwhile the message loop keeps running, so ReceiveOutputs, clicks and
// other events arrive inside the call. The child gets an argument vector and
// no shell: a command text (LinhaComando) is split by the platform's
// tokenizer (blanks separate, double quotes group). It keeps the program's
// environment; its standard input is closed.
//
// The output is read as UTF-8; a multi-byte sequence cut between two pieces
// is carried into the next one. Pieces are cut wherever the reads fall: a
// line may be split between two pieces.
//
// The object may be destroyed from inside ReceiveOutputs or a message that
// Executar pumps: the child is then ended and Executar returns an empty text.
// It runs one child at a time: a run asked for while one runs (from inside
// its wait) is refused, starts nothing, returns an empty text and leaves the
// running one, its text and its status alone.

#include <memory>

#include <QString>
#include <QStringList>

#include "platform/forms/Event.h"

namespace plat {
class ChildProcess;
} // namespace plat

namespace vidlark {

class clsDOS {
public:
    clsDOS();
    ~clsDOS();
    clsDOS(const clsDOS&) = delete;
    clsDOS& operator=(const clsDOS&) = delete;

    const QString& LinhaComando() const { return m_linhaComando; }
    void setLinhaComando(const QString& value) { m_linhaComando = value; }
    const QString& TextoSaida() const { return m_textoSaida; }
    bool Cancelado() const { return m_cancelado; }
    // True during a run stops it at its next test; the child is ended.
    void setCancelado(bool value) { m_cancelado = value; }

    // Runs LinhaComando. The whole captured text; empty when nothing was
    // started (an empty command, a program that cannot be started: both
    // are reported in a message box).
    QString Executar();
    // Runs the program Argumentos[0] with the other entries as its
    // arguments, passed as they are.
    QString Executar(const QStringList& Argumentos);
    // Sets Cancelado and ends the running child (only ours, by its id).
    void Finalizar();

    // How the last run ended: the child's exit status, or -1 when no child
    // ran to its end (nothing started, cancelled, ended by a signal).
    int CodigoSaida() const { return m_codigoSaida; }

    plat::forms::Event<const QString&> ReceiveOutputs;

private:
    void aviso(const QString& mensagem);

    QString m_linhaComando;
    QString m_textoSaida;
    bool m_cancelado = false;
    int m_codigoSaida = -1;
    std::unique_ptr<plat::ChildProcess> m_child;
    qint64 m_pid = 0;
    // A run is under way (Executar has not returned).
    bool m_executando = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vidlark
