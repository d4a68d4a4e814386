#pragma once
// FrmGravadorCDDVD, the CD/DVD burner window (FrmGravadorCDDVD.json in the
// program folder's Forms): its handlers hand the window's events to its
// logic (GravadorCDDVD) with the values of their controls — the selected
// project type, target and speed, the list's files once rows came or went,
// the burn button's request built from the controls (PedidoGravacao) — and
// it shows what the logic tells it (IJanelaGravador). The buttons and the
// option boxes are control arrays, each with one handler that goes by the
// clicked control's index (USBtn_Click: 0 burn, 1 exit, 2 image file, from
// 3 the file list's buttons; USCheck_Click: the OpcaoGravador of that
// number). The dialogs and the file list's commands (ListaArquivos, the
// Delete key) are the window's own.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/forms/Form.h"
#include "platform/runtime/FileMark.h"
#include "vidlark/media/ListaArquivos.h"
#include "vidlark/media/burner/BurnerServices.h"
#include "vidlark/media/burner/IJanelaGravador.h"

namespace vellumark {
class USCheckBox;
class USComboBox;
class USFlexGrid;
class USProgressBar;
class USTextBox;
} // namespace vellumark

namespace vidlark {
class PanelX;
} // namespace vidlark

namespace vidlark::burner {

class GravadorCDDVD;

class FrmGravadorCDDVD : public plat::forms::Form, private IJanelaGravador {
public:
    explicit FrmGravadorCDDVD(BurnerServices services = {});
    ~FrmGravadorCDDVD() override;

    // Read by the main window.
    bool Carregado() const;
    bool Ocupado() const;

    // The logic (null before loading, or when the form file lacks a control).
    GravadorCDDVD* gravador() const { return m_gravador.get(); }
    // The hint panel below the list.
    PanelX* PanelX1() const;
    // Ticks "Desligar o computador após a gravação": the job then hands
    // over to the main window's shut-down check when it ends.
    void MarcarDesligamento();
    // A click of the button of that index (USBtn), as the form wires it.
    void USBtn_Click(int16_t Index);

    // The form file of the window in a program folder.
    static QString formFile(const QString& programFolder);

protected:
    void connectEvents() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void Form_QueryUnload(int16_t& Cancel, int16_t& UnloadMode) override;
    void Form_Unload(int16_t& Cancel) override;

private:
    // Every control the logic works on is in the form file.
    bool ControlesCompletos() const;
    void LigarEventos(GravadorCDDVD& g);

    // ---- the buttons and options ----
    void Gravar_Click();
    void Imagem_Click();
    void USCheck_Click(int16_t Index);
    // The disc name (UTexto(0)) as it is typed: the logic takes it.
    void UTexto_Change(int16_t Index);
    void GridArquivos_OLEDragDrop(plat::forms::DataObject& Data);
    // The Delete key removes the current row, once the user confirms.
    void GridArquivos_KeyDown(int16_t& KeyCode, int16_t Shift);
    // The request of the burn button, from the controls.
    PedidoGravacao Pedido() const;
    // The file list's commands as this window gives them.
    ListaArquivos Lista();
    // Runs one of them; the logic is told the list's files once rows came
    // or went.
    void ComandoLista(const std::function<void(const ListaArquivos&)>& comando);

    // ---- what the controls hold ----
    // The selected project type's number (ItemData) and preset (ItemTag).
    int32_t Projeto() const;
    QString Preset() const;
    // The selected target's item (-1: none).
    int32_t Destino() const;
    // The selected speed's text (empty: none).
    QString TextoVelocidade() const;
    // The source file of each row (column 0), in order.
    QStringList Arquivos() const;

    // ---- IJanelaGravador ----
    QString Nome() const override;
    uint64_t Janela() const override;
    void Centralizar() override;
    void Descarregar() override;
    void Status(const QString& texto) override;
    void setProgressoMaximo(int32_t valor) override;
    void setProgresso(int32_t valor) override;
    void setTaskbar(int32_t estado) override;
    void BotaoGravar(bool ocupado) override;
    void setTimerDescarregar(bool ativo) override;
    void setHabilitado(ControleGravador controle, bool habilitado) override;
    void ListarProjetos(std::span<const ProjectType> tipos) override;
    void ListarDestinos(const QStringList& itens) override;
    void setDestino(int32_t item) override;
    void ListarVelocidades(const QStringList& itens) override;
    void setVelocidade(int32_t item) override;
    void setOpcao(OpcaoGravador opcao, bool marcada) override;
    void setOpcaoHabilitada(OpcaoGravador opcao, bool habilitada) override;
    void EscolherArquivoImagem() override;
    void setMarca(int32_t linha, const QString& valor) override;
    void setFalha(int32_t linha, bool falha) override;
    void setLinhaAtual(int32_t linha) override;
    void CongelarLista() override;
    void LiberarLista() override;

    // The controls by the form's names (null before the load); the
    // drop-down lists by what they choose (none for the disc name).
    vellumark::USComboBox* ListaSuspensa(ControleGravador qual) const;
    vellumark::USCheckBox* USCheck(int index) const;
    vellumark::USCheckBox* Opcao(OpcaoGravador opcao) const { return USCheck(int(opcao)); }
    vellumark::USTextBox* UTexto(int index) const;
    vellumark::USFlexGrid* GridArquivos() const;
    vellumark::USProgressBar* prgTotalProgress() const;

    BurnerServices m_services;
    std::unique_ptr<GravadorCDDVD> m_gravador;
    // The image file last chosen in the dialog, with the file there the
    // user agreed to replace (none: nothing was there). A burn asks again
    // when the name holds another file by then (GravadorCDDVD::ImagemAceita).
    std::pair<QString, std::optional<plat::FileMark>> m_imagemAceita;
    // Gone with the window: a question's loop may destroy it.
    std::shared_ptr<bool> m_vivo = std::make_shared<bool>(true);
};

} // namespace vidlark::burner
