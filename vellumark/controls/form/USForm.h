#pragma once
// USForm ("Vellumark2013.USForm"): the frame that turns a borderless host
// form into a themed window. It sits docked at the top of its form and
// draws the caption bar (icon, two-colour title, minimise, maximise and
// close buttons) on its caption picture VLPicT; at the host's first paint it
// adds three edge pictures to the form (VLPicL, VLPicR, VLPicB), strips the
// host window's own frame, and from then on moves, sizes, maximises,
// restores and closes the host from its caption and edges, follows the
// application's activation, fades the host in and out, paints a background
// gradient, pushes its theme to the themed controls of the form, centres
// forms, shows the shaded backdrop and forwards task-bar progress.
//
// Themes 0 and 1 draw the bar from the library's bitmap resources (with
// rounded top corners cut from the host's region); every other theme value
// is a flat theme drawn from the colour properties and the button sprites
// imgB(0..6). Run mode (InRunMode) is the ambient UserMode taken when the
// saved properties are read; a control made without them stays in design
// mode. No member throws.

#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/forms/Event.h"
#include "platform/forms/UserControl.h"
#include "platform/win/Types.h"
#include "vellumark/controls/form/ENUM_TASKBAR.h"
#include "vellumark/controls/form/ENUM_THEME.h"
#include "vellumark/controls/form/IPicture32Owner.h"
#include "vellumark/controls/form/TaskBarMembers.h"

namespace plat::forms {
class Form;
class Image;
class PictureBox;
class Timer;
} // namespace plat::forms

namespace vellumark {

class c32bppDIB;
class USSubClass;

// Iconsize: the caption icon's size.
enum class ENUM_ICON_SIZES : int32_t {
    Icon_16x16 = 0,
    Icon_24x24 = 1,
    Icon_32x32 = 2,
    Icon_48x48 = 3,
    Icon_Custom = 4, // IconSizeX by IconSizeY
};

class USForm : public plat::forms::UserControl, public IPicture32Owner, public TaskBarMembers {
public:
    static constexpr const char* ClassName = "Vellumark2013.USForm";
    using OleColor = plat::forms::OleColor;

    USForm();
    ~USForm() override;

    // ---- Shaded backdrop and task bar ----
    void BackInicalize(plat::forms::Form* objParent, OleColor objBackColor = 0);
    void BackKill();

