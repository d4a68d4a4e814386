// The burn command: it cancels a running conversion or write, or takes the
// request's kind and files as its own, checks the request, converts every
// file of the list into the project type's work folder and hands the
// converted files to Gravar. The conversion progress is shown on the status
// line.

#include "vidlark/media/burner/GravadorCDDVD.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "platform/runtime/FittedNames.h"
#include "vellumark/controls/form/ENUM_TASKBAR.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/ProgramTitle.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/media/burner/BurnerProjects.h"

namespace vidlark::burner {

using vellumark::ENUM_TASKBAR;

void GravadorCDDVD::ComandoGravar(const PedidoGravacao& pedido)
{
    // A conversion runs (or the list is between two files): cancel it.
    // Each question stands while the work it asks about runs: ended
    // meanwhile, it goes by itself and cancels nothing, nor the work of a
    // later request.
    const std::weak_ptr<bool> vivo = m_alive;
    const uint64_t emCurso = m_numeroPedido;
    if (ConvertendoLista()) {
        const auto convertendo = [this, vivo, emCurso] { return !vivo.expired() && m_numeroPedido == emCurso && ConvertendoLista(); };
        if (Mensagem(QStringLiteral("<b>Atenção</b>: Deseja realmente cancelar a conversão do(s) arquivo(s)?"), caixas::Pergunta, 0, convertendo) == caixas::Sim
            && convertendo()) {
            m_etapa = EtapaGravacao::CancelandoLista;
            if (m_conversor->Convertendo())
                m_conversor->Cancelar();
        }
        return;
    }
    if (m_etapa == EtapaGravacao::Escrevendo) {
        // The running job's target: the window holds its lists meanwhile.
        const bool gravador = m_pedido.destino != 0;
        const QString pergunta = gravador ? QStringLiteral("<b>Atenção</b>: Ao cancelar a gravação o disco poderá ficar inutilizável. Deseja realmente prosseguir?")
                                          : QStringLiteral("<b>Atenção</b>: Deseja realmente cancelar a gravação?");
        const auto escrevendo = [this, vivo, emCurso] { return !vivo.expired() && m_numeroPedido == emCurso && m_etapa == EtapaGravacao::Escrevendo; };
        if (Mensagem(pergunta, caixas::Pergunta, 0, escrevendo) != caixas::Sim || !escrevendo())
            return;
        if (m_pedido.projeto == 6)
            m_engine->AudioProject().Cancel();
        else
            m_engine->DataProject().Cancel();
        return;
    }
    // A burn that is building its project or ending (its last boxes up):
    // the window is still its own.
    if (Ocupado()) {
        AvisoOcupado();
        return;
    }
    // The request of the job from here on; `m_desligar` follows the box.
    const uint64_t numero = ++m_numeroPedido;
    m_pedido = pedido;
    m_nomeAceito.reset();
    m_desligar = pedido.opcoes.marcadaOuCinza(OpcaoGravador::Desligar);
    assumirPedido(pedido);
    // Refusals that need no conversion come before it.
    if (imagemDeCdRecusada())
        return;
    if (m_pedido.destino <= 0 && m_pedido.arquivoImagem.trimmed().isEmpty()) {
        Mensagem(QStringLiteral("<b>Atenção</b>: Selecione o local do arquivo de imagem ISO."), caixas::Aviso, 0);
        m_janela.EscolherArquivoImagem();
        return;
    }
    if (m_pedido.destino <= 0 && NomeDaImagemRecusado(m_pedido.arquivoImagem))
        return;
    const QString vazia = QStringLiteral("<b>Atenção</b>: A lista de arquivos está vazia.");
    if (m_arquivos.isEmpty()) {
        Mensagem(vazia, caixas::Aviso, 0);
        return;
    }
    if (!audioCd() && nomeDoDiscoRecusado())
        return;
    std::optional<plat::FileMark> substituir = pedido.substituirImagem;
    if (pedido.destino <= 0 && !ImagemAceita(pedido.arquivoImagem, substituir))
        return;
    if (Mensagem(QStringLiteral("<b>Atenção</b>: Deseja realmente gravar o(s) arquivo(s) selecionados?"), caixas::Pergunta, 0) != caixas::Sim || vivo.expired())
        return;
    // Another click took its request while the question stood (a question
    // stands while the loop runs): the window is that burn's, and this
    // request's values are gone.
    if (m_numeroPedido != numero) {
        if (Ocupado())
            AvisoOcupado();
        return;
    }
    m_pedido.substituirImagem = substituir;
    // Rows that came or went while the question stood were told
    // (ListaAlterada): the job takes the list as it now stands.
    m_pedido.arquivos = m_arquivos;
    if (m_arquivos.isEmpty()) {
        Mensagem(vazia, caixas::Aviso, 0);
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    m_etapa = EtapaGravacao::Confirmada;
    ModoGravacao();
    m_janela.setProgressoMaximo(100);
    const int32_t falhas = m_projetoCriado ? 0 : ConverterLista();
    if (alive.expired())
        return;
    if (falhas < 1) {
        Gravar();
        return;
    }
    m_etapa = EtapaGravacao::Interrompida;
    relatarFalhas(falhas);
    if (!alive.expired())
        terminarSemGravar();
}

void GravadorCDDVD::assumirPedido(const PedidoGravacao& pedido)
{
    // The window's request holds what it last told; a request that differs
    // (another kind, other files) leaves no project built for the old one.
    if (pedido.projeto != m_projeto || pedido.preset != m_preset || pedido.arquivos != m_arquivos)
        m_projetoCriado = false;
    m_projeto = pedido.projeto;
    m_preset = pedido.preset;
    m_arquivos = pedido.arquivos;
}

void GravadorCDDVD::setMarca(int32_t row, const QString& arquivo)
{
    if (row >= 0 && row < m_marcas.size())
        m_marcas[row] = arquivo;
    m_janela.setMarca(row, arquivo);
}

bool GravadorCDDVD::nomeDoDiscoRecusado()
{
    const QString nome = m_pedido.nomeDisco;
    if (m_nomeAceito == nome)
        return false;
    const QString recusa = m_engine->DataProject().LabelRefusal(nome, isDvdProject(projeto()));
    if (recusa.isEmpty()) {
        m_nomeAceito = nome;
        return false;
    }
    const QString texto = QStringLiteral("<b>Atenção</b>: O nome do disco <b>%1</b> não pode ser usado.").arg(vellumark::VL::MarkupLiteral(nome));
    m_janela.Status(texto);
    Mensagem(texto + QStringLiteral("<br><br>") + vellumark::VL::MarkupLiteral(recusa), caixas::Aviso, EsperaMensagem);
    return true;
}

QString GravadorCDDVD::CausaNomeLongo(const QString& caminho)
{
    const QString nome = caminho.mid(caminho.lastIndexOf(QLatin1Char('/')) + 1);
    return QStringLiteral("O nome <b>%1</b> é longo demais: tem <b>%2</b> bytes, e um nome de arquivo tem no máximo <b>%3</b>.")
        .arg(vellumark::VL::MarkupLiteral(nome))
        .arg(plat::nameBytes(caminho))
        .arg(plat::kLongestName);
}

bool GravadorCDDVD::NomeDaImagemRecusado(const QString& imagem)
{
    if (plat::nameBytes(imagem) <= plat::kLongestName)
        return false;
    Mensagem(QStringLiteral("<b>Atenção</b>: ") + CausaNomeLongo(imagem) + QStringLiteral(" Escolha um nome mais curto para a imagem."), caixas::Aviso, 0);
    return true;
}

bool GravadorCDDVD::ImagemAceita(const QString& imagem, std::optional<plat::FileMark>& substituir)
{
    const QByteArray caminho = QFile::encodeName(imagem);
    struct stat st {};
    if (::lstat(caminho.constData(), &st) != 0) {
        substituir.reset();
        return true;
    }
    // The file the user is asked about, as it is now: the image replaces
    // only that one, and only while it is still as it was.
    const std::optional<plat::FileMark> existente = plat::markOf(caminho);
    if (existente && existente == substituir)
        return true;
    const std::weak_ptr<bool> vivo = m_alive;
    const QString nome = vellumark::VL::MarkupLiteral(imagem);
    if (Mensagem(QStringLiteral("<b>Atenção</b>: O arquivo <b>") + nome + QStringLiteral("</b> já existe. Deseja substituí-lo?"), caixas::PerguntaNaoPadrao, 0)
            != caixas::Sim
        || vivo.expired())
        return false;
    // Only a file of the user's is replaced: a folder, a link or another's is not.
    if (!existente) {
        Mensagem(QStringLiteral("<b>Atenção</b>: O arquivo <b>") + nome + QStringLiteral("</b> não pode ser substituído. Escolha outro nome para a imagem."),
                 caixas::Aviso, 0);
        return false;
    }
    substituir = existente;
    return true;
}

void GravadorCDDVD::marcarFalha(int32_t row)
{
    m_janela.setFalha(row, true);
    setMarca(row, QString());
}

int32_t GravadorCDDVD::ConverterLista()
{
    const std::weak_ptr<bool> alive = m_alive;
    LimparArquivosTemporarios();
    const int32_t tipo = projeto();
    const QString pasta = m_pastas.folder(tipo);
    // The list cannot change while it converts (ListaRecusada).
    const QStringList origens = m_arquivos;
    const int32_t total = int32_t(origens.size());
    m_marcas = QStringList(origens.size());
    m_etapa = EtapaGravacao::ConvertendoLista;
    int32_t falhas = 0;
    for (m_arquivoAtual = 0; m_arquivoAtual < total; ++m_arquivoAtual) {
        const int32_t row = m_arquivoAtual;
        m_janela.setFalha(row, false);
        m_janela.setLinhaAtual(row);
        const QString& origem = origens.at(row);
        // The source's name without its extension, in the work folder.
        QString nome = QFileInfo(origem).fileName();
        if (nome.isEmpty())
            nome = origem;
        if (nome.contains(QLatin1Char('.')))
            nome.truncate(nome.lastIndexOf(QLatin1Char('.')));
        bool convertido = false;
        if (!pasta.isEmpty() && m_etapa != EtapaGravacao::CancelandoLista) {
            m_conversor->Limpar();
            m_conversor->setDiretorioFFMPEG(programa(QStringLiteral("Bin")));
            m_conversor->setArquivoConfiguracao(programa(QStringLiteral("Config/mwrapper.xml")));
            m_conversor->setFormato(preset());
            m_conversor->setArquivoEntrada(origem);
            m_conversor->setArquivoSaida(isDvdProject(tipo) ? pasta + QStringLiteral("movie_%1").arg(row) : pasta + nome);
            convertido = m_conversor->Converter(CarregarPropriedade(ajustes::PastaConvertidos));
            if (alive.expired())
                return 0;
        }
        if (convertido) {
            setMarca(row, m_conversor->ArquivoConvertido());
            continue;
        }
        marcarFalha(row);
        const bool cancelado = m_etapa == EtapaGravacao::CancelandoLista || m_conversor->Cancelado() || pasta.isEmpty();
        if (!cancelado && !m_conversor->UltimaMensagemErro().isEmpty()) {
            Mensagem(QStringLiteral("<b>Atenção</b>: Erro ao converter o arquivo:<br><br>") + m_conversor->UltimaMensagemErro(), caixas::Aviso, 0);
            if (alive.expired())
                return 0;
        }
        // A failed row stops the burn as a cancel does: the rows left are
        // not converted and nothing is written.
        for (int32_t later = row + 1; later < total; ++later)
            marcarFalha(later);
        falhas = cancelado ? total : total - row;
        break;
    }
    return falhas;
}

void GravadorCDDVD::relatarFalhas(int32_t n)
{
    const QString texto = QStringLiteral("<b>Atenção</b>: <b>%1</b> erros foram encontrados durante o processo de conversão dos arquivos.").arg(n);
    if (m_services.host && m_services.host->NaBandeja()) {
        m_services.host->BalloonTipShow(kTituloAplicacao.toString(),
                                        QStringLiteral("Atenção: %1 erros foram encontrados durante o processo de conversão dos arquivos.").arg(n), 3, 25000);
        return;
    }
    Mensagem(texto, caixas::Aviso, 25000);
}

void GravadorCDDVD::FFMPEGEx_ProgressoConversao(int16_t Porcentagem, const QString& Mensagem)
{
    m_janela.setTaskbar(int32_t(ENUM_TASKBAR::TASKBAR_NORMAL));
    m_janela.setProgresso(Porcentagem);
    const int32_t total = linhas();
    if (total >= m_arquivoAtual + 1)
        m_janela.Status(QStringLiteral("Convertendo o arquivo <b>%1</b> de <b>%2</b>. ").arg(m_arquivoAtual + 1).arg(total) + Mensagem);
    else
        m_janela.Status(Mensagem);
}

void GravadorCDDVD::FFMPEGEx_ErroConversao(int32_t, const QString& Mensagem)
{
    m_janela.Status(Mensagem);
}

} // namespace vidlark::burner
