#pragma once
// The window's engine controls as the logic's ports: DownFile (DownloadCls)
// as the download engine, FFMPEGEx (FFMPEG) as the converter, and a copier
// over clsCopyFile. Once detached (the window unloads its controls) the
// engines read as idle and do nothing.

#include "vidlark/mainwindow/MainWindowPorts.h"

namespace vidlark {

class DownloadCls;
class FFMPEG;

class DownloadClsEngine final : public IDownloadEngine {
public:
    explicit DownloadClsEngine(DownloadCls* engine) : m_engine(engine) {}
    void detach() { m_engine = nullptr; }

    bool Baixando() const override;
    int64_t Tamanho() const override;
    void setTamanho(int64_t value) override;
    int64_t PegarTamanhoDownload(const QString& url, bool ignorarErro) override;
    bool Baixar(const QString& url, const QString& destino) override;
    void Cancelar() override;

private:
    DownloadCls* m_engine;
};

class FFMPEGConverter final : public IConverter {
public:
    explicit FFMPEGConverter(FFMPEG* engine) : m_engine(engine) {}
    void detach() { m_engine = nullptr; }

    void Limpar() override;
    void setDiretorioFFMPEG(const QString& value) override;
    void setArquivoConfiguracao(const QString& value) override;
    void setFormato(const QString& value) override;
    void setArquivoEntrada(const QString& value) override;
    void setArquivoSaida(const QString& value) override;
    bool Converter(const QString& diretorioSaida) override;
    void Cancelar() override;
    bool Convertendo() const override;
    QString UltimaMensagemErro() const override;
    QString ArquivoConvertido() const override;
    bool VerificaFormato(const QString& formato, const QString& arquivo) override;

private:
    FFMPEG* m_engine;
};

class CopyFileCopier final : public IFileCopier {
public:
    bool Copiar(const QString& origem, const QString& destino, vellumark::IProgressBar* barra) override;
    double EspacoLivre(const QString& pasta) override;
    QString ExtensaoArquivo(const QString& arquivo) override;
};

} // namespace vidlark
