#pragma once
// The saves of the download list to its files: here and now (the close,
// the session's end, the error handler), or soon, as the list changes
// (once a second at most, every change meanwhile in the next) and for the
// list menu's export. A save made soon turns the rows into text on the
// interface thread in slices, between which the loop runs, and the
// ListFileWriter writes the text off it. One save at a time; a save whose
// rows moved meanwhile (removed, sorted, cleared) begins again from the
// first.
//
// The saver reads the list through ListaParaGravar alone, and keeps which
// list files this run did not read whole: kept under a new name before
// anything replaces or removes them.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include <QByteArray>
#include <QString>

#include "vidlark/mainwindow/ListFileWriter.h"

namespace vidlark {

// What the saves read of the list and of the window.
struct ListaParaGravar {
    // The rows, and the line of the list file of one appended to `saida`
    // (`campos` is memory the calls share).
    std::function<int32_t()> linhas;
    std::function<void(int32_t linha, QString& campos, QByteArray& saida)> linhaListaTb;
    // Moves whenever an index may name another row than before, or rows
    // left out stop being left out: a save being made begins again.
    std::function<uint64_t()> ordem;
    // The row came in with a read under way: a read is written whole or
    // not at all, so it is left out until all of it is in.
    std::function<bool(int32_t linha)> emLeitura;
    // A list file is being read into the list: the list is saved once it
    // is in.
    std::function<bool()> lendoLista;
    // That file (ChaveListaTb) is being read: nothing writes over it.
    std::function<bool(const QString& chave)> lendoArquivo;
    // The list open, and whether it is still to be read (its file is not
    // written before).
    std::function<QString()> caminhoLista;
    std::function<bool()> listaPorLer;
    // The window is still there: once it went nothing is begun or told.
    std::function<bool()> ativa;
    // A save ended and is told: `erro` (0: written; else the file-error
    // number), and the name the file it replaced was kept under first
    // (empty: none).
    std::function<void(const QString& caminho, int32_t erro, const QString& guardada)> avisar;
};

class SalvamentoDaLista {
public:
    // `dono` lives as long as the list: the saver's timers, slices and the
    // writer's news do nothing once it is gone, and a call that lets the
    // loop run holds it meanwhile.
    SalvamentoDaLista(std::weak_ptr<void> dono, ListaParaGravar lista);
    ~SalvamentoDaLista();
    SalvamentoDaLista(const SalvamentoDaLista&) = delete;
    SalvamentoDaLista& operator=(const SalvamentoDaLista&) = delete;

    static constexpr int32_t kNaoGravada = -1;
    static constexpr int kIntervaloMs = 1000;

    // Writes the list to `caminho` here and now, without a word: 0 when
    // written, kNaoGravada when the file may not be written now, else the
    // file-error number. A list file being read, or the list open before it
    // was read, is not written; one this run did not read whole is first
    // kept under a new name. Saves asked for earlier are done first, and
    // one of this file is dropped.
    int32_t gravarAgora(const QString& caminho);
    // The outcome of gravarAgora told (nothing for kNaoGravada).
    void avisar(const QString& caminho, int32_t erro);
    // The list open is written soon: at once when the last such save began
    // a second ago or more, else once that second is over, one save for
    // every change meanwhile. A failing save is told once, until one
    // succeeds again.
    void gravarEmBreve();
    // The list is written to another file soon (the list menu's export),
    // as the list is saved; a failure is told once known.
    void exportarEmBreve(const QString& caminho);
    // What was asked to be written soon and is not on disk yet is written
    // here and now, but for the list while a list file is read into it.
    void gravarPendentesAgora();
    // Something asked for is not on disk yet.
    bool pendente() const;
    // Removes a list file here and now (the user deleted its list); one
    // this run did not read whole is kept under a new name instead. A save
    // of it asked for earlier is dropped.
    void apagarAgora(const QString& caminho);
    // A list file (ChaveListaTb) was read: whole, or not (refused, lines
    // skipped), and then kept under a new name before it is replaced.
    void lida(const QString& chave, bool inteira);
    // The window goes: a save due or being made is dropped (one the writer
    // has whole is written before the saver goes).
    void parar();

private:
    // A save being made: its rows turned into text a slice at a time.
    struct Gravacao {
        QString caminho;
        uint64_t job = 0;
        int32_t proxima = 0;      // the next row
        uint64_t ordem = 0;       // the rows' order when it began
        bool lista = false;       // of the list open (its failures are told once)
        bool entregue = false;    // every row handed over: the writer ends it
        bool algumaLinha = false; // a row was written
    };

    ListFileWriter& escritor();
    // Starts the next save asked for, when none is being made and its time
    // came; else sets the timer that starts it.
    void proxima();
    // A save of `caminho` begins (its rows turned into text in slices when
    // `emFatias`); false when the file may not be written now.
    bool iniciar(const QString& caminho, bool emFatias);
    // Turns rows of the save being made into text (all of them when not
    // `fatia`), and hands the save over to the writer once they are done.
    void continuar(bool fatia);
    // The next slice, on the loop's next pass or `atrasoMs` later.
    void agendarFatia(int atrasoMs);
    // Drops the save being made (its file stays as it was).
    void abandonar();
    // What the writer did with the saves handed over: told, but for the
    // outcome of `jobCalado`, which goes to *erroCalado.
    void terminadas(uint64_t jobCalado = 0, int32_t* erroCalado = nullptr);
    // The saves asked for that are not on disk yet, written here and now;
    // a save of `substituido` is dropped instead (a write of it follows).
    void concluir(const QString& substituido);
    bool ehDaLista(const QString& chave) const;

    std::weak_ptr<void> m_dono;
    ListaParaGravar m_lista;
    // The files this run did not read whole: never written over as they are.
    std::set<QString> m_incompletas;
    // Where the last write kept the file it replaced (the user is told).
    QString m_guardada;
    // The clock when the last save of the list began, the timer of the one
    // due (0: none), whether its failure was told, the list asked to be
    // saved, exports asked for, the save being made, those handed over to
    // the writer (their path and whether they are the list's), and whether
    // the next slice is posted.
    std::optional<int64_t> m_ultimaDaLista;
    uint64_t m_timer = 0;
    bool m_falhaDita = false;
    bool m_listaPorGravar = false;
    std::deque<QString> m_exportacoes;
    std::optional<Gravacao> m_gravacao;
    std::map<uint64_t, std::pair<QString, bool>> m_noEscritor;
    bool m_fatiaAgendada = false;
    std::unique_ptr<ListFileWriter> m_escritor;
};

} // namespace vidlark
