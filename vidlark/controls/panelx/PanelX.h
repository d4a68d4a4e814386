#pragma once
// PanelX ("Vidlark.PanelX"): the hint panel the program's windows place
// below their lists. A short text in the label's caption markup beside an
// icon, on a stretched background picture inside a one-pixel frame of the
// panel's colour. The text wraps at the panel's width and the panel grows
// in height when the text needs more room (it never shrinks by itself).
// Only a click on the background raises Click; HandPoint shows the hand
// over the background and the text.
//
// Saved properties: "HandPoint" (False) and "Texto" (empty).

#include <QString>

#include "platform/forms/Event.h"
#include "platform/forms/UserControl.h"

namespace plat::forms {
class Image;
} // namespace plat::forms

namespace vellumark {
class USLabel;
class ZIDurirIdodi;
} // namespace vellumark

namespace vidlark {

class PanelX : public plat::forms::UserControl {
public:
    static constexpr const char* ClassName = "Vidlark.PanelX";
    // &HDBC9BA: the frame around the background.
    static constexpr plat::forms::OleColor kCorFundo = 0xDBC9BA;
    // Pixels between the edges and the label or the icon.
    static constexpr int kMargem = 14;

    PanelX();
    ~PanelX() override;

    // The label's caption as it stands; writing trims the text and lays
    // the panel out again.
    QString Texto() const;
    void setTexto(const QString& texto);
    bool HandPoint() const { return m_handPoint; }
    void setHandPoint(bool on);

    // Lays the label, the background and the icon out at the panel's size,
    // growing the panel when the label needs it.
    void AjustarLayout();

    plat::forms::Event<> Click;

    // The constituents (null before the panel is sited).
    plat::forms::Image* imgBackEx() const { return m_fundo; }
    vellumark::ZIDurirIdodi* Icone() const { return m_icone; }
    vellumark::USLabel* lblM() const { return m_label; }

protected:
    void UserControl_Initialize() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;

private:
    void aplicarPonteiros();

    plat::forms::Image* m_fundo = nullptr;
    vellumark::ZIDurirIdodi* m_icone = nullptr;
    vellumark::USLabel* m_label = nullptr;
    bool m_handPoint = false;
};

} // namespace vidlark
