#pragma once
// A balloon pointed at one control: the control gets the focus (when
// enabled) and at once, at its client point (1, 4), a tracked balloon with
// a title icon, a title, a text and colours, which stays until
// DestroyToolTip, the next ShowToolTip, the end of the instance or the end
// of the control's form.

#include <cstdint>

#include <QString>

#include "platform/forms/ToolTipWindow.h"
#include "platform/win/Types.h"

namespace plat::forms {
class Control;
}

namespace vellumark {

enum iIconType : int32_t { TTNoIcon = 0, TTIconInfo = 1, TTIconWarning = 2, TTIconError = 3 };

class VL_TOOLTIP {
public:
    VL_TOOLTIP() = default;
    ~VL_TOOLTIP();
    VL_TOOLTIP(const VL_TOOLTIP&) = delete;
    VL_TOOLTIP& operator=(const VL_TOOLTIP&) = delete;

    // The window of the control of the last ShowToolTip (0 before the first).
    int64_t ToolhWnd() const { return static_cast<int64_t>(m_ToolhWnd); }
    void DestroyToolTip();
    void ShowToolTip(const QString& Titulo, const QString& Mensagem, plat::forms::Control& Controle, iIconType Tipo,
                     bool Centralizado = false, int32_t CorFundo = 14811135, int32_t CorTexto = 0);

    plat::HWND tipWindow() const { return m_tip; }

private:
    void create(plat::HWND control);
    void trackAt(plat::HWND control, plat::POINT point);

    bool m_Centered = false;
    int32_t m_Icon = 0;
    QString m_Title;
    int32_t m_ForeColor = 0;
    int32_t m_BackColor = 0;
    plat::HWND m_ToolhWnd = 0;
    plat::HWND m_tip = 0;
    plat::TOOLINFO m_tool;
};

} // namespace vellumark
