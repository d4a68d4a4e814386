#pragma once
// What the main window's dialogs (add several, supported sites, history,
// about) share: Carregado from the load until the unload (a closed dialog
// counts as gone; the next opening loads it afresh), the frame USForm1
// centring it on the screen at load, the default mouse pointer once it is
// active (its opener set the hourglass), and Enter and Esc moving between
// its fields.

#include <memory>

#include "platform/forms/Form.h"

namespace vellumark {
class USTextBox;
class VL_TOOLTIP;
} // namespace vellumark

namespace vidlark {

class Dialogo : public plat::forms::Form {
public:
    bool Carregado() const { return m_carregado; }

protected:
    // The form file of that name in the program's Forms.
    explicit Dialogo(const QString& formulario);

    // A dialog's own load and unload call these first.
    void Form_Load() override;
    void Form_Unload(int16_t& Cancel) override;
    void Form_Activate() override;
    void Form_KeyDown(int16_t& KeyCode, int16_t& Shift) override;

private:
    bool m_carregado = false;
};

// The destination folder picked with the folder dialog (titled `titulo`,
// starting at setting 4) into the form's text box `caixa`, ending in "/",
// and kept as setting 4; a cancelled dialog (or a form gone meanwhile)
// changes nothing, nor does a folder the list file could not keep (refused
// with its message).
void EscolherPastaDestino(plat::forms::Form& form, const QString& titulo, const QString& caixa);

// A balloon tip goes with the user's next action in the field: a change, a
// mouse press, the focus leaving it. The focus coming to the field closes a
// tip that stands on another one (a tip's own field takes the focus as the
// tip shows, and keeps its tip).
void DicaSegueCampo(vellumark::USTextBox& campo, const std::shared_ptr<vellumark::VL_TOOLTIP>& dica);

} // namespace vidlark
