#pragma once
// The picture box ("VB.PictureBox"): a windowed drawing surface (Cls, Line,
// PSet, PaintPicture, AutoRedraw) that shows a picture and holds controls.

#include "platform/forms/DrawingSurface.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/PictureHolder.h"
#include "platform/forms/WindowedControl.h"

namespace plat::forms {

class PictureBox : public WindowedControl, public PictureHolder {
public:
    PictureBox();

    DrawingSurface& surface() { return m_surface; }
    paint::Dc hDC() { return m_surface.hDC(); }
    void Cls() { m_surface.Cls(); }
    void Refresh() { m_surface.Refresh(); }
    // Shown under the drawing (see DrawingSurface).
    PictureRef Picture() const override { return m_surface.Picture(); }
    void setPicture(const PictureRef& picture);
    // The persistent image as a picture (Image).
    PictureRef Image() const { return m_surface.ImagePicture(); }
    // 0 none, 1 fixed single.
    int16_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int16_t style);
    bool AutoSize() const { return m_autoSize; }
    // 0 default, 6 to 9 the sizing arrows, 99 MouseIcon.
    int16_t MousePointer() const { return m_pointer.pointer(); }
    void setMousePointer(int16_t pointer) { m_pointer.setPointer(pointer); }
    const PictureRef& MouseIcon() const { return m_pointer.icon(); }
    void setMouseIcon(const PictureRef& icon) { m_pointer.setIcon(icon); }

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    void attach() override;
    bool isContainer() const override { return true; }
    bool canFocus() const override { return true; }

    Event<> Click;
    Event<> DblClick;
    Event<> Paint;
    Event<> Resize;
    Event<> GotFocus;
    Event<> LostFocus;
    Event<int16_t, int16_t, float, float> MouseDown; // Button, Shift, X, Y (scale units)
    Event<int16_t, int16_t, float, float> MouseUp;
    Event<int16_t, int16_t, float, float> MouseMove;
    Event<int16_t&, int16_t> KeyDown; // KeyCode, Shift
    Event<int16_t&> KeyPress;
    Event<int16_t&, int16_t> KeyUp;

protected:
    int64_t handleMessage(uint32_t message, uint64_t wParam, int64_t lParam) override;
    void paintContents(paint::Dc dc) override;
    void onResized(int width, int height) override;
    void onGotFocus() override { GotFocus.raise(); }
    void onLostFocus() override { LostFocus.raise(); }
    void onMouse(uint32_t message, int16_t button, int16_t shift, int x, int y) override;
    void onKey(uint32_t message, int virtualKey, int16_t shift, QChar character) override;

private:
    void fit();

    DrawingSurface m_surface;
    MousePointerSetting m_pointer;
    int16_t m_borderStyle = 1;
    bool m_autoSize = false;
    int16_t m_pressed = 0;
};

} // namespace plat::forms
