/*
 * Declares a button control whose settings, painting, picture loading and input handling all work
 * on one shared set of fields. A typical setter stores its value, announces the property and calls
 * relayout or repaint; the latter redraws the look held in m_State. Window and mouse messages
 * arrive in the protected handlers, which update the interaction flags and raise the public
 * events. UserControl_Initialize must run first, as it creates the helper objects; then the
 * properties are set up or loaded, and UserControl_Show builds the tool tip.
 */
#pragma once
// The library's themed push button: a face painted by the control itself (a
// vertical gradient per look, a border, cut or rounded corners, a picture
// and a word-wrapped caption), a check mode with Value, its own tool tip and
// seven theme presets. Looks: 0 normal, 1 over, 2 down, 3 disabled.
// Pixels throughout; the face is drawn into the persistent image.
//
// Picture sizes keep their saved names: PictureSizeX is the height of the
// picture box and PictureSizeY its width.

#include <memory>

#include <QByteArray>
#include <QVariant>

#include "platform/forms/UserControl.h"
#include "platform/win/Types.h"
#include "vellumark/controls/form/IPicture32Owner.h"
#include "vellumark/controls/form/IThemedControl.h"
#include "vellumark/foundation/ENUM_ALIGNMENTS.h"
#include "vellumark/foundation/ToolTipMembers.h"

namespace plat::forms {
class PropertyPage;
}

namespace vellumark {

// Forward declarations are enough here because the members hold these types only through pointers.
class USSubClass;
class c32bppDIB;
class CTooltip;
class IImageListIconSource;

// The values of these enumerations go into saved forms as plain numbers, so existing entries must
// keep theirs.
enum ENUM_GRADIENT_COLORS : int32_t { TwoColors = 0, FourColors = 1 };
enum ENUM_BUTTON_SHAPES : int32_t { CutNone = 0, CutLeft = 1, CutRight = 2, CutSides = 3 };
// The order is alphabetical after the first entry, not geometric, so opposite sides cannot be
// worked out by arithmetic on the values.
enum ENUM_PIC_ALIGNMENTS : int32_t {
    PictureBehindText = 0,
    PictureBottomEdge = 1,
    PictureBottomOfCaption = 2,
    PictureLeftEdge = 3,
    PictureLeftOfCaption = 4,
    PictureRightEdge = 5,
    PictureRightOfCaption = 6,
    PictureTopEdge = 7,
    PictureTopOfCaption = 8,
};
// The number selects a size and is not a size in pixels: Picture24x24 is 2.
enum ENUM_PICTURE_SIZES : int32_t { PictureNormal = 0, Picture16x16 = 1, Picture24x24 = 2, Picture32x32 = 3, Picture48x48 = 4, PictureCustom = 5 };

// The 26 appearance values a theme preset sets.
struct ButtonLook {
    // Holds an ENUM_BUTTON_SHAPES value.
    int32_t ButtonShape;
    // Holds an ENUM_GRADIENT_COLORS value, so it is 0 or 1 in the presets and not the number of
    // colours.
    int32_t GradientColors;
    // Each group runs normal, over, down, disabled, like looks 0 to 3. The preset rows are filled
    // by position, so reordering these members would move colours to other states without a
    // compiler error.
    plat::forms::OleColor ForeColor, ForeColorOver, ForeColorDown, ForeColorDisabled;
    plat::forms::OleColor BorderColor, BorderColorOver, BorderColorDown, BorderColorDisabled;
    // Elements 0 to 3 answer to the public indexes 1 to 4 and to the digits at the end of the
    // saved keys.
    plat::forms::OleColor Gradient[4], GradientOver[4], GradientDown[4], GradientDisabled[4];
};
// The preset of a theme 0 to 6; null for any other value.
const ButtonLook* ButtonPreset(int32_t theme);

// ToolTipMembers takes the class itself as its argument, which lets the shared tip settings call
// back into the button without a virtual function.
class USButton : public plat::forms::UserControl, public IThemedControl, public IPicture32Owner, public ToolTipMembers<USButton> {
public:
    using OleColor = plat::forms::OleColor;
    using PictureRef = plat::forms::PictureRef;
    using FontRef = plat::forms::FontRef;
    using Box = plat::forms::paint::Box;

