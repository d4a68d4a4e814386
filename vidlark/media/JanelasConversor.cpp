#include "vidlark/media/JanelasConversor.h"

#include "platform/forms/Screen.h"
#include "vidlark/media/FrmConversorAudio.h"
#include "vidlark/media/FrmConversorAudioVideo.h"

namespace vidlark {

namespace {

constexpr int16_t kAmpulheta = 11;

void exibir(FrmConversor& janela, plat::forms::Form* dono)
{
    if (janela.Carregado())
        return;
    plat::forms::Screen().setMousePointer(kAmpulheta);
    janela.Show(plat::forms::vbModeless, dono);
}

} // namespace

FrmConversorAudio& ConversorAudio()
{
    // Never destroyed: a window may still be closing while the program ends.
    static auto* janela = new FrmConversorAudio();
    return *janela;
}

FrmConversorAudioVideo& ConversorAudioVideo()
{
    static auto* janela = new FrmConversorAudioVideo();
    return *janela;
}

void ExibirConversorAudio(plat::forms::Form* dono)
{
    exibir(ConversorAudio(), dono);
}

void ExibirConversorAudioVideo(plat::forms::Form* dono)
{
    exibir(ConversorAudioVideo(), dono);
}

} // namespace vidlark
