#pragma once
// The members of the conversion engine (FFMPEG) that a batch uses, so that
// a batch runs against the window's engine control or a scripted one.
// MotorFFMPEG is the real engine's.

#include <QString>
#include <QStringList>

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
};

} // namespace vidlark
