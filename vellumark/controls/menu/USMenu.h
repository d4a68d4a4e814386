#pragma once
// USMenu ("Vellumark2013.USMenu"): a themed menu bar docked at the top of its
// form. Each item is a small picture with a caption (an element of the
// constituent array PictureEx, laid over the bar PictureCenter); clicking an
// item, MenuClick or the item's access key pops one of the form's own
// top-level menus under it with the form's PopupMenu. Items follow the mouse
// (normal, hovered, pressed); the bar and the items' normal faces take the
// theme's fixed colour pair, the hover and pressed faces the colour
// properties, which a Theme assignment sets from the theme's table.
//
// Run mode (the ambient UserMode) is taken when the saved properties are
// read: a control made without them ignores the mouse-leave messages. No
// member throws.

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/forms/Event.h"
#include "platform/forms/UserControl.h"
#include "platform/win/Types.h"
#include "vellumark/controls/form/IThemedControl.h"

namespace plat::forms {
class Label;
class Menu;
class PictureBox;
} // namespace plat::forms

namespace vellumark {

class USSubClass;

class USMenu : public plat::forms::UserControl, public IThemedControl {
public:
    static constexpr const char* ClassName = "Vellumark2013.USMenu";
    using OleColor = plat::forms::OleColor;

    USMenu();
    ~USMenu() override;

    // ---- IThemedControl ----
    int32_t Theme() const override { return m_theme; }
    // Stores, records "Theme" and applies the theme's nine colours (0 to 6;
    // other values change no colour); then sizes and repaints the bar.
    void setTheme(int32_t theme) override;

    // ---- Colours: stored, returned and saved; a hover or pressed colour shows at the next hover or press ----
    OleColor GradientColor1() const { return m_gradientColor1; }
    void setGradientColor1(OleColor color);
    OleColor GradientColor2() const { return m_gradientColor2; }
    void setGradientColor2(OleColor color);
    OleColor MenuGradientColorOver1() const { return m_overColor1; }
    void setMenuGradientColorOver1(OleColor color);
    OleColor MenuGradientColorOver2() const { return m_overColor2; }
    void setMenuGradientColorOver2(OleColor color);
    OleColor MenuGradientColorDown1() const { return m_downColor1; }
    void setMenuGradientColorDown1(OleColor color);
    OleColor MenuGradientColorDown2() const { return m_downColor2; }
    void setMenuGradientColorDown2(OleColor color);
    // Repaints the bar at once.
    OleColor GripperColor() const { return m_gripperColor; }
    void setGripperColor(OleColor color);
    OleColor MenuBorderColorDown() const { return m_borderColorDown; }
    void setMenuBorderColorDown(OleColor color);
    OleColor MenuBorderColorOver() const { return m_borderColorOver; }
    void setMenuBorderColorOver(OleColor color);
    // The bar's height: 380 twips with the line under the items, else 360.
    bool ShowButtonLine() const { return m_showButtonLine; }
    void setShowButtonLine(bool on);

    // Appends an item popping `mnuControl` (a top-level menu of the form;
    // anything else gives an item that opens nothing). A disabled item shows
    // its caption grey and ignores the mouse and its access key.
    void AddMenuObj(const QString& mnuCaption, plat::forms::Control* mnuControl, bool mnuEnabled = true, OleColor mnuForeColor = 0);
    // Opens item `Index` as a click would (an index of no item opens nothing).
    void MenuClick(int16_t Index);

    // ---- Events ----
    // Every access key that reaches the control, before an item is looked for.
    plat::forms::Event<const QString&> AcessKeyPressed;

    // ---- For tests ----
    bool InRunMode() const { return m_userMode; }
    int16_t MenuCount() const { return m_menuCount; }
    int16_t HoverIndex() const { return m_hoverIndex; }
    bool MenuIsOpen() const { return m_menuIsOpen; }
    plat::forms::PictureBox* item(int16_t index) const;
    plat::forms::PictureBox* bar() const { return m_pictureCenter; }
    // The access key of a caption: the lower-cased character after its last
    // single "&" ("&&" is a literal ampersand), empty when there is none.
    static QString AccessKeyOf(const QString& caption);

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_AccessKeyPress(int16_t& KeyAscii) override;
    void UserControl_Terminate() override;

private:
    void markChanged(const char* property) { PropertyChanged(QString::fromLatin1(property)); }
    void ApplyTheme();
    void PaintBar();
    void PaintThemeGradient(plat::forms::PictureBox* picture);
    void DrawItemCaption(plat::forms::PictureBox* picture, int offset);
    void SetItemRegion(plat::forms::PictureBox* picture, int ellipseWidth, int ellipseHeight);
    void PaintHotFace(plat::forms::PictureBox* picture, bool pressed);
    void RestoreItem(int16_t index);
    void ItemMouseMove(int16_t Index);
    void ItemClick(int16_t Index);
    void SubClassMessage(plat::HWND hWnd, plat::UINT uMsg);
    int16_t itemOfWindow(plat::HWND hWnd) const;
    plat::forms::Menu* menuOf(int16_t index) const;

    // Properties (theme 2 before anything is set or read).
    int32_t m_theme = 2;
    OleColor m_gradientColor1 = 0xFFFFFF;
    OleColor m_gradientColor2 = 0xE5E5E5;
    OleColor m_overColor1 = 0xFFFFFF;
    OleColor m_overColor2 = 0xFCEDDD;
    OleColor m_downColor1 = 0xFBF0DD;
    OleColor m_downColor2 = 0xFCE0C4;
    OleColor m_gripperColor = 0xFFFFFF;
    OleColor m_borderColorDown = 0xE59D56;
    OleColor m_borderColorOver = 0xEAB47E;
    bool m_showButtonLine = false;

    // State.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_userMode = false;
    int16_t m_menuCount = 0;
    // Index 0 is the template's slot and stays empty.
    std::vector<plat::forms::Menu*> m_menuObjects{nullptr};
    int16_t m_hoverIndex = 0;
    bool m_menuIsOpen = false;
    bool m_isTracking = false;
    bool m_resizing = false;
    plat::HWND m_subclassedHost = 0;

    // Constituents.
    plat::forms::PictureBox* m_pictureCenter = nullptr;
    plat::forms::Label* m_lblMenu = nullptr;
    USSubClass* m_subclass = nullptr;
};

} // namespace vellumark
