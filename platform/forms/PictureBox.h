#pragma once
// The picture box ("VB.PictureBox"): a windowed drawing surface (Cls, Line,
// PSet, PaintPicture, AutoRedraw) that shows a picture and holds controls.

#include "platform/forms/DrawingSurface.h"
#include "platform/forms/WindowedControl.h"

namespace plat::forms {

class PictureBox : public WindowedControl {
public:
    PictureBox();

    DrawingSurface& surface() { return m_surface; }
    paint::Dc hDC() { return m_surface.hDC(); }
    void Cls() { m_surface.Cls(); }
    void Refresh() { m_surface.Refresh(); }
    const PictureRef& Picture() const { return m_picture; }
    void setPicture(const PictureRef& picture);
    // 0 none, 1 fixed single.
    int16_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int16_t style);
    bool AutoSize() const { return m_autoSize; }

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
    void paintContents(paint::Dc dc) override;
    void onResized(int width, int height) override;
    void onGotFocus() override { GotFocus.raise(); }
    void onLostFocus() override { LostFocus.raise(); }
    void onMouse(uint32_t message, int16_t button, int16_t shift, int x, int y) override;
    void onKey(uint32_t message, int virtualKey, int16_t shift, QChar character) override;

private:
    void fit();

    DrawingSurface m_surface;
    PictureRef m_picture;
    int16_t m_borderStyle = 1;
    bool m_autoSize = false;
    int16_t m_pressed = 0;
};

} // namespace plat::forms
