#pragma once
// The work under way in the main window, by kind: the one answer to "is
// work under way?" (MainWindowCore::EmCurso), of which each caller reads
// the kinds it needs. Every kind lets the message loop run, so any may be
// under way inside another and a command may be chosen in any of them. A
// new kind of work is a new Trabalho, told by EmCurso, and its refusal a
// line of motivo().

#include <cstdint>
#include <initializer_list>

namespace vidlark {

enum class Trabalho : uint8_t {
    // A list file being read into the list.
    LeituraLista,
    // The plug-in resolving a link.
    Plugin,
    // The converter at work.
    Conversao,
    // A download being finished: converted, copied as it came into its
    // row's folder, or told about in a box.
    Finalizacao,
    // The finishing's copy into the row's folder (Finalizacao too).
    CopiaParaPasta,
    // The transfer engine at work.
    Download,
    // A run of the queue, whatever it waits for (an engine, a box, the
    // folder picker).
    Execucao,
    // A copy or move of a downloaded file: the user's, or the finishing's.
    Copia,
};

class TrabalhoEmCurso {
public:
    constexpr TrabalhoEmCurso() = default;
    constexpr TrabalhoEmCurso(std::initializer_list<Trabalho> trabalhos)
    {
        for (const Trabalho t : trabalhos)
            m_bits |= bit(t);
    }

    // The same with that kind under way when `emCurso`.
    constexpr TrabalhoEmCurso com(Trabalho t, bool emCurso = true) const
    {
        TrabalhoEmCurso mais = *this;
        if (emCurso)
            mais.m_bits |= bit(t);
        return mais;
    }
    // The same without those kinds.
    constexpr TrabalhoEmCurso sem(TrabalhoEmCurso outros) const
    {
        TrabalhoEmCurso menos = *this;
        menos.m_bits &= static_cast<uint16_t>(~outros.m_bits);
        return menos;
    }
    constexpr bool tem(Trabalho t) const { return (m_bits & bit(t)) != 0; }
    // Some of those kinds is under way.
    constexpr bool algum(TrabalhoEmCurso de) const { return (m_bits & de.m_bits) != 0; }
    constexpr bool nenhum() const { return m_bits == 0; }
    constexpr bool operator==(const TrabalhoEmCurso&) const = default;

    // The refusal that names the work under way, the first of: a list
    // read, the plug-in, a conversion, the finishing (its copy into the
    // row's folder, or else its box), a download or a run of the queue, a
    // copy. Null when none is.
    const char16_t* motivo() const;

private:
    static constexpr uint16_t bit(Trabalho t) { return static_cast<uint16_t>(1u << static_cast<unsigned>(t)); }

    uint16_t m_bits = 0;
};

// The engines at work: a link resolved, a transfer, a conversion.
inline constexpr TrabalhoEmCurso kMotores{Trabalho::Plugin, Trabalho::Download, Trabalho::Conversao};
// The work that keeps the queue's row in process (LinhaEmProcesso): an
// engine working for it, or a copy, which may be its finishing's.
inline constexpr TrabalhoEmCurso kLinhaDaFilaEmProcesso = kMotores.com(Trabalho::Copia);
// The work on the rows and their files: the engines', a row's finishing, a
// copy. A run waiting on a box, or a list read, is none.
inline constexpr TrabalhoEmCurso kTrabalhoNasLinhas = kMotores.com(Trabalho::Finalizacao).com(Trabalho::Copia);

// The refusals of the work under way (motivo()).
inline constexpr char16_t kLendoLista[] = u"<b>Atenção</b>: O Vidlark está lendo a lista de downloads. Por favor aguarde.";
inline constexpr char16_t kCopiandoArquivo[] = u"<b>Atenção</b>: O Vidlark está copiando/movendo um arquivo baixado. Por favor aguarde.";
inline constexpr char16_t kVerificandoDownload[] =
    u"<b>Atenção</b>: O Vidlark está verificando as informações necessárias para iniciar o download. Por favor aguarde...";
inline constexpr char16_t kConvertendoArquivo[] = u"<b>Atenção</b>: O Vidlark está convertendo o arquivo. Por favor aguarde.";
inline constexpr char16_t kCopiandoParaPasta[] =
    u"<b>Atenção</b>: O Vidlark está copiando o arquivo baixado para a pasta de destino. Por favor aguarde.";
inline constexpr char16_t kFinalizandoDownload[] = u"<b>Atenção</b>: O Vidlark está finalizando o download. Por favor aguarde.";
inline constexpr char16_t kDownloadIniciado[] = u"<b>Atenção</b>: O download já foi iniciado. Por favor aguarde.";

} // namespace vidlark
