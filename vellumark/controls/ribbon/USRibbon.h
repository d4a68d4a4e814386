#pragma once
// The ribbon bar: a row of tabs, under it the categories of the active tab
// with their command buttons and dialog launchers, and small icon buttons at
// the right end of the tab row. The host fills it at run time (AddTab,
// AddCat, AddButton, AddTabButton), then calls Refresh or BindPictureArray;
// clicks come back as TabClick, CatClick, ButtonClick and TabButtonClick,
// the positions in twips on the ribbon while the host form's ScaleMode reads
// twips. Every item shows through windowless pieces (RibbonSprites) placed in
// twips and skinned from the pictures of the theme.
//
// Nothing here reports an error to the host: a step that cannot be done is
// skipped. A host that unloads its form (or deletes the form object) from a
// click event ends the ribbon's handling of that click at once.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include <QSizeF>
#include <QString>

#include "platform/forms/UserControl.h"
#include "platform/win/Types.h"
#include "vellumark/controls/form/IThemedControl.h"
#include "vellumark/controls/ribbon/RibbonItemArrays.h"
#include "vellumark/controls/ribbon/RibbonSprites.h"

namespace vellumark {

class USSubClass;
class USImageList;
class ZIDurirIdodi;

class USRibbon : public plat::forms::UserControl, public IThemedControl {
public:
    using OleColor = plat::forms::OleColor;
    using FontRef = plat::forms::FontRef;
    using Control = plat::forms::Control;

    static constexpr const char* ClassName = "Vellumark2013.USRibbon";

    USRibbon();
    ~USRibbon() override;

    // ---- Items ----
    void AddTab(int16_t Index, QString& Caption);
    void AddTab(int16_t Index, const QString& Caption);
    void AddCat(int16_t Index, int16_t TabIndex, QString& Caption, bool ShowDglButton = false);
    void AddCat(int16_t Index, int16_t TabIndex, const QString& Caption, bool ShowDglButton = false);
    // Picture: a host control offering Picture (picture box, image, alpha image), or none.
    void AddButton(int16_t Index, int16_t CatIndex, QString& Caption, Control* Picture = nullptr, int16_t ImageIndex = 0,
                   bool ShowDglButton = false, QString* ToolTipText = nullptr);
    void AddButton(int16_t Index, int16_t CatIndex, const QString& Caption, Control* Picture = nullptr, int16_t ImageIndex = 0,
                   bool ShowDglButton = false, const QString& ToolTipText = QString());
    void AddTabButton(int16_t Index, Control* Picture = nullptr, int16_t ImageIndex = 0, QString* ToolTipText = nullptr);
    void AddTabButton(int16_t Index, Control* Picture, int16_t ImageIndex, const QString& ToolTipText);
    void RemoveButton();
    void RemoveCat();
    void RemoveTab();
    void Clear();
    bool ButtonEnabled(int16_t Index) const;
    void setButtonEnabled(int16_t Index, bool enabled);
    void ActivateTab(int16_t Index);
    // Host controls on the ribbon, offering Move and Visible. Alpha images
    // bound over a button work that button (pointer, click, tool tip).
    void BindPictureArray(const std::vector<Control*>& ImgButton);
    void RemovePictureArray(const std::vector<Control*>& ImgButton);
    void Refresh();
    uint64_t hWnd() const override { return UserControl::hWnd(); }
    plat::forms::paint::Dc hDC() { return UserControl::hDC(); }

    // ---- Appearance ----
    int32_t TabOffset() const { return m_TabOffset; }
    void setTabOffset(int32_t value);
    bool ButtonHandPointer() const { return m_ButtonHandPointer; }
    void setButtonHandPointer(bool on);
    bool TabButtonHandPointer() const { return m_TabButtonHandPointer; }
    void setTabButtonHandPointer(bool on);
    bool ShowButtonFocus() const { return m_ShowButtonFocus; }
    void setShowButtonFocus(bool on);
    bool ShowTabs() const { return m_ShowTabs; }
    void setShowTabs(bool on);
    OleColor ForeColorCat() const { return m_ForeColorCat; }
    void setForeColorCat(OleColor color);
    OleColor ForeColorTabNormal() const { return m_ForeColorTabNormal; }
    void setForeColorTabNormal(OleColor color);
    OleColor ForeColorTabSelected() const { return m_ForeColorTabSelected; }
    void setForeColorTabSelected(OleColor color);
    OleColor ForeColorButton() const { return m_ForeColorButton; }
    void setForeColorButton(OleColor color);
    // An image-list control of the host form (kept by name), or none.
    Control* ImageList() const;
    void setImageList(Control* imageList);
    QString ImageListKey() const { return m_ImageListKey; }
    void setImageListKey(const QString& key);
    int32_t Theme() const override { return m_Theme; }
    void setTheme(int32_t theme) override;
    bool ButtonCenter() const { return m_ButtonCenter; }
    void setButtonCenter(bool on) { m_ButtonCenter = on; }
    const FontRef& Font() const { return UserControl::Font(); }
    void setFont(const FontRef& font);