    USButton();
    ~USButton() override;

    // The registry knows the class by this text, so a changed name would no longer be found by
    // callers that still ask for the old one.
    static constexpr const char* ClassName = "Vellumark2013.USButton";

    // ---- Pictures ----
    bool LoadImage_FromUSImageList(IImageListIconSource* objUSImageList, const QVariant& Index, const QVariant& Key = QVariant(QStringLiteral("key")));
    bool LoadImage_FromStdPicture(const PictureRef& stdPic);
    bool LoadImage_FromHandle(plat::HGDIOBJ Handle);
    bool LoadImage_FromArray(const QByteArray& Bytes, int32_t desiredIconWidth = 0, int32_t desiredIconHeight = 0, int32_t desiredIconBitDepth = 0);
    bool LoadImage_FromFile(const QString& FileName, int32_t desiredIconWidth = 0, int32_t desiredIconHeight = 0, int32_t desiredIconBitDepth = 0);
    // `VBglobal` empty: the library's own resources.
    bool LoadImage_FromResource(const QString& VBglobal, const QVariant& ResSection, const QVariant& ResID, int32_t desiredIconWidth = 0,
                                int32_t desiredIconHeight = 0, int32_t desiredIconBitDepth = 0);
    // The kept source bytes (re-decoded at the box size on every read). The
    // button has one picture: other indexes read nothing and change nothing.
    QByteArray Picture32Dib(int32_t index = 0) override;
    // Also called while saved properties are loaded, when m_PropertiesReady is still false and the
    // picture size keys have not been read.
    void setPicture32Dib(const QByteArray& Bytes, int32_t index = 0) override;
    void ClearPicture32Dib(int32_t index = 0) override;
    // Opens the picture page for this button.
    bool ShowPropertyPage();
    bool DibLoaded() const { return m_DibLoaded; }

    const PictureRef& Picture() const { return m_Picture; }
    void setPicture(const PictureRef& picture);
    const PictureRef& PictureOn() const { return m_PictureOn; }
    void setPictureOn(const PictureRef& picture);
    const PictureRef& PictureOver() const { return m_PictureOver; }
    void setPictureOver(const PictureRef& picture);
    const PictureRef& PictureToChange() const { return m_PictureToChange; }
    void setPictureToChange(const PictureRef& picture);
    int32_t PictureAlignment() const { return m_PictureAlignment; }
    void setPictureAlignment(int32_t alignment);
    int32_t PictureOpacity() const;
    // Takes a percentage, whereas m_Opacity is a float that starts at 1.0.
    void setPictureOpacity(int32_t percent);
    int32_t PictureSize() const { return m_PictureSize; }
    void setPictureSize(int32_t size);
    int32_t PictureSizeX() const { return m_PictureSizeX; }
    void setPictureSizeX(int32_t pixels);
    int32_t PictureSizeY() const { return m_PictureSizeY; }
    void setPictureSizeY(int32_t pixels);

    // ---- Caption and font ----
    int16_t CaptionDistance() const { return m_CaptionDistance; }
    void setCaptionDistance(int16_t pixels);
    int32_t Alignment() const { return m_Alignment; }
    void setAlignment(int32_t alignment);
    QString Caption() const { return m_Caption; }
    void setCaption(const QString& caption);
    // Font, pointer and icon are kept by the base class and not copied into members here, so the
    // button and its base cannot disagree about them.
    const FontRef& Font() const { return UserControl::Font(); }
    void setFont(const FontRef& font);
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

