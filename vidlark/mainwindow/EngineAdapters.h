#pragma once
// The window's download engine control as the logic's port: DownFile
// (DownloadCls), whose events it raises as the port's own, and which once
// detached (the window unloads its controls) reads as idle and does
// nothing; and a copier over clsCopyFile. The converter is the engines'
// MotorFFMPEG.

#include <memory>
#include <vector>

#include "vidlark/mainwindow/MainWindowPorts.h"

namespace vidlark {

class DownloadCls;
class clsCopyFile;

class DownloadClsEngine final : public IDownloadEngine {
public:
    explicit DownloadClsEngine(DownloadCls* engine);
    void detach();

    bool Baixando() const override;
    int64_t Tamanho() const override;
    void setTamanho(int64_t value) override;
    int64_t PegarTamanhoDownload(const QString& url, bool ignorarErro) override;
    bool Baixar(const QString& url, const QString& destino) override;
    void Cancelar() override;

private:
    DownloadCls* m_engine;
    std::shared_ptr<int> m_binding; // while it lives, the control's events come through
};

class CopyFileCopier final : public IFileCopier {
public:
    bool Copiar(const QString& origem, QString& destino, vellumark::IProgressBar* barra) override;
    void Cancelar() override;
    double EspacoLivre(const QString& pasta) override;
    QString ExtensaoArquivo(const QString& arquivo) override;

private:
    // The copies under way (one may run inside another's loop); shared with
    // each, which may outlive the copier.
    std::shared_ptr<std::vector<clsCopyFile*>> m_emCurso = std::make_shared<std::vector<clsCopyFile*>>();
};

} // namespace vidlark