    // ---- Events ----
    plat::forms::Event<int16_t> TabClick;
    plat::forms::Event<int16_t, int32_t, int32_t> CatClick;
    plat::forms::Event<int16_t, int32_t, int32_t> ButtonClick;
    plat::forms::Event<int16_t, int32_t, int32_t> TabButtonClick;

    // ---- For tests and tools ----
    const RibbonItemArrays& items() const { return m_items; }
    const RibbonSprites& pieces() const { return m_pieces; }
    // Caption sizes (twips) in place of the labels' own measuring; empty: the labels size themselves.
    using CaptionMeasure = std::function<QSizeF(const QString& caption)>;
    void setCaptionMeasure(CaptionMeasure measure) { m_measure = std::move(measure); }
    bool TabRowFocus() const { return m_TabRowFocus; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_Terminate() override;
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_EnterFocus() override;
    void UserControl_ExitFocus() override;
    void detach() override;

private:
    // Skin and captions.
    void ApplyCaptionColors();
    void LoadRibbonSkin();
    void WindowMessage(plat::UINT uMsg);
    // Layout.
    void LayoutRibbon(int16_t BandTop);
    int16_t LayoutRibbonButtons(const QString& CatIdText, int32_t StartX, int16_t CatPiece);
    void LayoutTabCaptions(bool showTabs);
    void SelectTab(int16_t Slot);
    void LayoutTabButtons();
    void setCaption(Sprite p, int k, const QString& caption);
    void loadIcon(Sprite p, int k, Control* holder, int32_t imageNumber, bool byImageList);
    // Hover looks.
    void ResetButtonHover(int16_t PieceNumber);
    void ResetCatHover(int16_t PieceNumber);
    void ResetTabHover(int16_t Slot);
    void ResetTabButtonHover(int16_t Slot);
    // Pointer handlers.
    void connectPiece(Sprite p, int k, Control* c);
    void ButMouse_MouseMove(int p);
    void ButMouse_MouseDown(int p);
    void ButMouse_MouseUp(int p);
    void ButMouse_Click(int p);
    void Barra_MouseMove();
    void CatMouse_MouseMove(int k);
    void Cat_Dlg_MouseMove(int k);
    void Cat_Dlg_on_MouseMove(int k);
    void Cat_Dlg_over_MouseDown(int k);
    void Cat_Dlg_over_MouseUp(int k);
    void TabMouse_MouseMove(int k);
    void TabMouse_Click(int k);
    void TabButon_MouseMove(int k);
    void ButTabMouse_MouseMove(int k);
    void ButTabMouse_MouseDown(int k);
    void ButTabMouse_MouseUp(int k);
    void ButTabMouse_Click(int k);
    // A release away from the piece pressed: that piece hears its release (the mouse stays with it).
    void releaseElsewhere(Sprite p, int k);
    // Raises a click event with the host form in twips; false when the host site went during it.
    bool raiseInTwips(const std::function<void()>& raise);
    bool buttonEnabledAt(int p) const;
    // Keyboard.
    bool focusRect(plat::RECT& r) const;
    void toggleFocusRect();
    // Host objects still on the host form.
    Control* liveHostControl(Control* c) const;
    // The bound pictures' pointer events, passed to button piece p.
    void bindPicture(Control* image, int p);
    void unbindPictures(const std::vector<Control*>& images);
    struct BoundPicture {
        Control* control = nullptr;
        int move = 0, down = 0, up = 0; // the connections to its events
    };
    std::vector<BoundPicture> m_boundPictures;
    USImageList* imageListControl() const;

    RibbonItemArrays m_items;
    RibbonSprites m_pieces;
    USSubClass* m_subclass = nullptr;
    CaptionMeasure m_measure;

    int16_t m_TabOffset = 240;
    bool m_ButtonHandPointer = false;
    bool m_TabButtonHandPointer = false;
    bool m_ShowButtonFocus = false;
    bool m_ShowTabs = false;
    OleColor m_ForeColorCat = 0;
    OleColor m_ForeColorTabNormal = 0;
    OleColor m_ForeColorTabSelected = 0;
    OleColor m_ForeColorButton = 0;
    QString m_ImageList; // the control's name on the host form
    QString m_ImageListKey;
    int32_t m_Theme = 0;
    bool m_ButtonCenter = false;

    bool m_ButtonPressed = false;
    bool m_TabButtonDown = false;
    bool m_TabRowFocus = false;
    Sprite m_pressedPiece = Sprite::Count;
    int m_pressedIndex = -1;
    bool m_siteGone = false;
    // Expires with the object: a handler of the host may delete it.
    std::shared_ptr<bool> m_life = std::make_shared<bool>(true);
};

} // namespace vellumark
