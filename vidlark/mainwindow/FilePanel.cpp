// The file panel below the list: the current row's folder (a click shows
// the file in the file manager) and the options "Alterar local", "Copiar
// para" and "Mover para", which look like links while the list has rows.
#include <QFileInfo>

#include "platform/shell/DesktopOpen.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/mainwindow/CopyMove.h"
#include "vidlark/mainwindow/FrmPrincipal.h"
#include "vidlark/mainwindow/MainWindowCommands.h"
#include "vidlark/mainwindow/MainWindowCore.h"

namespace vidlark {

namespace {

// The options have the indexes 0 to 2, the same ones lblOpcao_Click switches on.
constexpr int16_t kOpcoes = 3;

vellumark::USLabel* opcao(const FrmPrincipal& form, int16_t index)
{
    return form.control<vellumark::USLabel>(QStringLiteral("lblOpcao"), index);
}

// Gives a label the look of a link or takes it away. With colorir false the text colour stays as
// it is, which is how lblLocal is handled; a missing label is passed over.
void aparencia(vellumark::USLabel* label, bool link, bool colorir)
{
    if (!label)
        return;
    label->setMousePointer(link ? pointers::Hand : pointers::Default);
    label->setFontUnderline(link);
    if (colorir)
        label->setForeColor(link ? colours::Green : colours::Black);
}

// Also false once the window is detached, so the hover look and the option clicks stop together.
bool temLinhas(const FrmPrincipal& form)
{
    const auto c = form.core();
    return c && c->attached() && c->grid().ListCount() > 0;
}

} // namespace

void MainWindowCommands::lblLocal_Click()
{
    const auto c = core();
    const vellumark::USLabel* local = m_form.control<vellumark::USLabel>(QStringLiteral("lblLocal"));
    if (!c || !c->attached() || !local || local->Caption() == QLatin1String("-") || c->grid().ListCount() == 0)
        return;
    IDownloadGrid& g = c->grid();
    const QString arquivo = g.CellText(g.Row(), coluna::Arquivo).trimmed();
    // A row without a finished file has no regular file at this path, an empty one included, so
    // its destination folder is opened instead.
    if (QFileInfo(arquivo).isFile())
        plat::showFileInFileManager(arquivo);
    else
        vellumark::VL().VL_AbrirPasta(g.CellText(g.Row(), coluna::Pasta).trimmed());
    c->host().DoEvents();
}

void MainWindowCommands::lblLocal_MouseEnter()
{
    aparencia(m_form.control<vellumark::USLabel>(QStringLiteral("lblLocal")), temLinhas(m_form), false);
}

void MainWindowCommands::lblLocal_MouseExit()
{
    aparencia(m_form.control<vellumark::USLabel>(QStringLiteral("lblLocal")), false, false);
}

void MainWindowCommands::lblOpcao_MouseEnter(int16_t Index)
{
    aparencia(opcao(m_form, Index), temLinhas(m_form), true);
}

void MainWindowCommands::lblOpcao_MouseExit(int16_t Index)
{
    aparencia(opcao(m_form, Index), false, true);
}

void MainWindowCommands::lblOpcao_Click(int16_t Index)
{
    if (temLinhas(m_form)) {
        const auto c = core();
        switch (Index) {
        case 0:
            AlterarLocal(QStringLiteral("<b>Atenção</b>: Naõ é possível alterar o local do arquivo de um arquivo que já foi baixado. Por favor "
                                        "utilize a opção \"Mover para\"."));
            break;
        case 1:
            CopiarMover(*c, 0);
            break;
        case 2:
            CopiarMover(*c, 1);
            break;
        default:
            break;
        }
    }
    // A dialog may have taken the mouse before the label saw it leave.
    if (!presente())
        return;
    // The underline tells which labels still look like links. If option 1 opened a dialog and its
    // MouseExit never came, only that label is set back to plain black.
    for (int16_t i = 0; i < kOpcoes; ++i)
        if (vellumark::USLabel* label = opcao(m_form, i); label && label->FontUnderline())
            aparencia(label, false, true);
}

// Changes the folder a later download goes to: DownloadTrip reads this column when the run reaches
// the row. Once the row's file exists, the caller's text is shown and nothing changes.
void MainWindowCommands::AlterarLocal(const QString& mensagemBaixado)
{
    const auto c = core();
    if (!c || !c->attached())
        return;
    IDownloadGrid& g = c->grid();
    // The key is taken before the picker opens, since rows may be sorted or removed while it
    // waits. A row at index 2 may be at 0 afterwards, and the old index would then change another
    // row's folder.
    const int32_t chave = g.RowData(g.Row());
    if (QFileInfo(g.CellText(g.Row(), coluna::Arquivo).trimmed()).isFile()) {
        mensagem(mensagemBaixado, caixas::Aviso);
        return;
    }
    QString pasta = c->host().SelecionarPasta(QStringLiteral("Selecione o local de destino do arquivo. O download será descarregado neste local!"),
                                              g.CellText(g.Row(), coluna::Pasta));
    // An empty answer means no folder was chosen, and the row keeps the one it had.
    if (!c->attached() || pasta.isEmpty())
        return;
    if (c->PastaRecusada(pasta))
        return;
    // The column gets its folder with a closing slash, as in DownloadTrip: "/media/videos" becomes
    // "/media/videos/", while "/media/videos/" stays as it is.
    if (!pasta.trimmed().endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    // Fails when the row has gone in the meantime; there is then nothing to save or show.
    if (!RowByKey(*c, chave).setText(coluna::Pasta, pasta))
        return;
    c->GravarEmBreve();
    GridDownloads_SelectionChanged();
}

} // namespace vidlark
