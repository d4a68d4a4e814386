// The burner's list rules and small commands: the busy test every list
// command goes through, the list's files as the window tells them, leaving,
// and the options the window remembers when they are clicked.

#include "vidlark/media/burner/GravadorCDDVD.h"

#include "vellumark/util/VL.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/SettingNames.h"

namespace vidlark::burner {

namespace {

const QString kListaVazia = QStringLiteral("<b>Atenção</b>: A lista de arquivos está vazia.");

} // namespace

void GravadorCDDVD::ComandoSair()
{
    if (Ocupado())
        AvisoOcupado();
    else
        m_janela.Descarregar();
}

void GravadorCDDVD::ListaAlterada(const QStringList& arquivos)
{
    m_arquivos = arquivos;
    m_projetoCriado = false;
}

bool GravadorCDDVD::ListaRecusada(bool precisaLinhas)
{
    // The list must not change under a running job, the build included.
    if (Ocupado()) {
        AvisoOcupado();
        return true;
    }
    if (precisaLinhas && m_arquivos.isEmpty()) {
        Mensagem(kListaVazia, caixas::Aviso, 0);
        return true;
    }
    return false;
}

void GravadorCDDVD::OpcaoAlterada(OpcaoGravador opcao, int32_t valor)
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

void GravadorCDDVD::NomeDiscoAlterado(const QString& nome)
{
    // As the options: a name typed while the list converts is the one
    // written, checked as the one typed before was.
    m_pedido.nomeDisco = nome;
}

} // namespace vidlark::burner
