#pragma once
// A user control without a window of its own. Its container (a form or a
// windowed control) paints it into the container's own surface and routes
// the input of its window to it.
//
// API, in short:
// - Lifecycle as UserControl's: UserControl_Initialize when sited;
//   InitProperties or ReadProperties, then Resize (and again on every size
//   change); Show and Hide with its visibility and its form's; WriteProperties
//   when saved; Terminate before it goes.
// - Painting: UserControl_Paint draws on hDC(), the container's paint DC,
//   with the origin at the control's top-left corner (pixels) and the clip
//   box the invalid part of its rectangle (GetClipBox tells which). It keeps
//   no background: wherever it paints nothing, the container shows through.
//   Refresh invalidates its rectangle in the container.
// - Hit testing: for a point of its rectangle the container raises
//   UserControl_HitTest(X, Y, HitResult) with HitResult 3 (control pixels);
//   the handler may change it (0 outside, 1 transparent, 2 close, 3 hit). The
//   point goes to the first control (top of the z-order first) that answers
//   3, else to the highest answer above 0. A control that had the mouse and
//   whose rectangle the pointer left hears HitTest once more with 0, before
//   any other control is asked.
// - Input by that answer: MouseDown/Move/Up, Click and DblClick in control
//   pixels; the keys while it holds its container's windowless focus (it
//   takes it on a press when CanGetFocus); OLEDragOver of files dragged over
//   it (State 0 entering, 2 over, 1 leaving; the Effect it leaves, 1 copy
//   unless changed, is what the drag shows) and OLEDragDrop of files dropped
//   on it, when OLEDropMode is 1 (manual).
// - Extender: Enabled, MousePointer, MouseIcon, OLEDropMode, Tag, Parent,
//   Container; containerScaleMode() is the container's ScaleMode.
// - A press gives it its form's windowless focus when CanGetFocus: the keys
//   that reach the form itself then go to it (Form::windowlessFocus).
// - ScaleX/ScaleY convert between its own scale (pixels; mode 0), twips (1),
//   pixels (3), the container's position scale (9) and the other fixed modes.
// - lifeToken(): expires when the object is destroyed, so code that lets the
//   loop run (DoEvents) or a timer closure can tell whether it still lives.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

#include "platform/forms/DataObject.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/UserControl.h"

namespace plat::forms {

class ControlCollection;

class WindowlessUserControl : public Control {
public:
    WindowlessUserControl();
    ~WindowlessUserControl() override = default;

    // ---- Container side ----
    AmbientProperties Ambient() const;
    Control& Extender() { return *this; }
    void PropertyChanged(const QString& name) { PropertyChangedEvent.raise(name); }
    Event<const QString&> PropertyChangedEvent;
    std::weak_ptr<void> lifeToken() const { return m_life; }
    // Sited and not yet terminated.
    bool isAlive() const { return m_initialized && !m_terminated; }

    // ---- Surface ----
    // The DC of the paint in progress (0 outside UserControl_Paint).
    paint::Dc hDC() const { return m_paintDc; }
    void Refresh() const { invalidateInContainer(); }
    float ScaleWidth() const { return static_cast<float>(pixelBox().width()); }
    float ScaleHeight() const { return static_cast<float>(pixelBox().height()); }
    float ScaleX(float value, ScaleMode from, ScaleMode to) const { return convert(value, from, to, false); }
    float ScaleY(float value, ScaleMode from, ScaleMode to) const { return convert(value, from, to, true); }
    // The scale mode of the container (the form's or a user control's); twips for others.
    ScaleMode containerScaleMode() const;
    // Whether the container can tell its scale mode (forms, user controls, picture boxes).
    bool containerHasScaleMode() const;

    // ---- Extender ----
    int16_t MousePointer() const { return m_pointer.pointer(); }
    void setMousePointer(int16_t pointer) { m_pointer.setPointer(pointer); }
    const PictureRef& MouseIcon() const { return m_pointer.icon(); }
    void setMouseIcon(const PictureRef& icon) { m_pointer.setIcon(icon); }
    // 0 none, 1 manual.
    int16_t OLEDropMode() const { return m_oleDropMode; }
    void setOLEDropMode(int16_t mode);
    bool CanGetFocus() const { return m_canGetFocus; }
    void setCanGetFocus(bool can) { m_canGetFocus = can; }

