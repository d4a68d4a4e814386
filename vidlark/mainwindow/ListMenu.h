#pragma once
// The download list's context menu: its 32 entries (captions, separators,
// the greying of each from the selected row and the queue's state) as a
// table, so that the menu is built from a state and tested without a
// window. The commands themselves are MainWindowCommands::ExecutarComandoMenu.

#include <cstdint>

#include <QStringList>

namespace vidlark {

class MainWindowCore;

// The commands by entry number (the separators are 2, 6, 10, 17, 20, 23, 26 and 28).
namespace entrada {
constexpr int32_t Preview = 1;
constexpr int32_t Adicionar = 3;
constexpr int32_t Remover = 4;
constexpr int32_t LimparConcluidos = 5;
constexpr int32_t ReiniciarTodos = 7;
constexpr int32_t ReiniciarSelecionado = 8;
constexpr int32_t GerenciadorExterno = 9;
constexpr int32_t AbrirExecutar = 11;
constexpr int32_t AbrirLocal = 12;
constexpr int32_t AlterarLocal = 13;
constexpr int32_t ExibirLocal = 14;
constexpr int32_t CopiarPara = 15;
constexpr int32_t MoverPara = 16;
constexpr int32_t CopiarLink = 18;
constexpr int32_t AbrirLink = 19;
constexpr int32_t Importar = 21;
constexpr int32_t Exportar = 22;
constexpr int32_t ExcluirInvalidas = 24;
constexpr int32_t ExcluirLista = 25;
constexpr int32_t UrlCompactada = 27;
constexpr int32_t Facebook = 29;
constexpr int32_t Twitter = 30;
constexpr int32_t GooglePlus = 31;
constexpr int32_t Blogger = 32;
constexpr int32_t Total = 32;
} // namespace entrada

// What the greying reads.
struct EstadoMenuLista {
    // The list has rows and one is selected.
    bool linhaSelecionada = false;
    // The row's server is the main video site.
    bool videoSitePrincipal = false;
    // The row is the one the queue works on, and it is busy.
    bool linhaEmProcesso = false;
    bool convertendo = false;
    // A conversion, a download or a link search runs.
    bool motoresOcupados = false;
    // A row is being finished or a downloaded file copied or moved (the
    // list-wide restart and deletion wait for it).
    bool finalizando = false;
    // The file the row names exists.
    bool arquivoExiste = false;
    // The row's status value.
    double status = 0;
    // Some row of the list is in error.
    bool urlsInvalidas = false;
};

// The state of the list and the queue now, for the grid's current row.
EstadoMenuLista EstadoMenu(MainWindowCore& core);
// The 32 entries as MostrarMenu takes them ("caption|TEXTO",
// "caption|DESABILITADO" or "|SEPARADOR").
QStringList EntradasMenuLista(const EstadoMenuLista& estado);
// The entry is a command that may be chosen in that state.
bool EntradaHabilitada(const EstadoMenuLista& estado, int32_t numero);

} // namespace vidlark
