#pragma once
// The runtime's frame ("VB.Frame"): a container that groups controls under
// an etched border (BorderStyle 1) or none (0), its caption set into the top
// edge ("&" marks an access key that hands the focus to the first control
// after the frame in tab order). Disabling or hiding it does the same to
// everything it holds.

#include "platform/forms/StdFont.h"
#include "platform/forms/WindowedControl.h"

namespace plat::forms {

class Frame : public WindowedControl {
public:
    Frame();

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // 0 none, 1 fixed single (etched).
    int16_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int16_t style);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor color);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor color);
    const FontRef& Font() const { return m_font; }
    void setFont(const FontRef& font);

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    bool isContainer() const override { return true; }
    QString accessKeys() const override;
    void accessKeyPressed(QChar key) override;
    void focusByAccessKey() override { accessKeyPressed(QChar()); }

    Event<> Click;

protected:
    void paintContents(paint::Dc dc) override;
    void onMouse(uint32_t message, int16_t button, int16_t shift, int x, int y) override;
    void enabledChanged() override;

private:
    QString m_caption;
    int16_t m_borderStyle = 1;
    OleColor m_backColor = 0x8000000Fu;
    OleColor m_foreColor = 0x80000012u;
    FontRef m_font;
};

} // namespace plat::forms
