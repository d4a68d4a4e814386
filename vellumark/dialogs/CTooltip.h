#pragma once
// One control's tool tip on the layer's tool-tip window class: a standard
// tip or a balloon with an optional title, title icon, colours and timings,
// popping up by itself when the mouse rests over the control's window. The
// host assigns the settings and calls Create with its window; Destroy (or
// the end of the instance) removes the tip window.

#include <cstdint>

#include <QString>

#include "platform/forms/ToolTipWindow.h"
#include "platform/win/Types.h"

namespace vellumark {

// What both the control tip and the balloon tell a new tip window, in the
// order they tell it: the tool, the title (when there is a title or an
// icon), the colours (those not 0) and the two delays.
struct TipSettings {
    QString title;
    int32_t icon = 0;
    int32_t foreColor = 0;
    int32_t backColor = 0;
    int32_t autoPop = 0;
    int32_t initial = 0;
};
void addTipTool(plat::HWND tip, const plat::TOOLINFO& tool, const TipSettings& settings);

// What a control keeps of its rich tip, colours as the control stores them
// (OLE colours: system colours allowed).
struct TooltipLook {
    uint32_t backColor = 0;
    uint32_t foreColor = 0;
    bool centered = false;
    int32_t delayTime = 0;
    int32_t icon = 0;
    int32_t style = 0;
    QString text;
    QString title;
    int32_t visibleTime = 0;
};

class CTooltip {
public:
    CTooltip();
    ~CTooltip();
    CTooltip(const CTooltip&) = delete;
    CTooltip& operator=(const CTooltip&) = delete;

    // 1: balloon; anything else: standard. Read by Create.
    int32_t Style() const { return m_Style; }
    void setStyle(int32_t style) { m_Style = style; }
    // Centred below the control. Read by Create.
    bool Centered() const { return m_Centered; }
    void setCentered(bool centered) { m_Centered = centered; }
    // Builds the tip for the owner window (any earlier one is destroyed first).
    void Create(plat::HWND ownerWindow);
    // Takes every setting of `look`, system colours resolved to RGB.
    void dress(const TooltipLook& look);
    // Title icon: 0 none, 1 information, 2 warning, 3 error.
    int32_t Icon() const { return m_Icon; }
    void setIcon(int32_t icon);
    // RGB, red in the low byte; 0 leaves the class's colour at Create.
    int32_t ForeColor() const { return m_ForeColor; }
    void setForeColor(int32_t colour);
    QString Title() const { return m_Title; }
    void setTitle(const QString& title);
    int32_t BackColor() const { return m_BackColor; }
    void setBackColor(int32_t colour);
    QString TipText() const { return m_tool.text; }
    void setTipText(const QString& text);
    void Destroy();
    // Milliseconds shown while the pointer rests (auto-pop); read by Create.
    int32_t VisibleTime() const { return m_VisibleTime; }
    void setVisibleTime(int32_t ms) { m_VisibleTime = ms; }
    // Milliseconds the pointer must rest first (initial delay); read by Create.
    int32_t DelayTime() const { return m_DelayTime; }
    void setDelayTime(int32_t ms) { m_DelayTime = ms; }

    plat::HWND tipWindow() const { return m_tip; }

private:
    void sendTitle();

    int32_t m_Style = 0;
    bool m_Centered = false;
    int32_t m_Icon = 0;
    int32_t m_ForeColor = 0;
    QString m_Title;
    int32_t m_BackColor = 0;
    int32_t m_VisibleTime = 5000;
    int32_t m_DelayTime = 500;
    plat::HWND m_tip = 0;
    plat::HWND m_owner = 0;
    plat::TOOLINFO m_tool;
};

} // namespace vellumark
