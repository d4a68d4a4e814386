/*
 * Passes each engine call on to the control the window holds at that moment. Members ask
 * Controle() afresh, so no control pointer is kept between calls and a reload cannot leave a stale
 * one. Events travel the other way, through handlers tied to m_ligacao, which LigarControle must
 * set up again after a load.
 */
#include "vidlark/engines/MotorFFMPEG.h"

#include "platform/forms/Form.h"
#include "vidlark/engines/EventForwarding.h"
#include "vidlark/engines/FFMPEG.h"

namespace vidlark {

MotorFFMPEG::MotorFFMPEG(const plat::forms::Form& janela, QString nomeControle) : m_janela(&janela), m_nome(std::move(nomeControle))
{
    // A window not yet loaded leaves nothing bound here, so LigarControle has to be called again
    // after the load. Only the window's address is kept: detach must come before the window is
    // destroyed.
    LigarControle();
}

void MotorFFMPEG::LigarControle()
{
    // Dropped before the lookup, so the old binding ends even when no control is found.
    m_ligacao.reset();
    FFMPEG* f = Controle();
    if (!f)
        return;
    m_ligacao = std::make_shared<int>();
    forwardEvent(f->ProgressoConversao, ProgressoConversao, m_ligacao);
    forwardEvent(f->ErroConversao, ErroConversao, m_ligacao);
}

void MotorFFMPEG::detach()
{
    // Both directions are cut: without the window no call goes in, and without the token no event
    // comes out.
    m_janela = nullptr;
    m_ligacao.reset();
}

FFMPEG* MotorFFMPEG::Controle() const
{
    return m_janela && m_janela->isLoaded() ? m_janela->control<FFMPEG>(m_nome) : nullptr;
}

void MotorFFMPEG::Limpar()
{
    if (FFMPEG* f = Controle())
        f->Limpar();
}

void MotorFFMPEG::setDiretorioFFMPEG(const QString& valor)
{
    // The value is not stored here: set without a control, it is lost and must be set again after
    // the load. The other setters do the same.
    if (FFMPEG* f = Controle())
        f->setDiretorioFFMPEG(valor);
}

void MotorFFMPEG::setArquivoConfiguracao(const QString& valor)
{
    if (FFMPEG* f = Controle())
        f->setArquivoConfiguracao(valor);
}

void MotorFFMPEG::setFormato(const QString& valor)
{
    if (FFMPEG* f = Controle())
        f->setFormato(valor);
}

QString MotorFFMPEG::ArquivoEntrada() const
{
    const FFMPEG* f = Controle();
    return f ? f->ArquivoEntrada() : QString();
}

void MotorFFMPEG::setArquivoEntrada(const QString& valor)
{
    if (FFMPEG* f = Controle())
        f->setArquivoEntrada(valor);
}

void MotorFFMPEG::setArquivoSaida(const QString& valor)
{
    if (FFMPEG* f = Controle())
        f->setArquivoSaida(valor);
}

void MotorFFMPEG::setArquivosJuncao(const QStringList& valor)
{
    if (FFMPEG* f = Controle())
        f->setArquivosJuncao(valor);
}

void MotorFFMPEG::setDesabilitarAudio(bool valor)
{
    if (FFMPEG* f = Controle())
        f->setDesabilitarAudio(valor);
}

void MotorFFMPEG::setCriarArquivoIntermediario(bool valor)
{
    if (FFMPEG* f = Controle())
        f->setCriarArquivoIntermediario(valor);
}

void MotorFFMPEG::setJuntarArquivos(bool valor)
{
    if (FFMPEG* f = Controle())
        f->setJuntarArquivos(valor);
}

void MotorFFMPEG::setTranscrever(bool valor)
{
    if (FFMPEG* f = Controle())
        f->setTranscrever(valor);
}

bool MotorFFMPEG::Converter(const QString& DiretorioSaida)
{
    FFMPEG* f = Controle();
    // False can mean that there is no control; UltimaMensagemErro is then empty too.
    return f && f->Converter(DiretorioSaida);
}

QString MotorFFMPEG::ArquivoConvertido() const
{
    const FFMPEG* f = Controle();
    return f ? f->ArquivoConvertido() : QString();
}

bool MotorFFMPEG::Cancelado() const
{
    const FFMPEG* f = Controle();
    return f && f->Cancelado();
}

QString MotorFFMPEG::UltimaMensagemErro() const
{
    const FFMPEG* f = Controle();
    return f ? f->UltimaMensagemErro() : QString();
}

void MotorFFMPEG::Cancelar()
{
    if (FFMPEG* f = Controle())
        f->Cancelar();
}

bool MotorFFMPEG::Convertendo() const
{
    const FFMPEG* f = Controle();
    return f && f->Convertendo();
}

bool MotorFFMPEG::VerificaFormato(const QString& Formato, const QString& Arquivo)
{
    FFMPEG* f = Controle();
    return f && f->VerificaFormato(Formato, Arquivo);
}

} // namespace vidlark
