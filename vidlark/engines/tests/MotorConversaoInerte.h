#pragma once
// A conversion engine that does nothing: every setting is ignored, every
// reading is empty or false, no conversion succeeds and every preset is
// known. The stand-ins of the tests and benchmarks derive from it and
// override only what their case watches.

#include "vidlark/engines/IMotorConversao.h"

namespace vidlark::testing_engines {

class MotorConversaoInerte : public IMotorConversao {
public:
    void Limpar() override {}
    void setDiretorioFFMPEG(const QString&) override {}
    void setArquivoConfiguracao(const QString&) override {}
    void setFormato(const QString&) override {}
    QString ArquivoEntrada() const override { return {}; }
    void setArquivoEntrada(const QString&) override {}
    void setArquivoSaida(const QString&) override {}
    void setArquivosJuncao(const QStringList&) override {}
    void setDesabilitarAudio(bool) override {}
    void setCriarArquivoIntermediario(bool) override {}
    void setJuntarArquivos(bool) override {}
    void setTranscrever(bool) override {}
    bool Converter(const QString&) override { return false; }
    QString ArquivoConvertido() const override { return {}; }
    bool Cancelado() const override { return false; }
    QString UltimaMensagemErro() const override { return {}; }
    void Cancelar() override {}
    bool Convertendo() const override { return false; }
    bool VerificaFormato(const QString&, const QString&) override { return true; }
};

} // namespace vidlark::testing_engines
