#pragma once
// The main window's start-up and closing, headless: the list file a start
// opens, the banners and the central-server notice of the load, and the
// check that every request to close the window goes through.

#include <array>
#include <functional>

#include <QString>

#include "vidlark/mainwindow/TrabalhoEmCurso.h"

namespace vidlark {

class IBanner;
class IMainWindowHost;
class MainWindowCore;

// The list file a command line names: the whole text, quotes removed,
// when it holds ".Tb"; else empty.
QString ListaDaLinhaComando(const QString& linhaComando);

// Creation: the ".Tb" file the command line names (quotes removed) when it
// imports rows, else the default list when it exists. Sets CaminhoLista;
// a list other than the default one is announced. Until it ends the list
// counts as not read (ListaPorLer), so nothing writes over its file. (What
// a save killed half-way left goes earlier, with the program's other
// partial files: PartialFilesRecord.)
void AbrirListaInicial(MainWindowCore& core, const QString& linhaComando);

// What a later start hears of the list it handed over.
enum class RespostaListaEntregue {
    // Its rows are in the list (or it added nothing, and said why where
    // there is a reason: the list open, none, a file without lines).
    Tomada,
    // Its rows are not in the list: the file could not be read, its rows
    // would take the list past the largest list read, or none of its lines
    // could be read. This copy said why.
    NaoLida,
    // The session's end or the window's close came first, which leaves
    // the rows out (a read cut short keeps none).
    Deixada,
};

// A later start handed this copy its list file (ListaDaLinhaComando): its
// rows are added to the list open and the list saved, as the list menu's
// import does (rows that would take the list past the largest list file
// read are refused). The list already open, or none, adds nothing. While
// a list file is being read it waits for that read to end. `resposta`
// hears once how it went.
void ImportarListaDeOutraCopia(MainWindowCore& core, const QString& lista,
                               std::function<void(RespostaListaEntregue)> resposta = {});

// The session is ending (SIGTERM, SIGINT, SIGHUP): from now on the close is
// not refused and asks nothing (plat::endSession); a save due is written at
// once; the conversion, the transfer and the link search stop as on a
// cancel, and a copy stops with its partial file removed (its row stays
// unfinished); the list is written.
void EncerrarSessao(MainWindowCore& core);

// Load step 12: the banners from fields 3 to 5 of the start-up reply
// ("·"-separated), each kept ("address|referrer" whole) for the next start;
// stored ones when the reply lacks them. An empty reply shows the notice
// about the central server; the banners then get their stored texts when
// the computer is on line (asked only when a banner is there), none
// otherwise. Without a web service configured an empty reply hides the
// banners and nothing is asked or shown. Banners may be null (the window
// has no banner control yet).
void CarregarBanners(const QString& resposta, const std::array<IBanner*, 3>& banners, const std::function<bool()>& online,
                     IMainWindowHost& host);

// The first reason the window may not close now (the converter, audio
// converter or burner window open; converting; copying; downloading;
// resolving a link), as its message; empty when it may close, and always
// while the session ends.
QString MotivoParaNaoFechar(const MainWindowCore& core);
// The work the close waits for, each named by MotivoParaNaoFechar. Other
// work ends with the window at its next check: a run or a finishing
// waiting on a box, a list read.
inline constexpr TrabalhoEmCurso kTrabalhoQueImpedeFechar = kMotores.com(Trabalho::Copia);

} // namespace vidlark
