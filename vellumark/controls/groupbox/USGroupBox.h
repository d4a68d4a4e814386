/*
 * Holds the state of a themed group box and redraws it whenever that state changes. Getters return
 * the stored fields, while the setters in the source file store, notify and repaint, so code
 * inside the class that writes a field directly must see to the redraw itself. The base class
 * drives the protected UserControl_ handlers for creation, loading, saving, resizing and showing.
 * Theme and picture access are also reachable through two interfaces, so callers can use them
 * without knowing this class.
 */
#pragma once
// The library's labelled box, a container for other controls. Two looks
// (Appearance): 0 a rounded outline with the caption set into its top edge,
// 1 a frame panel, a gradient header band over a gradient body with a
// straight or rounded border. One 32-bit picture may lie over either look.
// No events; pixels throughout.

#include <memory>

#include <QByteArray>

#include "platform/forms/UserControl.h"
#include "vellumark/controls/form/IPicture32Owner.h"
#include "vellumark/controls/form/IThemedControl.h"

namespace plat::forms {
class PropertyPage;
}

namespace vellumark {

class c32bppDIB;

// Unscoped with an int32_t base, so its values compare directly with m_Appearance, which may hold
// other numbers as well.
enum ENUM_FRAME_APPEARANCE : int32_t { GroupBox = 0, Frame = 1 };

class USGroupBox : public plat::forms::UserControl, public IThemedControl, public IPicture32Owner {
public:
    using OleColor = plat::forms::OleColor;

    USGroupBox();
    // Defined in the source file, where the types behind m_dib and m_page are complete; unique_ptr
    // cannot delete a type that is only forward-declared.
    ~USGroupBox() override;

    static constexpr const char* ClassName = "Vellumark2013.USGroupBox";

    int32_t Theme() const override { return m_Theme; }
    // Copies a row of colours into the fields. Changing one of those colours later leaves the
    // Theme number as it is.
    void setTheme(int32_t theme) override;
    int32_t Alignment() const { return m_Alignment; }
    void setAlignment(int32_t alignment);
    int32_t Appearance() const { return m_Appearance; }
    void setAppearance(int32_t appearance);
    bool RoundBorder() const { return m_RoundBorder; }
    void setRoundBorder(bool on);
    OleColor BorderColor() const { return m_BorderColor; }
    void setBorderColor(OleColor c);
    QString Caption() const { return m_Caption; }
    void setCaption(const QString& caption);
    int32_t CaptionDistance() const { return m_CaptionDistance; }
    void setCaptionDistance(int32_t pixels);
    bool HeaderVerticalGradient() const { return m_HeaderVerticalGradient; }
    void setHeaderVerticalGradient(bool on);
    bool BodyVerticalGradient() const { return m_BodyVerticalGradient; }
    void setBodyVerticalGradient(bool on);
    // Enabled and Font have no field here; the state lives in UserControl, and the setters below
    // add the notification and redraw.
    bool Enabled() const { return UserControl::Enabled(); }
    void setEnabled(bool enabled);
    const plat::forms::FontRef& Font() const { return UserControl::Font(); }
    void setFont(const plat::forms::FontRef& font);
    OleColor ForeColor() const { return m_ForeColor; }
    void setForeColor(OleColor c);
    OleColor GradientColor1() const { return m_GradientColor1; }
    void setGradientColor1(OleColor c);
    OleColor GradientColor2() const { return m_GradientColor2; }
    void setGradientColor2(OleColor c);
    OleColor GradientHeader1() const { return m_GradientHeader1; }
    void setGradientHeader1(OleColor c);
    OleColor GradientHeader2() const { return m_GradientHeader2; }
    void setGradientHeader2(OleColor c);
    int32_t HeaderHeight() const { return m_HeaderHeight; }
    void setHeaderHeight(int32_t pixels);
    // Undecodable bytes leave the picture as it was. One picture: other
    // indexes read nothing and change nothing.
    QByteArray Picture32Dib(int32_t index = 0) override;
    void setPicture32Dib(const QByteArray& Bytes, int32_t index = 0) override;
    void ClearPicture32Dib(int32_t index = 0) override;
    // Opens the picture page for this group box.
    bool ShowPropertyPage();
    int32_t PictureLeft() const { return m_PictureLeft; }
    void setPictureLeft(int32_t pixels);
    int32_t PictureOpacityLevel() const { return m_PictureOpacityLevel; }
    void setPictureOpacityLevel(int32_t percent);
    int32_t PictureTop() const { return m_PictureTop; }
    void setPictureTop(int32_t pixels);
    // Repaints the window from the persistent image.
    void Refresh();

    bool isContainer() const override { return true; }
    // The caption's place in pixels as of the last drawing, so it follows changes of text, font,
    // size and alignment only once the box has been redrawn.
    plat::forms::paint::Box captionRect() const { return m_CaptionRect; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    // Gradients, borders and the centred or right-aligned caption depend on the size, so the whole
    // image is drawn anew.
    void UserControl_Resize() override { DrawGroupBox(); }
    void UserControl_Show() override;
    void UserControl_Terminate() override;

private:
    void ApplyTheme();
    void DrawGroupBox();
    void DrawGroupLook(plat::forms::paint::Dc dc, int sw, int sh, double w, double h);
    void DrawFrameLook(plat::forms::paint::Dc dc, int sw, int sh, double w, double h);
    void DrawLine(int X1, int Y1, int X2, int Y2, OleColor Color);
    void DrawRoundOutline(int right, int top, int bottom, OleColor colour);
    void SetRoundRegion(int ew, int eh);
    void DrawPicture();
    void changed(const char* name);

    // These initial values equal the fallbacks in UserControl_ReadProperties, and the colours
    // equal theme 2; keep the three in step.
    int32_t m_Theme = 2;
    int32_t m_Alignment = 0;
    int32_t m_Appearance = Frame;
    bool m_RoundBorder = false;
    OleColor m_BorderColor = 0xDBC9BA;
    QString m_Caption;
    int32_t m_CaptionDistance = 8;
    bool m_HeaderVerticalGradient = true;
    bool m_BodyVerticalGradient = true;
    OleColor m_ForeColor = 0;
    OleColor m_GradientColor1 = 0xFFFFFF;
    OleColor m_GradientColor2 = 0xE5E5E5;
    OleColor m_GradientHeader1 = 0xFFFFFF;
    OleColor m_GradientHeader2 = 0xE5E5E5;
    int32_t m_HeaderHeight = 21;
    int32_t m_PictureLeft = 0;
    int32_t m_PictureOpacityLevel = 75;
    int32_t m_PictureTop = 0;
    // Taken from the container when properties are read, and false until then. In the frame look
    // it limits the rounded window shape to a running form.
    bool m_UserMode = false;
    bool m_shown = false;
    plat::forms::paint::Box m_CaptionRect;
    // Lives from UserControl_Initialize to UserControl_Terminate and is null outside that span, so
    // test it before use.
    std::unique_ptr<c32bppDIB> m_dib;
    std::unique_ptr<plat::forms::PropertyPage> m_page;
};

} // namespace vellumark
