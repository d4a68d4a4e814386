// The disc check before writing, erasing a rewritable disc, and the used
// space of the list on the loaded medium.

#include "vidlark/media/burner/GravadorCDDVD.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include <QFileInfo>

#include "platform/runtime/Numbers.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"
#include "vellumark/controls/form/ENUM_TASKBAR.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/mediainfo/clsMediaInfoFile.h"
#include "vidlark/media/burner/BurnerProjects.h"

namespace vidlark::burner {

using plat::disc::BlockCount;
using plat::disc::MediaInfo;
using vellumark::ENUM_TASKBAR;

namespace {


// The erase each kind of medium needs the drive to offer: feature, media type.
constexpr std::pair<int32_t, int32_t> kApagaveis[] = {
    {plat::disc::Feature::EraseDvdRam, plat::disc::MediaType::DvdRam},
    {plat::disc::Feature::EraseDvdRw, plat::disc::MediaType::DvdRw},
    {plat::disc::Feature::EraseCdRw, plat::disc::MediaType::CdRw},
    {plat::disc::Feature::FormatDvdPlusRw, plat::disc::MediaType::DvdPlusRw},
    {plat::disc::Feature::EraseBdRe, plat::disc::MediaType::BdRe},
};

// The blocks of CD audio a file takes once converted, from its playing
// time; none when the time cannot be read.
std::optional<int64_t> blocosDeAudio(const QString& caminho)
{
    // The playing time comes as text from the media reader, so whether it parsed is kept apart
    // from its value: a failed parse gives 0, which alone would look like an empty file.
    clsMediaInfoFile media;
    media.OpenFile(caminho);
    bool lido = false;
    const double ms = media.General_DurationMS().toDouble(&lido);
    // Written as !(ms > 0) so that NaN is refused along with zero and negatives. The ceiling of
    // 1e10 ms, about 115 days, also keeps infinity and absurd lengths away from the integer cast
    // below.
    if (!lido || !(ms > 0) || ms > 1e10)
        return std::nullopt;
    // A started block counts whole, so the estimate never falls short of the playing time. At 75
    // blocks a second, 1001 ms gives 75.075 and counts as 76.
    return int64_t(std::ceil(ms * plat::disc::AudioBlocksPerSecond / 1000.0));
}

QString perguntaMidia(const QString& texto)
{
    return texto + QStringLiteral("<br><br>Deseja verificar o disco novamente?");
}

} // namespace

// Only an explicit Sim asks for another pass; whatever else Mensagem returns ends the check as a
// refusal.
bool GravadorCDDVD::confirmarNovamente(const QString& Pergunta)
{
    return Mensagem(Pergunta, caixas::Pergunta, EsperaMensagem) == caixas::Sim;
}

// True means refused, with the user already told. An audio CD project can only go to a real drive,
// which takes both a destination above 0 and a device. VerificarDisco comes here only when one of
// these is lacking, so there the answer hangs on audioCd() alone.
bool GravadorCDDVD::imagemDeCdRecusada()
{
    if (!audioCd() || (m_pedido.destino > 0 && m_dispositivo))
        return false;
    const QString texto = QStringLiteral("<b>Atenção</b>: Não é possível criar imagem de cd para o projeto selecionado <b>[Audio] Wav for CD</b>.");
    m_janela.Status(texto);
    Mensagem(texto, caixas::Aviso, EsperaMensagem);
    return true;
}

// Each pass reads the medium afresh and tests kind, state, presence and then space, since the
// later tests rely on the earlier ones. True lets the write go on; false means the user gave up,
// the project cannot become an image, or the window went away meanwhile.
bool GravadorCDDVD::VerificarDisco()
{
    // A local copy that outlives this object. The message boxes can let the window be destroyed
    // while they are open, so each retry tests it at the top of the loop before touching a member.
    const std::weak_ptr<bool> alive = m_alive;
    while (true) {
        if (alive.expired())
            return false;
        // Destination 0 is an image file: there is no disc to look at, only the audio CD refusal
        // to apply.
        if (m_pedido.destino == 0 || !m_dispositivo)
            return !imagemDeCdRecusada();
        // Refreshed on every pass, before Media() is read; without it a retry would judge the disc
        // that was there before the user changed it.
        m_dispositivo->RefreshMedia(true);
        const MediaInfo midia = m_dispositivo->Media();
        const int32_t tipo = projeto();

        // Kind and state of the medium.
        if (isDvdProject(tipo) || isAudioProject(tipo)) {
            const bool dvd = isDvdProject(tipo);
            const QString genero = dvd ? QStringLiteral("DVD") : QStringLiteral("CD");
            // Only DVD and audio projects demand a kind of medium. Other projects skip this block
            // and first meet the presence test further down.
            if (dvd ? !midia.IsDVD : !midia.IsCD) {
                m_dispositivo->Eject();
                m_janela.Status(QStringLiteral("<b>Atenção</b>: Por favor verifique a mídia. O projeto selecionado requer uma mídia do tipo %1.").arg(genero));
                if (confirmarNovamente(perguntaMidia(
                        QStringLiteral("<b>Atenção</b>: Por favor verifique a mídia. O projeto selecionado requer uma mídia do tipo <b>%1</b>.").arg(genero))))
                    continue;
                return false;
            }
            // A closed disc is turned away only when it cannot be rewritten. A closed rewritable
            // one goes on, to be erased first or to be judged by its free space.
            if (midia.Status == plat::disc::MediaStatus::Closed && !midia.IsRewritable) {
                m_dispositivo->Eject();
                m_janela.Status(QStringLiteral("<b>Atenção</b>: Por favor insira uma mídia de %1 vazia ou regravável antes de continuar.").arg(genero));
                if (confirmarNovamente(
                        perguntaMidia(QStringLiteral("<b>Atenção</b>: Por favor insira uma mídia de <b>%1 vazia ou regravável</b> antes de continuar.").arg(genero))))
                    continue;
                return false;
            }
        }

        // A medium at all.
        if (midia.MediaType == plat::disc::MediaType::None || !midia.IsReady) {
            m_dispositivo->Eject();
            if (confirmarNovamente(perguntaMidia(QStringLiteral("<b>Atenção</b>: Por favor insira uma mídia antes de continuar."))))
                continue;
            return false;
        }

        // A used rewritable disc that is to be erased first: its space is
        // told again once it is blank.
        const bool apagarAntes = m_pedido.opcoes.marcadaOuCinza(OpcaoGravador::Apagar) && midia.IsRewritable && midia.Status != plat::disc::MediaStatus::Blank;

        // Space.
        const auto espaco = [](const QString& livre, const QString& preciso, bool pergunta) {
            return QStringLiteral("<b>Atenção</b>: O espaço livre no disco carregado é <b>") + livre + QStringLiteral("</b>. Esta imagem requer <b>")
                + preciso + (pergunta ? QStringLiteral("</b> de espaço livre.<br><br>Deseja verificar o disco novamente?") : QStringLiteral("</b> de espaço livre."));
        };
        if (audioCd()) {
            // Stricter than the closed test above: an audio CD needs a blank disc, or one about to
            // be erased, so a disc still open for more data is refused here even if it has room.
            if (midia.Status != plat::disc::MediaStatus::Blank && !apagarAntes) {
                m_dispositivo->Eject();
                m_janela.Status(QStringLiteral("<b>Atenção</b>: Por favor insira uma mídia de CD vazia ou regravável antes de continuar."));
                if (confirmarNovamente(perguntaMidia(QStringLiteral("<b>Atenção</b>: Por favor insira uma mídia de <b>CD vazia ou regravável</b> antes de continuar."))))
                    continue;
                return false;
            }
            if (apagarAntes)
                return true;
            const BlockCount livre(m_dispositivo->FreeBlocks(false));
            const BlockCount preciso(m_engine->AudioProject().LengthBlocks());
            // Compared in blocks, and an exact fit is accepted.
            if (livre.Value() >= preciso.Value())
                return true;
            // Unlike the refusals above, lack of space leaves the disc in the drive. The status
            // line gets the plain sentence and the box the same one with the question.
            m_janela.Status(espaco(livre.Text(), preciso.Text(), false));
            if (confirmarNovamente(espaco(livre.Text(), preciso.Text(), true)))
                continue;
            return false;
        }
        if (apagarAntes)
            return true;
        plat::disc::DataDiscProject& dados = m_engine->DataProject();
        // Bytes are worked out in double because they outgrow 32 bits: 2,000,000 blocks of 2048
        // bytes make 4,096,000,000.
        const double livre = double(m_dispositivo->FreeBlocks(true)) * double(dados.BlockSize());
        const double preciso = dados.ImageBytes();
        if (livre >= preciso)
            return true;
        vellumark::VL vl;
        m_janela.Status(espaco(vl.VL_FormatarBytes(livre), vl.VL_FormatarBytes(preciso), false));
        if (confirmarNovamente(espaco(vl.VL_FormatarBytes(livre), vl.VL_FormatarBytes(preciso), true)))
            continue;
        return false;
    }
}

// True means the build may go on, also when there was nothing to erase. It does not look at the
// erase option nor at whether the disc is already blank, so the caller decides when an erase is
// wanted.
bool GravadorCDDVD::ApagarDisco()
{
    const auto falha = [this](const QString& texto) {
        m_janela.Status(texto);
        Mensagem(texto, caixas::Aviso, EsperaMensagem);
        return false;
    };
    // Without a drive this is a failure only if the destination is one; an image has nothing to
    // erase.
    if (!m_dispositivo) {
        if (m_pedido.destino > 0)
            return falha(QStringLiteral("<b>Atenção</b>: Não foi possível apagar o disco."));
        return true;
    }
    m_dispositivo->RefreshMedia(false);
    const MediaInfo midia = m_dispositivo->Media();
    if (midia.MediaType == plat::disc::MediaType::None || !midia.IsRewritable)
        return true;
    bool suportado = false;
    // Both halves of a pair must hold: the loaded medium is of that type and the drive offers the
    // matching erase. Either alone leaves suportado false.
    for (const auto& [recurso, tipo] : kApagaveis) {
        if (m_dispositivo->SupportsFeature(recurso) && midia.MediaType == tipo) {
            suportado = true;
            break;
        }
    }
    if (!suportado)
        return falha(QStringLiteral("<b>Atenção</b>: A unidade selecionada não suporta discos regraváveis deste formato."));
    const int32_t tipoApagar = m_dispositivo->EraseKind();
    // A zero return means the erase did not start, so it fails here, before the stage changes and
    // the wait begins.
    if (m_dispositivo->Erase(true, tipoApagar) == 0)
        return falha(QStringLiteral("<b>Atenção</b>: Não foi possível apagar o disco."));

    m_etapa = EtapaGravacao::Apagando;
    // Cleared before the wait, since only the Done event sets it; a success left from an earlier
    // erase would otherwise pass for this one.
    m_apagouBem = false;
    m_janela.setProgressoMaximo(100);
    // The engine's erase events end the wait (done, failed, or the drive
    // gone); a clock bounds it all the same.
    const std::weak_ptr<bool> alive = m_alive;
    const int64_t limite = plat::ClockMilliseconds() + EraseWaitLimitMs;
    // Apagando() turns false when DVDEngineX1_ProgressoApagar gets Done or Failed, or when
    // DVDEngineX1_ErroDispositivo reports the drive.
    while (Apagando()) {
        if (plat::ClockMilliseconds() >= limite) {
            // Running out of time goes through the same handler as a real failure, which resets
            // the bar and the stage and leaves m_apagouBem false.
            DVDEngineX1_ProgressoApagar(plat::disc::EraseStage::Failed, 0);
            break;
        }
        // Events handled here may end the erase or destroy this object, so alive is tested before
        // any member is read again. The stage is then asked once more, to spare a wait of up to
        // 100 ms after the end has come.
        plat::DoEvents();
        if (alive.expired())
            return false;
        if (Apagando())
            plat::WaitMessageTimeout(100);
    }
    // The disc stays as it was; nothing is written over it.
    if (!m_apagouBem)
        return falha(QStringLiteral("<b>Atenção</b>: Não foi possível apagar o disco."));
    return true;
}

// Shows how much of the free space the list would take. It refuses nothing: whatever cannot be
// measured shows as "...", and the decision whether it fits belongs to VerificarDisco.
void GravadorCDDVD::CalculaEspaco()
{
    if (!m_dispositivo || !m_engine)
        return;
    if (m_arquivos.isEmpty()) {
        m_janela.Status(QStringLiteral("..."));
        return;
    }
    m_dispositivo->RefreshMedia(true);
    const MediaInfo midia = m_dispositivo->Media();
    const bool pronta = midia.MediaType != plat::disc::MediaType::None && midia.IsReady;
    if (audioCd()) {
        // The list holds the sources, not yet tracks: each takes the blocks of
        // its playing time once converted.
        int64_t blocos = plat::disc::FirstPregapBlocks;
        for (const QString& caminho : m_arquivos) {
            const std::optional<int64_t> faixa = blocosDeAudio(caminho);
            // One unreadable playing time drops the whole figure, as a partial sum would show less
            // than the disc needs.
            if (!faixa) {
                m_janela.Status(QStringLiteral("..."));
                return;
            }
            blocos += *faixa;
        }
        if (pronta) {
            const BlockCount total(m_dispositivo->FreeBlocks(false));
            // The sum is kept in 64 bits and capped before narrowing, so a huge list shows as full
            // rather than wrapping to a negative number.
            const BlockCount usado(int32_t(std::min<int64_t>(blocos, INT32_MAX)));
            m_janela.setProgressoMaximo(total.Value());
            m_janela.setProgresso(usado.Value());
            m_janela.Status(QStringLiteral("<b>") + usado.Text() + QStringLiteral("</b> de <b>") + total.Text() + QStringLiteral("</b> usados."));
            return;
        }
    } else {
        plat::disc::DataDiscProject& dados = m_engine->DataProject();
        // The folder is emptied first, or files from an earlier calculation would be counted
        // again. This replaces the contents of the engine's data project, not just a scratch copy.
        dados.RootFolder().Clear();
        for (const QString& caminho : m_arquivos) {
            // Each file goes to the root under its bare name, whatever folder it came from. A file
            // the project refuses ends the calculation.
            if (!dados.RootFolder().AddFile(caminho, QLatin1Char('/') + QFileInfo(caminho).fileName())) {
                m_janela.Status(QStringLiteral("..."));
                return;
            }
        }
        // Build() runs only with a medium ready, and must come before ImageBlocks(), which is read
        // from the built image.
        if (pronta && dados.RootFolder().Build()) {
            const int32_t livres = m_dispositivo->FreeBlocks(false);
            // The share below is multiplied in 64 bits, since 30,000,000 blocks times 100 would
            // overflow 32. With 500,000 used of 2,000,000 free it gives 25%; with no free blocks
            // the divisor becomes 1 instead of 0.
            const int32_t usados = dados.ImageBlocks();
            m_janela.setProgressoMaximo(livres);
            m_janela.setProgresso(usados);
            // The share as the bar shows it (from 0, rounded).
            const int32_t porcento = plat::roundToInt32Saturated(double(int64_t(usados) * 100) / double(livres > 0 ? livres : 1));
            m_janela.Status(QStringLiteral("Utilizado <b>%1%</b> do disco.").arg(porcento));
            return;
        }
    }
    // Reached when no medium is ready or the image layout could not be built; the bar is reset so
    // that an earlier figure does not linger.
    m_janela.Status(QStringLiteral("..."));
    m_janela.setTaskbar(int32_t(ENUM_TASKBAR::TASKBAR_NOPROGRESS));
    m_janela.setProgresso(0);
}

} // namespace vidlark::burner
