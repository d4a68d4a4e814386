// The burner's list rules and small commands: the busy test every list
// command goes through, removing the current row, leaving, and the options
// the window remembers when they are clicked.

#include "vidlark/media/burner/GravadorCDDVD.h"

#include "vellumark/util/VL.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/TratarErro.h"

namespace vidlark::burner {

namespace {

const QString kOcupado = QStringLiteral("<b>Atenção</b>: O aplicativo está ocupado.");
const QString kListaVazia = QStringLiteral("<b>Atenção</b>: A lista de arquivos está vazia.");
constexpr int16_t kKeyDelete = 46;

} // namespace

void GravadorCDDVD::ComandoSair()
{
    if (Ocupado())
        AvisoOcupado(kOcupado);
    else
        m_janela.Descarregar();
}

void GravadorCDDVD::removeListRow(int32_t row)
{
    m_janela.RemoverLinha(row);
    m_projetoCriado = false;
}

bool GravadorCDDVD::ListaRecusada(bool precisaLinhas)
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

void GravadorCDDVD::GridArquivos_KeyDown(int16_t& KeyCode, int16_t)
{
    if (KeyCode != kKeyDelete)
        return;
    try {
        if (ListaRecusada(true))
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

void GravadorCDDVD::OpcaoMarcada(OpcaoGravador opcao, int32_t valor)
{
    // The boxes stay open to clicks while a job runs; what the user ticks
    // then still counts for the steps to come.
    m_pedido.opcoes.set(opcao, valor);
    const bool marcada = valor != 0;
    if (opcao == OpcaoGravador::Ejetar)
        SalvarPropriedade(ajustes::EjetarMidia, marcada ? 1 : 0);
    else if (opcao == OpcaoGravador::Verificar)
        SalvarPropriedade(ajustes::VerificarDados, marcada ? 1 : 0);
    else if (opcao == OpcaoGravador::Desligar)
        m_desligar = marcada;
}

} // namespace vidlark::burner
