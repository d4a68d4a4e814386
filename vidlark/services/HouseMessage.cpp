#include "vidlark/services/HouseMessage.h"

#include "vellumark/util/VL.h"

namespace vidlark {

QString TituloAplicacao()
{
    return QStringLiteral("Vidlark 2013");
}

int32_t MensagemCasa(const QString& Prompt, int32_t Buttons, const QString& Titulo)
{
    vellumark::USMsgBoxOptions options;
    options.Buttons = Buttons;
    options.Title = Titulo.isEmpty() ? TituloAplicacao() : Titulo;
    return vellumark::VL().USMsgBoxEx(Prompt, options);
}

QString TextoLiteral(const QString& Texto)
{
    return vellumark::VL::MarkupLiteral(Texto);
}

} // namespace vidlark
