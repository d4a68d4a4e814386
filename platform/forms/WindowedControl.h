#pragma once
// A control with a child window of its own in its container's window: the
// base of picture boxes, text boxes and user controls. It creates the window
// when sited, follows the extender (position, visibility, enabling), paints
// through paintContents and its windowless children, routes keys through its
// form (key preview, tab order, access keys, default and cancel) and hands
// mouse and key input to the on... members.

#include <cstdint>

#include "platform/forms/Control.h"

namespace plat::forms {

class DataObject;

class WindowedControl : public Control {
public:
    ~WindowedControl() override;

    uint64_t hWnd() const override { return m_hwnd; }
    void attach() override;
    void detach() override;

protected:
    WindowedControl() = default;

    // The window procedure's handling; the default covers painting, focus,
    // mouse and keys, and everything else goes to the system's default.
    virtual int64_t handleMessage(uint32_t message, uint64_t wParam, int64_t lParam);
    int64_t defaultHandling(uint32_t message, uint64_t wParam, int64_t lParam);

    // Draws the control's own contents (client pixels).
    virtual void paintContents(paint::Dc dc) { (void)dc; }
    virtual void onResized(int width, int height) { (void)width; (void)height; }
    virtual void onGotFocus() {}
    virtual void onLostFocus() {}
    // WM_LBUTTONDOWN ... WM_MOUSEMOVE with the button, the shift state and
    // client pixels; WM_xBUTTONDBLCLK for double clicks.
    virtual void onMouse(uint32_t message, int16_t button, int16_t shift, int x, int y)
    {
        (void)message, (void)button, (void)shift, (void)x, (void)y;
    }
    // Keys the form did not take: WM_KEYDOWN / WM_KEYUP (virtual-key code)
    // and WM_CHAR (character).
    virtual void onKey(uint32_t message, int virtualKey, int16_t shift, QChar character)
    {
        (void)message, (void)virtualKey, (void)shift, (void)character;
    }
    // Files dropped on / dragged over this window where no windowless control
    // takes them (DataObject, shift state, client pixels); the drag's answer
    // is the drop effect (0: none).
    virtual void onFilesDropped(DataObject& data, int16_t shift, int x, int y) { (void)data, (void)shift, (void)x, (void)y; }
    virtual int32_t onFilesDraggedOver(DataObject& data, int16_t shift, int x, int y, int16_t state)
    {
        (void)data, (void)shift, (void)x, (void)y, (void)state;
        return 0;
    }
    // Repaints the window (at the next pass of the loop).
    void invalidate() const;

    void geometryChanged() override;
    void visibilityChanged() override;
    void enabledChanged() override;

    static int16_t currentShift();

private:
    // Shows the tip of the windowless control under the pointer (or this one's own).
    void followWindowlessTip(const Control* under, uint64_t wParam, int64_t lParam);

    uint64_t m_hwnd = 0;
    QString m_shownTip;
};

} // namespace plat::forms
