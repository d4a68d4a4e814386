#pragma once
// The base of the control library's controls: a windowed user control with
// the lifecycle the controls are written against, its drawing surface, the
// ambient properties of its container and the extender (Control).
//
// Lifecycle, in the runtime's order: UserControl_Initialize when the control
// is made; then either UserControl_InitProperties (a new instance) or
// UserControl_ReadProperties (restored from the form file), then
// UserControl_Resize, and again whenever the size changes; UserControl_Show and
// UserControl_Hide as it becomes visible or hidden (with its form);
// UserControl_WriteProperties when saved; UserControl_Terminate before it
// goes. Mouse: MouseDown, MouseUp, Click (released over the control); a
// double click gives MouseDown, MouseUp, Click, DblClick, MouseUp. Keys:
// KeyDown (a KeyCode set to 0 stops the key; its character still comes),
// KeyPress (a KeyAscii set to 0 stops the character), KeyUp.
//
// With BackStyle 0 and a MaskPicture, the control is see-through (and takes
// no mouse input) wherever the mask picture holds MaskColor.
//
// Constituent controls: the controls a user control places on itself
// (Controls, ControlsAdd, ControlsRemove). They are private to it:
// - sited in its window (or in a constituent that holds controls) and named
//   within it only, so every control of a form may have its own "USSubClass1";
// - never in the form's Controls, tab order or saved form file (the user
//   control saves what it needs in its own properties);
// - their ambient properties (UserMode, Font, BackColor, ForeColor) are the
//   user control's, and they hear AmbientChanged when it changes those;
// - shown and hidden with it (UserControl_Show/Hide follow the host's), and
//   ended with it: after its UserControl_Terminate, before its window goes.
// A user control adds them once it is sited: in UserControl_Initialize or
// later, one by one or all at once from its design file (LoadDesign): a form
// file whose "properties" are the user control's own (BackColor, ForeColor,
// ScaleMode, AutoRedraw, Width, Height, in twips) and whose "controls" are
// its constituents, placed in order as ControlsAdd(definition) places them.
// Constituent control arrays grow at run time with LoadElement (a copy of
// the array's lowest element, hidden) and shrink with UnloadElement.
// A constituent on the user control itself docks in it (Align).

#include <memory>
#include <vector>

#include "platform/forms/ControlCollection.h"
#include "platform/forms/DrawingSurface.h"
#include "platform/forms/FormDefinition.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/WindowedControl.h"

namespace plat::forms {

struct TextDragInfo;

struct AmbientProperties {
    bool UserMode = true;
    QString DisplayName;
    FontRef Font;
    OleColor BackColor = 0x8000000Fu;
    OleColor ForeColor = 0x80000012u;
    bool DisplayAsDefault = false;
};

// The ambient properties a user control (windowed or not) sees: its host's
// for a constituent, else its form's (UserMode False on a design-mode form).
AmbientProperties ambientOf(const Control& control);

class UserControl : public WindowedControl {
public:
    UserControl();
    ~UserControl() override;

    // ---- Container side ----
    AmbientProperties Ambient() const;
    Control& Extender() { return *this; }
    // Tells the container that a property changed (saved forms need writing).
    void PropertyChanged(const QString& name) { PropertyChangedEvent.raise(name); }
    Event<const QString&> PropertyChangedEvent;

    // ---- Constituent controls ----
    // Bottom of the z-order first.
    std::vector<Control*> Controls() const { return m_constituents->all(); }
    // By name, or name and index for an element of a control array; null if none.
    Control* control(const QString& name, int32_t index = -1) const { return m_constituents->find(name, index); }
    template <typename T>
    T* control(const QString& name, int32_t index = -1) const
    {
        return dynamic_cast<T*>(control(name, index));
    }
    // Controls.Add: a new constituent of the class, hidden until made
    // visible, with InitProperties. `container`: a constituent that holds
    // controls (null: this control). Null for an unknown class, a name in use,
    // a container that is no constituent, or a control not yet sited.
    Control* ControlsAdd(const QString& className, const QString& name, Control* container = nullptr);
    // A constituent as a form file places a control: position, extender
    // values and container (a constituent's "Name" or "Name(Index)"), then
    // ReadProperties of its bag. Null on the same failures.
    Control* ControlsAdd(const ControlDefinition& definition);
    // Controls.Remove: the constituent goes (freed once the loop is back at
    // the top). False for a name that is no constituent.
    bool ControlsRemove(const QString& name, int32_t index = -1);
    // Reads the design file and places what it holds; false when the file
    // cannot be read or a constituent cannot be placed (the others still are).
    bool LoadDesign(const QString& path);
    bool LoadDesign(const FormDefinition& design);
    // Load and Unload of constituent array elements; null (false) as the form's.
    Control* LoadElement(const QString& name, int32_t index);
    bool UnloadElement(const QString& name, int32_t index);
    // The highest index of the constituent array `name` (its UBound); -1 when it has no element.
    int32_t ElementUBound(const QString& name) const { return m_constituents->highestIndex(name); }
    // Places the docked constituents along the edges of this control.
    void arrangeDocked();
    bool isArranging() const { return m_arranging; }
    ControlCollection* constituents() const override { return m_constituents.get(); }

