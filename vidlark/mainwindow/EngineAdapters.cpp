#include "vidlark/mainwindow/EngineAdapters.h"

#include "vellumark/util/VL.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/engines/DownloadCls.h"
#include "vidlark/engines/FFMPEG.h"
#include "vidlark/engines/clsCopyFile.h"

namespace vidlark {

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

void FFMPEGConverter::Limpar()
{
    if (m_engine)
        m_engine->Limpar();
}

void FFMPEGConverter::setDiretorioFFMPEG(const QString& value)
{
    if (m_engine)
        m_engine->setDiretorioFFMPEG(value);
}

void FFMPEGConverter::setArquivoConfiguracao(const QString& value)
{
    if (m_engine)
        m_engine->setArquivoConfiguracao(value);
}

void FFMPEGConverter::setFormato(const QString& value)
{
    if (m_engine)
        m_engine->setFormato(value);
}

void FFMPEGConverter::setArquivoEntrada(const QString& value)
{
    if (m_engine)
        m_engine->setArquivoEntrada(value);
}

void FFMPEGConverter::setArquivoSaida(const QString& value)
{
    if (m_engine)
        m_engine->setArquivoSaida(value);
}

bool FFMPEGConverter::Converter(const QString& diretorioSaida)
{
    return m_engine && m_engine->Converter(diretorioSaida);
}

void FFMPEGConverter::Cancelar()
{
    if (m_engine)
        m_engine->Cancelar();
}

bool FFMPEGConverter::Convertendo() const
{
    return m_engine && m_engine->Convertendo();
}

QString FFMPEGConverter::UltimaMensagemErro() const
{
    return m_engine ? m_engine->UltimaMensagemErro() : QString();
}

QString FFMPEGConverter::ArquivoConvertido() const
{
    return m_engine ? m_engine->ArquivoConvertido() : QString();
}

bool FFMPEGConverter::VerificaFormato(const QString& formato, const QString& arquivo)
{
    return m_engine && m_engine->VerificaFormato(formato, arquivo);
}

bool CopyFileCopier::Copiar(const QString& origem, const QString& destino, vellumark::IProgressBar* barra)
{
    clsCopyFile copier;
    return copier.Copy(origem, destino, barra);
}

double CopyFileCopier::EspacoLivre(const QString& pasta)
{
    return vellumark::VL().VL_DiscoEspacoLivre(pasta);
}

QString CopyFileCopier::ExtensaoArquivo(const QString& arquivo)
{
    return vidlark::ExtensaoArquivo(arquivo);
}

} // namespace vidlark
