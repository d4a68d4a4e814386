#pragma once
// The nine settings of a control's rich tip (ToolTipBackColor ...
// ToolTipDescription): kept, saved and loaded under their own keys, and
// handed to the control's CTooltip as one look. Each let stores the value and
// tells the control which key changed; the control decides what follows
// (a rebuilt tip, a new layout).
//
// Control derives from this with itself as argument and has
// `void toolTipChanged(const char* key)` (a private one needs
// `friend class ToolTipMembers<Control>`).

#include "platform/forms/PropertyBag.h"
#include "vellumark/dialogs/CTooltip.h"

namespace vellumark {

template <class Control>
class ToolTipMembers {
public:
    using TipColor = plat::forms::OleColor;

    TipColor ToolTipBackColor() const { return m_tipLook.backColor; }
    void setToolTipBackColor(TipColor c) { store(m_tipLook.backColor, c, "ToolTipBackColor"); }
    TipColor ToolTipForeColor() const { return m_tipLook.foreColor; }
    void setToolTipForeColor(TipColor c) { store(m_tipLook.foreColor, c, "ToolTipForeColor"); }
    int32_t ToolTipIcon() const { return m_tipLook.icon; }
    void setToolTipIcon(int32_t icon) { store(m_tipLook.icon, icon, "ToolTipIcon"); }
    bool ToolTipCentered() const { return m_tipLook.centered; }
    void setToolTipCentered(bool on) { store(m_tipLook.centered, on, "ToolTipCentered"); }
    int32_t ToolTipVisibleTime() const { return m_tipLook.visibleTime; }
    void setToolTipVisibleTime(int32_t ms) { store(m_tipLook.visibleTime, ms, "ToolTipVisibleTime"); }
    int32_t ToolDelayTime() const { return m_tipLook.delayTime; }
    void setToolDelayTime(int32_t ms) { store(m_tipLook.delayTime, ms, "ToolDelayTime"); }
    int32_t ToolTipStyle() const { return m_tipLook.style; }
    void setToolTipStyle(int32_t style) { store(m_tipLook.style, style, "ToolTipStyle"); }
    QString ToolTipTitle() const { return m_tipLook.title; }
    void setToolTipTitle(const QString& title) { store(m_tipLook.title, title, "ToolTipTitle"); }
    QString ToolTipDescription() const { return m_tipLook.text; }
    void setToolTipDescription(const QString& text) { store(m_tipLook.text, text, "ToolTipDescription"); }

protected:
    ~ToolTipMembers() = default;

    // What CTooltip::dress takes.
    const TooltipLook& toolTipLook() const { return m_tipLook; }
    // The values of a new instance.
    void resetToolTipMembers() { m_tipLook = defaults(); }
    void readToolTipMembers(const plat::forms::PropertyBag& bag)
    {
        const TooltipLook d = defaults();
        bag.ReadProperty(QStringLiteral("ToolTipBackColor"), m_tipLook.backColor, d.backColor);
        bag.ReadProperty(QStringLiteral("ToolTipForeColor"), m_tipLook.foreColor, d.foreColor);
        bag.ReadProperty(QStringLiteral("ToolTipIcon"), m_tipLook.icon, d.icon);
        bag.ReadProperty(QStringLiteral("ToolTipCentered"), m_tipLook.centered, d.centered);
        bag.ReadProperty(QStringLiteral("ToolTipVisibleTime"), m_tipLook.visibleTime, d.visibleTime);
        bag.ReadProperty(QStringLiteral("ToolDelayTime"), m_tipLook.delayTime, d.delayTime);
        bag.ReadProperty(QStringLiteral("ToolTipStyle"), m_tipLook.style, d.style);
        bag.ReadProperty(QStringLiteral("ToolTipTitle"), m_tipLook.title, d.title);
        bag.ReadProperty(QStringLiteral("ToolTipDescription"), m_tipLook.text, d.text);
    }
    // Values equal to their defaults are not stored. `centeredFirst`: the
    // formatted text boxes save ToolTipCentered ahead of the colours.
    void writeToolTipMembers(plat::forms::PropertyBag& bag, bool centeredFirst = false) const
    {
        const TooltipLook d = defaults();
        if (centeredFirst)
            bag.WriteProperty(QStringLiteral("ToolTipCentered"), m_tipLook.centered, d.centered);
        bag.WriteProperty(QStringLiteral("ToolTipBackColor"), m_tipLook.backColor, d.backColor);
        bag.WriteProperty(QStringLiteral("ToolTipForeColor"), m_tipLook.foreColor, d.foreColor);
        bag.WriteProperty(QStringLiteral("ToolTipIcon"), m_tipLook.icon, d.icon);
        if (!centeredFirst)
            bag.WriteProperty(QStringLiteral("ToolTipCentered"), m_tipLook.centered, d.centered);
        bag.WriteProperty(QStringLiteral("ToolTipVisibleTime"), m_tipLook.visibleTime, d.visibleTime);
        bag.WriteProperty(QStringLiteral("ToolDelayTime"), m_tipLook.delayTime, d.delayTime);
        bag.WriteProperty(QStringLiteral("ToolTipStyle"), m_tipLook.style, d.style);
        bag.WriteProperty(QStringLiteral("ToolTipTitle"), m_tipLook.title, d.title);
        bag.WriteProperty(QStringLiteral("ToolTipDescription"), m_tipLook.text, d.text);
    }

private:
    // A pale yellow balloon with black text, half a second's delay, five seconds shown.
    static TooltipLook defaults()
    {
        TooltipLook d;
        d.backColor = 0xD7FCFE;
        d.foreColor = 0;
        d.centered = false;
        d.delayTime = 500;
        d.icon = 0;
        d.style = 1;
        d.visibleTime = 5000;
        return d;
    }
    template <typename T>
    void store(T& field, const T& value, const char* key)
    {
        field = value;
        static_cast<Control&>(*this).toolTipChanged(key);
    }

    TooltipLook m_tipLook = defaults();
};

} // namespace vellumark
