// The burner window's controls: what the logic tells them (IJanelaGravador)
// and what they hold for the handlers. Each control is looked up by name on
// every call: once the window has unloaded its controls, the calls do
// nothing and read empty.

#include "vidlark/media/burner/FrmGravadorCDDVD.h"

#include "platform/forms/Shape.h"
#include "platform/forms/Timer.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/progressbar/USProgressBar.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vidlark/core/DisplayValues.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/media/burner/BurnerProjects.h"

namespace vidlark::burner {

namespace {


} // namespace

// Turns the logic's control number into one of the three combo boxes. The null result has two
// causes, a control that is not there and a choice that has no list, so every caller tests the
// pointer before using it.
vellumark::USComboBox* FrmGravadorCDDVD::ListaSuspensa(ControleGravador qual) const
{
    switch (qual) {
    case ControleGravador::Projeto:
        return control<vellumark::USComboBox>(QStringLiteral("txtProjeto"));
    case ControleGravador::Destino:
        return control<vellumark::USComboBox>(QStringLiteral("txtDispositivo"));
    case ControleGravador::Velocidade:
        return control<vellumark::USComboBox>(QStringLiteral("txtVelocidadeEscrita"));
    // The disc name is typed into a text box, UTexto(0), so it falls through to null;
    // setHabilitado handles that case before it asks for a list.
    case ControleGravador::NomeDisco:
        break;
    }
    return nullptr;
}

// The index is the position in the USCheck control array. Opcao() passes the OpcaoGravador value
// straight in, so the enum's numbers and the form's indexes must stay in step.
vellumark::USCheckBox* FrmGravadorCDDVD::USCheck(int index) const
{
    return control<vellumark::USCheckBox>(QStringLiteral("USCheck"), index);
}

vellumark::USTextBox* FrmGravadorCDDVD::UTexto(int index) const
{
    return control<vellumark::USTextBox>(QStringLiteral("UTexto"), index);
}

vellumark::USFlexGrid* FrmGravadorCDDVD::GridArquivos() const
{
    return control<vellumark::USFlexGrid>(QStringLiteral("GridArquivos"));
}

vellumark::USProgressBar* FrmGravadorCDDVD::prgTotalProgress() const
{
    return control<vellumark::USProgressBar>(QStringLiteral("prgTotalProgress"));
}

// ---- the window ----

QString FrmGravadorCDDVD::Nome() const
{
    return Name();
}

uint64_t FrmGravadorCDDVD::Janela() const
{
    return hWnd();
}

void FrmGravadorCDDVD::Centralizar()
{
    if (auto* moldura = control<vellumark::USForm>(QStringLiteral("USForm1")))
        moldura->CenterOnScreenEx();
}

void FrmGravadorCDDVD::Descarregar()
{
    Unload();
}

void FrmGravadorCDDVD::Status(const QString& texto)
{
    auto* rotulo = control<vellumark::USLabel>(QStringLiteral("lblLog"));
    const auto* moldura = control<plat::forms::Shape>(QStringLiteral("Shapelbl"));
    // The text is placed by the shape's measures, so without either control there is nothing to
    // centre and the status is dropped.
    if (!rotulo || !moldura)
        return;
    // The width handed on is the shape's right edge divided by 15: a Left of 150 and a Width of
    // 6000 give 410.0.
    CentralizarTexto(rotulo->asLabel(), float(moldura->Left() + moldura->Width()) / 15.0f, texto);
}

// ComandoGravar sets 100 before it converts, so the conversion's percentages go to setProgresso
// without scaling.
void FrmGravadorCDDVD::setProgressoMaximo(int32_t valor)
{
    if (auto* barra = prgTotalProgress())
        barra->setMax(valor);
}

void FrmGravadorCDDVD::setProgresso(int32_t valor)
{
    if (auto* barra = prgTotalProgress())
        barra->setValue(valor);
}

// The state travels through the interface as a plain number and is cast back here, so callers must
// pass the value of an ENUM_TASKBAR member, as FFMPEGEx_ProgressoConversao does with
// TASKBAR_NORMAL.
void FrmGravadorCDDVD::setTaskbar(int32_t estado)
{
    if (auto* barra = prgTotalProgress())
        barra->TaskBar_SetProgressState(intptr_t(hWnd()), vellumark::ENUM_TASKBAR(estado));
}

// Only the look of button 0 changes here. What a click does is decided by the burn's stage in
// ComandoGravar, so the look has to be switched along with the stage.
void FrmGravadorCDDVD::BotaoGravar(bool ocupado)
{
    auto* botao = control<vellumark::USButton>(QStringLiteral("USBtn"), 0);
    if (!botao)
        return;
    const QString media = m_services.programFolder + QStringLiteral("/Media/");
    botao->setCaption(ocupado ? QStringLiteral("&Cancelar") : QStringLiteral("&Gravar"));
    botao->LoadImage_FromFile(media + (ocupado ? QStringLiteral("Cancel.png") : QStringLiteral("Burn.png")));
    botao->setToolTipTitle(ocupado ? QStringLiteral("Cancelar") : QStringLiteral("Gravar"));
    botao->setToolTipDescription(ocupado ? QStringLiteral("Clique neste botão para cancelar a conversão dos arquivos")
                                         : QStringLiteral("Clique neste botão para iniciar a gravação"));
}

void FrmGravadorCDDVD::setTimerDescarregar(bool ativo)
{
    if (auto* relogio = control<plat::forms::Timer>(QStringLiteral("TimerUnload")))
        relogio->setEnabled(ativo);
}

void FrmGravadorCDDVD::setHabilitado(ControleGravador controle, bool habilitado)
{
    if (controle == ControleGravador::NomeDisco) {
        if (auto* caixa = UTexto(0))
            caixa->setEnabled(habilitado);
    } else if (auto* lista = ListaSuspensa(controle)) {
        lista->setEnabled(habilitado);
    }
}

// ---- the project types ----

void FrmGravadorCDDVD::ListarProjetos(std::span<const ProjectType> tipos)
{
    auto* lista = ListaSuspensa(ControleGravador::Projeto);
    if (!lista)
        return;
    lista->Clear();
    for (const ProjectType& tipo : tipos) {
        // Each item carries its type's number as item data and its preset as tag. Projeto() and
        // Preset() read those back, so the order and wording of the list can change without
        // affecting the logic.
        lista->AddItem(QVariant(QString::fromUtf8(tipo.text)), tipo.number, -1, -1, tipo.dvd ? DvdItemColour : OtherItemColour, true, QString(),
                       nullptr, false, false, QString::fromUtf8(tipo.preset));
    }
    // The first type is selected once all are added, so a fresh list starts with a choice.
    lista->setListIndex(0);
}

int32_t FrmGravadorCDDVD::Projeto() const
{
    const auto* lista = ListaSuspensa(ControleGravador::Projeto);
    return lista ? lista->CurrentItemData() : 0;
}

QString FrmGravadorCDDVD::Preset() const
{
    const auto* lista = ListaSuspensa(ControleGravador::Projeto);
    return lista ? lista->CurrentItemTag() : QString();
}

// ---- the targets and the speeds ----

namespace {

// Shared by the targets and the speeds, whose items are text only. It replaces the whole list and
// selects nothing; the logic does that through setDestino or setVelocidade.
void listar(vellumark::USComboBox* lista, const QStringList& itens)
{
    if (!lista)
        return;
    lista->Clear();
    for (const QString& item : itens)
        lista->AddItem(QVariant(item));
}

// A missing control reads as -1, the same as no selection, because 0 is a real item (the image
// file among the targets).
int32_t indice(const vellumark::USComboBox* lista)
{
    return lista ? lista->ListIndex() : -1;
}

void escolher(vellumark::USComboBox* lista, int32_t item)
{
    if (lista)
        lista->setListIndex(item);
}

} // namespace

// The items must come in the order of the logic's m_itensDispositivo, since a target is later
// known only by its position.
void FrmGravadorCDDVD::ListarDestinos(const QStringList& itens)
{
    listar(ListaSuspensa(ControleGravador::Destino), itens);
}

int32_t FrmGravadorCDDVD::Destino() const
{
    return indice(ListaSuspensa(ControleGravador::Destino));
}

void FrmGravadorCDDVD::setDestino(int32_t item)
{
    escolher(ListaSuspensa(ControleGravador::Destino), item);
}

void FrmGravadorCDDVD::ListarVelocidades(const QStringList& itens)
{
    listar(ListaSuspensa(ControleGravador::Velocidade), itens);
}

QString FrmGravadorCDDVD::TextoVelocidade() const
{
    const auto* lista = ListaSuspensa(ControleGravador::Velocidade);
    // The text counts only while an item is selected; otherwise the result is empty, which the
    // logic takes as no speed chosen.
    return lista && indice(lista) >= 0 ? lista->Text() : QString();
}

void FrmGravadorCDDVD::setVelocidade(int32_t item)
{
    escolher(ListaSuspensa(ControleGravador::Velocidade), item);
}

// ---- the options ----

void FrmGravadorCDDVD::setOpcao(OpcaoGravador opcao, bool marcada)
{
    // Only ticked and unticked can be set from here; the grey value 2 that OpcaoAlterada knows
    // comes from the user's side alone.
    if (auto* caixa = Opcao(opcao))
        caixa->setValue(marcada ? 1 : 0);
}

void FrmGravadorCDDVD::setOpcaoHabilitada(OpcaoGravador opcao, bool habilitada)
{
    if (auto* caixa = Opcao(opcao))
        caixa->setEnabled(habilitada);
}

// ---- the file list ----

QStringList FrmGravadorCDDVD::Arquivos() const
{
    QStringList arquivos;
    if (const auto* grid = GridArquivos()) {
        // Every row adds one entry, even one with empty text, so that position n in the list is
        // row n of the grid. ConverterLista relies on this when it uses a file's position as the
        // row for setFalha, setMarca and setLinhaAtual.
        for (int32_t linha = 0; linha < grid->ListCount(); ++linha)
            arquivos << grid->CellText(linha, 0);
    }
    return arquivos;
}

// The tag shows the row's converted file, and is emptied when the row fails. The logic works from
// its own copy in m_marcas, which GravadorCDDVD::setMarca updates together with this one.
void FrmGravadorCDDVD::setMarca(int32_t linha, const QString& valor)
{
    if (auto* grid = GridArquivos())
        grid->setRowTag(linha, valor);
}

// Works both ways: ConverterLista clears each row as it reaches it, which removes the marks of an
// earlier run. If row 2 of five rows (0 to 4) then fails, rows 2, 3 and 4 are all marked.
void FrmGravadorCDDVD::setFalha(int32_t linha, bool falha)
{
    if (auto* grid = GridArquivos()) {
        // The strikethrough covers only the source file's column, while the colour covers the
        // whole row; clearing sets black, not whatever colour the row had before.
        grid->setCellFontStrikethrough(linha, 0, falha);
        grid->setRowForeColor(linha, falha ? colours::Red : colours::Black);
    }
}

void FrmGravadorCDDVD::setLinhaAtual(int32_t linha)
{
    if (auto* grid = GridArquivos())
        grid->setRow(linha);
}

// Each call needs a LiberarLista after it, on early exits too, or the grid stays with its redraw
// off.
void FrmGravadorCDDVD::CongelarLista()
{
    if (auto* grid = GridArquivos())
        grid->setRedraw(false);
}

// No count of freezes is kept in this window: one call asks for redraw again, however many times
// CongelarLista ran before.
void FrmGravadorCDDVD::LiberarLista()
{
    if (auto* grid = GridArquivos())
        grid->setRedraw(true);
}

} // namespace vidlark::burner
