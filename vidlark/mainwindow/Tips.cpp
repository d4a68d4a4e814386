// The tips line above the list: the next tip of the tips table every tick,
// round from the smallest code again after the largest, and its link.
#include "linkwell/LinkwellPlugin.h"
#include "platform/data/Recordset.h"
#include "platform/data/SqliteConnection.h"
#include "vellumark/controls/label/USLabel.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/LocalDatabases.h"
#include "vidlark/mainwindow/FrmPrincipal.h"
#include "vidlark/mainwindow/MainWindowCommands.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/ToolWindows.h"

namespace vidlark {

namespace {

constexpr int kImagensDica = 4;

// The tip with the smallest code above `depois`; false when there is none.
bool proximaDica(int32_t depois, MainWindowCommands::Dica& dica)
{
    plat::data::SqliteConnection* conexao = ConexaoInfo();
    if (!conexao || !conexao->isOpen())
        return false;
    auto lidas = conexao->execute(QStringLiteral("SELECT c_codigo, c_texto, c_link, c_link_tipo, c_icone FROM tbl_dicas WHERE c_codigo > ? "
                                                 "ORDER BY c_codigo LIMIT 1"),
                                  {depois});
    if (!lidas || !lidas.value() || lidas.value()->eof())
        return false;
    const plat::data::Recordset& linha = *lidas.value();
    dica.c_codigo = linha.value(0).toInt();
    dica.c_texto = linha.text(1);
    dica.c_link = linha.text(2);
    dica.c_link_tipo = linha.text(3);
    dica.c_icone = linha.value(4).toInt();
    return true;
}

// The tips line's caption in the form file: what it says while no tip is shown.
QString legendaSemDica(const plat::forms::Form& form)
{
    for (const plat::forms::ControlDefinition& c : form.definition().controls) {
        if (c.name != QLatin1String("lblDicas"))
            continue;
        QString legenda;
        c.properties.ReadProperty(QStringLiteral("Caption"), legenda, QString());
        return legenda;
    }
    return QString();
}

} // namespace

void MainWindowCommands::mostrarDica(const Dica& dica)
{
    m_dicaAtual = dica;
    if (vellumark::USLabel* label = m_form.control<vellumark::USLabel>(QStringLiteral("lblDicas"))) {
        label->setCaption(dica.c_codigo > 0 ? dica.c_texto : legendaSemDica(m_form));
        if (!dica.c_link.isEmpty())
            label->setMousePointer(pointers::Hand);
    }
    // The tip's picture alone (none for an index outside the four).
    for (int i = 0; i < kImagensDica; ++i)
        if (plat::forms::Control* imagem = m_form.control(QStringLiteral("imgDicas"), i))
            imagem->setVisible(i == dica.c_icone);
}

void MainWindowCommands::TimerDicas_Timer()
{
    const auto c = core();
    if (!c || !c->attached())
        return;
    if (vellumark::USLabel* label = m_form.control<vellumark::USLabel>(QStringLiteral("lblDicas")))
        label->setMousePointer(pointers::Default);
    if (c->PluginOcupado())
        return;
    plat::data::SqliteConnection* conexao = ConexaoInfo();
    if (!conexao || !conexao->isOpen())
        return;
    Dica dica;
    if (proximaDica(m_dicaAtual.c_codigo, dica) || (m_dicaAtual.c_codigo > 0 && proximaDica(0, dica))) {
        mostrarDica(dica);
        return;
    }
    // An empty table: the line's own caption and the first picture.
    mostrarDica(Dica{});
}

void MainWindowCommands::lblDicas_Click()
{
    const Dica dica = m_dicaAtual;
    if (dica.c_link.isEmpty() || !presente())
        return;
    if (dica.c_link_tipo == QLatin1String("Url")) {
        if (vellumark::USLabel* label = m_form.control<vellumark::USLabel>(QStringLiteral("lblDicas")))
            label->OpenUrl(static_cast<int64_t>(m_form.hWnd()), dica.c_link);
        return;
    }
    if (dica.c_link_tipo != QLatin1String("Formulario"))
        return;
    if (dica.c_link == QLatin1String("NovoDownload"))
        m_form.CarregarNovo();
    else if (dica.c_link == QStringLiteral("Opções"))
        ShowMenuPop();
    else if (dica.c_link == QStringLiteral("Histórico"))
        m_form.ribbon().AbrirJanela(janela::HistoricoDownloads);
    else if (dica.c_link == QLatin1String("Conversor"))
        m_form.ribbon().AbrirJanela(janela::ConversorAudioVideo);
}

} // namespace vidlark
