#pragma once
// FrmAdicionarVariosArquivos: the add-several dialog
// (FrmAdicionarVariosArquivos.json). The user types or pastes page
// addresses, one a line; "Confirmar" opens one add dialog of the main
// window for each line that is an address (at most 25, cascaded), handing
// it the address, and closes. The dialogs it opened are the main window's
// and stay open after it.

#include <memory>

#include "platform/forms/Form.h"

namespace plat::forms {
class TextBox;
} // namespace plat::forms

namespace vellumark {
class VL_TOOLTIP;
} // namespace vellumark

namespace vidlark {

class FrmAdicionarVariosArquivos : public plat::forms::Form {
public:
    FrmAdicionarVariosArquivos();
    ~FrmAdicionarVariosArquivos() override;

    // True from the load until the dialog unloads.
    bool Carregado() const { return m_carregado; }

    // The buttons' shared handler: 0 confirm, 1 close.
    void USBtn_Click(int16_t Index);

    plat::forms::TextBox* txtLinks() const;
    // The balloon tip of the address box.
    const vellumark::VL_TOOLTIP& Dica() const { return *m_tip; }

protected:
    void connectEvents() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void Form_Unload(int16_t& Cancel) override;

private:
    void confirmar();
    void fecharDica();

    std::unique_ptr<vellumark::VL_TOOLTIP> m_tip;
    bool m_carregado = false;
};

} // namespace vidlark
