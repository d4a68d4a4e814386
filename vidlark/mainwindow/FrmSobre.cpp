/*
 * Fills the labels of a form as it loads and gives its site label the look and action of a link.
 * Form_Load gathers the values from the settings, the system and helper functions and hands each
 * to mostrar, which finds the label through rotulo and skips one the form lacks. The pointer
 * handlers share no state but the label's own underline flag.
 */
#include "vidlark/mainwindow/FrmSobre.h"

#include "platform/forms/App.h"
#include "platform/runtime/Errors.h"
#include "vellumark/controls/button/HandCursor.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/core/StartUp.h"
#include "vidlark/mainwindow/Sobre.h"

namespace vidlark {

FrmSobre::FrmSobre() : Dialogo(QStringLiteral("FrmSobre")) {}

FrmSobre::~FrmSobre() = default;

vellumark::USLabel* FrmSobre::rotulo(const QString& nome, int32_t index) const
{
    return control<vellumark::USLabel>(nome, index);
}

void FrmSobre::mostrar(const QString& nome, const QString& texto, int32_t index)
{
    if (vellumark::USLabel* label = rotulo(nome, index))
        label->setCaption(texto);
}

void FrmSobre::connectEvents()
{
    if (auto* sair = control<vellumark::USButton>(QStringLiteral("btnSair")))
        sair->Click.connect([this] { Unload(); });
    if (vellumark::USLabel* site = rotulo(QStringLiteral("lblSite"))) {
        // The link looks like one while the pointer is over it.
        site->setMouseIcon(vellumark::handCursor());
        site->MouseEnter.connect([site] {
            if (!site->FontUnderline())
                site->setFontUnderline(true);
        });
        // A move underlines too, so the link gets its look even when no enter came before. Testing
        // the flag first spares setting the font at every move.
        site->MouseMove.connect([site](int16_t&, int16_t&, float&, float&) {
            if (!site->FontUnderline())
                site->setFontUnderline(true);
        });
        site->MouseExit.connect([site] {
            if (site->FontUnderline())
                site->setFontUnderline(false);
        });
        site->Click.connect([] { vellumark::VL().VL_AbrirUrl(HostSiteFabricante()); });
    }
}

void FrmSobre::Form_Load()
{
    Dialogo::Form_Load();
    // Every step on its own: a value that cannot be read leaves its label as it was.
    plat::guard(false, [&] {
        // The account is complete before the first label is set, so a setting that fails to read
        // leaves all three labels as they were, never a mix of old and new.
        const ContaSobre conta = ContaParaSobre(CarregarPropriedade(ajustes::Id), CarregarPropriedade(ajustes::Nome),
                                                CarregarPropriedade(ajustes::Email), NomeUsuarioWindows());
        mostrar(QStringLiteral("lblReg"), conta.id, 0);
        mostrar(QStringLiteral("lblReg"), conta.nome, 1);
        mostrar(QStringLiteral("lblReg"), conta.email, 2);
        return true;
    });
    const auto& app = plat::forms::App();
    mostrar(QStringLiteral("lblVersaoApp"), TextoVersaoPrograma(app.Major(), app.Minor(), app.Revision()));
    plat::guard(false, [&] {
        const SistemaOperacional so = LerSistemaOperacional();
        // Each part is tested on its own: with a name and a version but no build, two labels
        // change and lblRevisao keeps its text.
        if (!so.plataforma.isEmpty())
            mostrar(QStringLiteral("lblPlataforma"), so.plataforma);
        if (!so.versao.isEmpty())
            mostrar(QStringLiteral("lblVersao"), so.versao);
        if (!so.revisao.isEmpty())
            mostrar(QStringLiteral("lblRevisao"), so.revisao);
        return true;
    });
    mostrar(QStringLiteral("lblVersaoMediaInfo"), VersaoMediaInfo());
    mostrar(QStringLiteral("lblVersaoObjectHTTP"), VersaoPlugin());
    // The label and its click both take the host from HostSiteFabricante, so the site shown and
    // the site opened stay the same.
    mostrar(QStringLiteral("lblSite"), QStringLiteral("http://") + HostSiteFabricante());
}

} // namespace vidlark
