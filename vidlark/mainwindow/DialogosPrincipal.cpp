#include "vidlark/mainwindow/DialogosPrincipal.h"

#include "vidlark/mainwindow/FrmAdicionarVariosArquivos.h"
#include "vidlark/mainwindow/FrmHistoricoDownloads.h"
#include "vidlark/mainwindow/FrmSitesSuportados.h"
#include "vidlark/mainwindow/FrmSobre.h"
#include "vidlark/mainwindow/ToolWindows.h"

namespace vidlark {

namespace {

// The program's one object of a dialog, made on first use and never
// destroyed (it may be asked about until the program ends); each opening
// loads it anew, so it starts as a fresh instance would.
template <typename F>
F& dialogo()
{
    static F* form = new F();
    return *form;
}

template <typename F>
ToolWindow janelaDe()
{
    ToolWindow w;
    w.Carregado = [] { return dialogo<F>().Carregado(); };
    w.Mostrar = [](plat::forms::Form* dono) {
        F& form = dialogo<F>();
        if (!form.Carregado())
            form.Show(plat::forms::vbModeless, dono);
    };
    return w;
}

} // namespace

void RegistrarDialogos()
{
    ToolWindows::registrar(janela::AdicionarVarios, janelaDe<FrmAdicionarVariosArquivos>());
    ToolWindows::registrar(janela::SitesSuportados, janelaDe<FrmSitesSuportados>());
    ToolWindows::registrar(janela::HistoricoDownloads, janelaDe<FrmHistoricoDownloads>());
    ToolWindows::registrar(janela::Sobre, janelaDe<FrmSobre>());
}

} // namespace vidlark
