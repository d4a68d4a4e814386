#pragma once
// FrmGravadorCDDVD, the CD/DVD burner window (FrmGravadorCDDVD.json in the
// program folder's Forms): its handlers hand every event of the window and
// its controls to the window's logic (GravadorCDDVD).

#include <memory>

#include "platform/forms/Form.h"
#include "vidlark/media/burner/BurnerServices.h"

namespace vidlark {
class PanelX;
} // namespace vidlark

namespace vidlark::burner {

class GravadorCDDVD;

class FrmGravadorCDDVD : public plat::forms::Form {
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
    BurnerServices m_services;
    std::unique_ptr<GravadorCDDVD> m_gravador;
};

} // namespace vidlark::burner