    // ---- Surface ----
    DrawingSurface& surface() { return m_surface; }
    paint::Dc hDC() { return m_surface.hDC(); }
    void Cls() { m_surface.Cls(); }
    void Refresh();
    OleColor BackColor() const { return m_surface.BackColor(); }
    void setBackColor(OleColor color);
    OleColor ForeColor() const { return m_surface.ForeColor(); }
    void setForeColor(OleColor color);
    const FontRef& Font() const { return m_surface.Font(); }
    void setFont(const FontRef& font);
    ScaleMode scaleMode() const { return m_surface.scaleMode(); }
    void setScaleMode(ScaleMode mode) { m_surface.setScaleMode(mode); }
    float ScaleWidth() const { return m_surface.ScaleWidth(); }
    float ScaleHeight() const { return m_surface.ScaleHeight(); }
    float ScaleX(float v, ScaleMode from, ScaleMode to) const { return m_surface.ScaleX(v, from, to); }
    float ScaleY(float v, ScaleMode from, ScaleMode to) const { return m_surface.ScaleY(v, from, to); }
    float TextWidth(const QString& text) const { return m_surface.TextWidth(text); }
    float TextHeight(const QString& text) const { return m_surface.TextHeight(text); }
    bool AutoRedraw() const { return m_surface.AutoRedraw(); }
    void setAutoRedraw(bool on) { m_surface.setAutoRedraw(on); }
    // 0 transparent (with MaskPicture), 1 opaque.
    int16_t BackStyle() const { return m_backStyle; }
    void setBackStyle(int16_t style);
    OleColor MaskColor() const { return m_maskColor; }
    void setMaskColor(OleColor color);
    const PictureRef& MaskPicture() const { return m_maskPicture; }
    void setMaskPicture(const PictureRef& picture);
    // 0 default, 99 MouseIcon, else a system pointer number.
    int16_t MousePointer() const { return m_pointer.pointer(); }
    void setMousePointer(int16_t pointer) { m_pointer.setPointer(pointer); }
    const PictureRef& MouseIcon() const { return m_pointer.icon(); }
    void setMouseIcon(const PictureRef& icon) { m_pointer.setIcon(icon); }
    // Shown under the drawing; Image is the persistent image as a picture.
    const PictureRef& Picture() const { return m_surface.Picture(); }
    void setPicture(const PictureRef& picture) { m_surface.setPicture(picture); }
    PictureRef Image() const { return m_surface.ImagePicture(); }
    // The characters (any case) whose Alt+key reaches AccessKeyPress.
    QString AccessKeys() const { return m_accessKeys; }
    void setAccessKeys(const QString& keys) { m_accessKeys = keys; }
    // The control can be the form's default or cancel button (its
    // DisplayAsDefault then follows the focus).
    bool DefaultCancel() const { return m_defaultCancel; }
    void setDefaultCancel(bool on) { m_defaultCancel = on; }
    bool isButton() const override { return m_defaultCancel; }
    bool CanGetFocus() const { return m_canGetFocus; }
    void setCanGetFocus(bool can) { m_canGetFocus = can; }
    // KeyPreview: the keys of the constituent holding the focus reach this
    // control's KeyDown, KeyPress and KeyUp first; a KeyCode or KeyAscii set
    // to 0 there keeps the key from the constituent.
    bool KeyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool on) { m_keyPreview = on; }
    // For the window layer: a key of a constituent (false: cancelled), and
    // the focus entering or leaving this control with all its constituents.
    bool previewKey(uint32_t message, int virtualKey, int16_t shift, QChar character);
    void focusEntered() { UserControl_EnterFocus(); }
    void focusLeft() { UserControl_ExitFocus(); }
    // 1 (manual): files and text dragged over and dropped on the control
    // (where no windowless constituent takes them) raise OLEDragOver and OLEDragDrop
    // in its scale; 0 (none): it takes no drops.
    int16_t OLEDropMode() const { return m_oleDropMode; }
    void setOLEDropMode(int16_t mode);

