#include "vidlark/mainwindow/DialogosPrincipal.h"

#include <memory>
#include <vector>

#include "vidlark/mainwindow/FrmAdicionarVariosArquivos.h"
#include "vidlark/mainwindow/FrmHistoricoDownloads.h"
#include "vidlark/mainwindow/FrmSitesSuportados.h"
#include "vidlark/mainwindow/FrmSobre.h"
#include "vidlark/mainwindow/ToolWindows.h"

namespace vidlark {

namespace {

// The dialogs made by the registrations, never destroyed (a dialog may be
// asked about until the program ends); each opening loads its dialog anew,
// so it starts as a fresh instance would.
std::vector<std::unique_ptr<plat::forms::Form>>& feitos()
{
    static auto* dialogos = new std::vector<std::unique_ptr<plat::forms::Form>>();
    return *dialogos;
}

template <typename F, typename... Args>
ToolWindow janelaDe(Args&&... args)
{
    auto dialogo = std::make_unique<F>(std::forward<Args>(args)...);
    F* form = dialogo.get();
    feitos().push_back(std::move(dialogo));
    ToolWindow w;
    w.Carregado = [form] { return form->Carregado(); };
    w.Mostrar = [form](plat::forms::Form* dono) {
        if (!form->Carregado())
            form->Show(plat::forms::vbModeless, dono);
    };
    return w;
}

} // namespace

void RegistrarDialogos(const AcessoPrincipal& principal)
{
    ToolWindows::registrar(janela::AdicionarVarios, janelaDe<FrmAdicionarVariosArquivos>(principal));
    ToolWindows::registrar(janela::SitesSuportados, janelaDe<FrmSitesSuportados>());
    ToolWindows::registrar(janela::HistoricoDownloads, janelaDe<FrmHistoricoDownloads>(principal));
    ToolWindows::registrar(janela::Sobre, janelaDe<FrmSobre>());
}

} // namespace vidlark
