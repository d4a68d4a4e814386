#pragma once
// FrmAdicionarArquivo: the add-download dialog (FrmAdicionarArquivo.json).
// The address comes as an argument (ExibirComUrl); the confirmation's checks
// and the row handed to the main window are AddDownload.h's logic, over
// this window's fields, balloon tips and boxes. Several may be open; each
// counts itself in JanelasAdicionarAbertas while it is loaded.

#include <memory>

#include <QString>

#include "platform/forms/Form.h"
#include "vidlark/mainwindow/AddDownload.h"

namespace vellumark {
class USCheckBox;
class USComboBox;
class USTextBox;
class VL_TOOLTIP;
} // namespace vellumark

namespace vidlark {

class FrmAdicionarArquivo : public plat::forms::Form, private IAddDialogView {
public:
    // `addLink`: the main window's AddLink.
    explicit FrmAdicionarArquivo(AddLinkFunction addLink);
    ~FrmAdicionarArquivo() override;

    bool Carregado() const { return m_carregado; }
    // Shows the dialog modeless, owned by `owner`, with the address (may be
    // empty) in its address box.
    void ExibirComUrl(const QString& url, plat::forms::Form* owner);

    // The buttons' shared handler: 0 confirm and download, 1 confirm, 2
    // close, 3 paste the address, 4 the title from the page, 5 the folder.
    void USBtn_Click(int16_t Index);

    vellumark::USTextBox* txtUrl() const;
    vellumark::USTextBox* txtTitulo() const;
    vellumark::USTextBox* txtLocal() const;
    vellumark::USComboBox* txtFormato() const;
    vellumark::USCheckBox* USCheck(int index) const;
    // The balloon tip of the fields.
    const vellumark::VL_TOOLTIP& Dica() const { return *m_tip; }

protected:
    void connectEvents() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void Form_Unload(int16_t& Cancel) override;

private:
    // ---- IAddDialogView ----
    void Dica(Campo campo, const QString& texto, int32_t icone, const QString& titulo) override;
    int32_t Mensagem(const QString& prompt, int32_t buttons, int32_t waitMs) override;
    void MensagemSimples(const QString& prompt, int32_t buttons) override;

    CamposAdicionar campos() const;
    void confirmar(int16_t botao);
    void tituloDaPagina();
    void escolherPasta();
    void fecharDica();

    AddLinkFunction m_addLink;
    std::shared_ptr<vellumark::VL_TOOLTIP> m_tip;
    bool m_carregado = false;
    bool m_ocupado = false;
};

} // namespace vidlark
