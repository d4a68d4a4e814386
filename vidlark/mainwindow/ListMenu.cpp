// The list's context menu: its entries from the command table and a state,
// its dispatch through the table, and the commands of the table that act on
// the selected row's file and address and on the list file (the list-wide
// clean-ups, copying and sharing are in ListCleanup, CopyMove and
// PreviewShare).
#include "vidlark/mainwindow/ListMenu.h"

#include <QFileInfo>

#include "linkwell/SiteTable.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/shell/Folders.h"
#include "vellumark/util/VL_COMMONDIALOGS.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/PageFetch.h"
#include "vidlark/core/modMenu.h"
#include "vidlark/mainwindow/FrmPrincipal.h"
#include "vidlark/mainwindow/ListFiles.h"
#include "vidlark/mainwindow/MainWindowCommands.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/PreviewShare.h"

namespace vidlark {

namespace {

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

// The import and export dialogs of the list: its filter, opened in the
// user's documents (the library's own folder is read-only once installed).
void prepararDialogoLista(vellumark::VL_COMMONDIALOGS& dialogo, plat::HWND dono, int32_t flags)
{
    dialogo.sethWnd(dono);
    dialogo.setFileFlags(flags);
    dialogo.setFilter(kFiltroLista);
    dialogo.setPath(plat::documentsFolder());
}

// The key of the selected row; 0 when none is.
int32_t chaveSelecionada(MainWindowCore& core)
{
    const IDownloadGrid& g = core.grid();
    return g.ListCount() > 0 && g.Row() >= 0 ? g.RowData(g.Row()) : 0;
}

// The loop ran since the menu opened (a list read in meanwhile ends with
// its first row selected): the row the menu was opened on is selected
// again, found by its key. False when it left the list, or when the menu
// was opened on no row and one is selected now.
bool selecionarLinhaDoMenu(MainWindowCore& core, int32_t chave)
{
    IDownloadGrid& g = core.grid();
    if (chave == 0)
        return chaveSelecionada(core) == 0;
    const RowNow linha = core.LocalizarLinha(chave);
    if (!linha.exists())
        return false;
    if (g.Row() != linha.index()) {
        g.setRow(linha.index());
        core.CarregarInformacoesArquivo();
    }
    return core.attached() && g.Row() >= 0 && g.RowData(g.Row()) == chave;
}

} // namespace

EstadoMenuLista EstadoMenu(MainWindowCore& core)
{
    EstadoMenuLista e;
    IDownloadGrid& g = core.grid();
    const int32_t linha = g.Row();
    e.trabalho = core.EmCurso();
    e.linhaSelecionada = g.ListCount() > 0 && linha >= 0;
    if (!e.linhaSelecionada)
        return e;
    e.videoSitePrincipal = g.CellText(linha, coluna::Servidor).toLower().contains(radicalVideoSite());
    e.linhaEmProcesso = core.LinhaEmProcesso(linha);
    e.arquivoExiste = QFileInfo(g.CellText(linha, coluna::Arquivo).trimmed()).isFile();
    e.status = ValorStatus(g.CellText(linha, coluna::Status));
    e.urlsInvalidas = core.ExistemUrlsInvalidas();
    return e;
}

bool EntradaHabilitada(const EstadoMenuLista& estado, int32_t numero)
{
    const Comando* c = ComandoDaEntrada(numero);
    if (!c)
        return false;
    return estado.linhaSelecionada ? !(c->cinza && c->cinza(estado)) : c->semLinha;
}

QStringList EntradasMenuLista(const EstadoMenuLista& estado)
{
    QStringList itens;
    for (int32_t numero = 1; numero <= TotalEntradasMenu(); ++numero) {
        const Comando* c = ComandoDaEntrada(numero);
        if (!c)
            itens << QStringLiteral("|SEPARADOR");
        else
            itens << QString::fromUtf16(c->legendaMenu)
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
    // The menu lets the loop run: its command acts on the row it was opened on.
    const int32_t chave = chaveSelecionada(*c);
    const int32_t escolha = MostrarMenu(m_form.hWnd(), EntradasMenuLista(EstadoMenu(*c)));
    if (!c->attached())
        return;
    c->host().DoEvents();
    ExecutarComandoMenu(escolha, chave);
    if (c->attached())
        c->host().DoEvents();
}

void MainWindowCommands::ExecutarComandoMenu(int32_t numero)
{
    if (const auto c = core(); c && c->attached())
        ExecutarComandoMenu(numero, chaveSelecionada(*c));
}

void MainWindowCommands::ExecutarComandoMenu(int32_t numero, int32_t chaveLinha)
{
    const auto c = core();
    const Comando* comando = ComandoDaEntrada(numero);
    if (!c || !c->attached() || !comando)
        return;
    if (comando->naLinha && !selecionarLinhaDoMenu(*c, chaveLinha))
        return;
    // The menu was built earlier and the loop ran since: a command that may
    // not run now (the row became the queue's, a run started) is left alone,
    // unless it checks again itself. When the work under way is what holds
    // it back, the user is told so; a row or file gone meanwhile needs no word.
    if (!comando->conferePorSi) {
        const EstadoMenuLista agora = EstadoMenu(*c);
        if (!EntradaHabilitada(agora, numero)) {
            const char16_t* motivo = agora.trabalho.motivo();
            if (motivo && EntradaHabilitada(agora.semTrabalho(), numero))
                mensagem(QString::fromUtf16(motivo), caixas::Aviso);
            return;
        }
    }
    comando->executar({*c, m_form.ribbon(), this});
}

void MainWindowCommands::Preview()
{
    const auto c = core();
    PreviewArquivo(*c, m_services.programFolder.isEmpty() ? c->ports().programFolder : m_services.programFolder, m_services.obterPagina);
}

void MainWindowCommands::GerenciadorExterno()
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

QString MainWindowCommands::arquivoBaixadoDaLinha()
{
    const auto c = core();
    const QString arquivo = c->grid().CellText(c->grid().Row(), coluna::Arquivo).trimmed();
    if (QFileInfo(arquivo).isFile())
        return arquivo;
    mensagem(kMenuNaoBaixado, caixas::Aviso);
    return QString();
}

void MainWindowCommands::AbrirArquivo()
{
    const QString arquivo = arquivoBaixadoDaLinha();
    if (arquivo.isEmpty())
        return;
    // A list names its files from anywhere: only a media file is opened, and
    // anything else is shown in its folder, never run.
    if (ExtensaoMidiaValida(arquivo))
        plat::openFileWithDesktop(arquivo);
    else
        plat::showFileInFileManager(arquivo);
}

void MainWindowCommands::AbrirLocal()
{
    const QString arquivo = arquivoBaixadoDaLinha();
    if (arquivo.isEmpty())
        return;
    plat::showFileInFileManager(arquivo);
}

void MainWindowCommands::CopiarLink()
{
    const auto c = core();
    const QString endereco = c->grid().RowTag(c->grid().Row()).trimmed();
    plat::clearClipboard();
    if (!plat::setClipboardText(endereco))
        mensagem(QStringLiteral("<b>Atenção</b>: Não foi possível abrir o clipboard. Você deve reiniciar o seu computador para resolver este "
                                "problema."),
                 caixas::Aviso);
}

void MainWindowCommands::AbrirLink()
{
    const auto c = core();
    const QString endereco = c->grid().RowTag(c->grid().Row()).trimmed();
    if (!EnderecoWeb(endereco)) {
        mensagem(QStringLiteral("<b>Atenção</b>: Somente endereços http ou https podem ser abertos no navegador."), caixas::Aviso);
        return;
    }
    plat::openUrlWithDesktop(endereco);
}

void MainWindowCommands::ImportarLista()
{
    const auto c = core();
    vellumark::VL_COMMONDIALOGS dialogo;
    prepararDialogoLista(dialogo, m_form.hWnd(), kAbrirExistente);
    dialogo.DialogFile(1, QStringLiteral("::. Importar PlayList do Vidlark"));
    if (!c->attached() || dialogo.Cancel() || c->ArquivoRecusado(dialogo.FullPath()) || !QFileInfo(dialogo.FullPath()).isFile())
        return;
    c->ImportarTb(dialogo.FullPath());
    c->GravarEmBreve();
}

void MainWindowCommands::ExportarLista()
{
    const auto c = core();
    vellumark::VL_COMMONDIALOGS dialogo;
    prepararDialogoLista(dialogo, m_form.hWnd(), kSalvarPerguntando);
    dialogo.DialogFile(2, QStringLiteral("::. Exportar PlayList do Vidlark"));
    if (!c->attached() || dialogo.Cancel())
        return;
    // The dialog let the loop run: a list being read in now would be
    // written in part, and its own file not at all.
    if (c->ImportandoLista()) {
        mensagem(QString::fromUtf16(kLendoLista), caixas::Aviso);
        return;
    }
    QString caminho = dialogo.FullPath().trimmed();
    if (!caminho.endsWith(QStringLiteral(".Tb")))
        caminho += QStringLiteral(".Tb");
    if (!c->ArquivoRecusado(caminho))
        c->ExportarEmBreve(caminho);
}

void MainWindowCommands::UrlCompactada()
{
    if (!m_services.urlCompactadaCarregada || !m_services.exibirUrlCompactada)
        return;
    const auto c = core();
    // An open window comes forward as it stands; only a new one waits for its first request.
    if (!m_services.urlCompactadaCarregada())
        c->host().setPonteiro(pointers::ArrowAndHourglass);
    m_services.exibirUrlCompactada(c->grid().RowTag(c->grid().Row()));
}

} // namespace vidlark
