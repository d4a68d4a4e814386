#include "vidlark/mainwindow/SalvamentoDaLista.h"

#include <QElapsedTimer>

#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"
#include "vidlark/mainwindow/ListFiles.h"
#include "vidlark/mainwindow/ListaTbFile.h"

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

SalvamentoDaLista::SalvamentoDaLista(std::weak_ptr<void> dono, ListaParaGravar lista) : m_dono(std::move(dono)), m_lista(std::move(lista)) {}

SalvamentoDaLista::~SalvamentoDaLista()
{
    if (m_timer != 0)
        plat::KillTimer(0, m_timer);
}

bool SalvamentoDaLista::ehDaLista(const QString& chave) const
{
    return chave == ChaveListaTb(m_lista.caminhoLista());
}

int32_t SalvamentoDaLista::gravarAgora(const QString& caminho)
{
    const auto dono = m_dono.lock();
    // What was asked before is written first; a save of this file is
    // dropped: this one follows.
    concluir(caminho);
    if (!dono || !m_lista.ativa() || !iniciar(caminho, false))
        return kNaoGravada;
    const uint64_t job = m_gravacao->job;
    continuar(false);
    escritor().wait();
    int32_t erro = 0;
    terminadas(job, &erro);
    return erro;
}

void SalvamentoDaLista::avisar(const QString& caminho, int32_t erro)
{
    if (erro != kNaoGravada)
        m_lista.avisar(caminho, erro, std::exchange(m_guardada, QString()));
}

void SalvamentoDaLista::exportarEmBreve(const QString& caminho)
{
    if (!m_lista.ativa() || caminho.isEmpty())
        return;
    m_exportacoes.push_back(caminho);
    proxima();
}

void SalvamentoDaLista::gravarEmBreve()
{
    if (!m_lista.ativa())
        return;
    m_listaPorGravar = true;
    proxima();
}

void SalvamentoDaLista::gravarPendentesAgora()
{
    if (pendente())
        concluir(QString());
}

bool SalvamentoDaLista::pendente() const
{
    return m_listaPorGravar || !m_exportacoes.empty() || m_gravacao || !m_noEscritor.empty();
}

void SalvamentoDaLista::apagarAgora(const QString& caminho)
{
    // A save of it under way or asked for would bring it back.
    concluir(caminho);
    const QString chave = ChaveListaTb(caminho);
    if (!m_incompletas.count(chave) && !m_lista.lendoArquivo(chave)) {
        ApagarArquivoExato(caminho);
        return;
    }
    if (NomeOcupado(caminho) && !GuardarComNovoNome(caminho).isEmpty())
        m_incompletas.erase(chave);
}

void SalvamentoDaLista::lida(const QString& chave, bool inteira)
{
    if (inteira)
        m_incompletas.erase(chave);
    else
        m_incompletas.insert(chave);
}

void SalvamentoDaLista::parar()
{
    abandonar();
    m_listaPorGravar = false;
    m_exportacoes.clear();
    if (m_timer != 0)
        plat::KillTimer(0, std::exchange(m_timer, 0));
}

ListFileWriter& SalvamentoDaLista::escritor()
{
    if (!m_escritor) {
        m_escritor = std::make_unique<ListFileWriter>([dono = m_dono, this] {
            if (const auto vivo = dono.lock())
                terminadas();
        });
    }
    return *m_escritor;
}

void SalvamentoDaLista::proxima()
{
    // One save at a time: the next begins once the writer is done with it.
    if (!m_lista.ativa() || m_gravacao || !m_noEscritor.empty())
        return;
    while (!m_exportacoes.empty()) {
        const QString caminho = m_exportacoes.front();
        m_exportacoes.pop_front();
        if (iniciar(caminho, true))
            return;
    }
    // Not a list half read: the import saves it once it is read.
    if (!m_listaPorGravar || m_timer != 0 || m_lista.lendoLista())
        return;
    const int64_t espera = m_ultimaDaLista ? *m_ultimaDaLista + kIntervaloMs - plat::ClockMilliseconds() : 0;
    if (espera > 0) {
        // A timer of the loop: the run goes on meanwhile.
        m_timer = plat::SetTimer(0, 0, static_cast<plat::UINT>(espera),
                                 [dono = m_dono, this](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
                                     plat::KillTimer(0, id);
                                     const auto vivo = dono.lock();
                                     if (!vivo || m_timer != id)
                                         return;
                                     m_timer = 0;
                                     proxima();
                                 });
        if (m_timer != 0)
            return;
    }
    m_listaPorGravar = false;
    m_ultimaDaLista = plat::ClockMilliseconds();
    iniciar(m_lista.caminhoLista(), true);
}

