// The rows of the main window's commands: the ribbon's buttons first, in
// their index order, then the list menu's entries that have no button, in
// their number order. A command with logic of its own keeps it where its
// concern is (RibbonCommands, ListMenu.cpp, ListCleanup, CopyMove,
// PreviewShare); a row only points at it.
#include "vidlark/mainwindow/CommandTable.h"

#include <algorithm>

#include "vellumark/util/VL.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/mainwindow/CopyMove.h"
#include "vidlark/mainwindow/ListCleanup.h"
#include "vidlark/mainwindow/MainWindowCommands.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/PreviewShare.h"
#include "vidlark/mainwindow/RibbonCommands.h"
#include "vidlark/mainwindow/ToolWindows.h"

namespace vidlark {

namespace {

// ---- Greying, with a row selected ----

bool semArquivo(const EstadoMenuLista& e)
{
    // The flag starts as false, so a state nobody filled in greys the entries that need a file.
    return !e.arquivoExiste;
}
// EstadoMenuLista::semTrabalho() clears this flag and the work set. In that copy a greying caused
// by work lifts, while one caused by the row itself stays: entry 13 remains grey at status 100.
bool emProcesso(const EstadoMenuLista& e)
{
    return e.linhaEmProcesso;
}
// Guards the import, which adds rows and so must not start while another list is still being read.
bool motoresOuLendo(const EstadoMenuLista& e)
{
    return e.trabalho.algum(kMotores.com(Trabalho::LeituraLista));
}
// The list-wide restart and deletion wait for a row being finished and
// for a copy too: they delete and forget the rows' files.
bool motoresOuFinalizando(const EstadoMenuLista& e)
{
    return e.trabalho.algum(kTrabalhoNasLinhas.com(Trabalho::LeituraLista));
}
// Also called from the greying of entry 24, which adds its own condition that some row is in
// error.
bool convertendoOuLendo(const EstadoMenuLista& e)
{
    return e.trabalho.algum({Trabalho::Conversao, Trabalho::LeituraLista});
}
bool lendo(const EstadoMenuLista& e)
{
    return e.trabalho.tem(Trabalho::LeituraLista);
}

// ---- Actions that are one call ----

void exibirLocal(const AlvoComando& a)
{
    IDownloadGrid& g = a.core.grid();
    // The folder is read from the selected row, so a row must be selected; the entry is not
    // offered without one because semLinha stays false. The path goes through MarkupLiteral
    // because it is data, not markup, in a box whose texts may carry tags such as <b>.
    a.core.host().MsgBox(vellumark::VL::MarkupLiteral(g.CellText(g.Row(), coluna::Pasta)), caixas::Informacao);
}

void alterarLocal(const AlvoComando& a)
{
    // lista is null when the ribbon runs a command, so this may be used only by a row without a
    // button, as entry 13 is.
    a.lista->AlterarLocal(QStringLiteral("<b>Atenção</b>: Não é possível alterar o local do arquivo de um arquivo que já foi baixado. Por "
                                         "favor utilize a opção \"Mover para pasta...\"."));
}

// The initialisers must follow the member order of Comando, and what a row omits keeps its
// default: no button (-1), no entry (0), never greyed (null). Rows with a button must not touch
// a.lista, which is null when the ribbon runs them; those here use only core and ribbon. The
// lambdas capture nothing, which lets them become plain function pointers. Numbers may have gaps:
// there is no button 11, and entries 2, 6, 10, 17, 20, 23, 26 and 28 are the menu's separators, so
// renumbering a row can remove or create one.
constexpr Comando kComandos[] = {
    // ---- On the ribbon ----
    {.botao = 0, .categoria = 0, .legendaBotao = u"Adicionar", .figura = FiguraBotao::PaginaMais,
     .entrada = 3, .legendaMenu = u"Adicionar download", .semLinha = true,
     .executar = [](const AlvoComando& a) { a.ribbon.CarregarNovo(); }},
    {.botao = 1, .categoria = 0, .legendaBotao = u"Adicionar\r\nVários", .figura = FiguraBotao::PaginasMais,
     .executar = [](const AlvoComando& a) { a.ribbon.AbrirJanela(janela::AdicionarVarios); }},
    // Removing asks first, and refuses the queue's row itself.
    {.botao = 2, .categoria = 0, .legendaBotao = u"Remover", .figura = FiguraBotao::PaginaX,
     .entrada = 4, .legendaMenu = u"Remover download", .cinza = emProcesso, .naLinha = true, .conferePorSi = true,
     .executar = [](const AlvoComando& a) { a.core.RemoverUrl(); }},
    {.botao = 3, .categoria = 1, .legendaBotao = u"Baixar", .figura = FiguraBotao::Seta,
     .executar = [](const AlvoComando& a) { a.core.BaixarArquivos(); }},
    {.botao = 4, .categoria = 1, .legendaBotao = u"Cancelar", .figura = FiguraBotao::Parar,
     .executar = [](const AlvoComando& a) { a.ribbon.CancelarAtual(); }},
    {.botao = 5, .categoria = 2, .legendaBotao = u"Opções", .figura = FiguraBotao::Engrenagem,
     .executar = [](const AlvoComando& a) { a.ribbon.AbrirMenuDaLista(); }},
    {.botao = 6, .categoria = 2, .legendaBotao = u"Sites\r\nSuportados", .figura = FiguraBotao::Globo,
     .executar = [](const AlvoComando& a) { a.ribbon.AbrirJanela(janela::SitesSuportados); }},
    {.botao = 7, .categoria = 3, .legendaBotao = u"Conversor\r\nÁudio/Vídeo", .figura = FiguraBotao::Filme,
     .executar = [](const AlvoComando& a) { a.ribbon.AbrirJanela(janela::ConversorAudioVideo); }},
    {.botao = 8, .categoria = 3, .legendaBotao = u"Conversor\r\nÁudio", .figura = FiguraBotao::Nota,
     .executar = [](const AlvoComando& a) { a.ribbon.AbrirJanela(janela::ConversorAudio); }},
    {.botao = 9, .categoria = 3, .legendaBotao = u"Gravador\r\nCD/DVD", .figura = FiguraBotao::Disco,
     .executar = [](const AlvoComando& a) { a.ribbon.AbrirJanela(janela::GravadorCDDVD); }},
    {.botao = 10, .categoria = 3, .legendaBotao = u"Histórico\r\nDownloads", .figura = FiguraBotao::Relogio,
     .executar = [](const AlvoComando& a) { a.ribbon.AbrirJanela(janela::HistoricoDownloads); }},
    {.botao = 12, .categoria = 4, .legendaBotao = u"Sobre", .figura = FiguraBotao::Informacao,
     .executar = [](const AlvoComando& a) { a.ribbon.AbrirJanela(janela::Sobre); }},

    // ---- In the list's context menu only ----
    {.entrada = 1, .legendaMenu = u"Preview do arquivo", .cinza = [](const EstadoMenuLista& e) { return !e.videoSitePrincipal; },
     .naLinha = true, .executar = [](const AlvoComando& a) { a.lista->Preview(); }},
    // The clean-ups wait for a conversion themselves, and say so.
    {.entrada = 5, .legendaMenu = u"Limpar downloads concluídos", .cinza = convertendoOuLendo, .conferePorSi = true,
     .executar = [](const AlvoComando& a) { LimparDownloadsConcluidos(a.core); }},
    {.entrada = 7, .legendaMenu = u"Reiniciar todos os downloads", .cinza = motoresOuFinalizando,
     .executar = [](const AlvoComando& a) { ReiniciarTodosDownloads(a.core); }},
    {.entrada = 8, .legendaMenu = u"Reiniciar o download do arquivo selecionado", .cinza = emProcesso, .naLinha = true,
     .executar = [](const AlvoComando& a) { ReiniciarDownloadSelecionado(a.core); }},
    {.entrada = 9, .legendaMenu = u"Baixar o arquivo com um gerenciador externo", .cinza = emProcesso, .naLinha = true,
     .executar = [](const AlvoComando& a) { a.lista->GerenciadorExterno(); }},
    {.entrada = 11, .legendaMenu = u"Abrir/Executar", .cinza = semArquivo, .naLinha = true,
     .executar = [](const AlvoComando& a) { a.lista->AbrirArquivo(); }},
    {.entrada = 12, .legendaMenu = u"Abrir local do arquivo", .cinza = semArquivo, .naLinha = true,
     .executar = [](const AlvoComando& a) { a.lista->AbrirLocal(); }},
    {.entrada = 13, .legendaMenu = u"Alterar local do arquivo",
     .cinza = [](const EstadoMenuLista& e) { return e.status == 100 || e.linhaEmProcesso; }, .naLinha = true, .executar = alterarLocal},
    {.entrada = 14, .legendaMenu = u"Exibir local do arquivo", .cinza = semArquivo, .naLinha = true, .executar = exibirLocal},
    {.entrada = 15, .legendaMenu = u"Copiar para pasta...", .cinza = semArquivo, .naLinha = true,
     .executar = [](const AlvoComando& a) { CopiarMover(a.core, 0); }},
    {.entrada = 16, .legendaMenu = u"Mover para pasta...", .cinza = semArquivo, .naLinha = true,
     .executar = [](const AlvoComando& a) { CopiarMover(a.core, 1); }},
    {.entrada = 18, .legendaMenu = u"Copiar link para o clipboard", .naLinha = true,
     .executar = [](const AlvoComando& a) { a.lista->CopiarLink(); }},
    {.entrada = 19, .legendaMenu = u"Abrir link no navegador", .naLinha = true,
     .executar = [](const AlvoComando& a) { a.lista->AbrirLink(); }},
    {.entrada = 21, .legendaMenu = u"Importar lista", .semLinha = true, .cinza = motoresOuLendo,
     .executar = [](const AlvoComando& a) { a.lista->ImportarLista(); }},
    // An export waits for a list being read in: it would write the rows read so far.
    {.entrada = 22, .legendaMenu = u"Exportar lista", .cinza = lendo, .executar = [](const AlvoComando& a) { a.lista->ExportarLista(); }},
    {.entrada = 24, .legendaMenu = u"Excluir urls inválidas",
     .cinza = [](const EstadoMenuLista& e) { return !e.urlsInvalidas || convertendoOuLendo(e); }, .conferePorSi = true,
     .executar = [](const AlvoComando& a) { ExcluirUrlsInvalidas(a.core); }},
    {.entrada = 25, .legendaMenu = u"Excluir lista de downloads", .cinza = motoresOuFinalizando, .conferePorSi = true,
     .executar = [](const AlvoComando& a) { ExcluirListaDownloads(a.core); }},
    {.entrada = 27, .legendaMenu = u"Url Compactada", .naLinha = true,
     .executar = [](const AlvoComando& a) { a.lista->UrlCompactada(); }},
    {.entrada = 29, .legendaMenu = u"Compartilhe no Facebook", .semLinha = true, .naLinha = true,
     .executar = [](const AlvoComando& a) { Compartilhar(a.core, RedeSocial::Facebook); }},
    {.entrada = 30, .legendaMenu = u"Compartilhe no Twitter", .semLinha = true, .naLinha = true,
     .executar = [](const AlvoComando& a) { Compartilhar(a.core, RedeSocial::Twitter); }},
    {.entrada = 31, .legendaMenu = u"Compartilhe no Google+", .semLinha = true, .naLinha = true,
     .executar = [](const AlvoComando& a) { Compartilhar(a.core, RedeSocial::GooglePlus); }},
    {.entrada = 32, .legendaMenu = u"Compartilhe no Blogger", .semLinha = true, .naLinha = true,
     .executar = [](const AlvoComando& a) { Compartilhar(a.core, RedeSocial::Blogger); }},
};

// A row is found by its number alone: no two rows share a button or an
// entry, every row is somewhere and does something, and a button names a
// category there is.
constexpr bool tabelaCoerente()
{
    for (size_t i = 0; i < std::size(kComandos); ++i) {
        const Comando& c = kComandos[i];
        // The two inequalities tie a number to its caption in both directions: a button without a
        // caption fails, and so does a caption without a button. The category is tested for
        // menu-only rows as well, which pass through their default of 0.
        if (!c.executar || (c.botao < 0 && c.entrada <= 0) || (c.botao >= 0) != (c.legendaBotao != nullptr)
            || (c.entrada > 0) != (c.legendaMenu != nullptr) || c.categoria < 0
            || c.categoria >= static_cast<int16_t>(std::size(kCategoriasRibbon)))
            return false;
        // Starting at i + 1 compares each pair of rows once. The "not there" values -1 and 0 are
        // skipped, since many rows share them.
        for (size_t j = i + 1; j < std::size(kComandos); ++j)
            if ((c.botao >= 0 && c.botao == kComandos[j].botao) || (c.entrada > 0 && c.entrada == kComandos[j].entrada))
                return false;
    }
    return true;
}
// Evaluated while compiling, so a duplicated or half-filled row stops the build instead of leaving
// a button or entry that the lookups below would never reach.
static_assert(tabelaCoerente(), "every command in one row, found by its button index or entry number");

} // namespace

// The pointer refers to the static table, so it stays valid for the whole run and the caller must
// not delete it.
const Comando* ComandoDoBotao(int32_t indice)
{
    // The test for >= 0 matters when -1 is asked for: without it the first menu-only row, entry 1,
    // would be returned as if it were a button.
    const auto it = std::ranges::find_if(kComandos, [indice](const Comando& c) { return c.botao >= 0 && c.botao == indice; });
    return it == std::end(kComandos) ? nullptr : &*it;
}

const Comando* ComandoDaEntrada(int32_t numero)
{
    // Zero must find nothing; without the first test it would match the row of button 1, the first
    // one that has no entry. A separator's number, such as 2, also gives null, so callers have to
    // check the result.
    const auto it = std::ranges::find_if(kComandos, [numero](const Comando& c) { return c.entrada > 0 && c.entrada == numero; });
    return it == std::end(kComandos) ? nullptr : &*it;
}

// A position in the result is not a button index: as index 11 is unused, element 11 is button 12.
// Read botao from the element instead.
std::vector<const Comando*> BotoesRibbon()
{
    std::vector<const Comando*> botoes;
    for (const Comando& c : kComandos)
        if (c.botao >= 0)
            botoes.push_back(&c);
    // Sorted by the botao member, so the ribbon's order does not depend on where a row stands in
    // the table.
    std::ranges::sort(botoes, {}, &Comando::botao);
    return botoes;
}

int32_t TotalEntradasMenu()
{
    // This is the highest number, not the number of rows: it gives 32 although only 24 entries
    // have a row, because separators take up numbers too. A loop over the menu therefore runs from
    // 1 up to and including this value. The table must not be empty, as the maximum of an empty
    // range is undefined.
    return std::ranges::max(kComandos, {}, &Comando::entrada).entrada;
}

} // namespace vidlark
