#pragma once
// The numbered settings by name. Each name keeps the setting's number (the
// one CarregarPropriedade and SalvarPropriedade take, and the row of the
// table in NumberedSettings.cpp) and the type the program reads its value
// as, so a call site says which setting it means and gets a typed value:
//
//     CarregarPropriedade(ajustes::PastaDownloads)   // a QString
//
// The typed reader goes through the numbered one and converts as QVariant
// does, so a value reads the same either way: an empty text where the
// numbered reader gives no value (a folder that does not exist).

#include <cstdint>
#include <type_traits>

#include <QString>
#include <QVariant>

#include "vidlark/core/NumberedSettings.h"

namespace vidlark {

// A numbered setting whose value the program reads as a `Valor`.
template <typename Valor>
struct Ajuste {
    int32_t numero;
};

namespace ajustes {

// Subkey Cadastro: the user's account.
inline constexpr Ajuste<QString> Apelido{0};
inline constexpr Ajuste<QString> Email{1};
inline constexpr Ajuste<QString> Id{2};
inline constexpr Ajuste<QString> Nome{3};

// Subkey Principal: folders, empty unless they exist.
inline constexpr Ajuste<QString> PastaDownloads{4};
inline constexpr Ajuste<QString> PastaGravados{5};
inline constexpr Ajuste<QString> PastaConvertidos{6};
inline constexpr Ajuste<QString> UltimaPastaAudioVideo{7};
inline constexpr Ajuste<QString> UltimaPastaAudio{8};

// Subkey Principal: the default presets' labels.
inline constexpr Ajuste<QString> FormatoAudioVideo{9};
inline constexpr Ajuste<QString> FormatoAudio{10};

// Subkey Principal: options shown in check boxes, read as the box's value.
inline constexpr Ajuste<int32_t> Baixar3D{11};
inline constexpr Ajuste<int32_t> MinimizarBandeja{14};
inline constexpr Ajuste<int32_t> BaixarHD{15};
inline constexpr Ajuste<int32_t> ManterCopiaOriginal{16};
inline constexpr Ajuste<int32_t> GravarHistorico{17};

// Subkey Principal: dates as stored texts, and a flag stored as a number
// but read as its text.
inline constexpr Ajuste<QString> DataInstalacao{12};
inline constexpr Ajuste<QString> DataUltimaConsultaWeb{13};
inline constexpr Ajuste<QString> DataUltimaInicializacao{18};
inline constexpr Ajuste<QString> NaoMostrarTelaInicial{19};

// Subkey Gravação: the burner's options; the first read as its number,
// the second stored as a number but read as its text.
inline constexpr Ajuste<double> EjetarMidia{20};
inline constexpr Ajuste<QString> VerificarDados{21};

} // namespace ajustes

template <typename Valor>
Valor CarregarPropriedade(Ajuste<Valor> ajuste)
{
    const QVariant valor = CarregarPropriedade(ajuste.numero);
    if constexpr (std::is_same_v<Valor, QString>)
        return valor.toString();
    else if constexpr (std::is_same_v<Valor, int32_t>)
        return valor.toInt();
    else {
        static_assert(std::is_same_v<Valor, double>, "a setting is read as a text or a number");
        return valor.toDouble();
    }
}

template <typename Valor>
void SalvarPropriedade(Ajuste<Valor> ajuste, const QVariant& valor)
{
    SalvarPropriedade(ajuste.numero, valor);
}

} // namespace vidlark
