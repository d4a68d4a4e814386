/*
 * Carries out the logic's requests on the main window's controls: boxes, balloons, status text,
 * taskbar, progress bars, labels and the pending timer. Controls are fetched through m_form at
 * each call and none is kept. The methods that need the window allow for a null m_form, as after a
 * detach, and for a missing control, doing nothing or returning a neutral value. The core can
 * therefore finish work under way while the window closes.
 */
#include "vidlark/mainwindow/FrmPrincipalHost.h"

#include "platform/forms/Label.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Timer.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/label/LabelAdapter.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/progressbar/USProgressBar.h"
#include "vellumark/controls/systray/USSysTray.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/ProgramBoxes.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/mainwindow/FrmPrincipal.h"

namespace vidlark {

int32_t FrmPrincipalHost::MsgBox(const QString& prompt, int32_t buttons, int32_t waitMs, const QString& title)
{
    // Without a window no box is shown and the answer is 0, so callers must not take 0 for a
    // button pressed.
    if (!m_form)
        return 0;
    // The window's box, over the window, whichever window is active (an add
    // dialog open when the run ends).
    return showBox(prompt, {.buttons = static_cast<caixas::Botoes>(buttons),
                            .title = title.isEmpty() ? TituloJanela(false) : title,
                            .waitMs = waitMs,
                            .owner = m_form->hWnd()});
}

// Balloon casts the logic's icon number straight to the control's enum. If either side were
// renumbered, the build would stop here.
static_assert(balloons::Info == static_cast<int32_t>(vellumark::ENUM_BALLON_ICONS::ICON_INFO)
              && balloons::Warning == static_cast<int32_t>(vellumark::ENUM_BALLON_ICONS::ICON_WARNING)
              && balloons::Error == static_cast<int32_t>(vellumark::ENUM_BALLON_ICONS::ICON_ERROR));

void FrmPrincipalHost::Balloon(const QString& text, int32_t icon, int32_t timeoutMs)
{
    // The conditional gives null for a missing window as well as a missing tray, so one test
    // covers both. The same form is used below.
    if (vellumark::USSysTray* tray = m_form ? m_form->USSysTrayEx() : nullptr)
        tray->BalloonTipShow(TituloJanela(false), text, static_cast<vellumark::ENUM_BALLON_ICONS>(icon), timeoutMs);
}

bool FrmPrincipalHost::NaBandeja() const
{
    return m_form && m_form->NaBandeja();
}

bool FrmPrincipalHost::DesligarAoConcluir() const
{
    // Reads the box at each call, so a tick made during a run counts when the run ends.
    const vellumark::USCheckBox* box = m_form ? m_form->txtDesligarPC() : nullptr;
    return box && box->Value() != 0;
}

void FrmPrincipalHost::VerificarDesligamento()
{
    if (m_form)
        m_form->VerificarDesligamento();
}

QString FrmPrincipalHost::Status() const
{
    const vellumark::USLabel* label = m_form ? m_form->lblStatus() : nullptr;
    return label ? label->Caption() : QString();
}

void FrmPrincipalHost::MostrarStatus(const QString& text)
{
    // A label that isn't null also proves that m_form isn't, so m_form is used below without
    // another test.
    vellumark::USLabel* label = m_form ? m_form->lblStatus() : nullptr;
    if (!label)
        return;
    // Gives CentralizarTexto the label with its own way to read and write the caption. The lambdas
    // hold a bare pointer, which is enough as the adapter ends with this call.
    vellumark::LabelAdapter adapter(
        *label, [label] { return label->Caption(); }, [label](const QString& caption) { label->setCaption(caption); });
    // The width is that of the form's inner area, in its scale units.
    CentralizarTexto(adapter, m_form->surface().ScaleWidth(), text);
}

void FrmPrincipalHost::TaskbarProgresso(int32_t percent)
{
    if (vellumark::USForm* frame = m_form ? m_form->USForm1() : nullptr)
        frame->TaskBar_SetProgressValue(static_cast<intptr_t>(m_form->hWnd()), percent);
}

void FrmPrincipalHost::TaskbarEstado(int32_t state)
{
    if (vellumark::USForm* frame = m_form ? m_form->USForm1() : nullptr)
        frame->TaskBar_SetProgressState(static_cast<intptr_t>(m_form->hWnd()), static_cast<vellumark::ENUM_TASKBAR>(state));
}

void FrmPrincipalHost::setPonteiro(int16_t pointer)
{
    // The pointer belongs to the screen and not to the form, so this works after a detach too.
    plat::forms::Screen().setMousePointer(pointer);
}

vellumark::IProgressBar* FrmPrincipalHost::Barra(BarraProgresso barra)
{
    if (!m_form)
        return nullptr;
    // Any value other than Conversao means the copy and move bar. The result can be null.
    return barra == BarraProgresso::Conversao ? m_form->ProgressConv() : m_form->ProgressCopyMove();
}

void FrmPrincipalHost::MostrarBarra(BarraProgresso barra, bool visible)
{
    if (!m_form)
        return;
    if (vellumark::USProgressBar* bar = barra == BarraProgresso::Conversao ? m_form->ProgressConv() : m_form->ProgressCopyMove())
        bar->setVisible(visible);
}

QString FrmPrincipalHost::SelecionarPasta(const QString& title, const QString& startFolder)
{
    if (!m_form)
        return QString();
    // With no window to own the dialog, the method has already returned an empty path.
    return vellumark::VL().VL_SelecionarPasta(m_form->hWnd(), title, startFolder, true).toString();
}

// Tries the name as a plain Label first and then as a USLabel, so callers needn't know which kind
// it is. If neither matches, the text is dropped.
void FrmPrincipalHost::caption(const QString& label, const QString& text, int32_t index)
{
    if (!m_form)
        return;
    // The panel's plain labels show their text as it is; a markup label is
    // given it as literal text.
    if (auto* plain = m_form->control<plat::forms::Label>(label, index))
        plain->setCaption(text);
    else if (auto* markup = m_form->control<vellumark::USLabel>(label, index))
        markup->setCaption(vellumark::VL::MarkupLiteral(text));
}

void FrmPrincipalHost::MostrarTotais(const QString& total, const QString& completos, const QString& incompletos, const QString& local)
{
    caption(QStringLiteral("lblTotal"), total);
    caption(QStringLiteral("lblCompletos"), completos);
    caption(QStringLiteral("lblIncompletos"), incompletos);
    // lblLocal is a USLabel, so caption passes the folder as literal text and markup characters in
    // a path show as they are.
    caption(QStringLiteral("lblLocal"), local);
}

void FrmPrincipalHost::MostrarInformacoesArquivo(const QStringList& values)
{
    // Value i goes to lbl(i): three values fill lbl(0) to lbl(2), and labels past the end keep
    // their old text.
    for (int32_t i = 0; i < values.size(); ++i)
        caption(QStringLiteral("lbl"), values[i], i);
}

void FrmPrincipalHost::setTimerPendente(bool enabled)
{
    if (plat::forms::Timer* timer = m_form ? m_form->control<plat::forms::Timer>(QStringLiteral("TimerPendente")) : nullptr)
        timer->setEnabled(enabled);
}

void FrmPrincipalHost::FinalizarEdicao()
{
    // UpdateCell is called only with an edit pending, so that a value still in the editor reaches
    // the grid.
    vellumark::USFlexGrid* grid = m_form ? m_form->GridDownloads() : nullptr;
    if (grid && grid->EditPending())
        grid->UpdateCell();
}

void FrmPrincipalHost::DoEvents()
{
    // Other handlers run inside this call, so m_form may be detached by the time it returns.
    plat::DoEvents();
}

} // namespace vidlark
