#include "vidlark/engines/clsDOS.h"

#include <QScopeGuard>
#include <QStringDecoder>

#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Errors.h"
#include "platform/shell/ChildProcess.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/ProgramBoxes.h"
#include "vidlark/core/TextHelpers.h"

namespace vidlark {

namespace {

// How long one wait for the child lasts before the cancel flag is looked at
// again (output and the child's end wake the wait earlier).
constexpr int kCancelPollMs = 50;

} // namespace

clsDOS::clsDOS() = default;

clsDOS::~clsDOS()
{
    *m_alive = false;
    // Releasing the launcher ends a child that still runs.
}

void clsDOS::aviso(const QString& mensagem)
{
    showBox(mensagem, {.buttons = caixas::Aviso, .title = TituloJanela(false), .waitMs = 20000});
}

QString clsDOS::Executar()
{
    QStringList argumentos;
    try {
        argumentos = plat::splitCommandLine(m_linhaComando);
    } catch (...) {
        return {};
    }
    return Executar(argumentos);
}

QString clsDOS::Executar(const QStringList& Argumentos)
{
    // One run at a time: a run asked for from inside another's wait (a
    // handler, or a work of its own stack) would take the object's child
    // and free the one the running call still waits on.
    if (m_executando)
        return {};
    const std::shared_ptr<bool> alive = m_alive;
    m_executando = true;
    const auto fim = qScopeGuard([this, alive] {
        if (*alive)
            m_executando = false;
    });
    m_textoSaida.clear();
    m_cancelado = false;
    m_codigoSaida = -1;
    if (Argumentos.isEmpty() || Argumentos.first().isEmpty()) {
        aviso(QStringLiteral("<b>Atenção</b>: Linha de comando vazia."));
        return {};
    }

    plat::DoEvents();
    if (!*alive)
        return {};
    // A cancel that came in while the loop ran: nothing is started.
    if (m_cancelado)
        return m_textoSaida;

    std::unique_ptr<plat::ChildProcess> child;
    std::shared_ptr<QStringDecoder> decoder;
    plat::ChildProcessOptions options;
    try {
        child = std::make_unique<plat::ChildProcess>();
        decoder = std::make_shared<QStringDecoder>(QStringDecoder::Utf8);
        options.program = Argumentos.first();
        options.arguments = Argumentos.mid(1);
    } catch (...) {
        return {};
    }
    options.output = plat::OutputRouting::Merged;
    options.input = plat::InputRouting::Closed;
    options.collectOutput = false;
    child->setOutputHandler([this, alive, decoder](plat::OutputChannel, const QByteArray& chunk) {
        if (!*alive)
            return;
        const QString piece = decoder->decode(chunk);
        if (piece.isEmpty())
            return;
        m_textoSaida += piece;
        ReceiveOutputs.raise(piece);
    });

    const plat::Result<qint64> started = child->start(options);
    if (!started) {
        const plat::Error& error = started.error();
        switch (static_cast<plat::ErrorNumber>(error.number)) {
        case plat::ErrorNumber::FileNotFound:
        case plat::ErrorNumber::PermissionDenied:
        case plat::ErrorNumber::PathNotFound:
        case plat::ErrorNumber::InvalidCall:
            aviso(QStringLiteral("<b>Atenção</b>: Arquivo ou comando não encontrado."));
            break;
        default:
            // The launcher could not make its pipes (or its reader).
            aviso(QStringLiteral("<b>Atenção</b>: CreatePipe failed. Error: ") + QString::number(error.number));
            break;
        }
        return {};
    }

    m_pid = started.value();
    m_child = std::move(child);
    plat::ChildProcess* running = m_child.get();
    bool ended = false;
    while (!ended && !m_cancelado) {
        ended = running->waitForFinished(kCancelPollMs);
        if (!*alive)
            return {};
    }
    if (!ended) {
        // Cancelled: the child is ended, and what it wrote so far still
        // reaches the host.
        plat::ChildProcess::endById(m_pid, true);
        running->waitForFinished(-1);
        if (!*alive)
            return {};
    }
    if (!m_cancelado && running->exitKind() == plat::ExitKind::Exited)
        m_codigoSaida = running->exitCode();
    m_child.reset();
    m_pid = 0;
    return m_textoSaida;
}

void clsDOS::Finalizar()
{
    m_cancelado = true;
    if (m_child && m_pid > 0)
        plat::ChildProcess::endById(m_pid, true);
}

} // namespace vidlark
