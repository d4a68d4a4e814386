// Writing the list to a file: here and now (ExportarTb, GravarLista: the
// close, the error handler), or as the list changes (SalvarLista) and for
// the list menu's export: the rows turned into text on the interface
// thread in slices, between which the loop runs, and the text written off
// it by the ListFileWriter. One save at a time, the list's at most once a
// second, every change meanwhile in the next; a save whose rows moved
// meanwhile (removed, sorted) begins again from the first.
#include "vidlark/mainwindow/MainWindowCore.h"

#include <cstdio>
#include <utility>

#include <QElapsedTimer>

#include "platform/win/EndSignals.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/mainwindow/ListaTb.h"
#include "vidlark/mainwindow/ListaTbFile.h"
#include "vidlark/mainwindow/ListFiles.h"

namespace vidlark {

namespace {

// A slice of a save turns rows into text for about this long.
constexpr qint64 kFatiaMs = 8;
// Text goes to the writer in pieces of this size, and waits while more
// than twice as much is not written yet: the next slice comes this much
// later.
constexpr qsizetype kPedaco = 1024 * 1024;
constexpr int kEsperaEscritorMs = 10;

} // namespace

void MainWindowCore::linhaListaTb(int32_t row, QString& campos, QByteArray& saida) const
{
    const IDownloadGrid& g = grid();
    campos.clear();
    campos += g.RowChecked(row) ? QLatin1Char('S') : QLatin1Char('N');
    campos += QLatin1Char('\t');
    campos += g.RowTag(row);
    for (int32_t col = 0; col < g.Cols(); ++col) {
        campos += QLatin1Char('\t');
        campos += col == coluna::Status ? NumeroStatusListaTb(ValorStatus(g.CellText(row, col))) : g.CellText(row, col);
    }
    AcrescentarLinhaListaTb(saida, campos, g.CellTag(row, coluna::Titulo), IdentidadeDaLinha(g, row));
}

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
    // Past the largest list read: the reader would refuse the file.
    const QString motivo = erro == kFormatoDesconhecido
                               ? QStringLiteral("<br>A lista passaria de 64 MB, o maior tamanho de lista que o Vidlark consegue abrir.")
                               : MotivoRecusaListaTb(path);
    if (plat::sessionEnding()) {
        // Nobody is there to answer a box.
        if (erro != 0)
            std::fprintf(stderr, "Vidlark: o arquivo %s não pôde ser salvo: %d%s\n", qPrintable(path), erro, qPrintable(TextoErroListaTb(erro)));
        if (!guardada.isEmpty())
            std::fprintf(stderr, "Vidlark: o arquivo %s foi guardado como %s\n", qPrintable(path), qPrintable(guardada));
        return;
    }
    const QString onde = guardada.isEmpty() ? QString()
                                            : QStringLiteral("ele foi guardado como <b>") + vellumark::VL::MarkupLiteral(guardada)
                                                  + QStringLiteral("</b>.");
    if (erro != 0)
        host().MsgBox(QStringLiteral("O arquivo <b>") + vellumark::VL::MarkupLiteral(path) + QStringLiteral("</b> não pôde ser salvo.<br><br>")
                          + QString::number(erro) + TextoErroListaTb(erro) + motivo
                          + (onde.isEmpty() ? QString() : QStringLiteral("<br><br>Não tinha sido lido por inteiro: ") + onde),
                      caixas::Aviso, 15000);
    else if (!onde.isEmpty())
        host().MsgBox(QStringLiteral("<b>Atenção</b>: O arquivo <b>") + vellumark::VL::MarkupLiteral(path)
                          + QStringLiteral("</b> não tinha sido lido por inteiro. Antes de ser substituído, ") + onde,
                      caixas::Aviso, 15000);
}

int32_t MainWindowCore::GravarLista(const QString& Caminho)
{
    const auto self = shared_from_this();
    // What was asked before is written first; a save of this file is
    // dropped: this one follows.
    concluirGravacoes(Caminho);
    if (gone() || !iniciarGravacao(Caminho, false))
        return kListaNaoGravada;
    const uint64_t job = m_gravacao->job;
    continuarGravacao(false);
    escritor().wait();
    int32_t erro = 0;
    gravacoesTerminadas(job, &erro);
    return erro;
}

void MainWindowCore::ExportarTbEmSegundoPlano(const QString& Caminho)
{
    if (gone() || Caminho.isEmpty())
        return;
    m_exportacoes.push_back(Caminho);
    proximaGravacao();
}

