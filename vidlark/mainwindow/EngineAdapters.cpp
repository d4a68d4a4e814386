/*
 * Passes the window logic's download calls on to the engine control and its events back, and runs
 * file copies that can be cancelled together. Without an engine, whether never given or detached,
 * the calls answer false or 0 and do nothing. Each copy stands in a shared list while it runs,
 * which is how a cancel reaches it.
 */
#include "vidlark/mainwindow/EngineAdapters.h"

#include "vellumark/util/VL.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/engines/DownloadCls.h"
#include "vidlark/engines/EventForwarding.h"
#include "vidlark/engines/clsCopyFile.h"

namespace vidlark {

DownloadClsEngine::DownloadClsEngine(DownloadCls* engine) : m_engine(engine)
{
    if (!m_engine)
        return;
    // Made before the forwardings, which both take it; detach drops it to stop the events.
    m_binding = std::make_shared<int>();
    forwardEvent(m_engine->Erros, Erros, m_binding);
    forwardEvent(m_engine->Progresso, Progresso, m_binding);
}

void DownloadClsEngine::detach()
{
    m_engine = nullptr;
    m_binding.reset();
}

bool DownloadClsEngine::Baixando() const
{
    return m_engine && m_engine->Baixando();
}

int64_t DownloadClsEngine::Tamanho() const
{
    return m_engine ? m_engine->Tamanho() : 0;
}

void DownloadClsEngine::setTamanho(int64_t value)
{
    if (m_engine)
        m_engine->setTamanho(value);
}

int64_t DownloadClsEngine::PegarTamanhoDownload(const QString& url, bool ignorarErro)
{
    return m_engine ? m_engine->PegarTamanhoDownload(url, ignorarErro) : 0;
}

bool DownloadClsEngine::Baixar(const QString& url, const QString& destino)
{
    return m_engine && m_engine->Baixar(url, destino);
}

void DownloadClsEngine::Cancelar()
{
    if (m_engine)
        m_engine->Cancelar();
}

bool CopyFileCopier::Copiar(const QString& origem, QString& destino, vellumark::IProgressBar* barra)
{
    clsCopyFile copier;
    // A reference of its own: if the copier is destroyed during Copy, the erase below still has a
    // list to work on.
    const std::shared_ptr<std::vector<clsCopyFile*>> emCurso = m_emCurso;
    emCurso->push_back(&copier);
    const bool copiou = copier.Copy(origem, destino, barra, &destino);
    // The list holds the address of a local object, so it must leave before the function returns.
    std::erase(*emCurso, &copier);
    return copiou;
}

void CopyFileCopier::Cancelar()
{
    for (clsCopyFile* copia : *m_emCurso)
        copia->Cancelar();
}

double CopyFileCopier::EspacoLivre(const QString& pasta)
{
    return vellumark::VL().VL_DiscoEspacoLivre(pasta);
}

QString CopyFileCopier::ExtensaoArquivo(const QString& arquivo)
{
    // The namespace is needed: the bare name would find this method and call itself without end.
    return vidlark::ExtensaoArquivo(arquivo);
}

} // namespace vidlark
