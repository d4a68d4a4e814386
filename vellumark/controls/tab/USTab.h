#pragma once
// The library's tab control: a strip of tabs over a page body, in two looks
// (TabStyle 0 "Tabbed Dialog": equal tabs sharing the width; 1 "Tabbed
// PropertyPages": tabs as wide as their captions). It is a container: the
// controls of the active tab stand in view, those of every other tab are
// parked TabOffset units away per tab of distance, and switching moves them
// by the difference. Each contained control and each window AddControl puts
// in records its tab, so inserting, removing and shrinking never hand a
// control to the wrong tab; controls of a tab that goes are hidden and
// belong to no tab until AddControl gives them one. Pixels throughout; tabs
// are numbered from 0.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "platform/forms/UserControl.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/win/Types.h"
#include "vellumark/controls/form/IThemedControl.h"
#include "vellumark/foundation/modAPIs.h"

namespace plat::forms {
class PropertyPage;
}

namespace vellumark {

class IImageList;
class USSubClass;

enum ENUM_TAB_STYLE : int32_t { TabbedDialog = 0, TabbedPropertyPages = 1 };
enum ENUM_PICTURE_ALIGNMENT : int32_t { AlignLeftEdge = 0, AlignRightEdge = 1, AlignLeftOfCaption = 2, AlignRightOfCaption = 3 };
enum ENUM_PICTURE_SIZE : int32_t { SmallSize = 0, LargeSize = 1 };

struct TabItem {
    plat::RECT ControlBoxRect{};
    QString Caption;
    plat::RECT TabRect{};
    bool Enabled = false;
    int32_t AccessKey = 0;
    plat::forms::PictureRef Picture;
};

class USTab : public plat::forms::UserControl, public IThemedControl, public modAPIs::ITabWindowProc {
public:
    using OleColor = plat::forms::OleColor;
    using FontRef = plat::forms::FontRef;
    using PictureRef = plat::forms::PictureRef;

    USTab();
    ~USTab() override;

    static constexpr const char* ClassName = "Vellumark2013.USTab";
    // Tabs are numbered through 16-bit event arguments (BeforeTabSwitch,
    // TabSwitch): no more can be told apart.
    static constexpr int32_t MaxTabCount = 32767;