void MainWindowCore::SalvarLista()
{
    if (gone())
        return;
    m_listaPorSalvar = true;
    proximaGravacao();
}

void MainWindowCore::SalvarPendente()
{
    if (SalvamentoPendente())
        concluirGravacoes(QString());
}

bool MainWindowCore::SalvamentoPendente() const
{
    return m_listaPorSalvar || !m_exportacoes.empty() || m_gravacao || !m_noEscritor.empty();
}

ListFileWriter& MainWindowCore::escritor()
{
    if (!m_escritor) {
        const std::weak_ptr<MainWindowCore> weak = weak_from_this();
        m_escritor = std::make_unique<ListFileWriter>([weak] {
            if (const auto self = weak.lock())
                self->gravacoesTerminadas();
        });
    }
    return *m_escritor;
}

void MainWindowCore::proximaGravacao()
{
    // One save at a time: the next begins once the writer is done with it.
    if (gone() || m_gravacao || !m_noEscritor.empty())
        return;
    while (!m_exportacoes.empty()) {
        const QString caminho = m_exportacoes.front();
        m_exportacoes.pop_front();
        if (iniciarGravacao(caminho, true))
            return;
    }
    // Not a list half read: the import saves it once it is read.
    if (!m_listaPorSalvar || m_timerGravacao != 0 || ImportandoLista())
        return;
    const int64_t espera = m_ultimaGravacaoEstado ? *m_ultimaGravacaoEstado + kIntervaloGravacaoMs - plat::ClockMilliseconds() : 0;
    if (espera > 0) {
        // A timer of the loop: the run goes on meanwhile.
        const std::weak_ptr<MainWindowCore> weak = weak_from_this();
        m_timerGravacao = plat::SetTimer(0, 0, static_cast<plat::UINT>(espera), [weak](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
            plat::KillTimer(0, id);
            const auto self = weak.lock();
            if (!self || self->m_timerGravacao != id)
                return;
            self->m_timerGravacao = 0;
            self->proximaGravacao();
        });
        if (m_timerGravacao != 0)
            return;
    }
    m_listaPorSalvar = false;
    m_ultimaGravacaoEstado = plat::ClockMilliseconds();
    iniciarGravacao(CaminhoLista, true);
}

bool MainWindowCore::iniciarGravacao(const QString& caminho, bool emFatias)
{
    const QString chave = ChaveListaTb(caminho);
    if (chave.isEmpty() || m_listasLendo.count(chave) || (ListaPorLer && chave == ChaveListaTb(CaminhoLista)))
        return false;
    const bool lista = chave == ChaveListaTb(CaminhoLista);
    // A file this run did not read whole is kept before it is replaced.
    const uint64_t job = escritor().begin(caminho, m_listasIncompletas.count(chave) > 0);
    m_noEscritor.emplace(job, std::pair{caminho, lista});
    m_gravacao = Gravacao{caminho, job, 0, m_versaoLinhas, lista, false, false};
    if (emFatias)
        agendarFatia(0);
    return true;
}

void MainWindowCore::agendarFatia(int atrasoMs)
{
    if (std::exchange(m_fatiaAgendada, true))
        return;
    const std::weak_ptr<MainWindowCore> weak = weak_from_this();
    auto fatia = [weak] {
        const auto self = weak.lock();
        if (!self)
            return;
        self->m_fatiaAgendada = false;
        if (!self->gone())
            self->continuarGravacao(true);
    };
    // Later while the writer catches up; at once on the loop's next pass.
    if (atrasoMs > 0 && plat::SetTimer(0, 0, static_cast<plat::UINT>(atrasoMs), [fatia](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
            plat::KillTimer(0, id);
            fatia();
        }) != 0)
        return;
    plat::PostTask(fatia);
}

