// The list file: the whole list written to a ".Tb" file, and a file's rows
// appended to the list.
#include "vidlark/mainwindow/MainWindowCore.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <utility>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>

#include "platform/win/Timers.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/FileErrors.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/mainwindow/ListFiles.h"
#include "vidlark/mainwindow/ListaTb.h"
#include "vidlark/mainwindow/ListaTbFile.h"

namespace vidlark {

namespace {

QString textoErro(int32_t numero)
{
    return numero == kFormatoDesconhecido ? QStringLiteral(" - Formato desconhecido.") : TextoErroArquivo(numero);
}

// A list file's key among those being read or not read whole.
QString chaveLista(const QString& caminho)
{
    return caminho.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(caminho).absoluteFilePath());
}

// Holds the file's name among those being read while it is read.
class Lendo {
public:
    Lendo(std::multiset<QString>& lendo, QString chave) : m_lendo(lendo), m_at(lendo.insert(std::move(chave))) {}
    ~Lendo() { m_lendo.erase(m_at); }
    Lendo(const Lendo&) = delete;
    Lendo& operator=(const Lendo&) = delete;

private:
    std::multiset<QString>& m_lendo;
    std::multiset<QString>::iterator m_at;
};

// Counts a piece of work under way while it lasts.
class Contagem {
public:
    explicit Contagem(int& n) : m_n(n) { ++m_n; }
    ~Contagem() { --m_n; }
    Contagem(const Contagem&) = delete;
    Contagem& operator=(const Contagem&) = delete;

private:
    int& m_n;
};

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

QString numeroComoTexto(double value)
{
    return value == static_cast<double>(static_cast<int64_t>(value)) ? QString::number(static_cast<int64_t>(value)) : QString::number(value);
}

} // namespace

void MainWindowCore::ExportarTb(const QString& Caminho)
{
    const QString path = !Caminho.isEmpty() ? Caminho : !CaminhoLista.isEmpty() ? CaminhoLista : m_ports.defaultListPath;
    avisarGravacao(path, GravarLista(path));
}

void MainWindowCore::avisarGravacao(const QString& path, int32_t erro)
{
    if (erro == kListaNaoGravada)
        return;
    const QString guardada = std::exchange(m_listaGuardada, QString());
    if (FimDaSessao) {
        // Nobody is there to answer a box.
        if (erro != 0)
            std::fprintf(stderr, "Vidlark: o arquivo %s não pôde ser salvo: %d%s\n", qPrintable(path), erro, qPrintable(textoErro(erro)));
        if (!guardada.isEmpty())
            std::fprintf(stderr, "Vidlark: o arquivo %s foi guardado como %s\n", qPrintable(path), qPrintable(guardada));
        return;
    }
    const QString onde = guardada.isEmpty() ? QString()
                                            : QStringLiteral("ele foi guardado como <b>") + vellumark::VL::MarkupLiteral(guardada)
                                                  + QStringLiteral("</b>.");
    if (erro != 0)
        host().MsgBox(QStringLiteral("O arquivo <b>") + vellumark::VL::MarkupLiteral(path) + QStringLiteral("</b> não pôde ser salvo.<br><br>")
                          + QString::number(erro) + textoErro(erro) + MotivoRecusaListaTb(path)
                          + (onde.isEmpty() ? QString() : QStringLiteral("<br><br>Não tinha sido lido por inteiro: ") + onde),
                      caixas::Aviso, 15000);
    else if (!onde.isEmpty())
        host().MsgBox(QStringLiteral("<b>Atenção</b>: O arquivo <b>") + vellumark::VL::MarkupLiteral(path)
                          + QStringLiteral("</b> não tinha sido lido por inteiro. Antes de ser substituído, ") + onde,
                      caixas::Aviso, 15000);
}

void MainWindowCore::GravarEstadoDasLinhas()
{
    if (gone() || m_timerGravacao != 0)
        return;
    const int64_t espera = m_ultimaGravacaoEstado ? *m_ultimaGravacaoEstado + kIntervaloGravacaoMs - plat::ClockMilliseconds() : 0;
    if (espera <= 0) {
        gravarEstadoAgora();
        return;
    }
    // A timer of the loop: the run goes on meanwhile.
    const std::weak_ptr<MainWindowCore> weak = weak_from_this();
    m_timerGravacao = plat::SetTimer(0, 0, static_cast<plat::UINT>(espera), [weak](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
        plat::KillTimer(0, id);
        const auto self = weak.lock();
        if (!self || self->m_timerGravacao != id)
            return;
        self->m_timerGravacao = 0;
        if (!self->gone())
            self->gravarEstadoAgora();
    });
    if (m_timerGravacao == 0)
        gravarEstadoAgora();
}

void MainWindowCore::gravarEstadoAgora()
{
    const auto self = shared_from_this();
    m_ultimaGravacaoEstado = plat::ClockMilliseconds();
    const int32_t erro = GravarLista(CaminhoLista);
    if (erro == 0)
        m_falhaGravacaoDita = false;
    if (erro > 0 && std::exchange(m_falhaGravacaoDita, true))
        return;
    avisarGravacao(CaminhoLista, erro);
}

