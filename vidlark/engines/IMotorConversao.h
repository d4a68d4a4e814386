#pragma once
// The conversion engine (FFMPEG) as everything above it uses it: the main
// window's queue converting a finished download, the converter windows'
// batch and the burner. MotorFFMPEG serves it from a window's engine
// control; tests give scripted engines. Its events (ProgressoConversao,
// ErroConversao) are raised here, by whatever serves it, so the logic that
// drives a conversion hears back from the same interface it calls.

#include <cstdint>

#include <QString>
#include <QStringList>

#include "platform/forms/Event.h"

namespace vidlark {

class IMotorConversao {
public:
    virtual ~IMotorConversao() = default;

    virtual void Limpar() = 0;
    virtual void setDiretorioFFMPEG(const QString& valor) = 0;
    virtual void setArquivoConfiguracao(const QString& valor) = 0;
    virtual void setFormato(const QString& valor) = 0;
    // Setting it again appends the new path after a "|".
    virtual QString ArquivoEntrada() const = 0;
    virtual void setArquivoEntrada(const QString& valor) = 0;
    virtual void setArquivoSaida(const QString& valor) = 0;
    // The sources of a whole join, in list order, for its intermediate files.
    virtual void setArquivosJuncao(const QStringList& valor) = 0;
    virtual void setDesabilitarAudio(bool valor) = 0;
    virtual void setCriarArquivoIntermediario(bool valor) = 0;
    virtual void setJuntarArquivos(bool valor) = 0;
    virtual void setTranscrever(bool valor) = 0;
    virtual bool Converter(const QString& DiretorioSaida) = 0;
    virtual QString ArquivoConvertido() const = 0;
    virtual bool Cancelado() const = 0;
    virtual QString UltimaMensagemErro() const = 0;
    virtual void Cancelar() = 0;
    virtual bool Convertendo() const = 0;
    // The presets file exists and holds a preset of that display label.
    virtual bool VerificaFormato(const QString& Formato, const QString& Arquivo) = 0;

    plat::forms::Event<int16_t, const QString&> ProgressoConversao; // Porcentagem, Mensagem
    plat::forms::Event<int32_t, const QString&> ErroConversao;      // Codigo, Mensagem
};

} // namespace vidlark
