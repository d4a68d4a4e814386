// USForm's shaded backdrop (the library's one FormBack).

#include "vellumark/controls/form/USForm.h"

#include "platform/forms/Form.h"
#include "vellumark/foundation/FormBack.h"
#include "vellumark/foundation/ITaskBarList3.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

// Shows the shared backdrop only when a parent is given and none is loaded, so a repeated call
// keeps the first parent and colour; BackKill closes it from whichever USForm calls it.
void USForm::BackInicalize(plat::forms::Form* objParent, OleColor objBackColor)
{
    if (objParent && !FormBack::instance().Carregado())
        FormBack::instance().ShowBackdrop(*objParent, objBackColor);
}

void USForm::BackKill()
{
    if (FormBack::instance().Carregado())
        FormBack::instance().CloseBackdrop();
}

} // namespace vellumark
