#pragma once
// The Buttons values and the answers of the program's message boxes, by
// name. A Buttons value is the runtime's style number: a button set, an icon
// and the button that has the focus, added together; each name here adds the
// platform's own flags, so the numbers stay the runtime's (16, 36, 48, 64 and
// 292). An answer is the code of the button pressed.
//
// Plain enumerations on purpose: a value passes where the boxes take a
// number, and an answer compares with the number a box returns.

#include <cstdint>

#include "platform/shell/MessageBox.h"

namespace vidlark::caixas {

constexpr int32_t estilo(plat::MessageBoxButtons botoes, plat::MessageBoxIcon icone,
                         plat::MessageBoxDefaultButton padrao = plat::MessageBoxDefaultButton::First)
{
    return static_cast<int32_t>(botoes) + static_cast<int32_t>(icone) + static_cast<int32_t>(padrao);
}

enum Botoes : int32_t {
    // OK, the error icon.
    Erro = estilo(plat::MessageBoxButtons::OkOnly, plat::MessageBoxIcon::Critical),
    // Yes and No, the question icon.
    Pergunta = estilo(plat::MessageBoxButtons::YesNo, plat::MessageBoxIcon::Question),
    // The same with No focused: for a question whose Yes loses something.
    PerguntaNaoPadrao = estilo(plat::MessageBoxButtons::YesNo, plat::MessageBoxIcon::Question,
                               plat::MessageBoxDefaultButton::Second),
    // OK, the exclamation icon.
    Aviso = estilo(plat::MessageBoxButtons::OkOnly, plat::MessageBoxIcon::Exclamation),
    // OK, the information icon.
    Informacao = estilo(plat::MessageBoxButtons::OkOnly, plat::MessageBoxIcon::Information),
};
static_assert(Erro == 16 && Pergunta == 36 && PerguntaNaoPadrao == 292 && Aviso == 48 && Informacao == 64);

enum Resposta : int32_t {
    Sim = static_cast<int32_t>(plat::MessageBoxResult::Yes),
    Nao = static_cast<int32_t>(plat::MessageBoxResult::No),
};

} // namespace vidlark::caixas