    // ---- Properties (model) ----
    int32_t Theme() const override { return m_Theme; }
    void setTheme(int32_t theme) override;
    bool ShowTabsCorner() const { return m_ShowTabsCorner; }
    void setShowTabsCorner(bool on);
    OleColor ActiveTabBackEndColor() const { return m_ActiveTabBackEndColor; }
    void setActiveTabBackEndColor(OleColor c);
    OleColor ActiveTabBackStartColor() const { return m_ActiveTabBackStartColor; }
    void setActiveTabBackStartColor(OleColor c);
    const FontRef& ActiveTabFont() const { return m_ActiveTabFont; }
    void setActiveTabFont(const FontRef& font);
    OleColor ActiveTabForeColor() const { return m_ActiveTabForeColor; }
    void setActiveTabForeColor(OleColor c);
    int32_t ActiveTab() const { return m_ActiveTab; }
    void setActiveTab(int32_t tab);
    int32_t ActiveTabHeight() const { return m_ActiveTabHeight; }
    void setActiveTabHeight(int32_t pixels);
    OleColor DisabledTabBackColor() const { return m_DisabledTabBackColor; }
    void setDisabledTabBackColor(OleColor c);
    OleColor DisabledTabForeColor() const { return m_DisabledTabForeColor; }
    void setDisabledTabForeColor(OleColor c);
    bool Enabled() const { return UserControl::Enabled(); }
    void setEnabled(bool enabled);
    OleColor FocusedColor() const { return m_FocusedColor; }
    void setFocusedColor(OleColor c);
    // The drawing surface's font only.
    void setFont(const FontRef& font) { UserControl::setFont(font); }
    plat::HDC hDC();
    plat::HWND hWnd();
    using UserControl::hWnd; // the const one, for a const tab
    OleColor HoverColor() const { return m_HoverColor; }
    void setHoverColor(OleColor c);
    OleColor InActiveTabBackEndColor() const { return m_InActiveTabBackEndColor; }
    void setInActiveTabBackEndColor(OleColor c);
    OleColor InActiveTabBackStartColor() const { return m_InActiveTabBackStartColor; }
    void setInActiveTabBackStartColor(OleColor c);
    const FontRef& InActiveTabFont() const { return m_InActiveTabFont; }
    void setInActiveTabFont(const FontRef& font);
    OleColor InActiveTabForeColor() const { return m_InActiveTabForeColor; }
    void setInActiveTabForeColor(OleColor c);
    int32_t InActiveTabHeight() const { return m_InActiveTabHeight; }
    void setInActiveTabHeight(int32_t pixels);
    int32_t LastActiveTab() const { return m_LastActiveTab; }
    OleColor BorderColor() const { return m_BorderColor; }
    void setBorderColor(OleColor c);
    int32_t PictureAlignment() const { return m_PictureAlignment; }
    void setPictureAlignment(int32_t alignment);
    OleColor PictureMaskColor() const { return UserControl::MaskColor(); }
    void setPictureMaskColor(OleColor c);
    int32_t PictureSize() const { return m_PictureSize; }
    void setPictureSize(int32_t size);
    int32_t ScaleHeight() const;
    int32_t ScaleWidth() const;
    bool ShowFocusRect() const { return m_ShowFocusRect; }
    void setShowFocusRect(bool on);
    QString TabCaption(int32_t iTabIndex) const;
    void setTabCaption(int32_t iTabIndex, const QString& caption);
    int32_t TabCount() const { return m_TabCount; }
    void setTabCount(int32_t count);
    bool TabEnabled(int32_t lTabIndex) const;
    void setTabEnabled(int32_t lTabIndex, bool enabled);
    int32_t TabOffset() const { return m_TabOffset; }
    void setTabOffset(int32_t offset);
    PictureRef TabPicture(int32_t lTabIndex) const;
    void setTabPicture(int32_t lTabIndex, const PictureRef& picture);
    OleColor TabStripBackColor() const { return m_TabStripBackColor; }
    void setTabStripBackColor(OleColor c);
    int32_t TabStyle() const { return m_TabStyle; }
    void setTabStyle(int32_t style);
    OleColor TopLeftInnerBorderColor() const { return m_TopLeftInnerBorderColor; }
    void setTopLeftInnerBorderColor(OleColor c);
    bool UseControlBox() const { return m_UseControlBox; }
    void setUseControlBox(bool on);
    bool UseFocusedColor() const { return m_UseFocusedColor; }
    void setUseFocusedColor(bool on);
    bool UseMaskColor() const { return m_UseMaskColor; }
    void setUseMaskColor(bool on);
    int32_t XRadius() const { return m_XRadius; }
    void setXRadius(int32_t r);
    int32_t YRadius() const { return m_YRadius; }
    void setYRadius(int32_t r);

    // ---- Painting ----
    void Cls() { UserControl::Cls(); }
    void DrawTabs();
    void Refresh();
    void ShowHideFocus();

    // ---- Tabs and contained controls ----
    void RemoveTab(int32_t lIndex);
    void CopyTabImagesFromImageList(const IImageList* oIml);
    void InsertTab(int32_t lAfterIndex, const QString& sCaption = QStringLiteral("NewTab"));
    void RemoveTabImages(int32_t Index = -1, bool bRemoveAll = true);
    // Ctrl null: the window lHwnd, placed in client pixels as given.
    // Otherwise Ctrl, its Left/Top/Width/Height set where not -1 (twips).
    // Either way it belongs to lTabIndex (-1: the active tab) from then on.
    void AddControl(plat::forms::Control* Ctrl = nullptr, plat::HWND lHwnd = plat::HWND(-1), int32_t lLeft = -1, int32_t lTop = -1,
                    int32_t lWidth = -1, int32_t lHeight = -1, int32_t lTabIndex = -1);
    // The tab a contained control or added window belongs to; -1 for none.
    int32_t TabOfControl(const plat::forms::Control* c);
    int32_t TabOfWindow(plat::HWND hwnd) const;

