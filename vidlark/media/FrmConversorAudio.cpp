/*
 * Sets up the shared converter window to offer and remember audio presets only.
 */
#include "vidlark/media/FrmConversorAudio.h"

namespace vidlark {

// With no remove-audio box (-1), joining and shut-down take USCheck 0 and 1.
FrmConversorAudio::FrmConversorAudio(IMediaHost* principal)
    : FrmConversor({.formulario = QStringLiteral("FrmConversorAudio"),
                    .somenteAudio = true,
                    .ajusteFormato = ajustes::FormatoAudio,
                    .ajustePastaAbrir = ajustes::UltimaPastaAudio,
                    .opcaoAudio = -1,
                    .opcaoJuntar = 0,
                    .opcaoDesligar = 1},
                   principal)
{
}

} // namespace vidlark
