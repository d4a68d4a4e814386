/*
 * Sets up the shared converter window to offer every preset, video included.
 */
#include "vidlark/media/FrmConversorAudioVideo.h"

namespace vidlark {

// The remove-audio box holds index 0, which moves joining to 1 and shut-down to 2.
FrmConversorAudioVideo::FrmConversorAudioVideo(IMediaHost* principal)
    : FrmConversor({.formulario = QStringLiteral("FrmConversorAudioVideo"),
                    .somenteAudio = false,
                    .ajusteFormato = ajustes::FormatoAudioVideo,
                    .ajustePastaAbrir = ajustes::UltimaPastaAudioVideo,
                    .opcaoAudio = 0,
                    .opcaoJuntar = 1,
                    .opcaoDesligar = 2},
                   principal)
{
}

} // namespace vidlark