    // A copy of tab record `Index` (clamped into the records; an empty
    // record when there are none).
    TabItem AryTabs(int32_t Index) const;
    // Opens the control's property page (ppgTab) for this control.
    bool ShowPropertyPage();
    // The design-time window procedure is installed (a form in design mode).
    bool designProcedureInstalled() const { return m_lPrevWndProc != nullptr; }

    bool isContainer() const override { return true; }
    // The design-time procedure: a press on a tab selects it, every message
    // then goes on to the window's own procedure.
    plat::LRESULT TabWindowProc(plat::HWND hWnd, plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam) override;

    // ---- Events ----
    plat::forms::Event<int32_t> TabClick;
    plat::forms::Event<int16_t, bool&> BeforeTabSwitch;
    plat::forms::Event<int16_t> TabSwitch;
    plat::forms::Event<> Click;
    plat::forms::Event<> ControlBoxEnter;
    plat::forms::Event<> ControlBoxExit;
    plat::forms::Event<float&, float&> ControlBoxHover;
    plat::forms::Event<float&, float&> ControlBoxMouseDown;
    plat::forms::Event<float&, float&> ControlBoxMouseUp;
    plat::forms::Event<> DblClick;
    plat::forms::Event<int16_t&, int16_t&> KeyDown;
    plat::forms::Event<int16_t&, int16_t&> KeyUp;
    plat::forms::Event<int16_t&> KeyPress;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    plat::forms::Event<int32_t&, float&, float&> MouseHover;
    plat::forms::Event<int32_t&> TabInsert;
    plat::forms::Event<int32_t&> TabRemove;
    plat::forms::Event<> AfterCompleteInit;
    plat::forms::Event<> MouseEnter;
    plat::forms::Event<> MouseExit;

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override { Refresh(); }
    void UserControl_Show() override;
    void UserControl_Paint() override { Refresh(); }
    void UserControl_Terminate() override;
    void UserControl_GotFocus() override;
    void UserControl_LostFocus() override;
    void UserControl_AccessKeyPress(int16_t& KeyAscii) override;
    void UserControl_Click() override;
    void UserControl_DblClick() override { DblClick.raise(); }
    void UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_KeyPress(int16_t& KeyAscii) override { KeyPress.raise(KeyAscii); }
    void UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) override { KeyUp.raise(KeyCode, Shift); }
    int64_t handleMessage(uint32_t message, uint64_t wParam, int64_t lParam) override;

private:
    // Model (USTab.cpp).
    template <typename T>
    void assign(T& field, const T& value, const char* name);
    void notify(const char* name) { PropertyChanged(QString::fromLatin1(name)); }
    void ResizeTabArray();
    void RebuildAccessKeys();
    void ReleaseTabPictures();
    void setAryTabs(int32_t Index, const TabItem& item);
    bool validTab(int32_t i) const { return i >= 0 && i < static_cast<int32_t>(m_tabs.size()); }

    // Painting (USTabPaint.cpp, USTabPainters.cpp).
    // Refresh without showing: the picture and the tabs' places.
    void Draw();
    void Repaint();
    void DrawBody();
    void DrawControlBox(int32_t State, int32_t Index);
    void DrawLine(int X1, int Y1, int X2, int Y2, OleColor Color);
    void FillBox(int X, int Y, int Width, int Height, OleColor Color);
    void DrawGradientBox(int Left, int Top, int Right, int Bottom, OleColor StartColor, OleColor EndColor, int Indent, bool LeftCut,
                         bool RightCut);
    void DrawGradientRect(const plat::RECT& Rect, OleColor StartColor, OleColor EndColor, int Indent, bool LeftCut, bool RightCut);
    void DrawTabPicture(const PictureRef& picture, int x, int y, int size);
    void DrawFocusFrame(const plat::RECT& r);
    void applyTabLook(int32_t i);
    bool tabDrawnEnabled(int32_t i) const;
    std::pair<OleColor, OleColor> tabFill(int32_t i) const;
    void DrawPropertyPagesTabs();
    void DrawDialogTabs();

    // Switching and management (USTabSwitch.cpp).
    void ShiftTabControls(int32_t newTab);
    void syncOwners();
    void parkOwned(int32_t fromTab, int32_t shiftTabs);
    void releaseTab(int32_t tab);
    void moveAddedWindow(plat::HWND hwnd, int32_t pixels);

