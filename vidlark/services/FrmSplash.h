#pragma once
// FrmSplash: the program's first window. It shows the version, sends the
// start-up request to the maker's web service and keeps the reply for the
// main window. A reply that announces a newer version hands over to the
// update assistant (which opens the main window when it is done);
// otherwise a 250 ms timer opens the main window. Either way the splash
// unloads itself. It handles its own errors and never reports one.

#include <memory>

#include <QString>

#include "platform/forms/Form.h"

namespace vidlark {

class IMainWindow;

// The reply of the start-up request (empty when there was none): written
// once by the splash, read by the main window.
QString RespostaLoginServidor();
void setRespostaLoginServidor(const QString& resposta);

// The splash's reading of a start-up reply. A reply whose first character
// is "S" fills the update information from its part 1 (parts cut at "·",
// fields at "|"): VersaoInstalada, ParametrosInstalador, then
// DataAtualizacao, VersaoWeb and UrlInstalador from fields 0, 1 and 3, in
// this order, as far as the fields go. True only when all of them were
// there (the update road); false for any other reply.
bool LerAnuncioAtualizacao(const QString& resposta);

class FrmSplash : public plat::forms::Form {
public:
    FrmSplash();
    ~FrmSplash() override;

    // The program's one splash.
    static FrmSplash& instance();

    // Shows the splash, which opens `principal` when it is done (itself or
    // through the update assistant); null: no main window follows.
    void Exibir(std::shared_ptr<IMainWindow> principal);

    // True from the first activation until the window unloads.
    bool Carregado() const { return m_carregado; }

protected:
    void connectEvents() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int16_t& Cancel) override;

private:
    void TI_Timer();

    bool m_carregado = false;
    std::shared_ptr<IMainWindow> m_principal;
};

// For the main window's load: unloads the splash when it is still loaded
// (nothing when it is not).
void DescarregarSplash();

} // namespace vidlark
