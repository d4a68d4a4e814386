#pragma once
// What the user asks the burner to do, as the window's burn button builds it
// from its controls and hands it to the logic (GravadorCDDVD::ComandoGravar):
// the project type with its preset, the target and speed, the options by
// name, the disc name, the image file and the list's files. The job works
// on these values, not on the window's controls. What the window tells the
// logic while the job runs changes them for the steps still to come: the
// list as it stands once the burn is confirmed (rows that came or went
// while the question stood), an option ticked (OpcaoAlterada: some boxes
// stay open to clicks while the job runs, see opcaoDisponivel) and the disc
// name typed while the list converts (NomeDiscoAlterado). The project type,
// target, speed and image file stay as the click found them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

#include "platform/runtime/FileMark.h"

namespace vidlark::burner {

// The window's options ("Outras opções"), numbered as its check boxes.
enum class OpcaoGravador {
    Apagar = 1,        // "Apagar o disco antes da gravação"
    ProtecaoBuffer,    // "Usar proteção de buffer"
    Ejetar,            // "Ejetar mídia após a gravação"
    Finalizar,         // "Finalizar o disco"
    DiscoDeUmaVez,     // "Disc-At-Once (Disco de uma vez)"
    Verificar,         // "Verificar dados após a gravação"
    Desligar,          // "Desligar o computador após a gravação"
};

inline constexpr OpcaoGravador PrimeiraOpcao = OpcaoGravador::Apagar;
inline constexpr OpcaoGravador UltimaOpcao = OpcaoGravador::Desligar;

// Every option, in the boxes' order: what is done to all of them goes over
// this list, so an option added (with UltimaOpcao) is never left out.
inline constexpr auto TodasOpcoes = [] {
    std::array<OpcaoGravador, size_t(UltimaOpcao) - size_t(PrimeiraOpcao) + 1> todas{};
    for (size_t i = 0; i < todas.size(); ++i)
        todas[i] = OpcaoGravador(int(PrimeiraOpcao) + int(i));
    return todas;
}();

// The options as the boxes stood: 0 unticked, 1 ticked, 2 grey.
class OpcoesGravacao {
public:
    void set(OpcaoGravador opcao, int32_t valor) { m_valores[size_t(opcao)] = valor; }
    bool marcadaOuCinza(OpcaoGravador opcao) const { return m_valores[size_t(opcao)] != 0; }
    bool marcadaNaoCinza(OpcaoGravador opcao) const { return m_valores[size_t(opcao)] == 1; }

private:
    std::array<int32_t, size_t(UltimaOpcao) + 1> m_valores{};
};

struct PedidoGravacao {
    // The project type: its number (ProjectType::number) and its conversion
    // preset (ProjectType::preset).
    int32_t projeto = 0;
    QString preset;
    // The target's item: 0 the image file, from 1 the recorders (-1: none).
    int32_t destino = -1;
    // The selected write speed's item (-1: none).
    int32_t velocidade = -1;
    OpcoesGravacao opcoes;
    // Trimmed.
    QString nomeDisco;
    // As typed.
    QString arquivoImagem;
    // The file at that name the user agreed to replace, as it was when they
    // agreed: the only one the image may replace.
    std::optional<plat::FileMark> substituirImagem;
    // The source file of each row, in the list's order.
    QStringList arquivos;
};

} // namespace vidlark::burner
