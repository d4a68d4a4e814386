#include "vidlark/mainwindow/ListCleanup.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/FinishedFiles.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/mainwindow/CopyMove.h"
#include "vidlark/mainwindow/LinhaDeDownload.h"
#include "vidlark/mainwindow/ListFiles.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/RowIdentity.h"

namespace vidlark {

namespace {

constexpr int32_t kLarguraFormatoLimpa = 4380;
constexpr int32_t kLarguraFormatoLimpaComBarra = 4110;

bool confirmar(MainWindowCore& core, const QString& pergunta)
{
    return core.host().MsgBox(pergunta, caixas::Pergunta) == caixas::Sim && core.attached();
}

// Refuses (with its message) while a conversion runs.
bool convertendo(MainWindowCore& core, const QString& mensagem)
{
    if (!core.converter().Convertendo())
        return false;
    core.host().MsgBox(mensagem, caixas::Aviso);
    return true;
}

// Refuses (with the message of the work under way) while work on the
// rows and their files is. A run waiting on a box touches none; a list
// read is refused on its own (lendoLista), after the question.
bool ocupado(MainWindowCore& core)
{
    const TrabalhoEmCurso trabalho = core.EmCurso();
    if (!trabalho.algum(kTrabalhoNasLinhas))
        return false;
    core.host().MsgBox(QString::fromUtf16(trabalho.motivo()), caixas::Aviso);
    return true;
}

// Refuses (with its message) while a list file is being read: the command
// would act on the rows read so far.
bool lendoLista(MainWindowCore& core)
{
    if (!core.ImportandoLista())
        return false;
    core.host().MsgBox(QString::fromUtf16(kLendoLista), caixas::Aviso);
    return true;
}

const QString kAguardeLimpeza = QStringLiteral("Você não pôde limpar os downloads concluídos agora. Por favor aguarde o término do "
                                                 "processo...");

// The keys of the rows in process now, as LinhaEmProcesso has them: the
// queue's row while an engine or a copy works, and the one being finished.
struct EmProcesso {
    int32_t fila = 0;
    int32_t finalizando = 0;
    bool contem(int32_t chave) const { return chave != 0 && (chave == fila || chave == finalizando); }
};

EmProcesso emProcesso(const MainWindowCore& core)
{
    return {core.EmCurso().algum(kLinhaDaFilaEmProcesso) ? core.ChaveLinhaAtual : 0, core.ChaveLinhaFinalizando()};
}

// Removes the rows the test picks, read from the bottom, in one pass; the
// record forgets the files they made, which are the user's from now on.
void removerLinhas(MainWindowCore& core, const std::function<bool(int32_t)>& remover)
{
    IDownloadGrid& g = core.grid();
    {
        PinturaSuspensa pintura(g);
        std::vector<int32_t> linhas;
        for (int32_t linha = g.ListCount() - 1; linha >= 0; --linha)
            if (remover(linha))
                linhas.push_back(linha);
        FinishedFiles::forgetRows(DonosDasLinhas(core, linhas));
        g.RemoveRows(linhas);
    }
    core.GravarEmBreve();
    // The queue's row is the current one; when it is gone, the first.
    if (g.ListCount() > 0 && !RowByKey(core, core.ChaveLinhaAtual).select())
        g.setRow(0);
    core.ListaAlterada = true;
    core.CarregarInformacoesArquivo();
    if (core.attached())
        core.LinhaAtual = core.LocalizarLinha(core.ChaveLinhaAtual);
}

// The row's work file in the engine's folder, and its finished file when
// the program's record says it made it (its record goes with it); column 5
// keeps its text. Any other file there is left alone and joins `mantidos`.
// A row that left the list meanwhile has nothing deleted. Telling its
// file's bytes may run the loop.
void apagarArquivosDaLinha(MainWindowCore& core, const RowByKey& linha, QStringList& mantidos)
{
    const LinhaDeDownload valor = linha.value();
    if (valor.chave == 0)
        return;
    const QString trabalho = core.ports().downloadFolder;
    const QString temporario = core.ArquivoTemporario(valor.endereco);
    if (!trabalho.isEmpty() && ArquivoNaPasta(temporario, trabalho))
        ApagarArquivoExato(temporario);
    const QString arquivo = valor.arquivo.trimmed();
    const QString proprio = ArquivoDaLinha(arquivo, valor.pasta, linha.owner());
    // Its files are the user's once it left the list.
    if (!linha.there())
        return;
    if (!proprio.isEmpty()) {
        if (ApagarArquivoExato(proprio))
            FinishedFiles::forget(proprio);
    } else if (NomeOcupado(arquivo))
        mantidos << arquivo;
}

// Says which files named by the rows were not deleted, the first few by name.
void avisarArquivosMantidos(MainWindowCore& core, const QStringList& mantidos)
{
    constexpr qsizetype kNomesMostrados = 10;
    if (mantidos.isEmpty() || !core.attached())
        return;
    QString nomes;
    for (const QString& m : mantidos.mid(0, kNomesMostrados))
        nomes += QStringLiteral("<br>") + vellumark::VL::MarkupLiteral(m);
    if (mantidos.size() > kNomesMostrados)
        nomes += QStringLiteral("<br>e mais ") + QString::number(mantidos.size() - kNomesMostrados) + QLatin1Char('.');
    core.host().MsgBox(QStringLiteral("<b>Atenção</b>: O Vidlark apaga somente os arquivos que ele mesmo baixou para a lista e que não "
                                      "foram alterados depois do download. Estes arquivos não foram apagados:")
                           + nomes,
                       caixas::Aviso);
}

// After a restart: the rows saved, the files kept told, then the queue runs again.
void recomecar(MainWindowCore& core, const QStringList& mantidos)
{
    core.GravarEmBreve();
    avisarArquivosMantidos(core, mantidos);
    if (!core.attached())
        return;
    core.CarregarInformacoesArquivo();
    if (core.attached())
        core.BaixarArquivos();
}

} // namespace

void LimparDownloadsConcluidos(MainWindowCore& core)
{
    const auto self = core.shared_from_this();
    if (!confirmar(core, QStringLiteral("<b>Atenção</b>: Esta ação irá remover todos os downloads concluídos. Confirma este procedimento?")))
        return;
    if (convertendo(core, QStringLiteral("<b>Atenção</b>: ") + kAguardeLimpeza) || lendoLista(core))
        return;
    const EmProcesso protegidas = emProcesso(core);
    IDownloadGrid& g = core.grid();
    removerLinhas(core, [&](int32_t linha) {
        return !protegidas.contem(g.RowData(linha)) && ValorStatus(g.CellText(linha, coluna::Status)) == 100;
    });
}

void ReiniciarTodosDownloads(MainWindowCore& core)
{
    const auto self = core.shared_from_this();
    if (!confirmar(core, QStringLiteral("Deseja realmente reiniciar o download de todos os arquivos da lista?")))
        return;
    // The question let the loop run: a run that started meanwhile is left
    // alone, and a copy under way keeps the files it reads and writes.
    if (ocupado(core) || lendoLista(core))
        return;
    IDownloadGrid& g = core.grid();
    QStringList mantidos;
    {
        PinturaSuspensa pintura(g);
        // The rows as they are now, each found again by its key.
        std::vector<RowByKey> linhas;
        linhas.reserve(static_cast<size_t>(std::max(g.ListCount(), 0)));
        for (int32_t linha = 0; linha < g.ListCount(); ++linha)
            linhas.emplace_back(core, g.RowData(linha), linha);
        for (const RowByKey& linha : linhas) {
            linha.restart();
            apagarArquivosDaLinha(core, linha, mantidos);
        }
    }
    recomecar(core, mantidos);
}

void ReiniciarDownloadSelecionado(MainWindowCore& core)
{
    const auto self = core.shared_from_this();
    IDownloadGrid& g = core.grid();
    const int32_t chave = g.RowData(g.Row());
    // A copy under way may be reading or writing the row's file.
    if (chave == 0 || RecusadoDuranteCopia(core)
        || !confirmar(core, QStringLiteral("Deseja realmente reiniciar o download do arquivo selecionado?"))
        || RecusadoDuranteCopia(core))
        return;
    // The question let the loop run: the row asked about is found again by
    // its key (a list read in meanwhile selects its first row). One that
    // left the list, or became the queue's, keeps its files.
    const RowByKey linha(core, chave);
    if (const RowNow agora = linha.now(); !agora.exists() || core.LinhaEmProcesso(agora.index()))
        return;
    {
        PinturaSuspensa pintura(g);
        linha.restart();
    }
    QStringList mantidos;
    apagarArquivosDaLinha(core, linha, mantidos);
    recomecar(core, mantidos);
}

void ExcluirUrlsInvalidas(MainWindowCore& core)
{
    const auto self = core.shared_from_this();
    if (!confirmar(core, QStringLiteral("<b>Atenção</b>: Esta ação irá remover todas as Urls inválidas da lista atual. Confirma este "
                                        "procedimento?")))
        return;
    if (convertendo(core, kAguardeLimpeza) || lendoLista(core))
        return;
    IDownloadGrid& g = core.grid();
    removerLinhas(core, [&](int32_t linha) { return g.CellFontStrikethrough(linha, coluna::Titulo); });
}

void ExcluirListaDownloads(MainWindowCore& core)
{
    const auto self = core.shared_from_this();
    // A run that started since the menu was built is left alone, unasked:
    // the user is told what it waits for.
    if (!core.converter().Convertendo() && ocupado(core))
        return;
    if (!confirmar(core, QStringLiteral("<b>Atenção</b>: Esta ação irá excluir a sua lista atual de downloads. Confirma este "
                                        "procedimento?")))
        return;
    if (convertendo(core, kAguardeLimpeza) || ocupado(core) || lendoLista(core))
        return;
    IDownloadGrid& g = core.grid();
    // The files the rows made stay, the user's from now on.
    std::vector<int32_t> todas(static_cast<size_t>(std::max(g.ListCount(), 0)));
    std::iota(todas.begin(), todas.end(), 0);
    FinishedFiles::forgetRows(DonosDasLinhas(core, todas));
    g.Clear();
    g.setColWidth(coluna::Formato, g.VerticalScrollBarVisible() ? kLarguraFormatoLimpaComBarra : kLarguraFormatoLimpa);
    // Only the list open is the one emptied: another list file is left alone.
    const QString padrao = core.ports().defaultListPath;
    if (core.CaminhoLista == padrao)
        core.ApagarListaAgora(padrao);
    else
        core.GravarEmBreve();
    core.ListaAlterada = true;
    core.LimparEstadoDownload();
}

} // namespace vidlark
