#include "vidlark/services/HouseMessage.h"

#include "vellumark/util/VL.h"
#include "vidlark/core/ProgramTitle.h"

namespace vidlark {

int32_t MensagemCasa(const QString& Prompt, int32_t Buttons, const QString& Titulo)
{
    vellumark::USMsgBoxOptions options;
    options.Buttons = Buttons;
    options.Title = Titulo.isEmpty() ? kTituloAplicacao.toString() : Titulo;
    return vellumark::VL().USMsgBoxEx(Prompt, options);
}

QString TextoLiteral(const QString& Texto)
{
    return vellumark::VL::MarkupLiteral(Texto);
}

} // namespace vidlark
