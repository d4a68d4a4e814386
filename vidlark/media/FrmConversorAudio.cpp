#include "vidlark/media/FrmConversorAudio.h"

namespace vidlark {

FrmConversorAudio::FrmConversorAudio()
    : FrmConversor({.formulario = QStringLiteral("FrmConversorAudio"),
                    .somenteAudio = true,
                    .ajusteFormato = ajustes::FormatoAudio,
                    .ajustePastaAbrir = ajustes::UltimaPastaAudio,
                    .opcaoAudio = -1,
                    .opcaoJuntar = 0,
                    .opcaoDesligar = 1})
{
}

} // namespace vidlark
