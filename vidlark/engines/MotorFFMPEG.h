#pragma once
// The one adapter of the conversion engine: a window's FFMPEG control,
// found by name on every call, as IMotorConversao. The control goes with
// its window's controls: once it has (or the adapter was detached, for a
// window that goes while its logic lives on), every member does nothing
// and reads empty or false. The control's events come out as the
// interface's own once the adapter is bound to it (LigarControle).

#include <memory>

#include <QString>

#include "vidlark/engines/IMotorConversao.h"

namespace plat::forms {
class Form;
} // namespace plat::forms

namespace vidlark {

class FFMPEG;

class MotorFFMPEG final : public IMotorConversao {
public:
    MotorFFMPEG(const plat::forms::Form& janela, QString nomeControle);

    // The control now, or null.
    FFMPEG* Controle() const;
    // Forwards the control's events, from the control the window holds
    // now (its controls are made anew on each load); a control bound before
    // forwards no more. Nothing to bind before the window has loaded.
    void LigarControle();
    // The window is going: the adapter lets go of it.
    void detach();

    void Limpar() override;
    void setDiretorioFFMPEG(const QString& valor) override;
    void setArquivoConfiguracao(const QString& valor) override;
    void setFormato(const QString& valor) override;
    QString ArquivoEntrada() const override;
    void setArquivoEntrada(const QString& valor) override;
    void setArquivoSaida(const QString& valor) override;
    void setArquivosJuncao(const QStringList& valor) override;
    void setDesabilitarAudio(bool valor) override;
    void setCriarArquivoIntermediario(bool valor) override;
    void setJuntarArquivos(bool valor) override;
    void setTranscrever(bool valor) override;
    bool Converter(const QString& DiretorioSaida) override;
    QString ArquivoConvertido() const override;
    bool Cancelado() const override;
    QString UltimaMensagemErro() const override;
    void Cancelar() override;
    bool Convertendo() const override;
    bool VerificaFormato(const QString& Formato, const QString& Arquivo) override;

private:
    const plat::forms::Form* m_janela;
    QString m_nome;
    // Lives as long as the current binding: handlers left on a control
    // bound before, or on one that outlives the adapter, find it gone.
    std::shared_ptr<int> m_ligacao;
};

} // namespace vidlark
