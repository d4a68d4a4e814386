#pragma once
// FrmUnload, the shut-down countdown (FrmUnload.json): a small window that
// counts 30 seconds down, one a tick of its timer, and then hands over to
// its owner, which closes every window and shuts the computer down; its
// button cancels, and the owner shows the main window again.

#include <functional>

#include "platform/forms/Form.h"

namespace vidlark {

class FrmUnload : public plat::forms::Form {
public:
    struct Acoes {
        // The button: the countdown is given up.
        std::function<void()> cancelar;
        // The count reached zero.
        std::function<void()> concluir;
    };

    explicit FrmUnload(Acoes acoes);

    bool Carregado() const { return isLoaded(); }

protected:
    void connectEvents() override;
    void Form_Load() override;
    void Form_KeyDown(int16_t& KeyCode, int16_t& Shift) override;

private:
    void TimerUnload_Timer();
    void USBtn_Click();

    Acoes m_acoes;
};

} // namespace vidlark
