#pragma once
// A control sited on a form: the extender part that the container keeps for
// every control (name, index in a control array, container, position and
// size in twips, tab order, tag, visibility, ...), the lifecycle calls
// through which the control restores and saves its own properties, and the
// hooks through which its form draws it, routes keys to it and moves the
// focus.
//
// Positions are twips relative to the container's client area. Windowless
// controls (labels, images, shapes, lines) draw into their container's
// window; windowed ones own a child window.
//
// A control is either one of its form's controls or a constituent of a user
// control (its Host): see UserControl.h.

#include <cstdint>

#include <QString>

#include "platform/forms/Event.h"
#include "platform/forms/Painter.h"
#include "platform/forms/PropertyBag.h"

namespace plat::forms {

class ControlCollection;
class Form;
class UserControl;

// Docking of a control along an edge of its container.
enum class AlignMode : int16_t {
    None = 0,
    Top = 1,
    Bottom = 2,
    Left = 3,
    Right = 4,
};

// Mouse buttons and shift state as the events give them.
constexpr int16_t vbLeftButton = 1;
constexpr int16_t vbRightButton = 2;
constexpr int16_t vbMiddleButton = 4;
constexpr int16_t vbShiftMask = 1;
constexpr int16_t vbCtrlMask = 2;
constexpr int16_t vbAltMask = 4;

class Control {
public:
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // The class name it was created by ("VB.Label", "Vellumark2013.USButton").
    const QString& className() const { return m_className; }

    // ---- Extender ----
    const QString& Name() const { return m_name; }
    // -1 when the control is no element of a control array.
    int32_t Index() const { return m_index; }
    // "Name" or, for an array element, "Name(Index)".
    QString displayName() const;
    // The form (Parent) and the container (null: the form itself; for a
    // constituent, its user control or a constituent holding it).
    Form* Parent() const { return m_form; }
    Control* Container() const { return m_container; }
    // The user control this one is a constituent of; null for the form's own controls.
    UserControl* Host() const { return m_host; }
    // The collection the control belongs to: its host's constituents or its form's controls.
    ControlCollection* siblings() const;
    // The font a control without a font of its own takes: its host's or its form's.
    FontRef ambientFont() const;
    int32_t Left() const { return m_left; }
    int32_t Top() const { return m_top; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    const QString& Tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }
    int32_t TabIndex() const { return m_tabIndex; }
    // On a loaded form the control takes that place in the tab order and the
    // others are numbered again from 0, as assigning TabIndex does.
    void setTabIndex(int32_t index);
    // Only the number, for the form's renumbering and for loading.
    void storeTabIndex(int32_t index) { m_tabIndex = index; }
    bool TabStop() const { return m_tabStop; }
    void setTabStop(bool tabStop) { m_tabStop = tabStop; }
    // Whether the control that had the focus is asked to validate (its
    // Validate event) when this one takes the focus.
    bool CausesValidation() const { return m_causesValidation; }
    void setCausesValidation(bool on) { m_causesValidation = on; }
    const QString& ToolTipText() const { return m_toolTipText; }
    // Shown by the form's tip window over a windowed control.
    void setToolTipText(const QString& text);
    AlignMode Align() const { return m_align; }
    // A docked control fills the width (top, bottom) or height (left, right)
    // of the form along that edge, after the controls docked before it. A
    // constituent placed on its user control itself docks within that control.
    void setAlign(AlignMode align);
    // The default (Enter) and cancel (Esc) control of the form; making one
    // the default takes it from the form's other controls.
    bool Default() const { return m_default; }
    void setDefault(bool value);
    bool Cancel() const { return m_cancel; }
    void setCancel(bool value) { m_cancel = value; }
    bool Visible() const { return m_visible; }
    void setVisible(bool visible);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Visible and enabled, with every container up to the form; for a window
    // adopted into another window (SetParent), with the windows around it.
    bool isEffectivelyVisible() const;
    bool isEffectivelyEnabled() const;
    // The control's window lies in a window other than its container's.
    bool adopted() const;

    // Moves and sizes (twips); a negative size counts as 0.
    void Move(int32_t left, int32_t top, int32_t width, int32_t height);
    void setLeft(int32_t v) { Move(v, m_top, m_width, m_height); }
    void setTop(int32_t v) { Move(m_left, v, m_width, m_height); }
    void setWidth(int32_t v) { Move(m_left, m_top, v, m_height); }
    void setHeight(int32_t v) { Move(m_left, m_top, m_width, v); }
    // 0 brings it to the front of its siblings, 1 sends it to the back.
    virtual void ZOrder(int position = 0);

