#pragma once
// FRelatorioErros: the error-report window the error handler shows
// modally. It completes the report with the operating-system block, shows
// the picture of the program's windows that goes with it, and mails both
// to the maker's support address only when the user presses "Enviar" (with
// a contact address); "Encerrar" sends nothing. Without a mail account
// configured, "Enviar" offers to save the report and the picture to files
// of the user's choice instead; the window stays open when either could not
// be saved, the user told which. When the window closes, the picture and the
// report's other files are deleted, and the update service is asked
// whether a newer version exists (the update assistant then opens).

#include <memory>

#include <QString>

#include "platform/forms/Form.h"
#include "vellumark/dialogs/VL_TOOLTIP.h"
#include "vidlark/services/clsSendMail.h"

namespace vidlark {

class FRelatorioErros : public plat::forms::Form {
public:
    FRelatorioErros();
    ~FRelatorioErros() override;

    static FRelatorioErros& instance();

    // True from the window's load until it unloads.
    bool Carregado() const { return m_carregado; }

    // For tests: the window's mail sender (its limits) and the tip shown.
    clsSendMail& sender() { return m_sender; }
    const vellumark::VL_TOOLTIP& tip() const { return m_tip; }

protected:
    void connectEvents() override;
    void Form_Load() override;
    void Form_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void Form_Unload(int16_t& Cancel) override;

private:
    void USBtn_Click(int Index);
    void enviar();
    void encerrar();
    // False when the report should stay open: the user gave up saving, or
    // the report or its picture could not be saved (the user is told).
    bool salvarEmArquivo(const QString& relatorio);
    void habilitarBotoes(bool enabled);

    bool m_carregado = false;
    clsSendMail m_sender;
    vellumark::VL_TOOLTIP m_tip;
};

} // namespace vidlark
