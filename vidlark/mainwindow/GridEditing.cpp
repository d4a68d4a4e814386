// Editing titles and presets in the grid, the grid's keys and mouse, and
// the folder label that follows the current row.
#include <QFileInfo>

#include "platform/forms/TextBox.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/mainwindow/AddDownload.h"
#include "vidlark/mainwindow/FrmPrincipal.h"
#include "vidlark/mainwindow/MainWindowCommands.h"
#include "vidlark/mainwindow/MainWindowCore.h"

namespace vidlark {

namespace {

const QString kAguardeConversaoEdicao = QStringLiteral("<b>Atenção</b>: Por favor aguarde a conversão do arquivo.");
const QString kEditandoBaixando = QStringLiteral("<b>Atenção</b>: O Vidlark está efetuando o download deste arquivo, por favor selecione "
                                                 "outro arquivo da lista para edição.");

vellumark::USTextBox* txtTitulo(const FrmPrincipal& form)
{
    return form.control<vellumark::USTextBox>(QStringLiteral("txtTitulo"));
}

vellumark::USComboBox* txtFormato(const FrmPrincipal& form)
{
    return form.control<vellumark::USComboBox>(QStringLiteral("txtFormato"));
}

// The row is the one the queue is downloading now.
bool baixandoALinha(MainWindowCore& core, int32_t linha)
{
    core.LinhaAtual = core.LocalizarLinha(core.ChaveLinhaAtual);
    return core.download().Baixando() && linha >= 0 && linha == core.LinhaAtual.index();
}

// An edit of the row is refused, with the reason, while a conversion runs
// or while the row itself is being downloaded.
bool edicaoRecusada(MainWindowCore& core, int32_t linha)
{
    if (core.converter().Convertendo()) {
        core.host().MsgBox(kAguardeConversaoEdicao, caixas::Aviso);
        return true;
    }
    if (baixandoALinha(core, linha)) {
        core.host().MsgBox(kEditandoBaixando, caixas::Aviso);
        return true;
    }
    return false;
}

} // namespace

void MainWindowCommands::GridDownloads_BeforeEdit(int32_t Row, int32_t Col, bool& Cancel)
{
    const auto c = core();
    if (!c || !c->attached() || edicaoRecusada(*c, Row)) {
        Cancel = true;
        return;
    }
    IDownloadGrid& g = c->grid();
    if (ValorStatus(g.CellText(Row, coluna::Status)) == 100) {
        // A finished row is not edited: its file opens instead (a media file
        // only; anything else is shown in its folder, never run).
        Cancel = true;
        const QString arquivo = g.CellText(Row, coluna::Arquivo).trimmed();
        if (!QFileInfo(arquivo).isFile())
            mensagem(QStringLiteral("<b>Atenção</b>: O arquivo foi removido do diretório de origem."), caixas::Aviso);
        else if (ExtensaoMidiaValida(arquivo))
            plat::openFileWithDesktop(arquivo);
        else
            plat::showFileInFileManager(arquivo);
        return;
    }
    const QString texto = g.CellText(Row, Col);
    if (Col == coluna::Titulo) {
        if (vellumark::USTextBox* editor = txtTitulo(m_form)) {
            static_cast<plat::forms::Control*>(editor)->setTag(texto);
            editor->setText(texto);
            // The grid gives the focus to the editor itself; the keys are
            // typed into its text box, which takes it once the editor shows.
            plat::PostTask([alive = std::weak_ptr<MainWindowCore>(c), form = &m_form] {
                const auto still = alive.lock();
                vellumark::USTextBox* box = still && still->attached() ? txtTitulo(*form) : nullptr;
                if (box && box->Visible() && box->TextN())
                    box->TextN()->SetFocus();
            });
        }
    } else if (Col == coluna::Formato) {
        if (vellumark::USComboBox* editor = txtFormato(m_form))
            editor->setListIndex(texto.isEmpty() ? -1 : editor->FindFirst(texto));
    }
}

void MainWindowCommands::GridDownloads_AfterEdit(int32_t Row, int32_t Col, QString& vNewValue, bool& Cancel)
{
    const auto c = core();
    if (!c || !c->attached() || edicaoRecusada(*c, Row)) {
        Cancel = true;
        return;
    }
    if (Col == coluna::Titulo) {
        if (const vellumark::USTextBox* editor = txtTitulo(m_form)) {
            // An empty title gives the cell back the title it had.
            const QString titulo = RemoverCaracteresInvalidos(editor->TextTrim());
            vNewValue = titulo.isEmpty() ? static_cast<const plat::forms::Control*>(editor)->Tag() : titulo;
        }
    } else if (Col == coluna::Formato) {
        // Left without a choice, the cell keeps its preset.
        if (const vellumark::USComboBox* editor = txtFormato(m_form))
            vNewValue = editor->ListIndex() >= 0 ? editor->Text() : c->grid().CellText(Row, Col);
    }
    // The save begins on the loop's next pass, once the grid stored the value.
    c->GravarEmBreve();
}

bool MainWindowCommands::EditorTecla(int16_t KeyCode)
{
    vellumark::USFlexGrid* grid = m_form.GridDownloads();
    if (!grid || !grid->EditPending() || (KeyCode != 13 && KeyCode != 27 && KeyCode != 9))
        return false;
    const plat::forms::Control* ativo = m_form.ActiveControl();
    if (!ativo || (ativo != txtTitulo(m_form) && ativo != txtFormato(m_form)))
        return false;
    // Leaving the editor stores what it holds, as the grid does when a
    // click ends the edit; a refused value keeps the editor open.
    if (grid->UpdateCell(false) && presente())
        grid->SetFocus();
    return true;
}

void MainWindowCommands::txtTitulo_KeyPress(int16_t& KeyAscii)
{
    if (TeclaProibidaNoTitulo(KeyAscii))
        KeyAscii = 0;
}

void MainWindowCommands::txtTitulo_ButtonClick()
{
    const auto c = core();
    vellumark::USTextBox* editor = txtTitulo(m_form);
    if (!c || !c->attached() || !editor)
        return;
    const QString titulo = m_services.obterTitulo(c->grid().RowTag(c->grid().Row()));
    if (presente())
        editor->setText(titulo);
}

void MainWindowCommands::GridDownloads_Click()
{
    if (const auto c = core(); c && c->attached())
        c->CarregarInformacoesArquivo();
}

void MainWindowCommands::GridDownloads_KeyDown(int16_t& KeyCode, int16_t&)
{
    const auto c = core();
    if (!c || !c->attached())
        return;
    switch (KeyCode) {
    case 45: // Insert
        if (c->converter().Convertendo())
            mensagem(kAguardeConversaoEdicao, caixas::Aviso);
        else
            m_form.CarregarNovo();
        break;
    case 46: // Delete
        if (c->converter().Convertendo())
            mensagem(kAguardeConversaoEdicao, caixas::Aviso);
        else if (baixandoALinha(*c, c->grid().Row()))
            mensagem(QStringLiteral("<b>Atenção</b>: O Vidlark está efetuando o download deste arquivo."), caixas::Aviso);
        else
            c->RemoverUrl();
        break;
    case 38: // Up
    case 40: // Down
        c->CarregarInformacoesArquivo();
        break;
    default:
        break;
    }
}

void MainWindowCommands::GridDownloads_MouseDown(int16_t Button)
{
    if (Button == 2)
        ShowMenuPop();
}

void MainWindowCommands::GridDownloads_SelectionChanged()
{
    const auto c = core();
    vellumark::USLabel* local = m_form.control<vellumark::USLabel>(QStringLiteral("lblLocal"));
    if (!c || !c->attached() || !local)
        return;
    const QString pasta = c->grid().CellText(c->grid().Row(), coluna::Pasta);
    local->setCaption(pasta.isEmpty() ? QStringLiteral("-") : vellumark::VL::MarkupLiteral(pasta));
}

void MainWindowCommands::GridDownloads_SortComplete()
{
    // The grid counts the move itself: searches and saves see it.
    if (const auto c = core())
        c->ListaAlterada = true;
}

} // namespace vidlark
