#pragma once
// The library's label: a caption in the caption markup, laid out by Refresh
// (word wrap at the label's width, AutoSize of the height when wrapping or
// of the width when not), drawn into the persistent image and, when
// transparent, see-through everywhere but its text. In run mode it tells
// link-like hosts when the mouse comes in (MouseEnter), moves (MouseMove)
// and goes (MouseExit), the last through its USSubClass1's mouse-leave.
// Measures and mouse coordinates are in twips.

#include <memory>
#include <vector>

#include "platform/forms/UserControl.h"
#include "vellumark/controls/label/CaptionRun.h"
#include "vellumark/controls/label/LabelAdapter.h"

namespace vellumark {

class USSubClass;
class ppgLabel;

// BackStyle.
enum ENUM_BACK_STYLE : int16_t { Transparent = 0, Opaque = 1 };

class USLabel : public plat::forms::UserControl {
public:
    USLabel();
    ~USLabel() override;

    static constexpr const char* ClassName = "Vellumark2013.USLabel";

    // Opens an http or https address with the desktop; anything else does nothing.
    void OpenUrl(int64_t lHwnd, const QString& Url);

    plat::forms::PictureRef MouseIcon() const { return UserControl::MouseIcon(); }
    // Also sets MousePointer: 99 with a picture, 0 without.
    void setMouseIcon(const plat::forms::PictureRef& icon);
    int32_t MousePointer() const { return UserControl::MousePointer(); }
    // A value outside 16 bits leaves the pointer.
    void setMousePointer(int32_t pointer);
    int16_t BackStyle() const { return UserControl::BackStyle(); }
    void setBackStyle(int32_t style);
    plat::forms::OleColor BackColor() const { return UserControl::BackColor(); }
    void setBackColor(plat::forms::OleColor color);
    plat::forms::OleColor ForeColor() const { return UserControl::ForeColor(); }
    void setForeColor(plat::forms::OleColor color);
    QString Caption() const { return m_Caption; }
    void setCaption(const QString& caption);
    QString NoHTMLCaption() const { return m_NoHTMLCaption; }
    // Width of the widest caption line at the last Refresh (at least "Q").
    float CaptionWidth() const { return m_CaptionWidth; }
    bool AutoSize() const { return m_AutoSize; }
    void setAutoSize(bool on);
    bool WordWrap() const { return m_WordWrap; }
    void setWordWrap(bool on);
    const plat::forms::FontRef& Font() const { return UserControl::Font(); }
    void setFont(const plat::forms::FontRef& font);
    bool FontBold() const;
    void setFontBold(bool on);
    bool FontItalic() const;
    void setFontItalic(bool on);
    float FontSize() const;
    void setFontSize(float points);
    bool FontStrikeThru() const;
    void setFontStrikeThru(bool on);
    bool FontUnderline() const;
    void setFontUnderline(bool on);
    // Parses, lays out and draws the caption.
    void Refresh();

    // Opens the label's property page, "Caption", for this label.
    bool ShowPropertyPage();
    ppgLabel* propertyPage() const { return m_page.get(); }

    // The label as the main program's status lines use it.
    ILabel& asLabel() { return m_asLabel; }

    plat::forms::Event<> Click;
    plat::forms::Event<> DblClick;
    plat::forms::Event<> Change;
    plat::forms::Event<int16_t&, int16_t&> KeyDown;
    plat::forms::Event<int16_t&> KeyPress;
    plat::forms::Event<int16_t&, int16_t&> KeyUp;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    plat::forms::Event<> MouseEnter;
    plat::forms::Event<> MouseExit;

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_Click() override { Click.raise(); }
    void UserControl_DblClick() override { DblClick.raise(); }
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override { KeyDown.raise(KeyCode, Shift); }
    void UserControl_KeyPress(int16_t& KeyAscii) override { KeyPress.raise(KeyAscii); }
    void UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) override { KeyUp.raise(KeyCode, Shift); }
    void UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override { MouseDown.raise(Button, Shift, X, Y); }
    void UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override { MouseUp.raise(Button, Shift, X, Y); }
    void UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override;

private:
    // Font style and colour saved around a pass that changes them run by run.
    struct SavedStyle {
        bool bold, italic, underline, strikethrough;
        plat::forms::OleColor foreColor;
    };
    SavedStyle saveStyle() const;
    void restoreStyle(const SavedStyle& saved);
    void setRunStyle(const CaptionRun& run);
    void MeasureMarkupCaption();
    void UpdateCaptionSize();
    // Notifies, lays out and raises Change, as every look-changing let does.
    void changed(const char* name);
    // The surface font, made the label's own before a style is changed on it.
    plat::forms::StdFont& ownFont();

    bool m_UserMode = false;
    std::vector<CaptionRun> m_Runs;
    bool m_AutoSize = true;
    QString m_Caption;
    bool m_WordWrap = true;
    QString m_NoHTMLCaption;
    bool m_MouseInside = false;
    float m_CaptionWidth = 0;
    float m_CaptionHeight = 0;
    bool m_Sizing = false;

    USSubClass* m_USSubClass1 = nullptr;
    LabelAdapter m_asLabel;
    std::unique_ptr<ppgLabel> m_page;
};

} // namespace vellumark