bool SalvamentoDaLista::iniciar(const QString& caminho, bool emFatias)
{
    const QString chave = ChaveListaTb(caminho);
    if (chave.isEmpty() || m_lista.lendoArquivo(chave) || (m_lista.listaPorLer() && ehDaLista(chave)))
        return false;
    const bool lista = ehDaLista(chave);
    // A file this run did not read whole is kept before it is replaced.
    const uint64_t job = escritor().begin(caminho, m_incompletas.count(chave) > 0);
    m_noEscritor.emplace(job, std::pair{caminho, lista});
    m_gravacao = Gravacao{caminho, job, 0, m_lista.ordem(), lista, false, false};
    if (emFatias)
        agendarFatia(0);
    return true;
}

void SalvamentoDaLista::agendarFatia(int atrasoMs)
{
    if (std::exchange(m_fatiaAgendada, true))
        return;
    auto fatia = [dono = m_dono, this] {
        const auto vivo = dono.lock();
        if (!vivo)
            return;
        m_fatiaAgendada = false;
        if (m_lista.ativa())
            continuar(true);
    };
    // Later while the writer catches up; at once on the loop's next pass.
    if (atrasoMs > 0 && plat::SetTimer(0, 0, static_cast<plat::UINT>(atrasoMs), [fatia](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
            plat::KillTimer(0, id);
            fatia();
        }) != 0)
        return;
    plat::PostTask(fatia);
}

void SalvamentoDaLista::continuar(bool fatia)
{
    if (!m_gravacao || m_gravacao->entregue)
        return;
    Gravacao& g = *m_gravacao;
    // Not a list half read: saved once the import ends.
    if (fatia && g.lista && m_lista.lendoLista()) {
        abandonar();
        m_listaPorGravar = true;
        return;
    }
    ListFileWriter& w = escritor();
    if (g.ordem != m_lista.ordem()) {
        // The rows moved since it began: again from the first.
        const QString caminho = g.caminho;
        abandonar();
        if (!iniciar(caminho, false))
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
    QElapsedTimer relogio;
    relogio.start();
    QString campos;
    QByteArray pedaco;
    const int32_t linhas = m_lista.linhas();
    while (atual.proxima < linhas) {
        // A read under way is written whole or not at all: not yet (its
        // rows passed over count towards the slice all the same).
        const int32_t row = atual.proxima++;
        if (!m_lista.emLeitura(row)) {
            m_lista.linhaListaTb(row, campos, pedaco);
            atual.algumaLinha = true;
            if (pedaco.size() >= kPedaco) {
                if (!fatia)
                    w.waitBelow(2 * kPedaco);
                w.append(atual.job, std::exchange(pedaco, QByteArray()));
                if (fatia && escritorAtrasado())
                    break;
            }
        }
        if (fatia && atual.proxima % 64 == 0 && relogio.elapsed() >= kFatiaMs)
            break;
    }
    if (atual.proxima < linhas) {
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

void SalvamentoDaLista::abandonar()
{
    if (m_gravacao && !m_gravacao->entregue)
        escritor().end(m_gravacao->job, false);
    m_gravacao.reset();
}

void SalvamentoDaLista::terminadas(uint64_t jobCalado, int32_t* erroCalado)
{
    if (!m_escritor)
        return;
    const auto dono = m_dono.lock();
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
            m_incompletas.erase(ChaveListaTb(caminho));
            if (!outcome.guardada.isEmpty())
                m_guardada = outcome.guardada;
        }
        if (job == jobCalado) {
            *erroCalado = outcome.erro;
            continue;
        }
        // A save dropped says nothing: the one that replaces it does.
        if (!feita || !m_lista.ativa())
            continue;
        // The list's failures are told once, until a save succeeds again.
        if (lista && outcome.erro == 0)
            m_falhaDita = false;
        if (lista && outcome.erro > 0 && std::exchange(m_falhaDita, true))
            continue;
        avisar(caminho, outcome.erro);
    }
    if (m_lista.ativa())
        proxima();
}

void SalvamentoDaLista::concluir(const QString& substituido)
{
    const auto dono = m_dono.lock();
    const QString chave = ChaveListaTb(substituido);
    if (!chave.isEmpty() && ehDaLista(chave)) {
        m_listaPorGravar = false;
        if (m_timer != 0)
            plat::KillTimer(0, std::exchange(m_timer, 0));
    }
    while (m_lista.ativa()) {
        if (m_gravacao && !m_gravacao->entregue) {
            if (!chave.isEmpty() && ChaveListaTb(m_gravacao->caminho) == chave)
                abandonar();
            else
                continuar(false);
        }
        if (m_escritor) {
            m_escritor->wait();
            terminadas();
        }
        if (!m_lista.ativa() || m_gravacao)
            continue;
        if (!m_exportacoes.empty()) {
            const QString caminho = m_exportacoes.front();
            m_exportacoes.pop_front();
            iniciar(caminho, false);
        } else if (m_listaPorGravar && !m_lista.lendoLista()) {
            m_listaPorGravar = false;
            if (m_timer != 0)
                plat::KillTimer(0, std::exchange(m_timer, 0));
            m_ultimaDaLista = plat::ClockMilliseconds();
            iniciar(m_lista.caminhoLista(), false);
        }
        if (!m_gravacao)
            return;
    }
}

} // namespace vidlark
