#include "vidlark/mainwindow/Dialogo.h"

#include "platform/forms/Screen.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/services/ProgramWindows.h"

namespace vidlark {

Dialogo::Dialogo(const QString& formulario) : Form(programFormFile(formulario)) {}

void Dialogo::Form_Load()
{
    m_carregado = true;
    if (auto* frame = control<vellumark::USForm>(QStringLiteral("USForm1")))
        frame->CenterOnScreenEx();
}

void Dialogo::Form_Unload(int16_t&)
{
    m_carregado = false;
}

void Dialogo::Form_Activate()
{
    plat::forms::Screen().setMousePointer(0);
}

void Dialogo::Form_KeyDown(int16_t& KeyCode, int16_t&)
{
    NavegacaoTeclado(*this, KeyCode);
}

void EscolherPastaDestino(plat::forms::Form& form, const QString& titulo, const QString& caixa)
{
    QString pasta = vellumark::VL().VL_SelecionarPasta(form.hWnd(), titulo, CarregarPropriedade(4).toString(), true).toString();
    if (pasta.isEmpty() || !form.isLoaded())
        return;
    if (!pasta.trimmed().endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    if (auto* local = form.control<vellumark::USTextBox>(caixa)) {
        local->setText(pasta);
        SalvarPropriedade(4, local->TextTrim());
    }
}

} // namespace vidlark