int32_t MainWindowCore::GravarLista(const QString& Caminho)
{
    const QString chave = chaveLista(Caminho);
    if (m_listasLendo.count(chave) || (ListaPorLer && chave == chaveLista(CaminhoLista)))
        return kListaNaoGravada;
    const IDownloadGrid& g = grid();
    std::vector<ListaTbLinha> linhas;
    linhas.reserve(static_cast<size_t>(g.ListCount()));
    for (int32_t row = 0; row < g.ListCount(); ++row) {
        ListaTbLinha linha;
        linha.campos.reserve(2 + g.Cols());
        linha.campos << (g.RowChecked(row) ? QStringLiteral("S") : QStringLiteral("N")) << g.RowTag(row);
        for (int32_t col = 0; col < g.Cols(); ++col)
            linha.campos << (col == coluna::Status ? numeroComoTexto(ValorStatus(g.CellText(row, col))) : g.CellText(row, col));
        linha.link = g.CellTag(row, coluna::Titulo);
        linha.identidade = IdentidadeDaLinha(g, row);
        linhas.push_back(std::move(linha));
    }
    if (m_listasIncompletas.count(chave)) {
        if (NomeOcupado(Caminho)) {
            const QString guardada = GuardarComNovoNome(Caminho);
            if (guardada.isEmpty())
                return NumeroErroArquivo(errno, Caminho);
            m_listaGuardada = guardada;
        }
        m_listasIncompletas.erase(chave);
    }
    return GravarListaTb(Caminho, EscreverListaTb(linhas));
}

void MainWindowCore::DescartarArquivoLista(const QString& Caminho)
{
    const QString chave = chaveLista(Caminho);
    if (!m_listasIncompletas.count(chave) && !m_listasLendo.count(chave)) {
        ApagarArquivoExato(Caminho);
        return;
    }
    if (NomeOcupado(Caminho) && !GuardarComNovoNome(Caminho).isEmpty())
        m_listasIncompletas.erase(chave);
}

bool MainWindowCore::ImportarTb(const QString& Caminho)
{
    const auto self = shared_from_this();
    // The loop runs while the rows come in (between slices of the work, in
    // a box, in the error handler): nothing writes over the file meanwhile,
    // and no run of the queue starts on the list before it was read.
    const QString chave = chaveLista(Caminho);
    const Lendo lendo(m_listasLendo, chave);
    const Contagem importando(m_importacoes);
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

    LeitorListaTb leitor(Caminho);
    const QString presets = m_ports.programFolder + QStringLiteral("/Config/mwrapper.xml");
    std::map<QString, bool> conhecidos; // the presets file is read once per preset name
    std::map<QString, QString> pastas;  // rows share a few folders
    ListaTbLinha linha;
    for (bool mais = true; mais;) {
        if (!leitor.proxima(linha)) {
            mais = leitor.ler();
        } else {
            const QStringList& f = linha.campos;
            const double status = ValorStatus(f[5]);
            const QString servidor = f[4] == QLatin1String("0") ? ServidorUrl(f[1], true) : f[4];
            const QString estado = !f[7].trimmed().isEmpty() && QFileInfo(f[7]).isFile() ? numeroComoTexto(status) + QLatin1Char('%')
                                                                                        : QStringLiteral("0%");
            // A preset the presets file lacks falls back to the standard one.
            QString formato = f[3];
            if (formato != kNaoConverter) {
                auto known = conhecidos.find(formato);
                if (known == conhecidos.end())
                    known = conhecidos.emplace(formato, converter().VerificaFormato(formato, presets)).first;
                if (!known->second)
                    formato = kFormatoPadrao;
            }
            auto pasta = pastas.find(f[6]);
            if (pasta == pastas.end())
                pasta = pastas.emplace(f[6], limparPasta(f[6])).first;
            // The fields came split at TABs and the title holds none: one row of nine cells.
            const QStringList celulas{TituloDaLinha(f[2]), formato, servidor, estado, pasta->second, f[7], f[8], f[9], f[10]};
            const int32_t row = g.AddItem(celulas.join(QLatin1Char('\t')));
            if (row < 0)
                break;
            g.setRowTag(row, f[1]);
            g.setRowData(row, NumeroAleatorio());
            if (linha.link)
                g.setCellTag(row, coluna::Titulo, linkDaWeb(*linha.link));
            if (!linha.identidade.isEmpty())
                DefinirIdentidadeDaLinha(g, row, linha.identidade);
            CentralizarCelulas(row);
        }
        if (!seguir())
            return false;
    }
    const int32_t erro = leitor.erro();
    // A file there but not read whole is kept before anything replaces it.
    if ((erro != 0 && NomeOcupado(Caminho)) || leitor.ignoradas() > 0)
        m_listasIncompletas.insert(chave);
    else
        m_listasIncompletas.erase(chave);
    if (erro != 0)
        host().MsgBox(QStringLiteral("O arquivo <b>") + vellumark::VL::MarkupLiteral(Caminho) + QStringLiteral("</b> não pôde ser aberto.<br><br>")
                          + QString::number(erro) + textoErro(erro) + MotivoRecusaListaTb(Caminho),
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
    LinhasMudaram();
    ListaAlterada = true;
    if (leitor.ignoradas() > 0) {
        host().MsgBox(QStringLiteral("<b>Atenção</b>: ") + QString::number(leitor.ignoradas()) + QStringLiteral(" linha(s) do arquivo <b>")
                          + vellumark::VL::MarkupLiteral(Caminho) + QStringLiteral("</b> não puderam ser lidas (")
                          + QString::number(kFormatoDesconhecido) + textoErro(kFormatoDesconhecido)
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
