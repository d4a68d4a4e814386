// The burner's conversion engine: the program's FFMPEG engine, its events
// handed on.

#include "vidlark/engines/FFMPEG.h"
#include "vidlark/media/burner/BurnerServices.h"

namespace vidlark::burner {

namespace {

// Adapter that puts an FFMPEG engine of its own behind the BurnerConverter interface. Calls go
// straight down to the engine and its two events come back up through this object's own, so
// listeners connect here and don't see the engine.
class FFMPEGConverter : public BurnerConverter {
public:
    FFMPEGConverter()
    {
        // Connected in the constructor, before a caller can start a conversion, so no progress or
        // error is lost. The handlers hold this object's address, which stays valid because the
        // engine is its member and goes with it.
        m_engine.ProgressoConversao.connect([this](int16_t porcentagem, const QString& mensagem) { ProgressoConversao.raise(porcentagem, mensagem); });
        m_engine.ErroConversao.connect([this](int32_t codigo, const QString& mensagem) { ErroConversao.raise(codigo, mensagem); });
    }

    void Limpar() override { m_engine.Limpar(); }
    void setDiretorioFFMPEG(const QString& value) override { m_engine.setDiretorioFFMPEG(value); }
    void setArquivoConfiguracao(const QString& value) override { m_engine.setArquivoConfiguracao(value); }
    void setFormato(const QString& value) override { m_engine.setFormato(value); }
    void setArquivoEntrada(const QString& value) override { m_engine.setArquivoEntrada(value); }
    void setArquivoSaida(const QString& value) override { m_engine.setArquivoSaida(value); }
    bool Converter(const QString& DiretorioSaida) override { return m_engine.Converter(DiretorioSaida); }
    QString ArquivoConvertido() const override { return m_engine.ArquivoConvertido(); }
    bool Cancelado() const override { return m_engine.Cancelado(); }
    QString UltimaMensagemErro() const override { return m_engine.UltimaMensagemErro(); }
    void Cancelar() override { m_engine.Cancelar(); }
    bool Convertendo() const override { return m_engine.Convertendo(); }

private:
    FFMPEG m_engine;
};

} // namespace

// Every call makes a separate engine, owned by the caller; settings and a running conversion are
// not shared between two of them.
std::unique_ptr<BurnerConverter> makeFFMPEGConverter()
{
    return std::make_unique<FFMPEGConverter>();
}

} // namespace vidlark::burner
