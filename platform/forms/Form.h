#pragma once
// A form: one top-level window with its controls, made from its form file.
//
// The form's own class derives from Form and overrides the Form_... event
// members it handles; connectEvents() is where it connects the events of
// its controls (control<TextBox>("txtNome")->Change.connect(...)), once they
// exist and before Form_Load.
//
// Loading (Load, or Show of a form not loaded) reads the form file, makes the
// window and every control (extender values, then ReadProperties), calls
// connectEvents and Form_Load. Unload asks Form_QueryUnload and Form_Unload,
// either of which may cancel; then the controls and the window go, and the
// form object stays, ready to load again. Show with vbModal runs the message
// loop until the form is hidden or unloaded, with the other forms disabled.
//
// Keys: with KeyPreview the form sees every key before its controls; Tab and
// Shift+Tab move the focus in TabIndex order; Alt with an access key goes to
// the control that has it (a label hands the focus to the next control), or,
// when several share it, moves the focus from one to the next of them; Enter
// and Esc go to the Default and Cancel controls (Esc on an open drop-down
// only closes it).

#include <memory>
#include <vector>

#include <QString>

#include "platform/forms/Control.h"
#include "platform/forms/ControlCollection.h"
#include "platform/forms/ControlRegistry.h"
#include "platform/forms/DrawingSurface.h"
#include "platform/forms/FormDefinition.h"
#include "platform/runtime/Errors.h"

namespace plat::forms {

class DataObject;
class Menu;
class WindowlessUserControl;

constexpr int vbModeless = 0;
constexpr int vbModal = 1;
// Why a form unloads (UnloadMode of QueryUnload).
constexpr int16_t vbFormControlMenu = 0;
constexpr int16_t vbFormCode = 1;
constexpr int16_t vbAppWindows = 2;

class Form {
public:
    // `formFile`: the JSON form file (empty: a form without controls).
    explicit Form(QString formFile = {}, const ControlRegistry& registry = ControlRegistry::global());
    // A form made in code from its definition (no file, no pictures to find).
    explicit Form(FormDefinition definition, const ControlRegistry& registry = ControlRegistry::global());
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // ---- Life ----
    bool Load();
    bool isLoaded() const { return m_loaded; }
    // Why the last Load failed, or the last control it had to leave out.
    const plat::Error& loadError() const { return m_loadError; }
    // vbModal returns after the form was hidden or unloaded, or once
    // modalShowEnds says its wait is over (the form still loaded), or at
    // the session's end (EndSignals.h), the form unloaded.
    void Show(int modal = vbModeless, Form* owner = nullptr);
    // The window this form belongs to when it is shown, by its handle (0:
    // none): a form shown modally then takes no other owner in its place.
    // An owner form given to Show comes first.
    void setOwnerWindow(uint64_t owner);
    void Hide();
    // False when QueryUnload or Unload cancelled.
    bool Unload(int16_t unloadMode = vbFormCode);
    Form* owner() const { return m_owner; }

