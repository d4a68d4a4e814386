#pragma once
// The window's download engine control as the logic's port: DownFile
// (DownloadCls), which once detached (the window unloads its controls)
// reads as idle and does nothing; and a copier over clsCopyFile. The
// converter is the engines' MotorFFMPEG.

#include "vidlark/mainwindow/MainWindowPorts.h"

namespace vidlark {

class DownloadCls;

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

class CopyFileCopier final : public IFileCopier {
public:
    bool Copiar(const QString& origem, const QString& destino, vellumark::IProgressBar* barra) override;
    double EspacoLivre(const QString& pasta) override;
    QString ExtensaoArquivo(const QString& arquivo) override;
};

} // namespace vidlark
