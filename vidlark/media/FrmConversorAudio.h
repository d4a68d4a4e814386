#pragma once
// FrmConversorAudio, "Vidlark - Conversor de áudio": the converter window
// that offers the audio presets; options "Juntar arquivos" (USCheck(0)) and
// the shut-down option (USCheck(1)).

#include "vidlark/media/FrmConversor.h"

namespace vidlark {

class FrmConversorAudio : public FrmConversor {
public:
    explicit FrmConversorAudio(IMediaHost* principal);
};

} // namespace vidlark