    // ---- Appearance ----
    int32_t Theme() const override { return m_Theme; }
    // Replaces the whole look, so colours set one by one before the call are lost. Set the theme
    // first and the single colours afterwards.
    void setTheme(int32_t theme) override;
    int32_t GradientColors() const { return m_look.GradientColors; }
    void setGradientColors(int32_t colors);
    int32_t ButtonShape() const { return m_look.ButtonShape; }
    void setButtonShape(int32_t shape);
    OleColor BorderColor() const { return m_look.BorderColor; }
    void setBorderColor(OleColor c);
    OleColor BorderColorOver() const { return m_look.BorderColorOver; }
    void setBorderColorOver(OleColor c);
    OleColor BorderColorDown() const { return m_look.BorderColorDown; }
    void setBorderColorDown(OleColor c);
    OleColor BorderColorDisabled() const { return m_look.BorderColorDisabled; }
    void setBorderColorDisabled(OleColor c);
    // Index 1 to 4.
    OleColor GradientColor(int index) const;
    void setGradientColor(int index, OleColor c);
    OleColor GradientColorOver(int index) const;
    void setGradientColorOver(int index, OleColor c);
    OleColor GradientColorDown(int index) const;
    void setGradientColorDown(int index, OleColor c);
    OleColor GradientColorDisabled(int index) const;
    void setGradientColorDisabled(int index, OleColor c);
    OleColor ForeColor() const { return m_look.ForeColor; }
    void setForeColor(OleColor c);
    OleColor ForeColorOver() const { return m_look.ForeColorOver; }
    void setForeColorOver(OleColor c);
    OleColor ForeColorDown() const { return m_look.ForeColorDown; }
    void setForeColorDown(OleColor c);
    OleColor ForeColorDisabled() const { return m_look.ForeColorDisabled; }
    void setForeColorDisabled(OleColor c);
    // Returns the stored property, which can differ from the surface colour of the base control: a
    // gradient setter with index 1 changes only the latter.
    OleColor BackColor() const { return m_BackColor; }
    void setBackColor(OleColor c);
    OleColor MaskColor() const { return m_MaskColor; }
    void setMaskColor(OleColor c);
    bool UseMaskColor() const { return m_UseMaskColor; }
    void setUseMaskColor(bool on);
    bool ShowFocusRect() const { return m_ShowFocusRect; }
    void setShowFocusRect(bool on);
    bool ShowFocusRectDown() const { return m_ShowFocusRectDown; }
    void setShowFocusRectDown(bool on);
    // Lays the button out again and does not merely repaint it.
    void Refresh();

    // ---- Behaviour ----
    bool Enabled() const { return m_Enabled; }
    // Updates both m_Enabled and the base control, which must agree.
    void setEnabled(bool enabled);
    bool Locked() const { return m_Locked; }
    void setLocked(bool on);
    bool CheckBoxMode() const { return m_CheckBoxMode; }
    void setCheckBoxMode(bool on);
    bool Value() const { return m_Value; }
    void setValue(bool value);
    bool HandPointer() const { return m_HandPointer; }
    void setHandPointer(bool on);
    int16_t MousePointer() const { return UserControl::MousePointer(); }
    // Passing anything but 99 also switches HandPointer off.
    void setMousePointer(int16_t pointer);
    const PictureRef& MouseIcon() const { return UserControl::MouseIcon(); }
    void setMouseIcon(const PictureRef& icon);

    // ---- Tool tip (its settings: ToolTipMembers) ----
    void CreateToolTip();
    void DestroyToolTip();
    // The tip window built last (0: none).
    plat::HWND toolTipWindow() const;

    // ---- What the painter holds, for callers that check it ----
    int32_t State() const { return m_State; }
    Box CaptionRect() const { return m_CaptionRect; }
    Box PictureRect() const { return m_PictureRect; }
    bool DisplayAsDefault() const { return m_DisplayAsDefault; }