void MainWindowCore::continuarGravacao(bool fatia)
{
    if (!m_gravacao || m_gravacao->entregue)
        return;
    Gravacao& g = *m_gravacao;
    // Not a list half read: saved once the import ends.
    if (fatia && g.lista && ImportandoLista()) {
        abandonarGravacao();
        m_listaPorSalvar = true;
        return;
    }
    ListFileWriter& w = escritor();
    if (g.versao != m_versaoLinhas) {
        // The rows moved since it began: again from the first.
        const QString caminho = g.caminho;
        abandonarGravacao();
        if (!iniciarGravacao(caminho, false))
            return;
    }
    // The text waits while the writer has much of it still to write: a
    // slice for later (the interface thread never waits for the disk), or
    // a wait here when the save is made at once.
    const auto escritorAtrasado = [&w] { return w.pendingBytes() > 2 * kPedaco; };
    if (fatia && escritorAtrasado()) {
        agendarFatia(kEsperaEscritorMs);
        return;
    }
    Gravacao& atual = *m_gravacao;
    const IDownloadGrid& linhas = grid();
    QElapsedTimer relogio;
    relogio.start();
    QString campos;
    QByteArray pedaco;
    while (atual.proxima < linhas.ListCount()) {
        // A read under way is written whole or not at all: not yet.
        const int32_t row = atual.proxima++;
        if (!m_chavesEmLeitura.empty() && m_chavesEmLeitura.count(linhas.RowData(row)))
            continue;
        linhaListaTb(row, campos, pedaco);
        atual.algumaLinha = true;
        if (pedaco.size() >= kPedaco) {
            if (!fatia)
                w.waitBelow(2 * kPedaco);
            w.append(atual.job, std::exchange(pedaco, QByteArray()));
            if (fatia && escritorAtrasado())
                break;
        }
        if (fatia && atual.proxima % 64 == 0 && relogio.elapsed() >= kFatiaMs)
            break;
    }
    if (atual.proxima < linhas.ListCount()) {
        w.append(atual.job, std::move(pedaco));
        agendarFatia(escritorAtrasado() ? kEsperaEscritorMs : 0);
        return;
    }
    // A list without rows is one CR LF.
    if (!atual.algumaLinha)
        pedaco = "\r\n";
    w.append(atual.job, std::move(pedaco));
    w.end(atual.job, true);
    atual.entregue = true;
}

void MainWindowCore::abandonarGravacao()
{
    if (m_gravacao && !m_gravacao->entregue)
        escritor().end(m_gravacao->job, false);
    m_gravacao.reset();
}

void MainWindowCore::gravacoesTerminadas(uint64_t jobCalado, int32_t* erroCalado)
{
    if (!m_escritor)
        return;
    const auto self = shared_from_this();
    for (const auto& [job, outcome] : m_escritor->takeEnded()) {
        const auto it = m_noEscritor.find(job);
        if (it == m_noEscritor.end())
            continue;
        const auto [caminho, lista] = it->second;
        m_noEscritor.erase(it);
        const bool feita = m_gravacao && m_gravacao->job == job;
        if (feita)
            m_gravacao.reset();
        if (!outcome.guardada.isEmpty() || outcome.escrito) {
            m_listasIncompletas.erase(ChaveListaTb(caminho));
            if (!outcome.guardada.isEmpty())
                m_listaGuardada = outcome.guardada;
        }
        if (job == jobCalado) {
            *erroCalado = outcome.erro;
            continue;
        }
        // A save dropped says nothing: the one that replaces it does.
        if (!feita || gone())
            continue;
        // The list's failures are told once, until a save succeeds again.
        if (lista && outcome.erro == 0)
            m_falhaGravacaoDita = false;
        if (lista && outcome.erro > 0 && std::exchange(m_falhaGravacaoDita, true))
            continue;
        avisarGravacao(caminho, outcome.erro);
    }
    if (!gone())
        proximaGravacao();
}

void MainWindowCore::concluirGravacoes(const QString& substituido)
{
    const auto self = shared_from_this();
    const QString chave = ChaveListaTb(substituido);
    if (!chave.isEmpty() && chave == ChaveListaTb(CaminhoLista)) {
        m_listaPorSalvar = false;
        if (m_timerGravacao != 0)
            plat::KillTimer(0, std::exchange(m_timerGravacao, 0));
    }
    while (!gone()) {
        if (m_gravacao && !m_gravacao->entregue) {
            if (!chave.isEmpty() && ChaveListaTb(m_gravacao->caminho) == chave)
                abandonarGravacao();
            else
                continuarGravacao(false);
        }
        if (m_escritor) {
            m_escritor->wait();
            gravacoesTerminadas();
        }
        if (gone() || m_gravacao)
            continue;
        if (!m_exportacoes.empty()) {
            const QString caminho = m_exportacoes.front();
            m_exportacoes.pop_front();
            iniciarGravacao(caminho, false);
        } else if (m_listaPorSalvar && !ImportandoLista()) {
            m_listaPorSalvar = false;
            if (m_timerGravacao != 0)
                plat::KillTimer(0, std::exchange(m_timerGravacao, 0));
            m_ultimaGravacaoEstado = plat::ClockMilliseconds();
            iniciarGravacao(CaminhoLista, false);
        }
        if (!m_gravacao)
            return;
    }
}

} // namespace vidlark
