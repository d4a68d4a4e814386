// The list file: a file's rows appended to the list.
#include "vidlark/mainwindow/MainWindowCore.h"

#include <limits>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>

#include "platform/win/MessageLoop.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/FileErrors.h"
#include "vidlark/core/FinishedFiles.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/mainwindow/LinhaDeDownload.h"
#include "vidlark/mainwindow/ListFiles.h"
#include "vidlark/mainwindow/ListaTb.h"
#include "vidlark/mainwindow/ListaTbFile.h"
#include "vidlark/mainwindow/RowIdentity.h"

namespace vidlark {

namespace {

// Long work on the interface thread, in slices: between two, the message
// loop runs, so the window answers and a timer fires.
class Fatias {
public:
    explicit Fatias(IMainWindowHost& host) : m_host(host) { m_relogio.start(); }
    // After a step: true when the slice was over and the loop ran.
    bool passo()
    {
        if (m_relogio.elapsed() < kFatiaMs)
            return false;
        pausa();
        return true;
    }
    // The loop runs now: before a step that takes a slice of its own.
    void pausa()
    {
        m_host.DoEvents();
        m_relogio.restart();
    }

private:
    static constexpr qint64 kFatiaMs = 25;
    IMainWindowHost& m_host;
    QElapsedTimer m_relogio;
};

// A folder from a list file, cleaned as a chosen one is: absolute, without
// control characters, "." or ".." steps, ending in "/"; empty when it is not
// one (the queue then asks for another).
QString limparPasta(const QString& pasta)
{
    QString text = pasta.trimmed();
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return QString();
    if (!QDir::isAbsolutePath(text))
        return QString();
    text = QDir::cleanPath(text);
    return text.endsWith(QLatin1Char('/')) ? text : text + QLatin1Char('/');
}

// A cached media link from a file is kept only for the web's own schemes.
QString linkDaWeb(const QString& link)
{
    const QString scheme = QUrl(link.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ? link.trimmed() : QString();
}

} // namespace

void MainWindowCore::removerLinhasImportadas(const ChavesDeLinhas& chaves)
{
    // By their keys: a row added meanwhile by anything else stays.
    IDownloadGrid& g = grid();
    std::vector<int32_t> linhas;
    for (int32_t row = g.ListCount() - 1; row >= 0; --row)
        if (chaves.count(g.RowData(row)))
            linhas.push_back(row);
    g.RemoveRows(linhas);
}

void MainWindowCore::AposLeitura(std::function<void()> tarefa)
{
    if (!ImportandoLista()) {
        tarefa();
        return;
    }
    m_aposLeitura.push_back(std::move(tarefa));
}

void MainWindowCore::leituraTerminou()
{
    // On the loop's next pass, once the read has returned.
    for (std::function<void()>& tarefa : std::exchange(m_aposLeitura, {}))
        plat::PostTask(std::move(tarefa));
}

int32_t MainWindowCore::novaChave()
{
    // Counted up: no key is handed out twice in a run, so two rows never
    // share one; past the largest, the keys no row holds are taken.
    do {
        if (m_ultimaChave == std::numeric_limits<int32_t>::max()) {
            m_ultimaChave = 0;
            m_chavesVoltaram = true;
        }
        ++m_ultimaChave;
    } while (m_chavesVoltaram && LocalizarLinha(m_ultimaChave) >= 0);
    return m_ultimaChave;
}

bool MainWindowCore::ImportarTb(const QString& Caminho)
{
    const auto self = shared_from_this();
    // One read at a time: a second one would be counted against the
    // largest list apart from the first, and the close could not tell
    // their rows apart. A command starting one while another runs (the
    // loop runs under a read) is refused.
    if (ImportandoLista()) {
        host().MsgBox(QString::fromUtf16(kLendoLista), caixas::Aviso);
        return false;
    }
    // The loop runs while the rows come in (between slices of the work, in
    // a box, in the error handler): nothing writes over the file meanwhile,
    // and no run of the queue starts on the list before it was read.
    const QString chave = ChaveListaTb(Caminho);
    // What was asked to be saved (an export of this very file, say) is on
    // disk before the file is read.
    GravarPendentesAgora();
    m_listaLendo = chave;
    // What waited for the read goes on once it is over, however it ends.
    const std::unique_ptr<MainWindowCore, void (*)(MainWindowCore*)> aoTerminar(this, [](MainWindowCore* core) {
        core->m_listaLendo.reset();
        core->leituraTerminou();
    });
    IDownloadGrid& g = grid();
    g.setRedraw(false);
    Fatias fatias(host());
    // After the loop ran: false when the window went.
    auto seguir = [&] {
        if (!fatias.passo())
            return true;
        if (gone())
            return false;
        // Whatever ran may have turned painting on again.
        g.setRedraw(false);
        return true;
    };

    // Added to a list read already (the list menu's import, a second copy's
    // list), nothing enters it that would take it as written past the
    // largest list file read: its bytes as written are counted, the rows
    // there and those that come in. The list the window starts with is
    // shown whole: the save refuses to write it then.
    const bool limitar = !ListaPorLer;
    QString campos;
    QByteArray linhaGravada;
    auto tamanhoDaLinha = [&](int32_t row) {
        linhaGravada.clear();
        linhaListaTb(row, campos, linhaGravada);
        return static_cast<int64_t>(linhaGravada.size());
    };
    // The identities the list holds: a row that comes in with one of them
    // gets a new one (it vouches for no file then), so that no two rows
    // are one owner.
    std::unordered_set<QString> identidades;
    auto tamanhoDaLista = [&](int64_t& tamanho) {
        tamanho = 0;
        identidades.clear();
        for (int32_t row = 0; row < g.ListCount(); ++row) {
            if (limitar)
                tamanho += tamanhoDaLinha(row);
            if (const QString identidade = IdentidadeDaLinha(g, row); !identidade.isEmpty())
                identidades.insert(identidade);
            if (!seguir())
                return false;
        }
        return true;
    };
    int64_t tamanho = 0;
    if (!tamanhoDaLista(tamanho))
        return false;
    const int32_t linhasAntes = g.ListCount();
    const uint64_t ordemAntes = g.RowOrderChanges();
    // The rows of this read: no save writes them until they are all in,
    // so that the list is written as it was before the read, or with all
    // of them (a close may come while they come in).
    struct ChavesEmLeitura {
        ChavesDeLinhas& chaves;
        ~ChavesEmLeitura() { chaves.clear(); }
    } emLeitura{m_chavesEmLeitura};
    ChavesDeLinhas& chaves = m_chavesEmLeitura;
    bool grandeDemais = false;

    LeitorListaTb leitor(Caminho);
    const QString presets = m_ports.programFolder + QStringLiteral("/Config/mwrapper.xml");
    std::map<QString, bool> conhecidos; // the presets file is read once per preset name
    std::map<QString, QString> pastas;  // rows share a few folders
    ListaTbLinha linha;
    for (bool mais = true; mais;) {
        if (!leitor.proxima(linha)) {
            mais = leitor.ler();
        } else {
            LinhaDeDownload l = LinhaDeDownload::doArquivo(std::move(linha));
            l.titulo = TituloDaLinha(l.titulo);
            if (l.servidor == QLatin1String("0"))
                l.servidor = ServidorUrl(l.endereco, true);
            // The status stands while its finished file is there.
            if (l.arquivo.trimmed().isEmpty() || !QFileInfo(l.arquivo).isFile())
                l.status = 0;
            // A preset the presets file lacks falls back to the standard one.
            if (l.formato != kNaoConverter) {
                auto known = conhecidos.find(l.formato);
                if (known == conhecidos.end())
                    known = conhecidos.emplace(l.formato, converter().VerificaFormato(l.formato, presets)).first;
                if (!known->second)
                    l.formato = kFormatoPadrao;
            }
            auto pasta = pastas.find(l.pasta);
            if (pasta == pastas.end())
                pasta = pastas.emplace(l.pasta, limparPasta(l.pasta)).first;
            l.pasta = pasta->second;
            // A failed row keeps no link (the pass below drops it).
            l.link = l.erro != QLatin1String("S") ? linkDaWeb(l.link) : QString();
            if (FinishedFiles::isRowIdentity(l.identidade)) {
                if (!identidades.insert(l.identidade).second)
                    l.identidade = FinishedFiles::newRowIdentity();
            } else {
                l.identidade.clear();
            }
            l.chave = novaChave();
            const int32_t row = l.acrescentarNaGrade(g);
            if (row < 0)
                break;
            chaves.insert(l.chave);
            CentralizarCelulas(row);
            if (limitar) {
                tamanho += tamanhoDaLinha(row);
                if (tamanho > kMaiorListaTb) {
                    grandeDemais = true;
                    break;
                }
            }
        }
        if (!seguir())
            return false;
    }
    // Rows added, removed or moved meanwhile by anything else: the whole
    // list is counted again, as it will be written.
    if (limitar && !grandeDemais && (g.RowOrderChanges() != ordemAntes || g.ListCount() != linhasAntes + static_cast<int32_t>(chaves.size()))) {
        int64_t todos = 0;
        if (!tamanhoDaLista(todos))
            return false;
        grandeDemais = todos > kMaiorListaTb;
    }
    if (grandeDemais)
        removerLinhasImportadas(chaves);
    // Every row is in (or none): saves write them from now on, and a save
    // under way begins again from the first (the keys let go of at once).
    chaves.clear();
    const int32_t erro = leitor.erro();
    // A file there but not read whole is kept before anything replaces it.
    const bool inteira = !((erro != 0 && NomeOcupado(Caminho)) || leitor.ignoradas() > 0 || grandeDemais);
    m_salvamento->lida(chave, inteira);
    if (erro != 0)
        host().MsgBox(QStringLiteral("O arquivo <b>") + vellumark::VL::MarkupLiteral(Caminho) + QStringLiteral("</b> não pôde ser aberto.<br><br>")
                          + QString::number(erro) + TextoErroListaTb(erro) + MotivoRecusaListaTb(Caminho),
                      caixas::Aviso, 15000);
    else if (grandeDemais)
        host().MsgBox(QStringLiteral("<b>Atenção</b>: As linhas do arquivo <b>") + vellumark::VL::MarkupLiteral(Caminho)
                          + QStringLiteral("</b> não foram adicionadas: com elas a lista de downloads passaria de 64 MB, o maior tamanho de "
                                           "lista que o Vidlark consegue abrir."),
                      caixas::Aviso, 15000);
    if (gone())
        return false;

    // Failed rows, the old ones too.
    g.setRedraw(false);
    for (int32_t row = 0; row < g.ListCount(); ++row) {
        if (g.CellText(row, coluna::Erro) == QLatin1String("S")) {
            g.setRowForeColor(row, colours::Red);
            g.setRowFontStrikethrough(row, true);
            g.setCellTag(row, coluna::Titulo, QString());
        }
        if (!seguir())
            return false;
    }
    g.setRedraw(true);
    if (gone())
        return false;
    if (g.ListCount() > 0)
        g.setRow(0);
    const bool result = g.ListCount() > 0;
    ListaAlterada = true;
    if (leitor.ignoradas() > 0) {
        host().MsgBox(QStringLiteral("<b>Atenção</b>: ") + QString::number(leitor.ignoradas()) + QStringLiteral(" linha(s) do arquivo <b>")
                          + vellumark::VL::MarkupLiteral(Caminho) + QStringLiteral("</b> não puderam ser lidas (")
                          + QString::number(kFormatoDesconhecido) + TextoErroListaTb(kFormatoDesconhecido)
                          + QStringLiteral(") e foram ignoradas.<br><br>O arquivo não será substituído sem antes ser guardado com outro "
                                           "nome."),
                      caixas::Aviso, 15000);
        if (gone())
            return result;
    }
    // The totals walk every row: counted in slices, and counted again when
    // the rows changed meanwhile (whatever changed them showed totals).
    std::optional<ContagemDownloads> contagem;
    while (!contagem) {
        const uint64_t totaisAntes = m_totaisMostrados;
        ContagemDownloads contados;
        for (int32_t row = 0; row < g.ListCount(); ++row) {
            contados.contar(g, row);
            if (fatias.passo() && gone())
                return result;
        }
        if (totaisAntes == m_totaisMostrados)
            contagem = contados;
    }
    CarregarInformacoesArquivo(contagem);
    return result;
}

} // namespace vidlark
