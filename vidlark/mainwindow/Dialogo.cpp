/*
 * Gives the dialogs their common load, activation, unload and key handling, plus two free helpers
 * for their fields. The loaded flag is what the code that opens a dialog tests before showing it,
 * so a derived load or unload that skips the base call breaks that test. The folder helper
 * finishes its checks before it writes anything, while the tip helper only connects handlers and
 * returns.
 */
#include "vidlark/mainwindow/Dialogo.h"

#include "platform/forms/Screen.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vellumark/dialogs/VL_TOOLTIP.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/UnreadableNames.h"
#include "vidlark/services/ProgramWindows.h"

namespace vidlark {

Dialogo::Dialogo(const QString& formulario) : Form(programFormFile(formulario)) {}

void Dialogo::Form_Load()
{
    m_carregado = true;
    // A form without this frame still loads, just not centred here.
    if (auto* frame = control<vellumark::USForm>(QStringLiteral("USForm1")))
        frame->CenterOnScreenEx();
}

void Dialogo::Form_Unload(int16_t&)
{
    m_carregado = false;
}

void Dialogo::Form_Activate()
{
    plat::forms::Screen().setMousePointer(pointers::Default);
}

void Dialogo::Form_KeyDown(int16_t& KeyCode, int16_t&)
{
    NavegacaoTeclado(*this, KeyCode);
}

void EscolherPastaDestino(plat::forms::Form& form, const QString& titulo, const QString& caixa)
{
    QString pasta = vellumark::VL().VL_SelecionarPasta(form.hWnd(), titulo, CarregarPropriedade(ajustes::PastaDownloads), true).toString();
    // The form may be unloaded while the picker is open, so this comes before its controls are
    // touched.
    if (pasta.isEmpty() || !form.isLoaded())
        return;
    // The rows the dialog adds, and a dropped link, take the folder.
    if (const QString aviso = AvisoNomeIlegivel(pasta, false); !aviso.isEmpty()) {
        CaixaMensagem(aviso, caixas::Aviso);
        return;
    }
    if (!PastaCabeNaListaTb(pasta)) {
        CaixaMensagem(QStringLiteral("<b>Atenção</b>: ") + MotivoPastaForaDaListaTb(), caixas::Aviso);
        return;
    }
    // "/a/b" becomes "/a/b/", and "/" stays "/".
    if (!pasta.trimmed().endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    // The setting is read back from the box, so a form without that box leaves it unchanged.
    if (auto* local = form.control<vellumark::USTextBox>(caixa)) {
        local->setText(pasta);
        SalvarPropriedade(ajustes::PastaDownloads, local->TextTrim());
    }
}

void DicaSegueCampo(vellumark::USTextBox& campo, const std::shared_ptr<vellumark::VL_TOOLTIP>& dica)
{
    // The dialog's tip may go before its fields do.
    const std::weak_ptr<vellumark::VL_TOOLTIP> tip = dica;
    // Holds only the weak pointer, so the connections don't prolong the tip's life.
    auto fechar = [tip] {
        if (const auto t = tip.lock())
            t->DestroyToolTip();
    };
    campo.Change.connect(fechar);
    campo.MouseDown.connect([fechar](int16_t&, int16_t&, float&, float&) { fechar(); });
    campo.LostFocus.connect(fechar);
    // With the tip on window 7, focus reaching field 7 keeps it and focus reaching field 9 closes
    // it.
    campo.GotFocus.connect([tip, &campo] {
        if (const auto t = tip.lock(); t && t->ToolhWnd() != static_cast<int64_t>(campo.hWnd()))
            t->DestroyToolTip();
    });
}

} // namespace vidlark
