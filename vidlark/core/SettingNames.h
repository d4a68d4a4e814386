#pragma once
// The main program's numbered settings, one row each: its number (the one
// CarregarPropriedade and SalvarPropriedade take), its key under
// "SOFTWARE\Vidlark\", its value's name, its kind (how it is stored and
// read back) and, as the row's type, what the program reads it as and
// writes it as. A call site names the setting and reads and writes typed
// values:
//
//     CarregarPropriedade(ajustes::PastaDownloads)      // a QString
//     SalvarPropriedade(ajustes::MinimizarBandeja, 1)   // an int32_t
//
// The typed reader and writer go through the numbered ones
// (NumberedSettings.h) and convert as QVariant does, so a value reads and is
// stored the same either way: an empty text where the numbered reader gives
// no value (a folder that does not exist).

#include <cstdint>
#include <stdexcept>
#include <type_traits>

#include <QString>
#include <QVariant>

#include "vidlark/core/NumberedSettings.h"

namespace vidlark {

enum class SettingKind {
    Text,
    // A folder, handed out only while it exists.
    Folder,
    // The folder of the downloads, which rows take as theirs: also one the
    // list file can keep.
    RowFolder,
    // A preset's label, a default one while none is stored.
    Format,
    Number,
    // Stored as a number, read back as its text.
    NumberWrittenTextRead,
};

struct NumberedSetting {
    int32_t number;
    const char16_t* key;
    const char16_t* name;
    SettingKind kind;
    const char16_t* defaultText; // formats only
};

// A numbered setting that the program reads as a `Valor` and writes as an
// `Escrito`; a row whose kind does not store those types does not compile.
template <typename Valor, typename Escrito = Valor>
struct Ajuste : NumberedSetting {
    consteval Ajuste(int32_t number, const char16_t* key, const char16_t* name, SettingKind kind,
                     const char16_t* defaultText = nullptr)
        : NumberedSetting{number, key, name, kind, defaultText}
    {
        constexpr bool texts = std::is_same_v<Valor, QString> && std::is_same_v<Escrito, QString>;
        constexpr bool numbers = std::is_arithmetic_v<Valor> && std::is_same_v<Valor, Escrito>;
        constexpr bool numberAsText = std::is_same_v<Valor, QString> && std::is_same_v<Escrito, int32_t>;
        const bool agrees = kind == SettingKind::Number ? numbers
            : kind == SettingKind::NumberWrittenTextRead ? numberAsText
                                                         : texts && (kind == SettingKind::Format) == (defaultText != nullptr);
        if (!agrees)
            throw std::logic_error("the setting's types do not fit its kind");
    }
};

namespace ajustes {

using enum SettingKind;

// Subkey Cadastro: the user's account.
inline constexpr Ajuste<QString> Apelido{0, u"Cadastro", u"Apelido", Text};
inline constexpr Ajuste<QString> Email{1, u"Cadastro", u"E-mail", Text};
inline constexpr Ajuste<QString> Id{2, u"Cadastro", u"Id", Text};
inline constexpr Ajuste<QString> Nome{3, u"Cadastro", u"Nome", Text};

// Subkey Principal: folders, empty unless they exist.
inline constexpr Ajuste<QString> PastaDownloads{4, u"Principal", u"Local dos arquivos baixados", RowFolder};
inline constexpr Ajuste<QString> PastaGravados{5, u"Principal", u"Local dos arquivos gravados", Folder};
inline constexpr Ajuste<QString> PastaConvertidos{6, u"Principal", u"Local dos arquivos convertidos", Folder};
inline constexpr Ajuste<QString> UltimaPastaAudioVideo{7, u"Principal", u"Último local de arquivos de aúdio e/ou vídeo aberto", Folder};
inline constexpr Ajuste<QString> UltimaPastaAudio{8, u"Principal", u"Último local de arquivos de aúdio aberto", Folder};

// Subkey Principal: the default presets' labels.
inline constexpr Ajuste<QString> FormatoAudioVideo{9, u"Principal", u"Formato padrão para arquivos de aúdio e/ou vídeo", Format,
                                                   u"[AVI] Avi Fullscreen 4:3"};
inline constexpr Ajuste<QString> FormatoAudio{10, u"Principal", u"Formato padrão para arquivos de aúdio", Format,
                                              u"[Audio] MP3 192Kbps"};

// Subkey Principal: options shown in check boxes, read and written as the
// box's value; dates as stored texts; a flag stored as a number but read as
// its text.
inline constexpr Ajuste<int32_t> Baixar3D{11, u"Principal", u"Baixar vídeo em 3D", Number};
inline constexpr Ajuste<QString> DataInstalacao{12, u"Principal", u"Data da instalação", Text};
inline constexpr Ajuste<QString> DataUltimaConsultaWeb{13, u"Principal", u"Data da última consulta web", Text};
inline constexpr Ajuste<int32_t> MinimizarBandeja{14, u"Principal", u"Minimizar para a bandeja do Windows", Number};
inline constexpr Ajuste<int32_t> BaixarHD{15, u"Principal", u"Se possível, faça o download do arquivo em alta definição HD", Number};
inline constexpr Ajuste<int32_t> ManterCopiaOriginal{16, u"Principal", u"Manter uma cópia original do arquivo baixado", Number};
inline constexpr Ajuste<int32_t> GravarHistorico{17, u"Principal", u"Gravar arquivo no histórico", Number};
inline constexpr Ajuste<QString> DataUltimaInicializacao{18, u"Principal", u"Data da última inicialização", Text};
inline constexpr Ajuste<QString, int32_t> NaoMostrarTelaInicial{19, u"Principal", u"Não mostrar esta tela quando o Vidlark for iniciado",
                                                                NumberWrittenTextRead};

// Subkey Gravação: the burner's options; the first read as its number,
// the second stored as a number but read as its text.
inline constexpr Ajuste<double> EjetarMidia{20, u"Gravação", u"Ejetar mídia após a gravação", Number};
inline constexpr Ajuste<QString, int32_t> VerificarDados{21, u"Gravação", u"Verificar dados após a gravação", NumberWrittenTextRead};

} // namespace ajustes

template <typename Valor, typename Escrito>
Valor CarregarPropriedade(const Ajuste<Valor, Escrito>& ajuste)
{
    const QVariant valor = CarregarPropriedade(ajuste.number);
    if constexpr (std::is_same_v<Valor, QString>)
        return valor.toString();
    else if constexpr (std::is_same_v<Valor, int32_t>)
        return valor.toInt();
    else {
        static_assert(std::is_same_v<Valor, double>, "a setting is read as a text or a number");
        return valor.toDouble();
    }
}

template <typename Valor, typename Escrito>
void SalvarPropriedade(const Ajuste<Valor, Escrito>& ajuste, const std::type_identity_t<Escrito>& valor)
{
    SalvarPropriedade(ajuste.number, QVariant::fromValue(valor));
}

} // namespace vidlark
