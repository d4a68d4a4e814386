// Gravar: the converted list as a project of the disc engine (an audio CD,
// a DVD video authored in the work folder, or a data disc), the disc check,
// the erase when asked for, the write options and the start of the write.

#include "vidlark/media/burner/GravadorCDDVD.h"

#include <QDir>
#include <QFileInfo>

#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/media/burner/BurnerProjects.h"

namespace vidlark::burner {

namespace {


bool arquivoExiste(const QString& caminho)
{
    return !caminho.isEmpty() && QFileInfo(caminho).isFile();
}

} // namespace

void GravadorCDDVD::falhaGravar(const QString& status, const QString& mensagem)
{
    m_janela.Status(status);
    Mensagem(mensagem, caixas::Aviso, EsperaMensagem);
    terminarSemGravar();
}

void GravadorCDDVD::terminarSemGravar()
{
    // Nothing was written: the burn failed, and no shut-down follows it.
    m_etapa = EtapaGravacao::Parada;
    ModoGravacao();
}

ResultadoAutoria GravadorCDDVD::autorarDvd()
{
    ProjetoDVD dvd;
    dvd.tipo = projeto();
    dvd.pasta = m_pastas.folder(dvd.tipo);
    // One entry a row: a row without its converted file is left out by the
    // authoring, and still counted in its texts.
    for (int32_t row = 0; row < linhas(); ++row)
        dvd.arquivos << marca(row);
    return m_services.authoring->author(dvd, [this](const QString& texto) { m_janela.Status(texto); });
}

void GravadorCDDVD::Gravar()
{
    const std::weak_ptr<bool> alive = m_alive;
    try {
        m_etapa = EtapaGravacao::CriandoProjeto;
        m_falhou = false;
        const int32_t tipo = projeto();
        const bool cd = audioCd();
        const QString pasta = m_pastas.folder(tipo);
        plat::disc::DataDiscProject& dados = m_engine->DataProject();
        plat::disc::AudioDiscProject& audio = m_engine->AudioProject();

        if (cd) {
            audio.ClearTracks();
            for (int32_t row = 0; row < linhas(); ++row) {
                const QString tag = marca(row);
                if (!arquivoExiste(tag) || audio.AddTrack(tag, row + 1) == 0) {
                    const QString texto = QStringLiteral("<b>Atenção</b>: Não foi possível incluir a faixa <b>") + tag + QStringLiteral("</b>.");
                    return falhaGravar(texto, texto);
                }
            }
            if (!audio.Build()) {
                const QString texto = QStringLiteral("<b>Atenção</b>: Não foi possível criar o projeto. Os arquivos não foram convertidos corretamente.");
                return falhaGravar(texto, texto);
            }
        } else {
            dados.RootFolder().Clear();
            if (isDvdProject(tipo)) {
                // Authoring once per list: the folders are used again while the list stays.
                if (!m_projetoCriado) {
                    const ResultadoAutoria autoria = autorarDvd();
                    if (alive.expired())
                        return;
                    if (!autoria.sucesso)
                        return falhaGravar(autoria.textoStatus, autoria.textoMensagem);
                }
                for (const QString& nome : {QStringLiteral("AUDIO_TS"), QStringLiteral("VIDEO_TS")}) {
                    if (!QFileInfo(pasta + nome).isDir() || !dados.RootFolder().AddFolder(pasta + nome + QStringLiteral("/*.*"), QLatin1Char('/') + nome))
                        return falhaGravar(QStringLiteral("<b>Atenção</b>: Não foi possível adicionar a pasta <b>") + pasta + nome + QStringLiteral("/</b> ao projeto."),
                                           QStringLiteral("<b>Atenção</b>: Não foi possível adicionar a pasta <b>") + pasta + nome + QStringLiteral("/*.*</b> ao projeto."));
                }
            } else {
                for (int32_t row = 0; row < linhas(); ++row) {
                    const QString tag = marca(row);
                    if (!arquivoExiste(tag) || !dados.RootFolder().AddFile(tag, QLatin1Char('/') + QFileInfo(tag).fileName()))
                        return falhaGravar(QStringLiteral("<b>Atenção</b>: Não foi possível adicionar o arquivo ao projeto."),
                                           QStringLiteral("<b>Atenção</b>: Não foi possível adicionar o arquivo <b>") + m_arquivos.at(row)
                                               + QStringLiteral("</b> ao projeto."));
                }
            }
            dados.VolumeLabel = m_pedido.nomeDisco;
            if (!dados.RootFolder().Build()) {
                const QString texto = QStringLiteral("<b>Atenção</b>: Não foi possível criar o projeto. Os arquivos não foram convertidos corretamente.");
                return falhaGravar(texto, texto);
            }
        }
        m_projetoCriado = true;

        // The disc name as it stands now, checked as the one of the burn
        // command was: typed while the list converted, it is the one
        // written, as an option ticked then counts. Checked before the disc
        // is, so that nothing is erased for a name that is refused.
        if (!cd && nomeDoDiscoRecusado()) {
            if (!alive.expired())
                terminarSemGravar();
            return;
        }
        if (!VerificarDisco()) {
            if (!alive.expired())
                terminarSemGravar();
            return;
        }
        if (m_pedido.opcoes.marcadaOuCinza(OpcaoGravador::Apagar)) {
            // An erase that was asked for and did not happen stops the burn:
            // nothing is written over the old contents.
            if (!ApagarDisco()) {
                if (!alive.expired())
                    terminarSemGravar();
                return;
            }
            // The disc is blank now: its space is told anew.
            if (m_dispositivo && !VerificarDisco()) {
                if (!alive.expired())
                    terminarSemGravar();
                return;
            }
        }

        const bool imagem = m_pedido.destino <= 0;
        int32_t resultado = 0;
        m_fechadoPelaMidia = false;
        // And a name typed while a box of the disc check waited.
        if (!cd && nomeDoDiscoRecusado()) {
            if (!alive.expired())
                terminarSemGravar();
            return;
        }
        if (!cd) {
            plat::disc::DataWriteOptions& o = dados.Options;
            if (!imagem)
                o.WriteSpeedIndex = m_pedido.velocidade;
            o.WriteToImage = imagem;
            o.BufferProtection = imagem || m_pedido.opcoes.marcadaNaoCinza(OpcaoGravador::ProtecaoBuffer);
            o.CloseDisc = imagem || m_pedido.opcoes.marcadaNaoCinza(OpcaoGravador::Finalizar);
            o.WriteMode = imagem || m_pedido.opcoes.marcadaOuCinza(OpcaoGravador::DiscoDeUmaVez) ? plat::disc::WriteMode::DiscAtOnceData : plat::disc::WriteMode::TrackAtOnce;
            // A disc the medium or the mode cannot leave open is closed.
            m_fechadoPelaMidia = !o.CloseDisc && m_dispositivo && !m_dispositivo->CanLeaveOpen(o.WriteMode);
            o.CloseDisc = o.CloseDisc || m_fechadoPelaMidia;
            if (isDvdProject(tipo)) {
                o.FileSystemKind = plat::disc::FileSystemKind::IsoUdf;
                o.DVDVideo = true;
            } else {
                o.DVDVideo = false;
                o.FileSystemKind = plat::disc::FileSystemKind::IsoJolietRockRidge;
            }
            dados.VolumeLabel = m_pedido.nomeDisco;
            o.Verify = m_pedido.opcoes.marcadaNaoCinza(OpcaoGravador::Verificar);
            o.FixedOption = 1;
            m_etapa = EtapaGravacao::IniciandoEscrita;
            m_falhasVerificacao = 0;
            m_verificacaoConcluida = false;
            if (imagem) {
                resultado = dados.WriteImage(m_pedido.arquivoImagem, m_pedido.substituirImagem);
                if (resultado != -1) {
                    const QString texto = QStringLiteral("<b>Atenção</b>: A imagem não pôde ser criada.");
                    return falhaGravar(texto, texto);
                }
            } else {
                resultado = m_dispositivo ? dados.Burn(*m_dispositivo) : 0;
            }
        } else {
            plat::disc::AudioWriteOptions& o = audio.Options;
            o.FixedOption = 1;
            o.WriteSpeedIndex = m_pedido.velocidade;
            o.WriteToImage = m_pedido.destino == 0;
            o.BufferProtection = m_pedido.opcoes.marcadaNaoCinza(OpcaoGravador::ProtecaoBuffer);
            o.WriteMode = m_pedido.opcoes.marcadaOuCinza(OpcaoGravador::DiscoDeUmaVez) ? plat::disc::WriteMode::DiscAtOnceAudio : plat::disc::WriteMode::TrackAtOnce;
            m_etapa = EtapaGravacao::IniciandoEscrita;
            resultado = m_dispositivo ? audio.Burn(*m_dispositivo) : 0;
        }
        if (resultado != -1) {
            const QString texto = QStringLiteral("<b>Atenção</b>: A gravação do disco não pôde ser iniciada.");
            return falhaGravar(texto, texto);
        }
        // Busy from here: the engine's first report follows on the next pass
        // of the loop, and nothing may close the window or shut down before it.
        m_etapa = EtapaGravacao::Escrevendo;
        m_janela.setProgressoMaximo(100);
    } catch (const std::exception& e) {
        if (alive.expired())
            return;
        if (!Gravando())
            m_etapa = EtapaGravacao::Interrompida;
        TratarErro(m_janela.Nome(), QStringLiteral("Gravar()"), e);
        // Nothing went to the engine: the window is idle again.
        if (!alive.expired() && m_etapa == EtapaGravacao::Interrompida)
            terminarSemGravar();
    }
}

} // namespace vidlark::burner
