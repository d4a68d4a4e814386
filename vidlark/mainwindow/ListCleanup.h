#pragma once
// The list menu's commands that change many rows at once: clear the
// finished rows, restart every row or the selected one, delete the rows in
// error, delete the whole list. Each asks first and checks again, when it
// runs, that the work it would disturb is not under way and that no list
// file is being read in (the menu was built earlier, and the question let
// the loop run). The removals go in one pass from the bottom with painting
// off; the list file follows at once, as after a row's new state (the
// default one is deleted with the whole list). A restart deletes only the
// row's work file in the engine's folder and the row's finished file when
// it lies inside the row's own folder, each by its exact name.

namespace vidlark {

class MainWindowCore;

void LimparDownloadsConcluidos(MainWindowCore& core);
void ReiniciarTodosDownloads(MainWindowCore& core);
void ReiniciarDownloadSelecionado(MainWindowCore& core);
void ExcluirUrlsInvalidas(MainWindowCore& core);
void ExcluirListaDownloads(MainWindowCore& core);

} // namespace vidlark