    // ---- Properties ----
    uint64_t hWnd() const { return m_hwnd; }
    const QString& Name() const { return m_name; }
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // 0 none, 1 fixed single, 2 sizable, 3 fixed dialog, 4 fixed tool window, 5 sizable tool window.
    int16_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int16_t style);
    bool ShowInTaskbar() const { return m_showInTaskbar; }
    void setShowInTaskbar(bool show);
    // 0 normal, 1 minimised, 2 maximised.
    int16_t WindowState() const;
    void setWindowState(int16_t state);
    // 0 manual, 1 centre on the owner, 2 centre on the screen, 3 the system's place.
    int16_t StartUpPosition() const { return m_startUpPosition; }
    void setStartUpPosition(int16_t position) { m_startUpPosition = position; }
    bool KeyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool on) { m_keyPreview = on; }
    // 1 (manual): files dragged over and dropped on the form, and not taken
    // by a control, raise Form_OLEDragOver and Form_OLEDragDrop; 0 (none):
    // the form takes no drops.
    int16_t OLEDropMode() const { return m_oleDropMode; }
    void setOLEDropMode(int16_t mode);
    const PictureRef& Icon() const { return m_icon; }
    void setIcon(const PictureRef& icon);
    bool Visible() const;
    bool Enabled() const;
    void setEnabled(bool enabled);
    // Twips, in screen coordinates.
    int32_t Left() const;
    int32_t Top() const;
    int32_t Width() const;
    int32_t Height() const;
    void Move(int32_t left, int32_t top, int32_t width = -1, int32_t height = -1);
    int16_t MousePointer() const { return m_mousePointer; }
    void setMousePointer(int16_t pointer) { m_mousePointer = pointer; }
    // Back colour, font, scale mode, AutoRedraw and the drawing methods.
    DrawingSurface& surface() { return m_surface; }
    // Shown under the drawing and the controls (see DrawingSurface).
    const PictureRef& Picture() const { return m_surface.Picture(); }
    void setPicture(const PictureRef& picture) { m_surface.setPicture(picture); }
    PictureRef Image() const { return m_surface.ImagePicture(); }
    ScaleMode scaleMode() const { return m_surface.scaleMode(); }
    void setScaleMode(ScaleMode mode) { m_surface.setScaleMode(mode); }
    // A form loaded in design mode is the one a designer shows: its user
    // controls see the ambient UserMode False. Set before loading.
    bool designMode() const { return m_designMode; }
    void setDesignMode(bool on) { m_designMode = on; }
    const FontRef& Font() const { return m_surface.Font(); }
    OleColor BackColor() const { return m_surface.BackColor(); }
    void setBackColor(OleColor color);
    void setFont(const FontRef& font);

    // ---- Controls ----
    std::vector<Control*> Controls() const;
    // By name, or name and index for an element of a control array; null if none.
    Control* control(const QString& name, int32_t index = -1) const;
    template <typename T>
    T* control(const QString& name, int32_t index = -1) const
    {
        return dynamic_cast<T*>(control(name, index));
    }
    // Controls.Add: a new control of the class, with InitProperties; null for
    // an unknown class or a name in use.
    Control* ControlsAdd(const QString& className, const QString& name, Control* container = nullptr);
    // Load of a new element of a control array: it copies the properties of
    // the array's lowest element and starts hidden. Null when the index is in
    // use or no element exists.
    Control* LoadElement(const QString& name, int32_t index);
    // Unload of an element loaded at run time; false for others.
    bool UnloadElement(const QString& name, int32_t index);
    // The control with the focus (or the one that will get it back).
    Control* ActiveControl() const { return m_activeControl; }
    // Shows the menu's items as a popup menu at (x, y) (scale units; -1:
    // the pointer) and returns after it closed; the chosen item's Click is
    // raised before. See PopupMenuAnswers.h for the headless display.
    void PopupMenu(Menu* menu, int flags = 0, float x = -1, float y = -1);

    // The definition the form was loaded from, and the form as a form file
    // would hold it now (the controls' WriteProperties).
    const FormDefinition& definition() const { return m_definition; }
    FormDefinition describe() const;

    // ---- For the runtime's controls ----
    const ControlRegistry& registry() const { return m_registry; }
    // The form's own controls (not the constituents of its user controls).
    ControlCollection& collection() { return m_controls; }
    bool routeKey(Control* source, uint32_t message, uint64_t wParam, int64_t lParam);
    // The control took the focus (a constituent counts as its user control);
    // the one that had it validates when the new one causes validation.
    void noteFocus(Control* control);
    // The button showing the default look (the ambient DisplayAsDefault):
    // the focused button, else the Default control. Those that gain or lose
    // the look hear AmbientChanged("DisplayAsDefault").
    bool displaysAsDefault(const Control* control) const { return control && control == m_shownAsDefault; }
    void updateDisplayAsDefault();
    // The windowless user control that takes the keys while the form itself
    // has the focus (null: none, or it has gone).
    void setWindowlessFocus(WindowlessUserControl* control);
    WindowlessUserControl* windowlessFocus() const;
    // The controls that take the focus, in tab order.
    std::vector<Control*> tabOrder() const;
    // Moves the focus to the next (or previous) control of the tab order.
    void navigate(bool forward);
    // Hands the focus to the first control after `after` in tab order.
    void focusNextAfter(const Control* after);
    // Moves the control to place `index` of the tab order (clamped) and
    // numbers every control again from 0.
    void assignTabIndex(Control* control, int32_t index);
    // The extender's ToolTipText of a windowed control changed: the form's
    // tip window (tooltips_class32, made on first need) shows the text.
    void toolTipTextChanged(Control* control);
    // The tip of one window: a windowed control shows the ToolTipText of the
    // windowless control under the pointer in its place, or its own.
    void setWindowToolTip(uint64_t window, const QString& text);
    // A windowed control's mouse message, for the tip window.
    void relayToolTipMessage(uint64_t hwnd, uint32_t message, uint64_t wParam, int64_t lParam);
    uint64_t toolTipWindow() const { return m_toolTip; }
    // Places the docked controls (Align) along the form's edges.
    void arrangeDocked();
    bool isArranging() const { return m_arranging; }

