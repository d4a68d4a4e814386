// The disc engine's events on the burner window: burn progress by stage,
// the end of a burn (finished, cancelled, failed), write and drive errors,
// the verification of the written files and the erase progress.

#include "vidlark/media/burner/GravadorCDDVD.h"

#include <cerrno>
#include <cmath>

#include <QFileInfo>

#include "platform/shell/DesktopOpen.h"
#include "vellumark/controls/form/ENUM_TASKBAR.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/FileErrors.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/media/burner/BurnerProjects.h"

namespace vidlark::burner {

using namespace plat::disc;
using vellumark::ENUM_TASKBAR;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The cause of an output file's error: where the engine tells it by the
// system's number, in the words the program gives every file error (a full
// disk, a read-only folder ...), a name too long by the name; else the
// engine's own text.
QString causaArquivoSaida(const plat::disc::FileError& erro)
{
    // Without a positive system number there is nothing to translate, so the engine's text is used
    // as it is.
    if (erro.Code <= 0)
        return erro.Text;
    if (erro.Code == ENAMETOOLONG)
        return GravadorCDDVD::CausaNomeLongo(erro.FileName);
    // The wording is chosen by the folder that holds the file, with a closing slash, and by the
    // number NumeroErroArquivo makes of the system's one.
    return TextoPastaDestino(QFileInfo(erro.FileName).absolutePath() + QLatin1Char('/'), NumeroErroArquivo(erro.Code, erro.FileName));
}

// Closes the bold tag that texto must have left open, and pads the number to two digits: track 3
// after "Faixa# <b>" ends as "Faixa# <b>03</b>".
QString faixa(const QString& texto, int16_t numero)
{
    return texto + QStringLiteral("%1").arg(numero, 2, 10, QLatin1Char('0')) + QStringLiteral("</b>");
}

} // namespace

