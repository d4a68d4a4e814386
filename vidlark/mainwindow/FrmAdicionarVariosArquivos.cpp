#include "vidlark/mainwindow/FrmAdicionarVariosArquivos.h"

#include <algorithm>

#include "platform/forms/TextBox.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/dialogs/VL_TOOLTIP.h"
#include "vidlark/mainwindow/FrmPrincipal.h"

namespace vidlark {

FrmAdicionarVariosArquivos::FrmAdicionarVariosArquivos(AcessoPrincipal principal)
    : Dialogo(QStringLiteral("FrmAdicionarVariosArquivos")), m_principal(std::move(principal)), m_tip(std::make_unique<vellumark::VL_TOOLTIP>())
{
}

FrmAdicionarVariosArquivos::~FrmAdicionarVariosArquivos() = default;

plat::forms::TextBox* FrmAdicionarVariosArquivos::txtLinks() const
{
    return control<plat::forms::TextBox>(QStringLiteral("txtLinks"));
}

void FrmAdicionarVariosArquivos::connectEvents()
{
    for (int16_t i = 0; i < 2; ++i)
        if (auto* button = control<vellumark::USButton>(QStringLiteral("USBtn"), i))
            button->Click.connect([this, i] { USBtn_Click(i); });
    if (plat::forms::TextBox* box = txtLinks()) {
        // A tip goes with the user's next action in the box.
        box->Change.connect([this] { fecharDica(); });
        box->LostFocus.connect([this] { fecharDica(); });
        box->MouseDown.connect([this](int16_t, int16_t, float, float) { fecharDica(); });
        // The box gets the focus when its own tip shows: that one stays.
        box->GotFocus.connect([this] {
            const plat::forms::TextBox* links = txtLinks();
            if (!links || m_tip->ToolhWnd() != static_cast<int64_t>(links->hWnd()))
                fecharDica();
        });
    }
}

void FrmAdicionarVariosArquivos::Form_Unload(int16_t& Cancel)
{
    Dialogo::Form_Unload(Cancel);
    m_tip->DestroyToolTip();
}

void FrmAdicionarVariosArquivos::USBtn_Click(int16_t Index)
{
    fecharDica();
    if (Index == 0)
        confirmar();
    else if (Index == 1)
        Unload();
}

void FrmAdicionarVariosArquivos::confirmar()
{
    plat::forms::TextBox* box = txtLinks();
    if (!box)
        return;
    const QString texto = box->Text();
    // Blanks alone are no text; line breaks are (empty lines open nothing, and the dialog closes).
    if (std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c == u' '; })) {
        m_tip->ShowToolTip(QStringLiteral("Ops!!!"), QStringLiteral("Você ainda não informou os links ou urls."), *box,
                           vellumark::TTIconWarning, false, 0xE1FFFF, 0);
        return;
    }
    // The add dialogs are the main window's: without it there is nowhere to add.
    if (FrmPrincipal* principal = m_principal ? m_principal() : nullptr; principal && principal->isLoaded())
        AbrirEnderecos(texto, *principal, [principal, acesso = m_principal] { return acesso() == principal && principal->isLoaded(); });
    if (isLoaded())
        Unload();
}

void FrmAdicionarVariosArquivos::fecharDica()
{
    m_tip->DestroyToolTip();
}

} // namespace vidlark
