#pragma once
// The program's one window of each converter kind, and the commands that
// open them (the main window's ribbon calls these): while the window is not
// loaded, the pointer turns into the hourglass and the window opens
// modeless, owned by `dono`; an open window is left as it is. The main
// window's shut-down check reads Carregado and Ocupado of both and ticks
// the shut-down option of a busy one (MarcarDesligamento).

namespace plat::forms {
class Form;
} // namespace plat::forms

namespace vidlark {

class FrmConversorAudio;
class FrmConversorAudioVideo;

// Made on first use; they live as long as the program.
FrmConversorAudio& ConversorAudio();
FrmConversorAudioVideo& ConversorAudioVideo();

void ExibirConversorAudio(plat::forms::Form* dono);
void ExibirConversorAudioVideo(plat::forms::Form* dono);

} // namespace vidlark
