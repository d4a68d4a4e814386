#pragma once
// FrmHistoricoDownloads: the download history dialog
// (FrmHistoricoDownloads.json). It searches the history table of the
// program's main database by title, period and address, lists what it
// found, hands the ticked rows back to the main window's list (AddLink)
// and deletes ticked rows from the history. The search and the deletion
// are HistoricoDownloads.h's.

#include <memory>

#include "vidlark/mainwindow/Dialogo.h"
#include "vidlark/mainwindow/DialogosPrincipal.h"

namespace vellumark {
class USCheckBox;
class USComboBox;
class USFlexGrid;
class USTextBox;
class VL_TOOLTIP;
} // namespace vellumark

namespace vidlark {

class FrmHistoricoDownloads : public Dialogo {
public:
    // Grid columns.
    enum Coluna : int32_t { Url = 0, Titulo = 1, Data = 2, Hora = 3, Botao = 4, Codigo = 5 };
    // The back colour of a row handed back to the list (&HF4F4FF).
    static constexpr int32_t kCorReenviada = 0xF4F4FF;

    explicit FrmHistoricoDownloads(AcessoPrincipal principal);
    ~FrmHistoricoDownloads() override;


    // The buttons' shared handler: 0 hand the ticked rows back, 1 close,
    // 2 tick every row, 3 untick every row, 4 delete the ticked rows, 5
    // pick the folder, 6 search.
    void USBtn_Click(int16_t Index);

    vellumark::USFlexGrid* GridHistorico() const;
    vellumark::USTextBox* campo(const QString& nome) const; // txtTitulo, txtDataIni, txtDataFim, txtUrl, txtLocal
    vellumark::USComboBox* txtFormato() const;
    vellumark::USCheckBox* USCheck() const;
    // The balloon tip of the folder and preset fields.
    const vellumark::VL_TOOLTIP& Dica() const { return *m_tip; }

protected:
    void connectEvents() override;
    void Form_Load() override;
    void Form_Unload(int16_t& Cancel) override;

private:
    void Pesquisar();
    void criarPlaylist();
    void marcarTodos(bool marcado);
    void excluirSelecionados();
    void escolherPasta();
    // False (and the notice shown) when the grid is empty or nothing is ticked.
    bool haSelecionados();
    void dica(plat::forms::Control* campo, const QString& titulo, const QString& texto, int32_t icone);

    AcessoPrincipal m_principal;
    std::shared_ptr<vellumark::VL_TOOLTIP> m_tip;
};

} // namespace vidlark
