/*
 * Shows prompts in the program's message box, under the application title when the given one is
 * empty, and makes outside text literal for its markup.
 */
#include "vidlark/services/HouseMessage.h"

#include "vellumark/util/VL.h"
#include "vidlark/core/ProgramBoxes.h"
#include "vidlark/core/ProgramTitle.h"

namespace vidlark {

int32_t MensagemCasa(const QString& Prompt, int32_t Buttons, const QString& Titulo)
{
    return showBox(Prompt, {.buttons = static_cast<caixas::Botoes>(Buttons), .title = Titulo.isEmpty() ? kTituloAplicacao.toString() : Titulo});
}

QString TextoLiteral(const QString& Texto)
{
    return vellumark::VL::MarkupLiteral(Texto);
}

} // namespace vidlark
