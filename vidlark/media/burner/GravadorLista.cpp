// The burner's file list and buttons 1 to 6: adding files by the open
// dialog or by dropping them, removing ticked rows or the current one,
// ticking all or none, choosing the image file, leaving; the busy test and
// the click guard that every button goes through; the two options saved
// when clicked.

#include "vidlark/media/burner/GravadorCDDVD.h"

#include <QFileInfo>

#include "platform/forms/DataObject.h"
#include "vellumark/util/VL.h"
#include "vellumark/util/VL_COMMONDIALOGS.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/media/burner/BurnerProjects.h"

namespace vidlark::burner {

namespace {

const QString kOcupado = QStringLiteral("<b>Atenção</b>: O aplicativo está ocupado.");
const QString kListaVazia = QStringLiteral("<b>Atenção</b>: A lista de arquivos está vazia.");
constexpr int16_t kKeyDelete = 46;
constexpr int32_t kOpenFlags = 2626048;
constexpr int32_t kSaveFlags = 2625538;

} // namespace

void GravadorCDDVD::USBtn_Click(int16_t Index)
{
    // While Gravar builds the project every button is held off.
    if (m_criandoProjeto)
        return;
    try {
        switch (Index) {
        case 0:
            ComandoGravar();
            break;
        case 1:
            if (Ocupado())
                AvisoOcupado(kOcupado);
            else
                m_janela.Descarregar();
            break;
        case 2:
            EscolherImagem();
            break;
        case 3:
            IncluirArquivos();
            break;
        case 4:
            ExcluirSelecionados();
            break;
        case 5:
        case 6:
            SelecionarTodos(Index == 5);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        TratarErro(m_janela.Nome(), QStringLiteral("USBtn_Click(%1)").arg(Index), e);
    }
}

void GravadorCDDVD::EscolherImagem()
{
    if (listaRecusada(false))
        return;
    vellumark::VL_COMMONDIALOGS dialog;
    dialog.sethWnd(m_janela.Janela());
    dialog.setPath(CarregarPropriedade(ajustes::PastaGravados));
    dialog.setFileFlags(kSaveFlags);
    dialog.setFilter(QStringLiteral("Arquivos de imagem (ISO)|*.iso"));
    dialog.DialogFile(2, QStringLiteral("::. Salvar arquivo de imagem (ISO)"));
    const QString caminho = dialog.FullPath().trimmed();
    if (!dialog.Cancel() && !caminho.isEmpty()) {
        SalvarPropriedade(ajustes::PastaGravados, dialog.Path().trimmed());
        pumpOnce();
        m_janela.setArquivoImagem(caminho.toLower().endsWith(QLatin1String(".iso")) ? caminho : caminho + QStringLiteral(".iso"));
    }
    pumpOnce();
}

void GravadorCDDVD::IncluirArquivos()
{
    if (listaRecusada(false))
        return;
    const int32_t tipo = projeto();
    vellumark::VL_COMMONDIALOGS dialog;
    dialog.sethWnd(m_janela.Janela());
    dialog.setPath(CarregarPropriedade(ajustes::UltimaPastaAudioVideo));
    dialog.setFileFlags(kOpenFlags);
    dialog.setFilter(openFilter(tipo));
    dialog.DialogFile(1, openTitle(tipo));
    if (dialog.Cancel() || dialog.FullPath().trimmed().isEmpty()) {
        pumpOnce();
        return;
    }
    SalvarPropriedade(ajustes::UltimaPastaAudioVideo, dialog.Path().trimmed());
    pumpOnce();
    m_projetoCriado = false;
    m_janela.CongelarLista();
    const auto incluir = [&](const QString& caminho, const QString& nomeRepetido) {
        if (!m_janela.Contem(caminho)) {
            m_janela.IncluirArquivo(caminho);
        } else {
            // A file name may hold markup of its own: it is shown as typed.
            Mensagem(QStringLiteral("<b>Atenção</b>: O arquivo <b>%1<b> já foi selecionado para conversão.").arg(vellumark::VL::MarkupLiteral(nomeRepetido)),
                     caixas::Aviso, 0);
        }
    };
    if (dialog.MultipleFiles()) {
        // Each path as the dialog gave it: a blank at the end of a name is
        // part of it.
        for (const QString& caminho : dialog.FullPath().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            if (TipoArquivoSuportado(caminho, tipo) && vellumark::VL().VL_ArquivoExiste(caminho, false))
                incluir(caminho, caminho);
        }
    } else if (TipoArquivoSuportado(dialog.FullPath(), tipo)) {
        incluir(dialog.FullPath(), dialog.FileName());
    }
    m_janela.LiberarLista(true, true);
    pumpOnce();
}

void GravadorCDDVD::removeListRow(int32_t row)
{
    m_janela.RemoverLinha(row);
    m_projetoCriado = false;
}

bool GravadorCDDVD::listaRecusada(bool precisaLinhas)
{
    // The list must not change under a running job, the build included.
    if (Ocupado() || m_criandoProjeto) {
        AvisoOcupado(kOcupado);
        return true;
    }
    if (precisaLinhas && m_janela.Linhas() == 0) {
        Mensagem(kListaVazia, caixas::Aviso, 0);
        return true;
    }
    return false;
}

void GravadorCDDVD::ExcluirSelecionados()
{
    if (listaRecusada(true))
        return;
    if (m_janela.Marcadas() == 0) {
        Mensagem(QStringLiteral("<b>Atenção</b>: Nenhum item selecionado para exclusão."), caixas::Aviso, 0);
        return;
    }
    if (Mensagem(QStringLiteral("<b>Atençao</b>: Deseja remover os arquivos selecionados?"), caixas::Pergunta, 0) != caixas::Sim)
        return;
    m_janela.CongelarLista();
    for (int32_t row = m_janela.Linhas() - 1; row >= 0; --row) {
        if (m_janela.Marcada(row))
            removeListRow(row);
    }
    m_janela.LiberarLista(false, true);
}

void GravadorCDDVD::SelecionarTodos(bool marcar)
{
    if (listaRecusada(true))
        return;
    m_janela.CongelarLista();
    for (int32_t row = 0; row < m_janela.Linhas(); ++row)
        m_janela.setMarcada(row, marcar);
    m_janela.LiberarLista(false, false);
}

void GravadorCDDVD::GridArquivos_KeyDown(int16_t& KeyCode, int16_t)
{
    if (KeyCode != kKeyDelete)
        return;
    try {
        if (listaRecusada(true))
            return;
        const int32_t row = m_janela.LinhaAtual();
        if (row < 0) {
            Mensagem(QStringLiteral("<b>Atenção</b>: Selecione um item da lista para remoção."), caixas::Aviso, 0);
            return;
        }
        if (Mensagem(QStringLiteral("<b>Atenção</b>: Deseja realmente remover o arquivo <b>") + m_janela.Arquivo(row)
                         + QStringLiteral("</b> da lista de arquivos?"),
                     caixas::PerguntaNaoPadrao, 0)
            != caixas::Sim)
            return;
        m_janela.CongelarLista();
        removeListRow(m_janela.LinhaAtual());
        m_janela.LiberarLista(false, true);
    } catch (const std::exception& e) {
        TratarErro(m_janela.Nome(), QStringLiteral("GridArquivos_KeyDown(%1)").arg(KeyCode), e);
    }
}

void GravadorCDDVD::GridArquivos_OLEDragDrop(plat::forms::DataObject& Data)
{
    try {
        if (!Data.GetFormat(plat::forms::vbCFFiles))
            return;
        if (listaRecusada(false))
            return;
        m_projetoCriado = false;
        const int32_t tipo = projeto();
        m_janela.CongelarLista();
        for (int i = 1; i <= Data.Files().Count(); ++i) {
            const QString caminho = Data.Files().Item(i);
            if (TipoArquivoSuportado(caminho, tipo))
                m_janela.IncluirArquivo(caminho);
        }
        m_janela.LiberarLista(true, true);
    } catch (const std::exception& e) {
        TratarErro(m_janela.Nome(), QStringLiteral("GridArquivos_OLEDragDrop()"), e);
    }
}

void GravadorCDDVD::USCheck_Click(int16_t Index)
{
    if (Index == 3)
        SalvarPropriedade(ajustes::EjetarMidia, m_janela.Opcao(3) != 0 ? 1 : 0);
    else if (Index == 6)
        SalvarPropriedade(ajustes::VerificarDados, m_janela.Opcao(6) != 0 ? 1 : 0);
}

} // namespace vidlark::burner