    // ---- Frame ----
    void DrawForm();
    int32_t Theme() const { return m_theme; }
    void setTheme(int32_t theme);
    // The kept picture file bytes of the caption icon; the read loads them
    // again at the current icon size.
    QByteArray Picture32Dib(int32_t index = 0) override;
    void setPicture32Dib(const QByteArray& bytes, int32_t index = 0) override;
    void ClearPicture32Dib(int32_t index = 0) override;
    bool FadeIn() const { return m_fadeIn; }
    void setFadeIn(bool on);
    bool FadeOut() const { return m_fadeOut; }
    void setFadeOut(bool on);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor color);
    OleColor BackColorDisabled() const { return m_backColorDisabled; }
    void setBackColorDisabled(OleColor color);
    OleColor BorderColor() const { return m_borderColor; }
    void setBorderColor(OleColor color);
    OleColor BorderColorDisabled() const { return m_borderColorDisabled; }
    void setBorderColorDisabled(OleColor color);
    int32_t BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(int32_t width);
    OleColor GradientColor1() const { return m_gradientColor1; }
    void setGradientColor1(OleColor color);
    OleColor GradientColor2() const { return m_gradientColor2; }
    void setGradientColor2(OleColor color);
    int32_t Iconsize() const { return m_iconSize; }
    void setIconsize(int32_t size);
    // IconSizeX and IconSizeY take 0 to MaxIconSide pixels (others are brought into that range).
    static constexpr int32_t MaxIconSide = 256;
    int32_t IconSizeX() const { return m_iconSizeX; }
    void setIconSizeX(int32_t width);
    int32_t IconSizeY() const { return m_iconSizeY; }
    void setIconSizeY(int32_t height);
    // The hWnd property: the host form's window, 0 in the designer (the
    // control's own window stays the runtime's hWnd()).
    plat::HWND hostWindow() const { return m_hWnd; }
    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QString CaptionDelimiter() const { return m_captionDelimiter; }
    void setCaptionDelimiter(const QString& delimiter);
    bool CaptionOnCenter() const { return m_captionOnCenter; }
    void setCaptionOnCenter(bool on);
    int32_t CaptionTop() const { return m_captionTop; }
    void setCaptionTop(int32_t top);
    bool EnableCloseButton() const { return m_enableClose; }
    void setEnableCloseButton(bool on);
    bool EnableMaximizeButton() const { return m_enableMaximize; }
    void setEnableMaximizeButton(bool on);
    bool EnableMinimizeButton() const { return m_enableMinimize; }
    void setEnableMinimizeButton(bool on);
    // The caption picture's font (null before it exists).
    plat::forms::FontRef Font() const;
    void setFont(const plat::forms::FontRef& font);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor color);
    OleColor ForeColorDelimiter() const { return m_foreColorDelimiter; }
    void setForeColorDelimiter(OleColor color);
    const plat::forms::PictureRef& Icon() const { return m_icon; }
    void setIcon(const plat::forms::PictureRef& icon);
    bool AllowMove() const { return m_allowMove; }
    void setAllowMove(bool on);
    bool AllowResize() const { return m_allowResize; }
    void setAllowResize(bool on);
    bool ShowControlBox() const { return m_showControlBox; }
    void setShowControlBox(bool on);
    bool ShowClose() const { return m_showClose; }
    void setShowClose(bool on);
    bool ShowMaximize() const { return m_showMaximize; }
    void setShowMaximize(bool on);
    bool ShowMinimize() const { return m_showMinimize; }
    void setShowMinimize(bool on);
    QString ToolTipClose() const { return m_toolTipClose; }
    void setToolTipClose(const QString& text);
    QString ToolTipMaximize() const { return m_toolTipMaximize; }
    void setToolTipMaximize(const QString& text);
    QString ToolTipMinimize() const { return m_toolTipMinimize; }
    void setToolTipMinimize(const QString& text);
    bool AutoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool on);
    bool ChangeThemeControls() const { return m_changeThemeControls != 0; }
    void setChangeThemeControls(bool on);
    bool UseGradient() const { return m_useGradient; }
    void setUseGradient(bool on);
    void FullScreen(bool Maximize = false);
    // The control's own size in twips, rounded.
    int32_t Height() const;
    int32_t Width() const;
    void DrawGradient();
    // Centres the form on the screen, then shifts it by the given twips.
    void CenterOnScreen(plat::forms::Form* objForm, int32_t lLeft = 0, int32_t lTop = 0);
    // Centres the host in the work area.
    void CenterOnScreenEx();
    void DeactivateForm();
    void UnloadSubClass();
    void TranslucentForm(uint8_t TranslucentLevel);

    // ---- Events ----
    plat::forms::Event<QString&> ClipboardGetText; // declared, never raised
    plat::forms::Event<bool> FormActivated;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    plat::forms::Event<> Click;
    plat::forms::Event<> DblClick;

    // ---- For tests and the library ----
    bool InRunMode() const { return m_inRunMode; }
    bool HostActive() const { return m_hostActive; }
    bool FrameBuilt() const { return m_frameBuilt; }
    bool IconDibLoaded() const { return m_iconDibLoaded; }
    int16_t HoverButton() const { return m_hoverButton; }
    plat::forms::PictureBox* captionPicture() const { return m_picT; }
    // The caption's hit test and state code (with the mouse point in
    // caption-picture pixels and the key state of a mouse message).
    void HitTestCaptionButtons(int32_t x, int32_t y);
    int16_t CaptionButtonState(bool Pressed) const;
    int16_t BitmapThemeBase() const;
    // Repaints the bar for a state code (bitmap themes: 0 becomes the default strip).
    void PaintCaptionBar(int16_t& State);

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_Show() override;
    void UserControl_Terminate() override;