    // ---- Lifecycle ----
    // A new instance without saved properties gets InitProperties, a
    // restored one ReadProperties; WriteProperties saves.
    virtual void InitProperties() {}
    virtual void ReadProperties(const PropertyBag& bag) { (void)bag; }
    virtual void WriteProperties(PropertyBag& bag) const { (void)bag; }

    // ---- Windows, drawing, focus and keys (for the form) ----
    // The control's own window; 0 for windowless controls.
    virtual uint64_t hWnd() const { return 0; }
    // The window the control's contents lie in: its own, or its container's.
    uint64_t containerWindow() const;
    // Position in the container window's client area, in pixels.
    paint::Box pixelBox() const;
    // Called once the control is sited on its form (windows are made here)
    // and before it is destroyed.
    virtual void attach() {}
    virtual void detach() {}
    // Whether the control holds other controls (its window is their container window).
    virtual bool isContainer() const { return false; }
    // Windowless controls draw into their container's paint (client pixels).
    virtual void paintWindowless(paint::Dc dc) { (void)dc; }
    // A container's windowless children: those of its own collection and, for
    // a user control, its constituents.
    void paintWindowlessChildren(paint::Dc dc);
    Control* windowlessChildAt(int x, int y) const;
    // The constituents of a user control; null for other controls.
    virtual ControlCollection* constituents() const { return nullptr; }
    // A windowless control under a point of its container: the mouse goes to it.
    virtual bool hitTest(int x, int y) const;
    virtual void mouseEvent(unsigned message, int16_t button, int16_t shift, int x, int y);
    virtual bool canFocus() const { return false; }
    bool SetFocus();
    // Lower-case characters of the control's access keys ("&Nome" -> "n").
    virtual QString accessKeys() const { return {}; }
    virtual void accessKeyPressed(QChar key) { (void)key; }
    // Where the access key moves the focus when another control shares the
    // key: nothing is pressed, the control (a label: the one after it) takes
    // the focus if it can.
    virtual void focusByAccessKey() { SetFocus(); }
    // A list of the control's own is dropped down: the keys that close it are
    // the control's before the form sees them.
    virtual bool dropDownOpen() const { return false; }
    // Keys the control handles itself (a multi-line text box takes Enter).
    virtual bool wantsKey(int virtualKey) const { (void)virtualKey; return false; }
    // The focus went from this control to one that causes validation; Cancel
    // set sends the focus back here.
    virtual void validate(bool& Cancel) { (void)Cancel; }
    // Enter on the default control, Esc on the cancel control.
    virtual void defaultAction(bool cancelKey) { (void)cancelKey; }
    // A button shows the default look while it holds the focus, and takes
    // Enter then (the ambient DisplayAsDefault).
    virtual bool isButton() const { return false; }
    // The form was shown or hidden (the control's own Visible is unchanged).
    virtual void formShown(bool shown) { (void)shown; }
    // An ambient property of the form changed ("Font", "BackColor", "ForeColor").
    virtual void ambientChanged(const QString& name) { (void)name; }

    // Set by the form (or the host) when it sites the control.
    void site(Form* form, const QString& className, const QString& name, int32_t index, Control* container,
              UserControl* host = nullptr);

protected:
    Control() = default;
    // After Move, setVisible or setEnabled changed the extender.
    virtual void geometryChanged() {}
    virtual void visibilityChanged() {}
    virtual void enabledChanged() {}
    // Asks the container window to repaint the control's box.
    void invalidateInContainer() const;

private:
    QString m_className;
    QString m_name;
    int32_t m_index = -1;
    Form* m_form = nullptr;
    Control* m_container = nullptr;
    UserControl* m_host = nullptr;
    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    QString m_tag;
    int32_t m_tabIndex = 0;
    bool m_tabStop = true;
    bool m_causesValidation = true;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_default = false;
    bool m_cancel = false;
    QString m_toolTipText;
    AlignMode m_align = AlignMode::None;
};

// The access key of a caption: the character after the first single "&"
// ("&&" is a literal ampersand), lower-cased; none when there is none.
QChar accessKeyOf(const QString& caption);
// The caption as drawn: "&&" becomes "&" and a single "&" disappears.
QString captionWithoutPrefix(const QString& caption);

} // namespace plat::forms
