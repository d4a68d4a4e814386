#pragma once
// FrmConversorAudioVideo, "Vidlark - Conversor de áudio e vídeo": the
// converter window that offers every preset; options "Remover o áudio dos
// arquivos" (USCheck(0)), "Juntar arquivos" (USCheck(1)) and the shut-down
// option (USCheck(2)).

#include "vidlark/media/FrmConversor.h"

namespace vidlark {

class FrmConversorAudioVideo : public FrmConversor {
public:
    explicit FrmConversorAudioVideo(IMediaHost* principal);
};

} // namespace vidlark