// Takes each stage of a burn to the window. The stages with a percentage move the bar, the short
// closing ones change only the status, and the last three end the write: escritaTerminou first,
// then the temporary files, then the result. Unknown stages are ignored.
void GravadorCDDVD::DVDEngineX1_ProgressoGravacao(int16_t Porcentagem, int16_t Faixa, int32_t Estagio)
{
    // Finished and Cancelled open a box, during which the window may be destroyed; this copy tells
    // afterwards whether members may still be used.
    const std::weak_ptr<bool> alive = m_alive;
    const auto progresso = [&](const QString& texto) {
        m_janela.Status(texto);
        m_janela.setTaskbar(int32_t(ENUM_TASKBAR::TASKBAR_NORMAL));
        m_janela.setProgresso(Porcentagem);
    };
    switch (Estagio) {
    case BurnStage::Preparing:
        // The options are refreshed as the burn enters its first stage, before the status says
        // that the file is being prepared.
        HabilitarOpcoes();
        m_janela.Status(QStringLiteral("Preparando o arquivo, por favor aguarde...")
               + (m_fechadoPelaMidia ? QStringLiteral(" O disco será finalizado: esta mídia não pode ficar aberta para outra gravação.") : QString()));
        return;
    case BurnStage::ImageCache:
        return progresso(faixa(QStringLiteral("Cache de imagem... Faixa# <b>"), Faixa));
    case BurnStage::Caching:
        return progresso(faixa(QStringLiteral("Caching... Faixa# <b>"), Faixa));
    case BurnStage::Writing:
        return progresso(faixa(QStringLiteral("Gravando disco... Faixa# <b>"), Faixa));
    case BurnStage::ClosingTrack:
        return m_janela.Status(QStringLiteral("Fechando faixa..."));
    case BurnStage::LeadIn:
        return m_janela.Status(QStringLiteral("Escrevendo Lead-in..."));
    case BurnStage::LeadOut:
        return m_janela.Status(QStringLiteral("Escrevendo Lead-out..."));
    case BurnStage::UpdatingVolume:
        return m_janela.Status(QStringLiteral("Atualizando Volume..."));
    case BurnStage::Finished: {
        // The outcome is gathered into locals before the box opens, and terminarEscrita comes
        // last, once the user has closed the box and the window is known to be there.
        escritaTerminou();
        const bool imagem = m_pedido.destino == 0;
        if (m_dispositivo) {
            // Only a written disc is ejected. In the other cases, an image included, the drive is
            // read again so that its state is up to date.
            if (m_pedido.opcoes.marcadaOuCinza(OpcaoGravador::Ejetar) && !imagem)
                m_dispositivo->Eject();
            else
                m_dispositivo->RefreshMedia(true);
        }
        LimparArquivosTemporarios();
        // Verification counts only for data projects with the option on. Here it must also have
        // reached its end event, so a verification that was asked for but did not conclude, with
        // no failures counted, is told as a plain success without the word "verificado".
        const bool verificado = !audioCd() && m_engine->DataProject().Options.Verify && m_verificacaoConcluida;
        const bool falhouVerificacao = !audioCd() && m_engine->DataProject().Options.Verify && m_falhasVerificacao > 0;
        // An image that did not read back as its files was put nowhere: the
        // engine removed it, and the file at the name chosen stays.
        const bool apagada = imagem && falhouVerificacao && m_engine->DataProject().ImagePath().isEmpty();
        // The image took another name when a file came or changed at the
        // one chosen while it was written: the box says where it went.
        const QString gravada = imagem && !m_engine->DataProject().ImagePath().isEmpty() ? m_engine->DataProject().ImagePath() : m_pedido.arquivoImagem;
        // The file name goes into a text with markup, so it is made literal first; a name holding
        // "<" or "&" could otherwise be taken as a tag or entity.
        const QString escolhida = vellumark::VL::MarkupLiteral(m_pedido.arquivoImagem);
        QString outroNome;
        // The two cases exclude each other. An erased image leaves ImagePath() empty, which makes
        // gravada fall back to the chosen name, so that fallback alone must not be read as a file
        // written there.
        if (apagada)
            outroNome = m_pedido.substituirImagem ? QStringLiteral("<br><br>A imagem foi apagada, e o arquivo <b>") + escolhida + QStringLiteral("</b> ficou como estava.")
                                                  : QStringLiteral("<br><br>A imagem foi apagada: nada foi gravado em <b>") + escolhida + QStringLiteral("</b>.");
        else if (gravada != m_pedido.arquivoImagem)
            outroNome = QStringLiteral("<br><br>A imagem foi gravada em <b>") + vellumark::VL::MarkupLiteral(gravada) + QStringLiteral("</b>: o arquivo <b>") + escolhida
                        + QStringLiteral("</b> surgiu ou foi alterado durante a gravação e foi mantido.");
        QString status;
        QString caixa;
        int32_t icone = 64;
        // Tested ahead of both success branches, so one failed file is enough to turn the message
        // into a warning and to set m_falhou, for an image and for a disc alike.
        if (falhouVerificacao) {
            // Files that did not read back as written: never a success.
            const QString onde = imagem ? QStringLiteral("arquivo de imagem (*.ISO) gravado") : QStringLiteral("disco gravado");
            status = QStringLiteral("<b>Atenção</b>: ") + onde + QStringLiteral(", mas a verificação falhou em <b>%1</b> arquivos.").arg(m_falhasVerificacao);
            caixa = status + outroNome;
            icone = 48;
            m_falhou = true;
        } else if (imagem) {
            status = verificado ? QStringLiteral("<b>Parabéns</b>, arquivo de imagem (*.ISO) gravado e verificado com sucesso.")
                                : QStringLiteral("<b>Parabéns</b>, arquivo de imagem (*.ISO) gravado com sucesso.");
            caixa = status + outroNome;
        } else {
            status = verificado ? QStringLiteral("<b>Parabéns</b>, disco gravado e verificado com sucesso.") : QStringLiteral("<b>Parabéns</b>, disco gravado com sucesso.");
            // For a disc the box has its own wording, while an image repeats the status and adds
            // where the file went.
            caixa = verificado ? QStringLiteral("<b>Atenção</b>: Disco gravado e verificado com sucesso.") : QStringLiteral("<b>Atenção</b>: Disco gravado com sucesso.");
        }
        m_janela.Status(status);
        Mensagem(caixa, icone, EsperaMensagem);
        // Past this test members are used again; a destroyed window ends the handler here.
        if (alive.expired())
            return;
        // The image is shown in its folder whenever one remains, by the name it really took, even
        // if some files failed verification.
        if (imagem && !apagada)
            plat::showFileInFileManager(gravada);
        terminarEscrita();
        return;
    }
    // A cancelled burn is not marked as failed: m_falhou is left as it was, and the ending
    // otherwise follows the same order as Finished.
    case BurnStage::Cancelled: {
        escritaTerminou();
        LimparArquivosTemporarios();
        const QString texto = QStringLiteral("<b>Atenção</b>: Gravação cancelada.");
        m_janela.Status(texto);
        Mensagem(texto, caixas::Aviso, EsperaMensagem);
        if (alive.expired())
            return;
        terminarEscrita();
        return;
    }
    // No box and no terminarEscrita here: the cause is told by DVDEngineX1_ErroGravacao, which
    // also closes the write.
    case BurnStage::Failed:
        escritaTerminou();
        m_falhou = true;
        LimparArquivosTemporarios();
        m_janela.Status(QStringLiteral("<b>Atenção</b>: Erro na gravação."));
        return;
    default:
        return;
    }
}

