// The list's context menu: its entries from a state, and the commands it
// carries out on the selected row (the list-wide ones hand over to
// ListCleanup, CopyMove and PreviewShare).
#include "vidlark/mainwindow/ListMenu.h"

#include <QFileInfo>

#include "linkwell/SiteTable.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/DesktopOpen.h"
#include "vellumark/util/VL.h"
#include "vellumark/util/VL_COMMONDIALOGS.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/PageFetch.h"
#include "vidlark/core/modMenu.h"
#include "vidlark/mainwindow/CopyMove.h"
#include "vidlark/mainwindow/FrmPrincipal.h"
#include "vidlark/mainwindow/ListCleanup.h"
#include "vidlark/mainwindow/ListFiles.h"
#include "vidlark/mainwindow/MainWindowCommands.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/PreviewShare.h"

namespace vidlark {

namespace {

struct Entrada {
    const char16_t* legenda; // null: a separator
    // Offered with no row selected.
    bool semLinha;
    // Greyed, with a row selected, when this holds.
    bool (*cinza)(const EstadoMenuLista&);
};

bool nunca(const EstadoMenuLista&)
{
    return false;
}
bool semArquivo(const EstadoMenuLista& e)
{
    return !e.arquivoExiste;
}
bool emProcesso(const EstadoMenuLista& e)
{
    return e.linhaEmProcesso;
}
bool motores(const EstadoMenuLista& e)
{
    return e.motoresOcupados;
}
bool motoresOuFinalizando(const EstadoMenuLista& e)
{
    return e.motoresOcupados || e.finalizando;
}

const Entrada kEntradas[entrada::Total] = {
    {u"Preview do arquivo", false, [](const EstadoMenuLista& e) { return !e.videoSitePrincipal; }},
    {nullptr, false, nunca},
    {u"Adicionar download", true, nunca},
    {u"Remover download", false, emProcesso},
    {u"Limpar downloads concluídos", false, [](const EstadoMenuLista& e) { return e.convertendo; }},
    {nullptr, false, nunca},
    {u"Reiniciar todos os downloads", false, motoresOuFinalizando},
    {u"Reiniciar o download do arquivo selecionado", false, emProcesso},
    {u"Baixar o arquivo com um gerenciador externo", false, emProcesso},
    {nullptr, false, nunca},
    {u"Abrir/Executar", false, semArquivo},
    {u"Abrir local do arquivo", false, semArquivo},
    {u"Alterar local do arquivo", false, [](const EstadoMenuLista& e) { return e.status == 100 || e.linhaEmProcesso; }},
    {u"Exibir local do arquivo", false, semArquivo},
    {u"Copiar para pasta...", false, semArquivo},
    {u"Mover para pasta...", false, semArquivo},
    {nullptr, false, nunca},
    {u"Copiar link para o clipboard", false, nunca},
    {u"Abrir link no navegador", false, nunca},
    {nullptr, false, nunca},
    {u"Importar lista", true, motores},
    {u"Exportar lista", false, nunca},
    {nullptr, false, nunca},
    {u"Excluir urls inválidas", false, [](const EstadoMenuLista& e) { return !e.urlsInvalidas || e.convertendo; }},
    {u"Excluir lista de downloads", false, motoresOuFinalizando},
    {nullptr, false, nunca},
    {u"Url Compactada", false, nunca},
    {nullptr, false, nunca},
    {u"Compartilhe no Facebook", true, nunca},
    {u"Compartilhe no Twitter", true, nunca},
    {u"Compartilhe no Google+", true, nunca},
    {u"Compartilhe no Blogger", true, nunca},
};

// The common beginning of the main video site's name and its short-link
// domain: what the row's server holds for either.
QString radicalVideoSite()
{
    const QString& a = linkwell::mainsite::Name;
    const QString& b = linkwell::mainsite::ShortLinkDomain;
    qsizetype n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return a.left(n);
}

const QString kMenuNaoBaixado =
    QStringLiteral("<b>Atenção</b>: O arquivo ainda não foi baixado ou foi removido do diretório de origem.");
const QString kFiltroLista = QStringLiteral("PlayList do Vidlark (*.Tb)|*.Tb");
constexpr int32_t kAbrirExistente = 0x281000;
constexpr int32_t kSalvarPerguntando = 0x281002;

} // namespace

EstadoMenuLista EstadoMenu(MainWindowCore& core)
{
    EstadoMenuLista e;
    IDownloadGrid& g = core.grid();
    const int32_t linha = g.Row();
    e.linhaSelecionada = g.ListCount() > 0 && linha >= 0;
    if (!e.linhaSelecionada)
        return e;
    e.videoSitePrincipal = g.CellText(linha, coluna::Servidor).toLower().contains(radicalVideoSite());
    e.linhaEmProcesso = core.LinhaEmProcesso(linha);
    e.convertendo = core.converter().Convertendo();
    e.motoresOcupados = e.convertendo || core.download().Baixando() || core.PluginOcupado();
    e.finalizando = core.ChaveLinhaFinalizando() != 0 || core.Copiando;
    e.arquivoExiste = QFileInfo(g.CellText(linha, coluna::Arquivo).trimmed()).isFile();
    e.status = ValorStatus(g.CellText(linha, coluna::Status));
    e.urlsInvalidas = core.ExistemUrlsInvalidas();
    return e;
}

bool EntradaHabilitada(const EstadoMenuLista& estado, int32_t numero)
{
    if (numero < 1 || numero > entrada::Total)
        return false;
    const Entrada& e = kEntradas[numero - 1];
    if (!e.legenda)
        return false;
    return estado.linhaSelecionada ? !e.cinza(estado) : e.semLinha;
}

QStringList EntradasMenuLista(const EstadoMenuLista& estado)
{
    QStringList itens;
    for (int32_t numero = 1; numero <= entrada::Total; ++numero) {
        const Entrada& e = kEntradas[numero - 1];
        if (!e.legenda)
            itens << QStringLiteral("|SEPARADOR");
        else
            itens << QString::fromUtf16(e.legenda)
                         + (EntradaHabilitada(estado, numero) ? QStringLiteral("|TEXTO") : QStringLiteral("|DESABILITADO"));
    }
    return itens;
}

// ---- The window's commands ----

MainWindowCommands::MainWindowCommands(FrmPrincipal& form, MainWindowServices services) : m_form(form), m_services(std::move(services))
{
    if (!m_services.obterPagina)
        m_services.obterPagina = [](const QString& url) { return ObterPagina(url); };
    if (!m_services.obterTitulo)
        m_services.obterTitulo = [](const QString& url) { return ObterTituloVideo(url); };
}

std::shared_ptr<MainWindowCore> MainWindowCommands::core() const
{
    return m_form.core();
}

bool MainWindowCommands::presente() const
{
    const auto c = m_form.core();
    return c && c->attached();
}

void MainWindowCommands::mensagem(const QString& texto, int32_t botoes)
{
    if (const auto c = core(); c && c->attached())
        c->host().MsgBox(texto, botoes);
}

void MainWindowCommands::ShowMenuPop()
{
    const auto c = core();
    if (!c || !c->attached())
        return;
    const int32_t escolha = MostrarMenu(m_form.hWnd(), EntradasMenuLista(EstadoMenu(*c)));
    if (!c->attached())
        return;
    c->host().DoEvents();
    ExecutarComandoMenu(escolha);
    if (c->attached())
        c->host().DoEvents();
}

void MainWindowCommands::ExecutarComandoMenu(int32_t numero)
{
    const auto c = core();
    if (!c || !c->attached())
        return;
    // The menu was built earlier and the loop ran since: a command that may
    // not run now (the row became the queue's, a run started) is left alone.
    // Removing and the clean-ups check again themselves, and say why.
    const bool confereSozinho = numero == entrada::Remover || numero == entrada::LimparConcluidos || numero == entrada::ExcluirInvalidas
                                || numero == entrada::ExcluirLista;
    if (!confereSozinho && !EntradaHabilitada(EstadoMenu(*c), numero))
        return;
    MainWindowCore& nucleo = *c;
    switch (numero) {
    case entrada::Preview:
        PreviewArquivo(nucleo, m_services.programFolder.isEmpty() ? nucleo.ports().programFolder : m_services.programFolder,
                       m_services.obterPagina);
        break;
    case entrada::Adicionar:
        m_form.CarregarNovo();
        break;
    case entrada::Remover:
        nucleo.RemoverUrl();
        break;
    case entrada::LimparConcluidos:
        LimparDownloadsConcluidos(nucleo);
        break;
    case entrada::ReiniciarTodos:
        ReiniciarTodosDownloads(nucleo);
        break;
    case entrada::ReiniciarSelecionado:
        ReiniciarDownloadSelecionado(nucleo);
        break;
    case entrada::GerenciadorExterno:
        gerenciadorExterno();
        break;
    case entrada::AbrirExecutar:
        abrirArquivo();
        break;
    case entrada::AbrirLocal:
        abrirLocal();
        break;
    case entrada::AlterarLocal:
        AlterarLocal(QStringLiteral("<b>Atenção</b>: Não é possível alterar o local do arquivo de um arquivo que já foi baixado. Por favor "
                                    "utilize a opção \"Mover para pasta...\"."));
        break;
    case entrada::ExibirLocal:
        mensagem(vellumark::VL::MarkupLiteral(nucleo.grid().CellText(nucleo.grid().Row(), coluna::Pasta)), caixas::Informacao);
        break;
    case entrada::CopiarPara:
        CopiarMover(nucleo, 0);
        break;
    case entrada::MoverPara:
        CopiarMover(nucleo, 1);
        break;
    case entrada::CopiarLink:
        copiarLink();
        break;
    case entrada::AbrirLink:
        abrirLink();
        break;
    case entrada::Importar:
        importarLista();
        break;
    case entrada::Exportar:
        exportarLista();
        break;
    case entrada::ExcluirInvalidas:
        ExcluirUrlsInvalidas(nucleo);
        break;
    case entrada::ExcluirLista:
        ExcluirListaDownloads(nucleo);
        break;
    case entrada::UrlCompactada:
        urlCompactada();
        break;
    case entrada::Facebook:
        Compartilhar(nucleo, RedeSocial::Facebook);
        break;
    case entrada::Twitter:
        Compartilhar(nucleo, RedeSocial::Twitter);
        break;
    case entrada::GooglePlus:
        Compartilhar(nucleo, RedeSocial::GooglePlus);
        break;
    case entrada::Blogger:
        Compartilhar(nucleo, RedeSocial::Blogger);
        break;
    default:
        break;
    }
}

void MainWindowCommands::gerenciadorExterno()
{
    const auto c = core();
    const QString link = c->LinkDownload(c->grid().RowTag(c->grid().Row()));
    if (!c->attached())
        return;
    // Only a web address goes to the browser (the plug-in's answer comes from pages).
    if (!EnderecoWeb(link)) {
        mensagem(QStringLiteral("<b>Atenção</b>: O download deste arquivo não está diponível porque o servidor não retornou um link válido."), caixas::Aviso);
        return;
    }
    plat::openUrlWithDesktop(link.trimmed());
}

void MainWindowCommands::abrirArquivo()
{
    const auto c = core();
    const QString arquivo = c->grid().CellText(c->grid().Row(), coluna::Arquivo).trimmed();
    if (!QFileInfo(arquivo).isFile()) {
        mensagem(kMenuNaoBaixado, caixas::Aviso);
        return;
    }
    // A list names its files from anywhere: only a media file is opened, and
    // anything else is shown in its folder, never run.
    if (ExtensaoMidiaValida(arquivo))
        plat::openFileWithDesktop(arquivo);
    else
        plat::showFileInFileManager(arquivo);
}

void MainWindowCommands::abrirLocal()
{
    const auto c = core();
    const QString arquivo = c->grid().CellText(c->grid().Row(), coluna::Arquivo).trimmed();
    if (!QFileInfo(arquivo).isFile()) {
        mensagem(kMenuNaoBaixado, caixas::Aviso);
        return;
    }
    plat::showFileInFileManager(arquivo);
}

void MainWindowCommands::copiarLink()
{
    const auto c = core();
    const QString endereco = c->grid().RowTag(c->grid().Row()).trimmed();
    plat::clearClipboard();
    if (!plat::setClipboardText(endereco))
        mensagem(QStringLiteral("<b>Atenção</b>: Não foi possível abrir o clipboard. Você deve reiniciar o seu computador para resolver este "
                                "problema."),
                 caixas::Aviso);
}

void MainWindowCommands::abrirLink()
{
    const auto c = core();
    const QString endereco = c->grid().RowTag(c->grid().Row()).trimmed();
    if (!EnderecoWeb(endereco)) {
        mensagem(QStringLiteral("<b>Atenção</b>: Somente endereços http ou https podem ser abertos no navegador."), caixas::Aviso);
        return;
    }
    plat::openUrlWithDesktop(endereco);
}

void MainWindowCommands::importarLista()
{
    const auto c = core();
    vellumark::VL_COMMONDIALOGS dialogo;
    dialogo.sethWnd(m_form.hWnd());
    dialogo.setFileFlags(kAbrirExistente);
    dialogo.setFilter(kFiltroLista);
    dialogo.DialogFile(1, QStringLiteral("::. Importar PlayList do Vidlark"));
    if (!c->attached() || dialogo.Cancel() || !QFileInfo(dialogo.FullPath()).isFile())
        return;
    c->ImportarTb(dialogo.FullPath());
    if (c->attached())
        c->ExportarTb(QString());
}

void MainWindowCommands::exportarLista()
{
    const auto c = core();
    vellumark::VL_COMMONDIALOGS dialogo;
    dialogo.sethWnd(m_form.hWnd());
    dialogo.setFileFlags(kSalvarPerguntando);
    dialogo.setFilter(kFiltroLista);
    dialogo.DialogFile(2, QStringLiteral("::. Exportar PlayList do Vidlark"));
    if (!c->attached() || dialogo.Cancel())
        return;
    const QString caminho = dialogo.FullPath().trimmed();
    c->ExportarTb(caminho.endsWith(QStringLiteral(".Tb")) ? caminho : caminho + QStringLiteral(".Tb"));
}

void MainWindowCommands::urlCompactada()
{
    if (!m_services.urlCompactadaCarregada || !m_services.exibirUrlCompactada || m_services.urlCompactadaCarregada())
        return;
    const auto c = core();
    c->host().setPonteiro(13);
    m_services.exibirUrlCompactada(c->grid().RowTag(c->grid().Row()));
}

} // namespace vidlark