private:
    plat::forms::Form* host() const { return Parent(); }
    // Processes pending messages once; false when this control went meanwhile.
    bool pump() const;
    void markChanged(const char* property) { PropertyChanged(QString::fromLatin1(property)); }
    void redrawAfterChange();
    void captionRepaint();
    // Tells the host's window whether the user can resize it (AllowResize:
    // the sizing frame style), so the desktop knows which windows keep
    // their size.
    void styleHostSizing();
    void loadIconDib(const QByteArray& bytes);
    void applyHeightForIcon();

    // Frame construction.
    bool SetParentScaleMode(bool Enable);
    void CreateCaptionPicture();
    void PrepareFramePicture(plat::forms::PictureBox* picture, bool Visible, bool AlignTop);
    void RestyleHostWindow(plat::forms::Form* Host, bool Force);
    void LayoutFrameEdges();
    void BuildCornerRegion();
    void RedrawFrame();
    void ReadWorkArea();
    void FadeInHost();
    void fadeInSteps();
    void FadeOutHost();
    void CreateEdgePictures();
    // Caption painting.
    void PaintFlatButtons(const plat::forms::Image* Sprite, int16_t Row);
    void DrawCaptionText();
    bool copyResource(int32_t id, int x, int y, int width, int height, int sx = 0, int sy = 0, int sw = -1, int sh = -1);
    // Messages.
    void SubscribeHostMessages();
    void SubscribeFrameMessages();
    int32_t HostWindowState() const;
    void ClearCaptionHover();
    void FrameWindowProc(bool bBefore, bool& bHandled, plat::LRESULT& lReturn, plat::HWND hWnd, plat::UINT uMsg, plat::WPARAM wParam,
                         plat::LPARAM lParam);
    void hostMessage(plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam);
    void captionMessage(plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam);
    void edgeMessage(plat::forms::PictureBox* edge, plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam);
    void sendToHost(plat::UINT message, plat::WPARAM wParam);
    bool PointFromLParam(plat::LPARAM lParam);
    // Background and closing.
    void RefreshGradient();
    void PaintVerticalGradient(OleColor Color1, OleColor Color2, float& Middle, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    void TimerUnload_Timer();

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<c32bppDIB> m_iconDib;

    // Properties (defaults of Initialize).
    int32_t m_theme = 2;
    bool m_fadeIn = false;
    bool m_fadeOut = false;
    OleColor m_backColor = 16166251;
    OleColor m_backColorDisabled = 15461355;
    OleColor m_borderColor = 12354642;
    OleColor m_borderColorDisabled = 13882323;
    int32_t m_borderWidth = 8;
    OleColor m_gradientColor1 = 16382457;
    OleColor m_gradientColor2 = 16382457;
    int32_t m_iconSize = 0;
    int32_t m_iconSizeX = 16;
    int32_t m_iconSizeY = 16;
    QString m_caption;
    QString m_captionDelimiter = QStringLiteral("-");
    bool m_captionOnCenter = false;
    int32_t m_captionTop = 7;
    bool m_enableClose = true;
    bool m_enableMaximize = true;
    bool m_enableMinimize = true;
    OleColor m_foreColor = 0;
    OleColor m_foreColorDelimiter = 14737632;
    plat::forms::PictureRef m_icon;
    bool m_allowMove = true;
    bool m_allowResize = false;
    bool m_showControlBox = true;
    bool m_showClose = true;
    bool m_showMaximize = true;
    bool m_showMinimize = true;
    QString m_toolTipClose = QStringLiteral("Fechar");
    QString m_toolTipMaximize = QStringLiteral("Maximizar");
    QString m_toolTipMinimize = QStringLiteral("Minimizar");
    bool m_autoRedraw = true;
    int32_t m_changeThemeControls = 0; // kept as a Long, -1 or 0
    bool m_useGradient = false;

    // State.
    bool m_inRunMode = false;
    bool m_hostActive = true;
    bool m_frameBuilt = false;
    bool m_captionPictureCreated = false;
    bool m_iconDibLoaded = false;
    bool m_fadingIn = false;
    bool m_buildingFrame = false;
    int16_t m_hoverButton = 0;
    int16_t m_paintedHoverButton = 0;
    plat::POINT m_mousePoint;
    plat::RECT m_workArea;
    float m_hostWidthTwips = 0;
    float m_hostHeightTwips = 0;
    int16_t m_savedScaleMode = 0;
    int m_scaleModeDepth = 0;
    int32_t m_lastGradientWidth = 0;
    int32_t m_lastGradientHeight = 0;
    plat::HWND m_hWnd = 0;

    // Pictures and constituents.
    plat::forms::PictureBox* m_picT = nullptr;
    plat::forms::PictureBox* m_picL = nullptr;
    plat::forms::PictureBox* m_picR = nullptr;
    plat::forms::PictureBox* m_picB = nullptr;
    USSubClass* m_subclass = nullptr;
    plat::forms::PictureBox* m_picGrad = nullptr;
    plat::forms::Timer* m_timerUnload = nullptr;
};

} // namespace vellumark