// Kind decides which part of the error is read: the device record, the file record, or the system
// code with the message. An unlisted kind shows its own number with the message, so that it can
// still be told apart.
QString GravadorCDDVD::DescricaoErroGravacao(const BurnError& Erro)
{
    switch (Erro.Kind) {
    case ErrorKind::Device:
        return QStringLiteral("Erro de dispositivo: (%1) ").arg(Erro.DeviceError.Code) + Erro.DeviceError.Text + kCrLf + Erro.DeviceError.Detail
            + QStringLiteral(" - ") + Erro.DeviceError.DetailCode;
    case ErrorKind::OutputFile:
        // Only output files go through causaArquivoSaida; a source file below keeps the engine's
        // wording, as that helper speaks of the destination folder.
        return QStringLiteral("Erro de arquivo de saída: (%1) ").arg(Erro.FileError.Code) + causaArquivoSaida(Erro.FileError) + kCrLf + QLatin1Char('\'')
            + Erro.FileError.FileName + QLatin1Char('\'');
    case ErrorKind::SourceFile:
        return QStringLiteral("Erro de Arquivo fonte: (%1) ").arg(Erro.FileError.Code) + Erro.FileError.Text + kCrLf + QLatin1Char('\'')
            + Erro.FileError.FileName + QLatin1Char('\'');
    case ErrorKind::System:
        return QStringLiteral("Erro de sistema: (%1) ").arg(Erro.SystemCode) + Erro.Message;
    default:
        return QStringLiteral("Erro ao escrever: (%1) ").arg(Erro.Kind) + Erro.Message;
    }
}

// The failure is recorded before the box, because afterwards the window may be gone, in which case
// terminarEscrita must not be called.
void GravadorCDDVD::DVDEngineX1_ErroGravacao(const BurnError& Erro)
{
    const std::weak_ptr<bool> alive = m_alive;
    m_falhou = true;
    Mensagem(QStringLiteral("<b>Atenção</b>: ") + DescricaoErroGravacao(Erro), caixas::Aviso, EsperaMensagem);
    if (alive.expired())
        return;
    terminarEscrita();
}

void GravadorCDDVD::DVDEngineX1_ErroDispositivo(const DeviceError& Erro)
{
    // A drive that failed during an erase ends its wait: the erase failed.
    if (Apagando()) {
        m_etapa = EtapaGravacao::CriandoProjeto;
        m_apagouBem = false;
    }
    // The last thing done here, so no test of the window's life is needed after it.
    Mensagem(QStringLiteral("<b>Atenção</b>: Erro de dispositivo: (%1)   ").arg(Erro.Code) + Erro.Text + kCrLf + QLatin1Char('(') + Erro.DetailCode
                 + QStringLiteral(") ") + Erro.Detail,
             caixas::Aviso, EsperaMensagem);
}

void GravadorCDDVD::DVDEngineX1_InicioVerificacao(int32_t Arquivos)
{
    m_janela.Status(QStringLiteral("Verificando <b>%1</b> novos arquivos.").arg(Arquivos));
}

