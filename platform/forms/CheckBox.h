#pragma once
// The runtime's check box ("VB.CheckBox"): a box with its caption ("&"
// marks the access key), Value 0 unchecked, 1 checked, 2 grayed. A left
// click, Space released while it has the focus, or its access key turn it
// to checked from unchecked and to unchecked otherwise, and raise Click;
// assigning Value raises Click when the value changes.

#include "platform/forms/WindowedControl.h"

namespace plat::forms {

constexpr int16_t vbUnchecked = 0;
constexpr int16_t vbChecked = 1;
constexpr int16_t vbGrayed = 2;

class CheckBox : public WindowedControl {
public:
    CheckBox();

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    int16_t Value() const { return m_value; }
    // Values other than 0, 1 and 2 are refused (false).
    bool setValue(int16_t value);
    // 0: box on the left of the caption, 1: on the right.
    int16_t Alignment() const { return m_alignment; }
    void setAlignment(int16_t alignment);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor color);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor color);
    const FontRef& Font() const { return m_font; }
    void setFont(const FontRef& font);

    // What a click on it does.
    void toggle();

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    bool canFocus() const override { return true; }
    QString accessKeys() const override;
    void accessKeyPressed(QChar key) override;

    Event<> Click;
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
    QString m_caption;
    int16_t m_value = vbUnchecked;
    int16_t m_alignment = 0;
    OleColor m_backColor = 0x8000000Fu;
    OleColor m_foreColor = 0x80000012u;
    FontRef m_font;
    bool m_mouseDown = false;
    bool m_spaceDown = false;
};

} // namespace plat::forms