    // ---- Control ----
    void attach() override;
    void detach() override;
    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    bool canFocus() const override { return m_canGetFocus; }
    QString accessKeys() const override { return m_accessKeys.toLower(); }
    void accessKeyPressed(QChar key) override;
    void defaultAction(bool cancelKey) override;
    void formShown(bool shown) override;
    void ambientChanged(const QString& name) override { UserControl_AmbientChanged(name); }

protected:
    virtual void UserControl_Initialize() {}
    virtual void UserControl_InitProperties() {}
    virtual void UserControl_ReadProperties(const PropertyBag& PropBag) { (void)PropBag; }
    virtual void UserControl_WriteProperties(PropertyBag& PropBag) const { (void)PropBag; }
    virtual void UserControl_Resize() {}
    virtual void UserControl_Show() {}
    virtual void UserControl_Hide() {}
    virtual void UserControl_Paint() {}
    virtual void UserControl_Terminate() {}
    virtual void UserControl_AmbientChanged(const QString& PropertyName) { (void)PropertyName; }
    virtual void UserControl_GotFocus() {}
    // The focus came into the control or one of its constituents from
    // outside, or left them all (after the LostFocus of the one that had it).
    virtual void UserControl_EnterFocus() {}
    virtual void UserControl_ExitFocus() {}
    virtual void UserControl_LostFocus() {}
    virtual void UserControl_AccessKeyPress(int16_t& KeyAscii) { (void)KeyAscii; }
    virtual void UserControl_Click() {}
    virtual void UserControl_DblClick() {}
    virtual void UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
    virtual void UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
    virtual void UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
    virtual void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) { (void)KeyCode, (void)Shift; }
    virtual void UserControl_KeyPress(int16_t& KeyAscii) { (void)KeyAscii; }
    virtual void UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) { (void)KeyCode, (void)Shift; }
    // Effect 1 (copy) unless the handler changes it; State 0 entering, 2 over, 1 leaving.
    virtual void UserControl_OLEDragDrop(DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y)
    {
        (void)Data, (void)Effect, (void)Button, (void)Shift, (void)X, (void)Y;
    }
    virtual void UserControl_OLEDragOver(DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y,
                                         int16_t& State)
    {
        (void)Data, (void)Effect, (void)Button, (void)Shift, (void)X, (void)Y, (void)State;
    }

    int64_t handleMessage(uint32_t message, uint64_t wParam, int64_t lParam) override;
    void paintContents(paint::Dc dc) override;
    void onResized(int width, int height) override;
    void onGotFocus() override { UserControl_GotFocus(); }
    void onLostFocus() override { UserControl_LostFocus(); }
    void onMouse(uint32_t message, int16_t button, int16_t shift, int x, int y) override;
    void onKey(uint32_t message, int virtualKey, int16_t shift, QChar character) override;
    void onFilesDropped(DataObject& data, int16_t shift, int x, int y) override;
    int32_t onFilesDraggedOver(DataObject& data, int16_t shift, int x, int y, int16_t state) override;
    void visibilityChanged() override;

private:
    int64_t takeTextDrag(int state, TextDragInfo& info);
    void applyMask();
    void setShown(bool shown);
    Control* addConstituent(const ControlDefinition& definition, Control* container, bool restore);
    void tellConstituents(const QString& ambientName);

    DrawingSurface m_surface;
    std::unique_ptr<ControlCollection> m_constituents = std::make_unique<ControlCollection>();
    // Constituents detached with this control, freed with it.
    std::vector<std::unique_ptr<Control>> m_endedConstituents;
    std::vector<Control*> m_runtimeElements;
    int16_t m_backStyle = 1;
    OleColor m_maskColor = 0xC0C0C0u;
    PictureRef m_maskPicture;
    MousePointerSetting m_pointer;
    QString m_accessKeys;
    int16_t m_oleDropMode = 0;
    bool m_canGetFocus = true;
    bool m_keyPreview = false;
    bool m_defaultCancel = false;
    bool m_initialized = false;
    bool m_propertiesSet = false;
    bool m_shown = false;
    bool m_arranging = false;
    int16_t m_pressed = 0;
};

} // namespace plat::forms