// Called for each compared file. The four failing results each choose a sentence; any other result
// leaves linha empty, which is how the rest of the method knows that nothing went wrong.
void GravadorCDDVD::DVDEngineX1_ComparacaoVerificacao(const VerifyEntry& Entrada, int32_t Resultado, int32_t Indice, int32_t Total)
{
    const std::weak_ptr<bool> alive = m_alive;
    QString linha;
    switch (Resultado) {
    case VerifyResult::SourceUnreadable:
        linha = QStringLiteral("<b>Atenção</b>: Não foi possível ler o arquivo de origem do disco: ");
        break;
    case VerifyResult::DiscUnreadable:
        linha = QStringLiteral("<b>Atenção</b>: Não foi possível ler o arquivo de destino a partir do disco: ");
        break;
    case VerifyResult::ContentDiffers:
        linha = QStringLiteral("<b>Atenção</b>: Arquivo de origem e de destino não correspondem: ");
        break;
    case VerifyResult::SizeDiffers:
        linha = QStringLiteral("<b>Atenção</b>: Tamanho do arquivo de origem e de destino não correspondem: ");
        break;
    default:
        break;
    }
    if (!linha.isEmpty()) {
        // Counted before the box, as members may be out of reach after it. The Finished stage
        // reads this total to choose between success and warning.
        ++m_falhasVerificacao;
        Mensagem(linha + kCrLf + Entrada.DiscPath + QStringLiteral(" (disco)") + kCrLf + Entrada.SourcePath + QStringLiteral(" (origem)"), caixas::Aviso, EsperaMensagem);
        if (alive.expired())
            return;
    }
    m_janela.Status(QStringLiteral("Verificando o arquivo: <b>") + Entrada.DiscPath + QStringLiteral("</b>..."));
    int16_t porcentagem = 0;
    // Guards the division when no files are announced; the bar then stays at 0.
    if (Total > 0) {
        // Halves round to the even neighbour in the default rounding mode: file 1 of 8 is 12.5 and
        // shows 12, file 3 of 8 is 37.5 and shows 38.
        const double valor = std::nearbyint(double(Indice) / double(Total) * 100.0);
        // Converting a double outside the range of int16_t is undefined, so such a value is
        // dropped and 0 is kept.
        if (valor >= -32768.0 && valor <= 32767.0)
            porcentagem = int16_t(valor);
    }
    m_janela.setTaskbar(int32_t(ENUM_TASKBAR::TASKBAR_NORMAL));
    m_janela.setProgresso(porcentagem);
}

void GravadorCDDVD::DVDEngineX1_FimVerificacao(int32_t Conferidos, int32_t Verificados)
{
    // Tells the Finished stage that the verification ran to its end. The larger of the two counts
    // is kept below, not their sum, so failures already reported are not counted twice: 2
    // reported, with 7 equal of 10 verified, gives 3.
    m_verificacaoConcluida = true;
    // Files verified but not found equal count as failed even when their
    // own event said nothing.
    m_falhasVerificacao = std::max(m_falhasVerificacao, Verificados - Conferidos);
    m_janela.Status(QStringLiteral("<b>Parabéns</b>, a verificação (<b>%1</b> de <b>%2</b>) foi concluída.").arg(Conferidos).arg(Verificados));
}

// Called for the engine's erase events and also by ApagarDisco itself, with Failed, when its time
// limit runs out. Done and Failed release that wait; the other stages only move the bar.
void GravadorCDDVD::DVDEngineX1_ProgressoApagar(int32_t Estagio, int16_t Porcentagem)
{
    switch (Estagio) {
    case EraseStage::Started:
        m_janela.Status(QStringLiteral("<b>Atenção</b>: Apagando o disco, por favor aguarde..."));
        [[fallthrough]];
    case EraseStage::Running:
        // The erase uses the paused look on the taskbar, which sets it apart from the normal look
        // of writing and verifying.
        m_janela.setTaskbar(int32_t(ENUM_TASKBAR::TASKBAR_PAUSED));
        m_janela.setProgresso(Porcentagem);
        return;
    case EraseStage::Done:
    case EraseStage::Failed:
        m_janela.Status(Estagio == EraseStage::Done ? QStringLiteral("<b>Parabéns</b>, disco apagado com sucesso.") : QStringLiteral("<b>Atenção</b>: Erro ao apagar o disco."));
        m_janela.setTaskbar(int32_t(ENUM_TASKBAR::TASKBAR_NOPROGRESS));
        m_janela.setProgresso(0);
        // Set before the stage changes, since ApagarDisco reads it as soon as Apagando() is false.
        // The stage moves only if an erase is still under way, so an end event that arrives during
        // another stage does not send the build back.
        m_apagouBem = Estagio == EraseStage::Done;
        // The erase is a step of the build, which goes on.
        if (Apagando())
            m_etapa = EtapaGravacao::CriandoProjeto;
        return;
    default:
        return;
    }
}

} // namespace vidlark::burner
