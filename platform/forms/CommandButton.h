#pragma once
// The runtime's command button ("VB.CommandButton"): a pushed face with its
// caption ("&" marks the access key), raised by a left click, by Space
// pressed and released while it has the focus, by its access key, and by
// Enter or Esc as the form's default (or focused) and cancel button. Style 1
// (graphical) shows Picture above the caption on BackColor, DownPicture
// while pressed and DisabledPicture while disabled. The default look (a
// dark frame) follows the ambient DisplayAsDefault of its form.

#include "platform/forms/MouseEvents.h"
#include "platform/forms/WindowedControl.h"

namespace plat::forms {

constexpr int16_t vbButtonStandard = 0;
constexpr int16_t vbButtonGraphical = 1;

class CommandButton : public WindowedControl {
public:
    CommandButton();

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    int16_t Style() const { return m_style; }
    void setStyle(int16_t style);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor color);
    const FontRef& Font() const { return m_font; }
    void setFont(const FontRef& font);
    const PictureRef& Picture() const { return m_picture; }
    void setPicture(const PictureRef& picture);
    const PictureRef& DownPicture() const { return m_downPicture; }
    void setDownPicture(const PictureRef& picture);
    const PictureRef& DisabledPicture() const { return m_disabledPicture; }
    void setDisabledPicture(const PictureRef& picture);
    // Assigning True clicks the button; it reads False afterwards.
    bool Value() const { return m_clicking; }
    void setValue(bool value);

    // Whether it is drawn pressed now, and whether it shows the default look.
    bool isPressed() const { return m_pressedLook; }
    bool showsDefault() const;

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    bool canFocus() const override { return true; }
    bool isButton() const override { return true; }
    QString accessKeys() const override;
    void accessKeyPressed(QChar key) override;
    void defaultAction(bool cancelKey) override;
    void ambientChanged(const QString& name) override;

    Event<> Click;
    Event<int16_t, int16_t, float, float> MouseDown;
    Event<int16_t, int16_t, float, float> MouseUp;
    Event<int16_t, int16_t, float, float> MouseMove;
    Event<int16_t&, int16_t> KeyDown;
    Event<int16_t&> KeyPress;
    Event<int16_t&, int16_t> KeyUp;
    Event<> GotFocus;
    Event<> LostFocus;

protected:
    void paintContents(paint::Dc dc) override;
    void onGotFocus() override;
    void onLostFocus() override;
    void onMouse(uint32_t message, int16_t button, int16_t shift, int x, int y) override;
    void onKey(uint32_t message, int virtualKey, int16_t shift, QChar character) override;
    void enabledChanged() override;

private:
    void raiseClick();
    void setPressedLook(bool pressed);
    bool focused() const;

    QString m_caption;
    int16_t m_style = vbButtonStandard;
    OleColor m_backColor = 0x8000000Fu;
    FontRef m_font;
    PictureRef m_picture;
    PictureRef m_downPicture;
    PictureRef m_disabledPicture;
    bool m_mouseDown = false;
    bool m_spaceDown = false;
    bool m_pressedLook = false;
    bool m_clicking = false;
    // The button that went down on it, for MouseUp/Click pairing.
    int16_t m_pressedButton = 0;
};

} // namespace plat::forms
