#pragma once
// The main window's commands, one row each: where the ribbon shows it (its
// button's index, category, caption and picture), where the download
// list's context menu shows it (its entry's number and caption, and when the
// entry is greyed) and what it does. The ribbon's fill and its ButtonClick,
// the menu's entries, its greying and its dispatch all read this one table,
// so a command is added, moved or renamed in its row alone.

#include <cstdint>
#include <vector>

#include "vidlark/mainwindow/RibbonPictures.h"
#include "vidlark/mainwindow/TrabalhoEmCurso.h"

namespace vidlark {

class MainWindowCommands;
class MainWindowCore;
class RibbonCommands;

// What the menu's greying reads: the list, its selected row and the queue.
struct EstadoMenuLista {
    // The list has rows and one is selected.
    bool linhaSelecionada = false;
    // The row's server is the main video site.
    bool videoSitePrincipal = false;
    // The row is the one the queue works on, and it is busy.
    bool linhaEmProcesso = false;
    // The work under way (the entries that wait for some of it are greyed).
    TrabalhoEmCurso trabalho;
    // The file the row names exists.
    bool arquivoExiste = false;
    // The row's status value.
    double status = 0;
    // Some row of the list is in error.
    bool urlsInvalidas = false;

    // The same list and row with no work under way.
    EstadoMenuLista semTrabalho() const
    {
        EstadoMenuLista e = *this;
        e.linhaEmProcesso = false;
        e.trabalho = {};
        return e;
    }
};

// What a command acts on.
struct AlvoComando {
    MainWindowCore& core;
    RibbonCommands& ribbon;
    // The commands of the window's list; null when the ribbon runs the
    // command (a command on the ribbon needs only the two above).
    MainWindowCommands* lista;
};

struct Comando {
    // On the ribbon: the button's index (-1: not there), its category
    // (kCategoriasRibbon), its caption (a line break makes two lines) and
    // its picture.
    int16_t botao = -1;
    int16_t categoria = 0;
    const char16_t* legendaBotao = nullptr;
    FiguraBotao figura = FiguraBotao::Nenhuma;
    // In the list's context menu: the entry's number (0: not there; the
    // numbers no row holds are the separators) and caption; whether it is
    // offered while no row is selected, and when it is greyed while one is
    // (null: never).
    int32_t entrada = 0;
    const char16_t* legendaMenu = nullptr;
    bool semLinha = false;
    bool (*cinza)(const EstadoMenuLista&) = nullptr;
    // It acts on the selected row (its file, its address, its title): chosen
    // from the menu, it acts on the row the menu was opened on, found again
    // by its key, and does nothing once that row left the list.
    bool naLinha = false;
    // The menu's state may have changed by the time the chosen entry runs:
    // true for a command that checks it again itself (and says why it
    // refuses); any other runs only while its entry would still be offered.
    bool conferePorSi = false;
    void (*executar)(const AlvoComando&) = nullptr;
};

// The ribbon's categories by index, all on its one tab.
inline constexpr const char16_t* kCategoriasRibbon[] = {u"Arquivos", u"Download", u"Configurações", u"Ferramentas", u"Ajuda"};

// The command of that button or entry; null when there is none.
const Comando* ComandoDoBotao(int32_t indice);
const Comando* ComandoDaEntrada(int32_t numero);
// The ribbon's buttons in the order they are added: by index.
std::vector<const Comando*> BotoesRibbon();
// The menu's length: its highest entry number.
int32_t TotalEntradasMenu();

} // namespace vidlark
