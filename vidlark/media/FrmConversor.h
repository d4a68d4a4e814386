#pragma once
// The converter windows' family: FrmConversorAudio and FrmConversorAudioVideo
// are this window made from their own form files, told apart by a few
// points (FamiliaConversor): the caption, which presets the preset list
// offers, the settings that remember the preset and the folder of the open
// dialog, and which option box is which.
//
// The window holds the list of files to convert (added by the open dialog
// or dropped on the list, removed when ticked or by Delete), the preset, the
// destination folder, the options, a status line, a progress bar and its
// own engine control FFMPEGEx; the convert button runs a ConversaoLote over
// the list. The window is busy from the start of a batch to its end: its
// commands refuse their work and it refuses to close meanwhile.

#include <array>
#include <cstdint>
#include <memory>

#include <QString>
#include <QStringList>

#include "platform/forms/Form.h"
#include "vidlark/core/SettingNames.h"
#include "vidlark/engines/MotorFFMPEG.h"
#include "vidlark/media/ConversaoLote.h"
#include "vidlark/media/ListaArquivos.h"

namespace plat::forms {
class DataObject;
} // namespace plat::forms

namespace vellumark {
class USButton;
class USCheckBox;
class USComboBox;
class USFlexGrid;
class USLabel;
class USProgressBar;
class USTextBox;
} // namespace vellumark

namespace vidlark {

class FFMPEG;
class IMediaHost;
class PanelX;

struct FamiliaConversor {
    QString formulario;           // the form file's name
    bool somenteAudio = false;    // the preset list offers the "Audio" presets only
    Ajuste<QString> ajusteFormato = ajustes::FormatoAudioVideo;        // the setting that remembers the preset
    Ajuste<QString> ajustePastaAbrir = ajustes::UltimaPastaAudioVideo; // the open dialog's start folder
    int opcaoAudio = -1;          // USCheck index of "Remover o áudio dos arquivos" (-1: none)
    int opcaoJuntar = 0;          // USCheck index of "Juntar arquivos"
    int opcaoDesligar = 1;        // USCheck index of the shut-down option
};

class FrmConversor : public plat::forms::Form, private IJanelaConversor {
public:
    ~FrmConversor() override;

    // True from the load's start until the window unloads.
    bool Carregado() const { return m_carregado; }
    // A batch is running (also between two of its engine runs): its stage,
    // which every refusal and the close check read.
    bool Ocupado() const;
    // Ticks the shut-down option: the batch then hands over to the main
    // window's shut-down check when it ends.
    void MarcarDesligamento();

    const FamiliaConversor& Familia() const { return m_familia; }
    const ConversaoLote& Lote() const { return m_lote; }

    // The controls, by the form's names (null before the load).
    vellumark::USButton* USBtn(int index) const;
    vellumark::USCheckBox* USCheck(int index) const;
    vellumark::USFlexGrid* GridArquivos() const;
    vellumark::USComboBox* txtFormato() const;
    vellumark::USTextBox* txtDestino() const;
    vellumark::USLabel* lblLog() const;
    PanelX* PanelX1() const;
    vellumark::USProgressBar* prgTotalProgress() const;
    FFMPEG* FFMPEGEx() const;

protected:
    // `principal`: the main window (null: none).
    FrmConversor(FamiliaConversor familia, IMediaHost* principal);

    void connectEvents() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void Form_QueryUnload(int16_t& Cancel, int16_t& UnloadMode) override;
    void Form_Unload(int16_t& Cancel) override;

private:
    void USBtn_Click(int Index);
    void GridArquivos_KeyDown(int16_t& KeyCode, int16_t& Shift);
    void GridArquivos_OLEDragDrop(plat::forms::DataObject& Data);
    void FFMPEGEx_ProgressoConversao(int16_t Porcentagem, const QString& Mensagem);
    void FFMPEGEx_ErroConversao(int32_t Codigo, const QString& Mensagem);

    // The file list's commands as this window gives them.
    ListaArquivos Lista();
    // The request of the convert button, from the controls.
    PedidoConversao Pedido() const;
    void EscolherDestino();
    // The busy note: it closes by itself and holds nothing meanwhile.
    void AvisoOcupado(const QString& texto);
    bool ListaVazia();
    // A house box of this window; `semEspera`: shown without waiting for
    // it; `pertinente`: see IJanelaConversor::Mensagem.
    int32_t Caixa(const QString& texto, int32_t botoes, int32_t espera = 0, bool semEspera = false,
                  const std::function<bool()>& pertinente = {});
    bool Marcada(int index) const;

    // ---- IJanelaConversor ----
    bool Ativa() const override;
    int32_t Linhas() const override;
    QString Arquivo(int32_t linha) const override;
    QString Marca(int32_t linha) const override;
    void setMarca(int32_t linha, const QString& valor) override;
    void setEstado(int32_t linha, EstadoLinha estado) override;
    void setLinhaAtual(int32_t linha) override;
    bool Desligar() const override;
    void ModoConversao(bool convertendo) override;
    void Status(const QString& texto) override;
    void Progresso(int16_t porcentagem) override;
    int32_t Mensagem(const QString& texto, int32_t botoes, int32_t espera, const std::function<bool()>& pertinente) override;
    void AbrirPasta(const QString& pasta) override;
    void Descarregar() override;
    void AvisoOcupado() override;

    FamiliaConversor m_familia;
    MotorFFMPEG m_motor;
    ConversaoLote m_lote;
    bool m_carregado = false;
};

} // namespace vidlark
