/*
 * Makes each converter window on first request, keeps it for reuse, and shows it through one
 * shared helper unless it is already loaded.
 */
#include "vidlark/media/JanelasConversor.h"

#include "platform/forms/Screen.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/media/FrmConversorAudio.h"
#include "vidlark/media/FrmConversorAudioVideo.h"

namespace vidlark {

namespace {


void exibir(FrmConversor& janela, plat::forms::Form* dono)
{
    // Returning before the pointer changes keeps a repeated request from setting an hourglass that
    // no load would follow.
    if (janela.Carregado())
        return;
    plat::forms::Screen().setMousePointer(pointers::Hourglass);
    janela.Show(plat::forms::vbModeless, dono);
}

} // namespace

JanelasConversor::JanelasConversor(IMediaHost* principal) : m_principal(principal) {}

// Defined here, where both window types are complete, as unique_ptr needs to delete them.
JanelasConversor::~JanelasConversor() = default;

FrmConversorAudio& JanelasConversor::ConversorAudio()
{
    if (!m_audio)
        m_audio = std::make_unique<FrmConversorAudio>(m_principal);
    return *m_audio;
}

FrmConversorAudioVideo& JanelasConversor::ConversorAudioVideo()
{
    if (!m_audioVideo)
        m_audioVideo = std::make_unique<FrmConversorAudioVideo>(m_principal);
    return *m_audioVideo;
}

void JanelasConversor::ExibirConversorAudio(plat::forms::Form* dono)
{
    exibir(ConversorAudio(), dono);
}

void JanelasConversor::ExibirConversorAudioVideo(plat::forms::Form* dono)
{
    exibir(ConversorAudioVideo(), dono);
}

} // namespace vidlark
