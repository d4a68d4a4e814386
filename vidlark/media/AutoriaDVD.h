#pragma once
// DVD-video authoring: a folder of converted DVD MPEG files (one per row of
// a burner list, in list order) into the DVD-video file structure of the
// work folder W, which a disc project then takes whole:
//
//   1. every existing file is split by ffmpeg into its video and audio
//      streams (W/movie_<i>.m2v, W/movie_<i>.mp2) and joined again over
//      itself as a DVD program stream; a file without sound (a screen
//      recording) gets a silent track as long as its picture, in the sound
//      of the title's other files (one sound stream on the disc);
//   2. W/dvdauthor.xml describes one title with one program chain whose
//      cells are the files in list order (UTF-8, written by an XML writer);
//   3. the files of an earlier build in W/AUDIO_TS and W/VIDEO_TS go, and
//      dvdauthor builds both folders, told the project's video format
//      (VIDEO_FORMAT PAL or NTSC in its environment).
//
// Every run must end with status 0; a run that did not has failed the
// build, and the message box tells which step and the program's own last
// words. VIDEO_TS/VIDEO_TS.IFO and AUDIO_TS must exist afterwards; when
// one is missing the build has failed with the folder failure. The programs
// are found in the program folder's Bin, then on PATH, and get argument
// vectors (paths as "file:" arguments for ffmpeg). Nothing is deleted by a
// name pattern. The runs pump the message loop; there is no cancel.

#include <cstdint>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "platform/forms/Event.h"

namespace vidlark {

// The video line of a DVD project type.
struct FormatoDVD {
    QString video;    // "pal" or "ntsc" (dvdauthor.xml)
    QString aspecto;  // "4:3" or "16:9"
    QString ambiente; // "PAL" or "NTSC" (dvdauthor's VIDEO_FORMAT)
};

// Project types 0 to 3 of the burner: NTSC 4:3, NTSC 16:9, PAL 4:3, PAL
// 16:9. None for any other type.
std::optional<FormatoDVD> FormatoProjetoDVD(int32_t tipo);

struct ProjetoDVD {
    // W: the project type's work folder.
    QString pasta;
    // The project type (0 to 3).
    int32_t tipo = 2;
    // The converted file of each list row, in list order; a row whose file
    // is empty or missing is left out (the status line still counts it).
    QStringList arquivos;
};

struct ResultadoAutoria {
    bool sucesso = false;
    // The folder that is missing or incomplete: "AUDIO_TS" or "VIDEO_TS".
    QString pasta;
    // The failure, as the status line and the message box show it.
    QString textoStatus;
    QString textoMensagem;
    // What went wrong, in plain words with the program's last output (for
    // a log; not for the user's message box).
    QString motivo;
};

class AutoriaDVD {
public:
    AutoriaDVD();
    ~AutoriaDVD();
    AutoriaDVD(const AutoriaDVD&) = delete;
    AutoriaDVD& operator=(const AutoriaDVD&) = delete;

    ResultadoAutoria Criar(const ProjetoDVD& projeto);

    // Writes the authoring description: one title, one program chain, a
    // cell per file. False when the file cannot be written.
    static bool EscreverDescricao(const QString& arquivo, const FormatoDVD& formato, const QStringList& arquivos);

    // The status line's texts, in order.
    plat::forms::Event<const QString&> Status;

private:
    std::shared_ptr<bool> m_viva = std::make_shared<bool>(true);
};

} // namespace vidlark