    // ---- Control ----
    void attach() override;
    void detach() override;
    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override { UserControl_WriteProperties(bag); }
    void paintWindowless(paint::Dc dc) override;
    void formShown(bool shown) override;
    void ambientChanged(const QString& name) override { UserControl_AmbientChanged(name); }

    // ---- For containers (ControlCollection::windowlessAt, windowlessLeave) ----
    // Raises HitTest at a client pixel of the container; returns the answer.
    int16_t askHitTest(int containerX, int containerY, int16_t proposed);
    bool hasMouse() const { return m_hasMouse; }
    void setHasMouse(bool has) { m_hasMouse = has; }
    void mouseEvent(unsigned message, int16_t button, int16_t shift, int x, int y) override;
    void keyEvent(uint32_t message, uint64_t wParam, int16_t shift);
    void dropFiles(const std::shared_ptr<DataObject>& data, int16_t shift, int containerX, int containerY);
    // The effect the handler leaves (0 when the control takes no drops).
    int32_t dragOver(DataObject& data, int16_t shift, int containerX, int containerY, int16_t state);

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
    virtual void UserControl_HitTest(float X, float Y, int16_t& HitResult) { (void)X, (void)Y, (void)HitResult; }
    virtual void UserControl_Click() {}
    virtual void UserControl_DblClick() {}
    virtual void UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
    virtual void UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
    virtual void UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
    virtual void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) { (void)KeyCode, (void)Shift; }
    virtual void UserControl_KeyPress(int16_t& KeyAscii) { (void)KeyAscii; }
    virtual void UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) { (void)KeyCode, (void)Shift; }
    virtual void UserControl_OLEDragDrop(DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y)
    {
        (void)Data, (void)Effect, (void)Button, (void)Shift, (void)X, (void)Y;
    }
    virtual void UserControl_OLEDragOver(DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y,
                                         int16_t& State)
    {
        (void)Data, (void)Effect, (void)Button, (void)Shift, (void)X, (void)Y, (void)State;
    }

    void geometryChanged() override;
    void visibilityChanged() override;

private:
    float convert(float value, ScaleMode from, ScaleMode to, bool vertical) const;
    void setShown(bool shown);

    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    paint::Dc m_paintDc = 0;
    MousePointerSetting m_pointer;
    int16_t m_oleDropMode = 0;
    int16_t m_pressed = 0;
    int m_lastWidth = -1;
    int m_lastHeight = -1;
    bool m_canGetFocus = true;
    bool m_initialized = false;
    bool m_terminated = false;
    bool m_propertiesSet = false;
    bool m_shown = false;
    bool m_hasMouse = false;
};

// A file drop (WM_DROPFILES) on a container window: handed to the windowless
// user control in `container` (null: the form) under the drop point, looked
// for in the collections in order, when it takes drops (OLEDropMode 1). True
// when one took it; the drop handle is finished either way. A drop no
// windowless control takes goes to `untaken` (the container's own drop
// event) with the shift state and the point in container pixels.
using UntakenDrop = std::function<void(DataObject& data, int16_t shift, int x, int y)>;
bool dropOnWindowless(std::initializer_list<ControlCollection*> collections, const Control* container, HDROP drop,
                      const UntakenDrop& untaken = {});

// Files dragged over a container window (WM_DRAGFILES on `window`): the
// windowless user control under the point that takes drops hears
// OLEDragOver, else `untaken` (the container's own event, point in container
// pixels). As the drag moves from one to another within the window, the one
// left hears State 1 and the next State 0. Returns the effect to answer.
using UntakenDragOver = std::function<int32_t(DataObject& data, int16_t shift, int x, int y, int16_t state)>;
int32_t dragOverWindowless(std::initializer_list<ControlCollection*> collections, const Control* container, HWND window, HDROP drag,
                           const UntakenDragOver& untaken = {});

} // namespace plat::forms
