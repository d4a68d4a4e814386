#pragma once
// FrmAdicionarVariosArquivos: the add-several dialog
// (FrmAdicionarVariosArquivos.json). The user types or pastes page
// addresses, one a line; "Confirmar" opens one add dialog of the main
// window for each line that is an address (at most 25, cascaded), handing
// it the address, and closes. The dialogs it opened are the main window's
// and stay open after it.

#include <memory>

#include "vidlark/mainwindow/Dialogo.h"
#include "vidlark/mainwindow/DialogosPrincipal.h"

namespace plat::forms {
class TextBox;
} // namespace plat::forms

namespace vellumark {
class VL_TOOLTIP;
} // namespace vellumark

namespace vidlark {

class FrmAdicionarVariosArquivos : public Dialogo {
public:
    explicit FrmAdicionarVariosArquivos(AcessoPrincipal principal);
    ~FrmAdicionarVariosArquivos() override;


    // The buttons' shared handler: 0 confirm, 1 close.
    void USBtn_Click(int16_t Index);

    plat::forms::TextBox* txtLinks() const;
    // The balloon tip of the address box.
    const vellumark::VL_TOOLTIP& Dica() const { return *m_tip; }

protected:
    void connectEvents() override;
    void Form_Unload(int16_t& Cancel) override;

private:
    void confirmar();
    void fecharDica();

    AcessoPrincipal m_principal;
    std::unique_ptr<vellumark::VL_TOOLTIP> m_tip;
};

} // namespace vidlark
