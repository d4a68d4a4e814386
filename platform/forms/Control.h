#pragma once
// A control sited on a form: the extender part that the container keeps for
// every control (name, index in a control array, container, position and
// size in twips, tab order, tag, visibility, ...) and the lifecycle calls
// through which the control restores and saves its own properties.

#include <cstdint>

#include <QString>

#include "platform/forms/PropertyBag.h"

namespace plat::forms {

// Docking of a control along an edge of its container.
enum class AlignMode : int16_t {
    None = 0,
    Top = 1,
    Bottom = 2,
    Left = 3,
    Right = 4,
};

class Control {
public:
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // The class name it was created by ("VB.Label", "Vellumark2013.USButton").
    const QString& className() const { return m_className; }

    // Extender.
    const QString& Name() const { return m_name; }
    // -1 when the control is no element of a control array.
    int32_t Index() const { return m_index; }
    // "Name" or, for an array element, "Name(Index)".
    QString displayName() const;
    Control* Container() const { return m_container; }
    int32_t Left() const { return m_left; }
    int32_t Top() const { return m_top; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    const QString& Tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }
    int32_t TabIndex() const { return m_tabIndex; }
    bool TabStop() const { return m_tabStop; }
    void setTabStop(bool tabStop) { m_tabStop = tabStop; }
    const QString& ToolTipText() const { return m_toolTipText; }
    void setToolTipText(const QString& text) { m_toolTipText = text; }
    AlignMode Align() const { return m_align; }

    // Moves and sizes (twips); the runtime's controls override to follow.
    virtual void Move(int32_t left, int32_t top, int32_t width, int32_t height);
    virtual bool Visible() const { return m_visible; }
    virtual void setVisible(bool visible) { m_visible = visible; }
    virtual bool Enabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    virtual void setTabIndex(int32_t index) { m_tabIndex = index; }
    virtual void setAlign(AlignMode align) { m_align = align; }

    // Lifecycle: a new instance without saved properties gets InitProperties,
    // a restored one ReadProperties; WriteProperties saves.
    virtual void InitProperties() {}
    virtual void ReadProperties(const PropertyBag& bag) { (void)bag; }
    virtual void WriteProperties(PropertyBag& bag) const { (void)bag; }

    // Set by the container when it sites the control.
    void site(const QString& className, const QString& name, int32_t index, Control* container);

protected:
    Control() = default;

private:
    QString m_className;
    QString m_name;
    int32_t m_index = -1;
    Control* m_container = nullptr;
    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    QString m_tag;
    int32_t m_tabIndex = 0;
    bool m_tabStop = true;
    bool m_visible = true;
    bool m_enabled = true;
    QString m_toolTipText;
    AlignMode m_align = AlignMode::None;
};

} // namespace plat::forms