    // Colour helpers of the painter (0x00BBGGRR).
    static uint32_t LightenColor(uint32_t colour, int amount);
    static uint32_t ShiftColor(uint32_t colour, float fraction);
    // The access-key character of a caption (lower case), or none.
    static QString AccessKeyOf(const QString& caption);

    plat::forms::Event<> Click;
    plat::forms::Event<> DblClick;
    // The arguments are references, so a handler can change the values for the code that raised
    // the event. KeyPress, for one, passes on the very KeyAscii that the control received.
    plat::forms::Event<int16_t&, int16_t&> KeyDown;
    plat::forms::Event<int16_t&> KeyPress;
    plat::forms::Event<int16_t&, int16_t&> KeyUp;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    plat::forms::Event<> MouseEnter;
    // Raised when the pointer leaves the window in a running form, for a disabled button too, but
    // not while the space bar holds the button down.
    plat::forms::Event<> MouseExit;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseUp;

protected:
    // Creates the image, the tip and the message helper that the other handlers rely on.
    void UserControl_Initialize() override;
    // Starts a button that has no saved properties. It resets pictures, caption, font and look,
    // and leaves the other fields at the initial values given below.
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    // Being const, it saves the fields as they are and cannot refresh anything first.
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_Show() override;
    void UserControl_Hide() override;
    void UserControl_AmbientChanged(const QString& PropertyName) override;
    void UserControl_GotFocus() override;
    void UserControl_LostFocus() override;
    void UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_Click() override;
    void UserControl_DblClick() override;
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    // Passes the key straight on; the button itself does nothing with it.
    void UserControl_KeyPress(int16_t& KeyAscii) override { KeyPress.raise(KeyAscii); }
    void UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_AccessKeyPress(int16_t& KeyAscii) override;
    void UserControl_Terminate() override;

private:
    // Painting (USButtonPaint.cpp).
    void RedrawButton(int32_t State, bool Force);
    void DrawButton(int32_t P);
    // The reference to an array of exactly four keeps the length in the type, so a shorter colour
    // list does not compile.
    void DrawFace(const OleColor (&colours)[4]);
    void DrawGradientRect(uint32_t Colour1, uint32_t Colour2, int Pct, int X1, int Y1, int X2, int Y2);
    void DrawFocusRect(bool inset);
    void DrawButtonPicture(const PictureRef& picture);
    void DrawDibPicture();
    void DrawCaption(OleColor colour);
    void BuildDerivedColors();
    void SetButtonRegion(int e1, int e2);
    void CalcButtonLayout(int my, int mx);
    PictureRef PictureForLook() const;
    // Meant for changes that can move the caption or the picture, such as text, font, alignment or
    // shape; repaint serves those that only alter colours.
    void relayout();
    // Passes the current state, which is no change of look, and therefore has to force the
    // drawing.
    void repaint() { RedrawButton(m_State, true); }

    // Pictures (USButtonPictures.cpp).
    template <typename Load>
    bool loadInto(Load&& load);
    bool afterObjectLoad(bool loaded);
    void loadTail();
    void fillSizeArguments(int32_t& width, int32_t& height, int32_t& depth) const;
    bool decodeDib(const QByteArray& Bytes);
    // PictureOn and PictureOver: stored, or taken as Picture while there is none.
    void setStatePicture(PictureRef& field, const PictureRef& picture, const QString& name, bool shownNow);

    // Input (USButtonInput.cpp).
    void ClickHandling();
    void capture();
    void release();
    void applyHandPointer();
    // WM_MOUSELEAVE of the button's window reaches it through USSubClass1.
    void watchMouseLeave();

    // Stores, notifies, sets the surface back colour when `back`, repaints.
    void assignColour(OleColor& field, OleColor value, const QString& name, bool back);
    // Must be called again after each change to m_Caption, as the access key does not follow by
    // itself.
    void SetAccessKey();
    // Takes plain literals; names must be Latin-1, and they are the property names that listeners
    // compare.
    void notify(const char* name) { PropertyChanged(QString::fromLatin1(name)); }
    // Every let of a tip setting builds the tip again.
    friend class ToolTipMembers<USButton>;
    // The notification comes before the rebuild, so a listener runs while the earlier tip is still
    // there.
    void toolTipChanged(const char* key)
    {
        notify(key);
        CreateToolTip();
    }

