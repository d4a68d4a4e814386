#pragma once
// The numbers the user's ribbon and list menu give the commands the tests
// click: written here on their own, not read from the command table, so
// that a row with a wrong number fails the tests.

#include <cstdint>

// The ribbon's buttons by index.
namespace botao {
constexpr int16_t AdicionarVarios = 1;
constexpr int16_t Opcoes = 5;
constexpr int16_t SitesSuportados = 6;
constexpr int16_t HistoricoDownloads = 10;
constexpr int16_t Sobre = 12;
} // namespace botao

// The list menu's entries by number.
namespace entrada {
constexpr int32_t LimparConcluidos = 5;
constexpr int32_t ReiniciarTodos = 7;
constexpr int32_t ReiniciarSelecionado = 8;
constexpr int32_t Importar = 21;
constexpr int32_t Exportar = 22;
constexpr int32_t ExcluirInvalidas = 24;
constexpr int32_t ExcluirLista = 25;
constexpr int32_t UrlCompactada = 27;
} // namespace entrada