protected:
    // Connect the events of the controls here.
    virtual void connectEvents() {}

    virtual void Form_Initialize() {}
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    virtual void Form_Resize() {}
    virtual void Form_Paint() {}
    virtual void Form_Click() {}
    virtual void Form_DblClick() {}
    virtual void Form_KeyDown(int16_t& KeyCode, int16_t& Shift) { (void)KeyCode, (void)Shift; }
    virtual void Form_KeyPress(int16_t& KeyAscii) { (void)KeyAscii; }
    virtual void Form_KeyUp(int16_t& KeyCode, int16_t& Shift) { (void)KeyCode, (void)Shift; }
    virtual void Form_MouseDown(int16_t Button, int16_t Shift, float X, float Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
    virtual void Form_MouseUp(int16_t Button, int16_t Shift, float X, float Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
    virtual void Form_MouseMove(int16_t Button, int16_t Shift, float X, float Y) { (void)Button, (void)Shift, (void)X, (void)Y; }
    // X and Y in the form's scale; Effect 1 (copy) unless the handler changes it.
    virtual void Form_OLEDragDrop(DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y)
    {
        (void)Data, (void)Effect, (void)Button, (void)Shift, (void)X, (void)Y;
    }
    // State 0 entering, 2 over, 1 leaving; the Effect left (0 none, 1 copy, 2
    // move) is what the drag shows and whether it may drop.
    virtual void Form_OLEDragOver(DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y, int16_t& State)
    {
        (void)Data, (void)Effect, (void)Button, (void)Shift, (void)X, (void)Y, (void)State;
    }
    virtual void Form_QueryUnload(int16_t& Cancel, int16_t& UnloadMode) { (void)Cancel, (void)UnloadMode; }
    virtual void Form_Unload(int16_t& Cancel) { (void)Cancel; }
    // Asked as the loop runs while the form is shown modally: true ends the
    // wait with the form still loaded.
    virtual bool modalShowEnds() const { return false; }

private:
    // Drops the form's references to a control being unloaded.
    void forgetControl(const Control* control);
    int64_t handleMessage(uint32_t message, uint64_t wParam, int64_t lParam);
    bool createWindow();
    Control* siteControl(std::unique_ptr<Control> control, const ControlDefinition& definition, Control* container);
    // Sites the control and restores its properties; a control whose restore
    // fails is dropped (the reason in loadError) and null comes back.
    Control* loadControl(std::unique_ptr<Control> control, const ControlDefinition& definition, Control* container);
    void applyStyles();
    // The controls that can take the focus, in TabIndex order.
    std::vector<Control*> focusable(bool withTabStopOnly) const;
    void placeOnFirstShow();
    void destroyControls();
    // Ends the form's hold of its window (unloaded, controls gone, the
    // window left to the default handling) and returns the window.
    uint64_t forgetWindow();
    void focusFirst();
    // The focus is on this form or one of its windows.
    bool holdsFocus() const;
    // The access key that `named` (two or more controls) share was pressed.
    void focusNextNamed(std::vector<Control*> named);
    // The control that has the key, or a user control around it, has its drop-down open.
    bool dropDownOpenAt(const Control* source) const;

    QString m_file;
    const ControlRegistry& m_registry;
    FormDefinition m_definition;
    plat::Error m_loadError;
    QString m_name;
    QString m_caption;
    uint64_t m_hwnd = 0;
    uint64_t m_toolTip = 0;
    DrawingSurface m_surface;
    ControlCollection m_controls;
    // The controls of the last unloads, freed when the loop is back at the
    // top, or with the form at the latest.
    std::shared_ptr<std::vector<std::unique_ptr<Control>>> m_unloadedControls;
    std::vector<Control*> m_runtimeElements;            // loaded with LoadElement
    Control* m_activeControl = nullptr;
    // Both cleared by forgetControl when their control is unloaded.
    Control* m_shownAsDefault = nullptr;
    WindowlessUserControl* m_windowlessFocus = nullptr;
    std::weak_ptr<void> m_windowlessFocusLife;
    Form* m_owner = nullptr;
    uint64_t m_ownerWindow = 0;
    bool m_ownerWindowChosen = false;
    // Shown modally now, and on the stack of which work (WorkStack.h).
    bool m_shownModal = false;
    uint64_t m_modalWork = 0;
    PictureRef m_icon;
    int32_t m_left = 0, m_top = 0, m_width = 4800, m_height = 3600; // twips, before the window exists
    int16_t m_borderStyle = 2;
    int16_t m_startUpPosition = 3;
    int16_t m_windowState = 0;
    int16_t m_mousePointer = 0;
    bool m_showInTaskbar = true;
    bool m_designMode = false;
    bool m_keyPreview = false;
    int16_t m_oleDropMode = 0;
    bool m_loaded = false;
    bool m_shownOnce = false;
    bool m_initialized = false;
    bool m_eatChar = false;
    bool m_arranging = false;
    bool m_validating = false;
    int16_t m_pressedButton = 0;
};

// The loaded forms, in the order they were loaded.
std::vector<Form*> Forms();

} // namespace plat::forms