    // Properties.
    ButtonLook m_look{};
    // Must name the preset that the constructor copies into m_look. Later the two may part:
    // changing a single colour leaves the theme number alone.
    int32_t m_Theme = 2;
    // From here to the picture sizes, the initial values repeat the defaults of
    // UserControl_ReadProperties. UserControl_InitProperties does not set most of them, so a new
    // button depends on what stands here.
    int16_t m_CaptionDistance = 0;
    int32_t m_Alignment = OnCenter;
    QString m_Caption;
    OleColor m_BackColor = 0xFFFFFF;
    // May be a system colour; m_MaskColorRGB holds the resolved form.
    OleColor m_MaskColor = 0xC0C0C0;
    bool m_UseMaskColor = true;
    bool m_ShowFocusRect = true;
    bool m_ShowFocusRectDown = false;
    bool m_Enabled = true;
    bool m_Locked = false;
    bool m_CheckBoxMode = false;
    // Cleared when check mode is switched off.
    bool m_Value = false;
    // On from the start, so a running button shows the hand unless a form or a caller turns it
    // off.
    bool m_HandPointer = true;
    PictureRef m_Picture, m_PictureOn, m_PictureOver, m_PictureToChange;
    int32_t m_PictureAlignment = PictureLeftOfCaption;
    float m_Opacity = 1.0f;
    int32_t m_PictureSize = PictureNormal;
    // The height of the picture box, saved as PicSizeH; the next field is the width, saved as
    // PicSizeW.
    int32_t m_PictureSizeX = 16;
    int32_t m_PictureSizeY = 16;
    bool m_DibLoaded = false;

    // Painter and layout.
    int32_t m_State = 0;
    bool m_PaintedFocus = false;
    uint32_t m_BackColorRGB = 0;
    // Renewed by setMaskColor whenever the mask colour changes, so it must not be assigned on its
    // own.
    uint32_t m_MaskColorRGB = 0;
    uint32_t m_CheckedColor = 0;
    int32_t m_ClientWidth = 0;
    int32_t m_ClientHeight = 0;
    Box m_CaptionRect, m_PictureRect;
    // Set when the caption and picture boxes no longer fit the properties, as after loading.
    bool m_LayoutDirty = false;
    // False from UserControl_Initialize until a new button is set up or a saved one is fully
    // loaded.
    bool m_PropertiesReady = false;

    // Interaction.
    bool m_UserMode = false;
    // The value 1 is the left button; the leave handler uses it to decide whether to force its
    // redraw.
    int16_t m_LastButton = 0;
    bool m_HasFocus = false;
    bool m_IsPressed = false;
    bool m_MouseIsDown = false;
    // While true, a leaving pointer neither resets the look nor raises MouseExit.
    bool m_SpaceIsDown = false;
    // Also decides which look a button takes when it is enabled again.
    bool m_IsOver = false;
    bool m_IsTracking = false;
    bool m_IsHidden = false;
    // Copied from the container when saved properties are read.
    bool m_DisplayAsDefault = false;

    // The image and the tip exist from UserControl_Initialize to UserControl_Terminate and are
    // null outside that span.
    std::unique_ptr<c32bppDIB> m_dib;
    std::unique_ptr<CTooltip> m_tip;
    // Null until ShowPropertyPage is first called, then kept as long as the button.
    std::unique_ptr<plat::forms::PropertyPage> m_page;
    // A plain pointer to a control made through ControlsAdd; the button does not delete it. Null
    // means no leave messages, so test it before use.
    USSubClass* m_USSubClass1 = nullptr;
};

} // namespace vellumark