    // Input (USTabInput.cpp).
    void TabMouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void SubclassMessage(plat::HWND hwnd, plat::UINT uMsg);
    void PointerCheck();
    int32_t ControlBoxAt(const plat::POINT& p) const;
    void readCursor();

    // Indicators (USTabIndicators.cpp).
    void CacheLayout();
    void TabMouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void BeginHover();
    void SetTabTimer(int32_t interval);
    void CheckHoverExit();
    void DrawHotIndicator();
    void DrawSolidBox(int Left, int Top, int Right, int Bottom, OleColor Colour, int Corner, bool CutLeft, bool CutRight);
    void DrawSolidRect(const plat::RECT& Rect, OleColor Colour, int Corner, bool CutLeft, bool CutRight);
    void DrawDialogFocus();
    void DrawPropertyPagesFocus();

    // Stored properties.
    int32_t m_Theme = 2;
    bool m_ShowTabsCorner = false;
    OleColor m_ActiveTabBackEndColor = 0xFFFFFF;
    OleColor m_ActiveTabBackStartColor = 0xE5E5E5;
    FontRef m_ActiveTabFont;
    OleColor m_ActiveTabForeColor = 0;
    int32_t m_ActiveTab = 0;
    int32_t m_ActiveTabHeight = 20;
    OleColor m_DisabledTabBackColor = 0xFFFFFF;
    OleColor m_DisabledTabForeColor = 0xC8D0D4;
    bool m_Enabled = true;
    OleColor m_FocusedColor = 0xE2A981;
    OleColor m_HoverColor = 0x3BC7FF;
    OleColor m_InActiveTabBackEndColor = 0xE5E5E5;
    OleColor m_InActiveTabBackStartColor = 0xFFFFFF;
    FontRef m_InActiveTabFont;
    OleColor m_InActiveTabForeColor = 0x917069;
    int32_t m_InActiveTabHeight = 18;
    int32_t m_LastActiveTab = 0;
    int32_t m_TabOffset = 15835;
    OleColor m_BorderColor = 0xDBC9BA;
    int32_t m_TabCount = 3;
    OleColor m_TabStripBackColor = 0x8000000F;
    OleColor m_TopLeftInnerBorderColor = 0x80000014;
    int32_t m_XRadius = 10;
    int32_t m_YRadius = 10;
    bool m_ShowFocusRect = true;
    bool m_UseControlBox = false;
    bool m_UseFocusedColor = false;
    bool m_UseMaskColor = true;
    int32_t m_PictureAlignment = AlignLeftEdge;
    int32_t m_PictureSize = SmallSize;
    int32_t m_TabStyle = TabbedPropertyPages;
    std::vector<TabItem> m_tabs;

    // Shared private state.
    bool m_bUserMode = false;
    plat::WNDPROC m_lPrevWndProc;
    bool m_bInitDone = false;
    bool m_bCancelSwitch = false;
    bool m_bBusy = false;
    bool m_bIsFocused = false;
    bool m_bHoverShown = false;
    plat::HDC m_hDC = 0;
    plat::HWND m_hWnd = 0;
    int32_t m_lIconSize = 16;
    int32_t m_lScaleWidth = 0;
    int32_t m_lScaleHeight = 0;
    int32_t m_lHotTab = 0;
    plat::RECT m_rcHotTab{};
    bool m_bHotTabSet = false;
    plat::POINT m_ptCursor{};
    bool m_bMouseInside = false;
    bool m_bOverControlBox = false;
    int32_t m_lTimerID = 0;
    // The close box pressed last (-1: none): a release removes a tab only on that box.
    int32_t m_pressedBox = -1;
    // A Draw is due in the next paint cycle (captions set one after another).
    bool m_drawDue = false;

    // The tab of every contained control and added window, by identity.
    struct Owner {
        plat::forms::Control* control = nullptr;
        QString name;
        plat::HWND window = 0;
        int32_t tab = -1;
    };
    std::vector<Owner> m_owners;

    USSubClass* m_USSubClass1 = nullptr;
    std::unique_ptr<plat::forms::PropertyPage> m_page;

    friend class ppgTab;
};

} // namespace vellumark
