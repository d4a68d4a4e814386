#pragma once
// The program's one window of each converter kind, and the commands that
// open them (the main window's ribbon calls these): while the window is not
// loaded, the pointer turns into the hourglass and the window opens
// modeless, owned by `dono`; an open window is left as it is. The main
// window's shut-down check reads Carregado and Ocupado of both and ticks
// the shut-down option of a busy one (MarcarDesligamento).
//
// The program's start-up makes one JanelasConversor with the main window
// (IMediaHost), which it hands on to each window it makes.

#include <memory>

namespace plat::forms {
class Form;
} // namespace plat::forms

namespace vidlark {

class FrmConversorAudio;
class FrmConversorAudioVideo;
class IMediaHost;

class JanelasConversor {
public:
    // `principal`: the main window (null: none).
    explicit JanelasConversor(IMediaHost* principal);
    ~JanelasConversor();
    JanelasConversor(const JanelasConversor&) = delete;
    JanelasConversor& operator=(const JanelasConversor&) = delete;

    // Made on first use; they live as long as this.
    FrmConversorAudio& ConversorAudio();
    FrmConversorAudioVideo& ConversorAudioVideo();

    void ExibirConversorAudio(plat::forms::Form* dono);
    void ExibirConversorAudioVideo(plat::forms::Form* dono);

private:
    IMediaHost* m_principal;
    std::unique_ptr<FrmConversorAudio> m_audio;
    std::unique_ptr<FrmConversorAudioVideo> m_audioVideo;
};

} // namespace vidlark
