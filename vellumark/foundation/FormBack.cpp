#include "vellumark/foundation/FormBack.h"

#include "platform/win/Window.h"

namespace vellumark {

namespace {

plat::forms::FormDefinition backdropDefinition()
{
    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FormBack");
    auto& p = d.properties;
    p.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Form1"));
    p.WriteProperty(QStringLiteral("BackColor"), plat::forms::OleColor(0));
    p.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    p.WriteProperty(QStringLiteral("ShowInTaskbar"), false);
    p.WriteProperty(QStringLiteral("StartUpPosition"), int16_t(3));
    p.WriteProperty(QStringLiteral("Width"), int32_t(4560));
    p.WriteProperty(QStringLiteral("Height"), int32_t(3030));
    return d;
}

} // namespace

FormBack::FormBack() : plat::forms::Form(backdropDefinition()) {}

FormBack& FormBack::instance()
{
    // Lives as long as the program (no unload at exit after the window layer is gone).
    static FormBack* backdrop = new FormBack();
    return *backdrop;
}

void FormBack::ShowBackdrop(plat::forms::Form& owner, plat::forms::OleColor backColor)
{
    m_carregado = true;
    if (!Load())
        return;
    // 125/255 opaque: the layered style alone, as the window-alpha helper sets it.
    plat::SetWindowLongPtr(hWnd(), plat::GWL_EXSTYLE, plat::WS_EX_LAYERED);
    plat::SetLayeredWindowAttributes(hWnd(), 0, 125, plat::LWA_ALPHA);
    setBackColor(backColor);
    Move(owner.Left(), owner.Top(), owner.Width(), owner.Height());
    Show(plat::forms::vbModeless, &owner);
}

void FormBack::CloseBackdrop()
{
    Unload();
}

void FormBack::Form_Unload(int16_t&)
{
    // The next use starts as a fresh instance would.
    m_carregado = false;
}

} // namespace vellumark
