#pragma once
// The label ("VB.Label"): a caption drawn in its container, with alignment,
// word wrap, auto size and an access key ("&Nome") that hands the focus to
// the next control in tab order.

#include "platform/forms/WindowlessControl.h"

namespace plat::forms {

class Label : public WindowlessControl {
public:
    Label();

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // 0 left, 1 right, 2 centre.
    int16_t Alignment() const { return m_alignment; }
    void setAlignment(int16_t alignment);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);
    // 0 transparent, 1 opaque.
    int16_t BackStyle() const { return m_backStyle; }
    void setBackStyle(int16_t style);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor color);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor color);
    int16_t BorderStyle() const { return m_borderStyle; }
    bool UseMnemonic() const { return m_useMnemonic; }
    const FontRef& Font() const { return m_font; }
    void setFont(const FontRef& font);

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    void paintWindowless(paint::Dc dc) override;
    QString accessKeys() const override;
    void accessKeyPressed(QChar key) override;
    void focusByAccessKey() override { accessKeyPressed(QChar()); }

    Event<> Change;

protected:
    void geometryChanged() override;

private:
    void fit();
    unsigned textFlags() const;

    QString m_caption;
    int16_t m_alignment = 0;
    bool m_autoSize = false;
    bool m_wordWrap = false;
    int16_t m_backStyle = 1;
    OleColor m_backColor = 0x8000000Fu;
    OleColor m_foreColor = 0x80000012u;
    int16_t m_borderStyle = 0;
    bool m_useMnemonic = true;
    bool m_fitting = false;
    FontRef m_font;
};

} // namespace plat::forms
