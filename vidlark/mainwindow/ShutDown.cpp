#include "vidlark/mainwindow/ShutDown.h"

#include "platform/forms/Form.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/mainwindow/ModShutDown.h"
#include "vidlark/mainwindow/ToolWindows.h"

namespace vidlark {

namespace {

// The windows with a shut-down option of their own, in the order asked.
const QString* const kComOpcao[] = {&janela::ConversorAudioVideo, &janela::ConversorAudio, &janela::GravadorCDDVD};

bool ocupada(const QString& nome)
{
    const ToolWindow* w = ToolWindows::janela(nome);
    return w && w->Carregado && w->Carregado() && w->Ocupado && w->Ocupado();
}

} // namespace

void VerificarDesligamento(const DesligamentoPrincipal& principal)
{
    if (principal.ocupado && principal.ocupado()) {
        if (principal.marcarOpcao)
            principal.marcarOpcao();
        return;
    }
    for (const QString* nome : kComOpcao) {
        if (ocupada(*nome)) {
            ToolWindows::marcarDesligamento(*nome);
            return;
        }
    }
    if (principal.iniciarContagem)
        principal.iniciarContagem();
}

bool ConcluirDesligamento(plat::forms::Form& principal)
{
    DescarregarFormularios(&principal);
    DescarregarFormularios(nullptr);
    bool ocupado = false;
    for (const QString* nome : kComOpcao)
        ocupado = ocupado || ocupada(*nome);
    if (plat::forms::Forms().empty() && !ocupado) {
        DesligarComputador();
        return true;
    }
    // Something refused to close: nothing is shut down, and the main window,
    // hidden for the countdown, comes back.
    if (principal.isLoaded())
        principal.Show();
    return false;
}

} // namespace vidlark
