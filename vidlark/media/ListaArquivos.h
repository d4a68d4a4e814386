#pragma once
// The file lists of the converter and burner windows: a row per source file,
// and the list commands both windows offer alike (adding by the open dialog
// or by dropping, removing the ticked rows or the current one, ticking all
// or none). What tells
// the two windows apart is handed in as a ListaArquivos.

#include <cstdint>
#include <functional>

#include <QString>

#include "vidlark/core/SettingNames.h"

namespace plat::forms {
class DataObject;
} // namespace plat::forms

namespace vellumark {
class USFlexGrid;
} // namespace vellumark

namespace vidlark {

// Appends a row for the file: its path in column 0 exactly as given (a tab
// in a name is no column break here), aligned left. The row's index.
int32_t IncluirArquivoNaLista(vellumark::USFlexGrid& grid, const QString& caminho);

// One window's file list as its commands need it.
struct ListaArquivos {
    // The grid; null once the window has unloaded (every box and dialog may
    // outlive it).
    std::function<vellumark::USFlexGrid*()> grade;
    // Whether the window takes a file of that path (by its type).
    std::function<bool(const QString&)> aceita;
    // Whether a path of a multiple choice in the open dialog names a file.
    std::function<bool(const QString&)> existe;
    // The command is refused (busy, or no rows when `precisaLinhas`), its
    // message shown: true.
    std::function<bool(bool precisaLinhas)> recusada;
    // A box of the window; the button pressed.
    std::function<int32_t(const QString& texto, int32_t botoes)> caixa;
    // Rows were added or removed (null: nothing to do).
    std::function<void()> alterada;
};

// The open dialog of the adding: its owner, the setting that remembers its
// folder, its filter and title.
struct DialogoAbrir {
    uint64_t dono = 0;
    Ajuste<QString> pasta;
    QString filtro;
    QString titulo;
};

// The files chosen in the open dialog as new rows; a file the list holds
// already is told in a box and left out.
void IncluirPorDialogo(const ListaArquivos& lista, const DialogoAbrir& dialogo);
// Dropped files as new rows.
void IncluirSoltos(const ListaArquivos& lista, plat::forms::DataObject& Data);
// The ticked rows removed, once the user confirms.
void RemoverMarcados(const ListaArquivos& lista);
// The current row removed, once the user confirms (the Delete key).
void RemoverAtual(const ListaArquivos& lista);
// Every row ticked or unticked.
void MarcarTodos(const ListaArquivos& lista, bool marcado);

// The list's buttons, numbered alike in the converter and burner forms
// (USBtn): add, remove the ticked rows, tick all, untick all.
enum class BotaoLista : int16_t { Incluir = 3, Remover = 4, MarcarTodos = 5, DesmarcarTodos = 6 };
// Runs the command of a list button; false for any other button.
bool CliqueBotaoLista(int16_t Index, const ListaArquivos& lista, const DialogoAbrir& dialogo);

} // namespace vidlark
