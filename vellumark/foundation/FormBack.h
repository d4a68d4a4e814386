#pragma once
// The translucent backdrop that the form frame shows behind a window: a
// borderless black form, 125/255 opaque, laid over its owner. The library
// keeps one instance, made on first use; after it unloads, the next use
// finds Carregado False again.

#include "platform/forms/Form.h"

namespace vellumark {

class FormBack : public plat::forms::Form {
public:
    FormBack();

    // The library's one backdrop.
    static FormBack& instance();

    bool Carregado() const { return m_carregado; }
    // Shows the backdrop over `owner` (modeless, owned by it) in `backColor`.
    void ShowBackdrop(plat::forms::Form& owner, plat::forms::OleColor backColor);
    void CloseBackdrop();

protected:
    void Form_Unload(int16_t& Cancel) override;

private:
    bool m_carregado = false;
};

} // namespace vellumark
